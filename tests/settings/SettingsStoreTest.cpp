/*
 * Tests how TSystemParameter loads and saves the settings file. It covers defaults when the file
 * is missing, a full round trip, per-model keys that go to the model set's VideoInfo profile,
 * parsing of numbers, booleans and the Fit name, the key order of a fresh file, keeping foreign
 * lines, and errors that name the file. Store wires a provider that returns whatever set holds at
 * the moment of the call, so replacing set stands for a model switch. LoadAll runs before values
 * are read, and SaveAll merges into the existing file. The last tests cover ScopedEnv, the XDG
 * user folders, the helper folders and the default file name.
 */
#include "settings/IniFileUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SettingsLocationUnit.h"
#include "settings/SystemParameterUnit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using omm::test::TempDir;
namespace fs = std::filesystem;

// Reads the whole file as bytes, so a search finds a key however the lines end.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Settings on a file in a fresh folder, with a model set the way the root wires it.
struct Store {
    // Members are initialized in declaration order: ini needs dir, and system needs ini and is
    // built after set, which it reaches through the provider.
    TempDir dir;
    std::string ini = (dir / "OndrelMediaMaker.ini").string();
    std::unique_ptr<TLMSetConst> set = CreateModelSet("LM63");
    TSystemParameter system{ini};
    Store() {
        // The lambda reads set on each call. Assigning a new model set later changes the profile
        // that loads and saves reach, and destroys the old profile.
        system.SetModelSetProvider([this] { return set.get(); });
    }
    // Both accessors return references to objects owned by system and by set; profile() refers to
    // a new object once set is replaced.
    TSamplingParameter& sampling() { return *system.SamplingParameter; }
    TLMSetVideoInfo& profile() { return *set->VideoInfo; }
};

// With no file, LoadAll succeeds and fills every default. The areas follow the LM63 preview, 480
// wide and 360 high, while TargetArea defaults to 240 x 120 rather than LM63's 320 x 240 target
// bounds.
TEST(SettingsStore, DefaultsWithoutAFile) {
    Store s;
    EXPECT_TRUE(s.system.LoadAll());
    EXPECT_FALSE(fs::exists(s.ini)); // reading never creates the file
    EXPECT_TRUE(s.system.SettingParameter->ShowHintForm);
    const TSamplingParameter& p = s.sampling();
    EXPECT_FALSE(p.AlwaysSoundSimpling);
    EXPECT_EQ(p.ImageSimplingTimeSpace, 250);
    EXPECT_EQ(p.ImageColorStyle, 16);
    EXPECT_EQ(p.SoundSimplingTimeSpace, 5000);
    EXPECT_EQ(p.BaudRate, 128);
    EXPECT_EQ(p.Volume, 80);
    EXPECT_EQ(p.SimplingArea, (TAreaRect{0, 0, 360, 480})); // the LM63 preview
    EXPECT_EQ(p.TargetArea, (TAreaRect{0, 0, 120, 240}));
    EXPECT_EQ(p.OAVIImageSimplingTimeSpace, 100);
    EXPECT_EQ(p.OAVIBaudRate, 32);
    EXPECT_EQ(p.OAVIVolume, 80);
    EXPECT_EQ(p.CompressQuality, 1);
    EXPECT_EQ(p.VideoWidth, 320);
    EXPECT_EQ(p.VideoHeight, 240);
    EXPECT_EQ(p.VideoLMSet, "LM63");
    EXPECT_EQ(p.RecordTime, 120);
    EXPECT_EQ(p.OAVISimplingArea, (TAreaRect{0, 0, 360, 480}));
    EXPECT_EQ(p.OAVIModels, (std::vector<std::string>{"LM63", "LM52", "LM41"}));
    EXPECT_EQ(p.AreaScale, 2);
    const TLMSetVideoInfo& v = s.profile();
    EXPECT_EQ(v.CompressGrade, 80);
    EXPECT_EQ(v.DelayTime, 0);
    EXPECT_EQ(v.PlaySpeed, 10);
    EXPECT_FALSE(v.Srt); // the file's default, not the class default
    EXPECT_EQ(v.VideoType, 1);
    EXPECT_EQ(v.SoundInfo.Channels, 2);
    EXPECT_EQ(v.SoundInfo.SampleRate, 22050);
    EXPECT_EQ(v.SoundInfo.BitRate, 5);
    EXPECT_FALSE(v.AddSettings.ShutDownP);
    const TScriptParameter& script = *s.system.ScriptParameter;
    EXPECT_EQ(script.ModelName.Name, "LM63");
    EXPECT_EQ(script.CoursewareName.Name, "我的课件");
    EXPECT_EQ(script.CourseType.Name, "多媒体娱乐");
    EXPECT_TRUE(script.SoundAsMP3);
}

// A FlashControlSize callback supplies the area defaults instead of the model: 400 x 300 gives
// {0,0,300,400}, height before width. An empty optional falls back to the model. Each LoadAll
// without a file works the defaults out again, so switching to LM17 gives its 480 x 240.
TEST(SettingsStore, AreaDefaultsComeFromTheFlashControlSizeWhenGiven) {
    Store s;
    s.sampling().FlashControlSize = [] { return std::optional<TAreaSize>(TAreaSize{400, 300}); };
    s.system.LoadAll();
    EXPECT_EQ(s.sampling().SimplingArea, (TAreaRect{0, 0, 300, 400}));
    EXPECT_EQ(s.sampling().OAVISimplingArea, (TAreaRect{0, 0, 300, 400}));
    s.sampling().FlashControlSize = [] { return std::optional<TAreaSize>(); };
    s.set = CreateModelSet("LM17");
    s.system.LoadAll();
    EXPECT_EQ(s.sampling().SimplingArea, (TAreaRect{0, 0, 240, 480}));
}

// Changes every saved value, saves, then loads the file into a second Store. SoundInfo is assigned
// as channels, sample rate and bit rate. The loaded model name LM24 makes SoundAsMP3 false,
// matching the LM24 row further down, while the per-model values land in t's LM63 profile.
TEST(SettingsStore, RoundTrip) {
    Store s;
    s.system.LoadAll();
    TSamplingParameter& p = s.sampling();
    s.system.SettingParameter->ShowHintForm = false;
    p.AlwaysSoundSimpling = true;
    p.ImageSimplingTimeSpace = 333;
    p.ImageColorStyle = 8;
    p.SoundSimplingTimeSpace = 7000;
    p.BaudRate = 96;
    p.Volume = 55;
    p.SimplingArea = {1, 2, 3, 4};
    p.TargetArea = {5, 6, 7, 8};
    p.OAVIImageSimplingTimeSpace = 40;
    p.OAVIBaudRate = 16;
    p.OAVIVolume = 12;
    p.VideoWidth = 160;
    p.VideoHeight = 128;
    p.VideoLMSet = "LM41";
    p.RecordTime = 30;
    p.OAVISimplingArea = {9, 10, 11, 12};
    s.profile().CompressGrade = 65;
    s.profile().DelayTime = -20;
    s.profile().PlaySpeed = 16;
    s.profile().Srt = true;
    s.profile().VideoType = 2;
    s.profile().SoundInfo = {1, 48000, 11};
    s.profile().AddSettings.ShutDownP = true;
    s.system.ScriptParameter->ModelName.Name = "LM24";
    s.system.ScriptParameter->CoursewareName.Name = "第一课 lesson";
    s.system.ScriptParameter->CourseType.Name = "同步学习";
    s.system.SaveAll();

    Store t;
    // Points t at the first store's file; t's own folder stays empty.
    t.system.SetIniFileName(s.ini);
    t.system.LoadAll();
    const TSamplingParameter& q = t.sampling();
    EXPECT_FALSE(t.system.SettingParameter->ShowHintForm);
    EXPECT_TRUE(q.AlwaysSoundSimpling);
    EXPECT_EQ(q.ImageSimplingTimeSpace, 333);
    EXPECT_EQ(q.ImageColorStyle, 8);
    EXPECT_EQ(q.SoundSimplingTimeSpace, 7000);
    EXPECT_EQ(q.BaudRate, 96);
    EXPECT_EQ(q.Volume, 55);
    EXPECT_EQ(q.SimplingArea, (TAreaRect{1, 2, 3, 4}));
    EXPECT_EQ(q.TargetArea, (TAreaRect{5, 6, 7, 8}));
    EXPECT_EQ(q.OAVIImageSimplingTimeSpace, 40);
    EXPECT_EQ(q.OAVIBaudRate, 16);
    EXPECT_EQ(q.OAVIVolume, 12);
    EXPECT_EQ(q.VideoWidth, 160);
    EXPECT_EQ(q.VideoHeight, 128);
    EXPECT_EQ(q.VideoLMSet, "LM41");
    EXPECT_EQ(q.RecordTime, 30);
    EXPECT_EQ(q.OAVISimplingArea, (TAreaRect{9, 10, 11, 12}));
    EXPECT_EQ(t.profile().CompressGrade, 65);
    EXPECT_EQ(t.profile().DelayTime, -20);
    EXPECT_EQ(t.profile().PlaySpeed, 16);
    EXPECT_TRUE(t.profile().Srt);
    EXPECT_EQ(t.profile().VideoType, 2);
    EXPECT_EQ(t.profile().SoundInfo.Channels, 1);
    EXPECT_EQ(t.profile().SoundInfo.SampleRate, 48000);
    EXPECT_EQ(t.profile().SoundInfo.BitRate, 11);
    EXPECT_TRUE(t.profile().AddSettings.ShutDownP);
    EXPECT_EQ(t.system.ScriptParameter->ModelName.Name, "LM24");
    EXPECT_FALSE(t.system.ScriptParameter->SoundAsMP3);
    EXPECT_EQ(t.system.ScriptParameter->CoursewareName.Name, "第一课 lesson");
    EXPECT_EQ(t.system.ScriptParameter->CourseType.Name, "同步学习");
}

// A new model set starts with class defaults (CompressGrade 80). SamplingParameter->LoadAll on its
// own reads the per-model keys again into the current profile, giving 55 and 20.
TEST(SettingsStore, PerModelValuesGoToTheCurrentProfileOnEveryLoad) {
    Store s;
    omm::test::writeText(s.ini, "[CompressParams]\nCompressGrade=55\nPlaySpeed=20\n");
    s.system.LoadAll();
    EXPECT_EQ(s.profile().CompressGrade, 55);
    s.set = CreateModelSet("LM41"); // a switch: fresh profile with class defaults
    EXPECT_EQ(s.profile().CompressGrade, 80);
    s.system.SamplingParameter->LoadAll();
    EXPECT_EQ(s.profile().CompressGrade, 55);
    EXPECT_EQ(s.profile().PlaySpeed, 20);
}

// SaveAll after a switch, with no reload, writes the new profile's class defaults: 0 for Channels
// and SampleRate, over the loaded 1 and 48000. Using -1 as the read default tells a missing key
// apart from 0.
TEST(SettingsStore, SaveAfterASwitchWritesTheClassDefaults) {
    Store s;
    omm::test::writeText(s.ini, "[SoundInfo]\nChannels=1\nSampleRate=48000\n");
    s.system.LoadAll();
    s.set = CreateModelSet("LM52");
    s.system.SaveAll();
    TIniFile ini(s.ini);
    EXPECT_EQ(ini.ReadInteger("SoundInfo", "Channels", -1), 0);
    EXPECT_EQ(ini.ReadInteger("SoundInfo", "SampleRate", -1), 0);
}

struct ValueRow {
    const char* written;
    int expectedInteger;          // ImageColorStyle, default 16
    bool expectedBool;            // ShutDownP, default false
    bool expectedBoolDefaultTrue; // ShowHintForm, default true
};

class ValueParsing : public testing::TestWithParam<ValueRow> {};

// One text is written to an integer, a bool that defaults to false and a bool that defaults to
// true. Whole numbers parse, with or without surrounding blanks and negatives included. A bool is
// false for 0 and true for any other number. Words, empty text, trailing letters, decimals and
// numbers beyond int read as the defaults 16, false and true.
TEST_P(ValueParsing, NumbersAndBooleans) {
    Store s;
    const std::string v = GetParam().written;
    omm::test::writeText(s.ini, "[SettingParameter]\nShowHintForm=" + v +
                                    "\n[SamplingParameter]\nImageColorStyle=" + v +
                                    "\n[AddSettings]\nShutDownP=" + v + "\n");
    s.system.LoadAll();
    EXPECT_EQ(s.sampling().ImageColorStyle, GetParam().expectedInteger);
    EXPECT_EQ(s.profile().AddSettings.ShutDownP, GetParam().expectedBool);
    EXPECT_EQ(s.system.SettingParameter->ShowHintForm, GetParam().expectedBoolDefaultTrue);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ValueParsing,
    testing::Values(ValueRow{"0", 0, false, false}, ValueRow{"1", 1, true, true},
                    ValueRow{"2", 2, true, true}, ValueRow{"-7", -7, true, true},
                    ValueRow{" 12 ", 12, true, true}, ValueRow{"yes", 16, false, true},
                    ValueRow{"true", 16, false, true}, ValueRow{"", 16, false, true},
                    ValueRow{"12abc", 16, false, true}, ValueRow{"1.5", 16, false, true},
                    ValueRow{"99999999999", 16, false, true}));

// Section and key names match whatever their letter case.
TEST(SettingsStore, SectionsAndKeysAreFoundWithoutLetterCase) {
    Store s;
    omm::test::writeText(s.ini, "[samplingparameter]\nvolume=33\n");
    s.system.LoadAll();
    EXPECT_EQ(s.sampling().Volume, 33);
}

// VideoType must fit a byte: 258 is above 255, so it reads as the default 1.
TEST(SettingsStore, VideoTypeThatDoesNotFitAByteReadsAsDefault) {
    Store s;
    omm::test::writeText(s.ini, "[CompressParams]\nVideoType=258\n");
    s.system.LoadAll();
    EXPECT_EQ(s.profile().VideoType, 1);
}

// [CompressParams] Fit: a name (letter case and blanks ignored); missing means stretch,
// anything else stretch with a warning naming the value and the choices.
struct FitRow {
    const char* written; // nullptr: no key
    TPictureFit expected;
    bool warned;
};

class FitSetting : public testing::TestWithParam<FitRow> {};

TEST_P(FitSetting, IsReadIntoTheProfileWrittenBackAndWarnedOfWhenUnknown) {
    const FitRow& row = GetParam();
    Store s;
    // Without a Fit key the section still exists, holding only Srt.
    omm::test::writeText(s.ini, row.written
                                    ? std::string("[CompressParams]\nFit=") + row.written + "\n"
                                    : std::string("[CompressParams]\nSrt=1\n"));
    // Set to Crop before loading, so the test sees a missing or unknown key reset Fit to Stretch
    // rather than keep the old value.
    s.profile().Fit = TPictureFit::Crop; // whatever was there before the load
    s.system.LoadAll();
    EXPECT_EQ(s.profile().Fit, row.expected);
    const auto& warnings = s.sampling().LoadWarnings;
    ASSERT_EQ(warnings.size(), row.warned ? 1u : 0u);
    if (row.warned) {
        EXPECT_EQ(warnings[0], std::string("[CompressParams] Fit=") + row.written +
                                   " is not one of stretch, letterbox, crop; the default "
                                   "stretch is used");
    }
    // Saving writes the name of the value in effect, so an unknown value is replaced in the file
    // by stretch.
    s.system.SaveAll();
    EXPECT_EQ(TIniFile(s.ini).ReadString("CompressParams", "Fit", ""),
              PictureFitName(row.expected));

    // A model switch reads the stored fit into the new profile as well.
    s.set = CreateModelSet("LM52");
    // ReadModelKeys on a fresh TIniFile reads the stored Fit into the LM52 profile without a full
    // load.
    s.profile().ReadModelKeys(TIniFile(s.ini));
    EXPECT_EQ(s.profile().Fit, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, FitSetting,
                         testing::Values(FitRow{nullptr, TPictureFit::Stretch, false},
                                         FitRow{"stretch", TPictureFit::Stretch, false},
                                         FitRow{"letterbox", TPictureFit::Letterbox, false},
                                         FitRow{"crop", TPictureFit::Crop, false},
                                         FitRow{"CROP", TPictureFit::Crop, false},
                                         FitRow{" Letterbox ", TPictureFit::Letterbox, false},
                                         FitRow{"zoom", TPictureFit::Stretch, true},
                                         FitRow{"1", TPictureFit::Stretch, true},
                                         FitRow{"", TPictureFit::Stretch, true}));

// CompressQuality is read but never saved. After a save it is absent from the file, and a value
// edited into the file survives later saves: the in-memory 9 is lost on reload and 3 comes back.
TEST(SettingsStore, CompressQualityIsNeverWrittenBack) {
    Store s;
    s.system.LoadAll();
    s.sampling().CompressQuality = 7;
    s.system.SaveAll();
    EXPECT_EQ(readText(s.ini).find("CompressQuality"), std::string::npos);

    // An edited value survives saves untouched.
    omm::test::writeText(s.ini, "[SamplingParameter]\nCompressQuality=3\n");
    s.system.LoadAll();
    EXPECT_EQ(s.sampling().CompressQuality, 3);
    s.sampling().CompressQuality = 9;
    s.system.SaveAll();
    s.system.LoadAll();
    EXPECT_EQ(s.sampling().CompressQuality, 3);
}

// Empty lines are dropped, so blank lines between sections do not affect the comparisons.
std::vector<std::string> fileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// A save after loading the defaults writes every section and key in this order. CompressQuality is
// absent, and the three area sections list Height before Width.
TEST(SettingsStore, FreshFileHasEveryKeyInOrder) {
    Store s;
    s.system.LoadAll();
    s.system.SaveAll();
    const std::vector<std::string> expected{"[SettingParameter]",
                                            "ShowHintForm=1",
                                            "[SamplingParameter]",
                                            "AlwaysSoundSimpling=0",
                                            "ImageSimplingTimeSpace=250",
                                            "ImageColorStyle=16",
                                            "SoundSimplingTimeSpace=5000",
                                            "BaudRate=128",
                                            "Volume=80",
                                            "OAVIImageSimplingTimeSpace=100",
                                            "OAVIBaudRate=32",
                                            "OAVIVolume=80",
                                            "VideoWidth=320",
                                            "VideoHeight=240",
                                            "VideoLMSet=LM63",
                                            "RecordTime=120",
                                            "[CompressParams]",
                                            "CompressGrade=80",
                                            "DelayTime=0",
                                            "PlaySpeed=10",
                                            "Srt=0",
                                            "VideoType=1",
                                            "ViaFrames=0",
                                            "Fit=stretch",
                                            "[SoundInfo]",
                                            "Channels=2",
                                            "SampleRate=22050",
                                            "BitRate=5",
                                            "[AddSettings]",
                                            "ShutDownP=0",
                                            "[SimplingArea]",
                                            "Left=0",
                                            "Top=0",
                                            "Height=360",
                                            "Width=480",
                                            "[TargetArea]",
                                            "Left=0",
                                            "Top=0",
                                            "Height=120",
                                            "Width=240",
                                            "[OAVISimplingArea]",
                                            "Left=0",
                                            "Top=0",
                                            "Height=360",
                                            "Width=480",
                                            "[LMSet]",
                                            "LMSet=LM63",
                                            "[SetOFlashName]",
                                            "SetOFlashName=我的课件",
                                            "[MCCdef]",
                                            "MCCdef=多媒体娱乐"};
    EXPECT_EQ(fileLines(s.ini), expected);
}

// The comment, the existing section with its loaded value and the unknown section stay as the
// first five lines, so new sections come after them.
TEST(SettingsStore, ExistingKeysKeepTheirPlaceAndForeignKeysSurvive) {
    Store s;
    omm::test::writeText(s.ini,
                         "; notes of the author\n[MCCdef]\nMCCdef=教学参考\n[Mine]\nKey=kept\n");
    s.system.LoadAll();
    s.system.SaveAll();
    std::vector<std::string> lines = fileLines(s.ini);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "; notes of the author");
    EXPECT_EQ(lines[1], "[MCCdef]");
    EXPECT_EQ(lines[2], "MCCdef=教学参考");
    EXPECT_EQ(lines[3], "[Mine]");
    EXPECT_EQ(lines[4], "Key=kept");
}

// SettingParameter->SaveAll saves only its own object, yet Volume=42 from the earlier full save
// stays in the file.
TEST(SettingsStore, SavingOneObjectKeepsTheOthersKeys) {
    Store s;
    s.system.LoadAll();
    s.sampling().Volume = 42;
    s.system.SaveAll();
    s.system.SettingParameter->ShowHintForm = false;
    s.system.SettingParameter->SaveAll(); // what the hint window does
    TIniFile ini(s.ini);
    EXPECT_EQ(ini.ReadInteger("SamplingParameter", "Volume", 0), 42);
    EXPECT_FALSE(ini.ReadBool("SettingParameter", "ShowHintForm", true));
}

// Two saves into a fresh folder leave only the settings file; no temporary or backup file remains.
TEST(SettingsStore, WriteLeavesNoTemporaryFileBehind) {
    Store s;
    s.system.SaveAll();
    s.system.SaveAll();
    int files = 0;
    // entry is not used; the loop only counts.
    for (const auto& entry : fs::directory_iterator(s.dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// The parent path is a regular file, so the folder cannot exist and SaveAll must throw; what()
// names the full path.
TEST(SettingsStore, RefusedWriteNamesTheFile) {
    TempDir dir;
    omm::test::writeText(dir / "plain", "a file, not a folder");
    const std::string ini = (dir / "plain" / "OndrelMediaMaker.ini").string();
    TSystemParameter system(ini);
    try {
        system.SaveAll();
        FAIL() << "the write was not refused";
    } catch (const EIniFileError& e) {
        EXPECT_NE(std::string(e.what()).find(ini), std::string::npos) << e.what();
    }
}

// A folder at the settings path makes LoadAll throw EIniFileError naming it, instead of reading
// defaults.
TEST(SettingsStore, UnreadableFileNamesIt) {
    TempDir dir;
    fs::create_directory(dir / "folder.ini");
    TSystemParameter system((dir / "folder.ini").string());
    try {
        system.LoadAll();
        FAIL() << "a folder was read as settings";
    } catch (const EIniFileError& e) {
        EXPECT_NE(std::string(e.what()).find("folder.ini"), std::string::npos);
    }
}

// No model set provider is set. The per-model key read from the file stays as written after a
// save, and no SoundInfo keys are added.
TEST(SettingsStore, WithoutAModelSetThePerModelKeysAreLeftAlone) {
    TempDir dir;
    const std::string path = (dir / "s.ini").string();
    omm::test::writeText(path, "[CompressParams]\nCompressGrade=55\n");
    TSystemParameter system(path);
    system.LoadAll();
    system.SaveAll();
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("CompressParams", "CompressGrade", 0), 55);
    EXPECT_FALSE(ini.ValueExists("SoundInfo", "Channels"));
}

// EffectiveEntries lists CompressQuality between OAVIVolume and VideoWidth, the place it is read
// from, although saving skips it. Listing the entries creates no file.
TEST(SettingsStore, EffectiveEntriesListCompressQualityInItsReadPlace) {
    Store s;
    s.system.LoadAll();
    std::vector<TIniEntry> entries = s.system.EffectiveEntries();
    std::vector<std::string> sampling;
    for (const auto& e : entries)
        if (e.Section == "SamplingParameter")
            sampling.push_back(e.Key);
    const std::vector<std::string> expected{"AlwaysSoundSimpling",
                                            "ImageSimplingTimeSpace",
                                            "ImageColorStyle",
                                            "SoundSimplingTimeSpace",
                                            "BaudRate",
                                            "Volume",
                                            "OAVIImageSimplingTimeSpace",
                                            "OAVIBaudRate",
                                            "OAVIVolume",
                                            "CompressQuality",
                                            "VideoWidth",
                                            "VideoHeight",
                                            "VideoLMSet",
                                            "RecordTime"};
    EXPECT_EQ(sampling, expected);
    EXPECT_FALSE(fs::exists(s.ini));
}

// UpdateSoundFormat sets SoundAsMP3 from each model name. lm23 is given in lowercase, and LM24+
// differs from LM24.
TEST(ScriptParameter, SoundFormatFollowsTheModel) {
    const std::pair<const char*, bool> rows[] = {{"LM17", false}, {"lm23", false}, {"LM24", false},
                                                 {"LM24+", true}, {"LM36T", true}, {"LM63", true}};
    for (const auto& [model, mp3] : rows) {
        TScriptParameter script;
        script.ModelName.Name = model;
        script.UpdateSoundFormat();
        EXPECT_EQ(script.SoundAsMP3, mp3) << model;
    }
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    // Saves the value in effect before this call, then sets the variable, or unsets it for a null
    // value. Setting one name twice saves it twice.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old != nullptr, old ? old : ""});
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Restoring in reverse order matters when a name was set twice: the later entry restores the
    // first value, then the earlier entry restores the original.
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had)
                ::setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                ::unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name;
        // had tells an unset variable apart from one set to the empty string.
        bool had;
        std::string value;
    };
    std::vector<Saved> saved_;
};

// Every user file lives under the user's XDG folders, never beside the programs.
TEST(SettingsLocation, UserFilesLiveInTheXdgFolders) {
    // Absolute XDG variables are used with OndrelMediaMaker appended. Unset, empty or relative
    // ones fall back to .config and .cache under HOME. Without HOME both folders are empty, and
    // the settings file is the bare name, relative to the working directory.
    TempDir dir;
    const std::string home = (dir / "home").string();
    const std::string config = (dir / "cfg").string();
    const std::string cache = (dir / "cache").string();
    struct Case {
        const char* name;
        const char* home;
        const char* config;
        const char* cache;
        std::string configFolder, cacheFolder;
    } cases[] = {
        {"both variables", home.c_str(), config.c_str(), cache.c_str(),
         config + "/OndrelMediaMaker", cache + "/OndrelMediaMaker"},
        {"home only", home.c_str(), nullptr, nullptr, home + "/.config/OndrelMediaMaker",
         home + "/.cache/OndrelMediaMaker"},
        {"empty variables", home.c_str(), "", "", home + "/.config/OndrelMediaMaker",
         home + "/.cache/OndrelMediaMaker"},
        {"relative variables are ignored", home.c_str(), "cfg", "cache",
         home + "/.config/OndrelMediaMaker", home + "/.cache/OndrelMediaMaker"},
        {"no home at all", nullptr, nullptr, nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A ScopedEnv per case puts all three variables back before the next case.
        ScopedEnv env;
        env.set("HOME", c.home);
        env.set("XDG_CONFIG_HOME", c.config);
        env.set("XDG_CACHE_HOME", c.cache);
        EXPECT_EQ(UserFolder(TUserFolder::Config), c.configFolder);
        EXPECT_EQ(UserFolder(TUserFolder::Cache), c.cacheFolder);
        EXPECT_EQ(DefaultIniFileName(), c.configFolder.empty()
                                            ? std::string("OndrelMediaMaker.ini")
                                            : c.configFolder + "/OndrelMediaMaker.ini");
    }
    // The running test program's folder is writable, and still not used.
    ScopedEnv env;
    // With XDG_CONFIG_HOME pointing into the temporary folder, the default settings file sits
    // there, not in the test program's folder.
    env.set("XDG_CONFIG_HOME", config.c_str());
    EXPECT_NE(fs::path(DefaultIniFileName()).parent_path(), fs::path(ExecutableFolder()));
}

// Helpers sit beside the programs in a build tree, and in PREFIX/lib/ondrelmediamaker when
// installed into PREFIX/bin.
TEST(SettingsLocation, HelperFolderForBuildTreeAndInstalledLayout) {
    // The build/bin and usr/bin cases differ only in whether a sibling lib/ondrelmediamaker folder
    // exists, so the folders are created before the lookup. A folder that already is
    // lib/ondrelmediamaker maps to itself.
    TempDir dir;
    fs::create_directories(dir / "build" / "bin");
    fs::create_directories(dir / "usr" / "bin");
    fs::create_directories(dir / "usr" / "lib" / "ondrelmediamaker");
    fs::create_directories(dir / "opt" / "omm");
    struct Case {
        fs::path exe, helpers;
    } cases[] = {
        {dir / "build" / "bin", dir / "build" / "bin"},
        {dir / "usr" / "bin", dir / "usr" / "lib" / "ondrelmediamaker"},
        {dir / "opt" / "omm", dir / "opt" / "omm"},
        {dir / "usr" / "lib" / "ondrelmediamaker", dir / "usr" / "lib" / "ondrelmediamaker"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelperFolderFor(c.exe.string()), c.helpers.string()) << c.exe;
    // The test program runs from the build tree: its helpers are beside it.
    EXPECT_EQ(ProgramFolder(), ExecutableFolder());
}

// Neither cfg nor cfg/OndrelMediaMaker exists beforehand; SaveAll creates them along with the
// file.
TEST(SettingsLocation, SavingIntoTheUsersFolderCreatesIt) {
    TempDir dir;
    const std::string ini = (dir / "cfg" / "OndrelMediaMaker" / "OndrelMediaMaker.ini").string();
    TSystemParameter system(ini);
    system.SaveAll();
    EXPECT_TRUE(fs::exists(ini));
}

} // namespace
