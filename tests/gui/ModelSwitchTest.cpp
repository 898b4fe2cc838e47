/*
 * Tests switching the model set through TLMSetControl against a settings file: each new profile
 * must take the stored per-model values, saving after switches must rewrite the same entries, and
 * missing, out-of-range or unreadable values must fall back to defaults without failing the
 * switch. Root writes the file, builds a TPublic on it and loads settings, then reaches the
 * control and the current profile through TPublic's members.
 */
#include "core/LMSetControlUnit.h"
#include "core/PublicUnit.h"
#include "settings/IniFileUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SystemParameterUnit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using omm::test::TempDir;

// Each value differs from the defaults later tests expect (CompressGrade 80, PlaySpeed 10,
// Channels 2, BitRate 5), so a profile built from defaults fails expectStoredValues.
const char* const StoredIni = "[SamplingParameter]\n"
                              "VideoLMSet=LM52\n"
                              "[CompressParams]\n"
                              "CompressGrade=65\n"
                              "DelayTime=-40\n"
                              "PlaySpeed=14\n"
                              "Srt=1\n"
                              "VideoType=2\n"
                              "[SoundInfo]\n"
                              "Channels=1\n"
                              "SampleRate=48000\n"
                              "BitRate=3\n"
                              "[AddSettings]\n"
                              "ShutDownP=1\n"
                              "[LMSet]\n"
                              "Name=LM24\n";

// Members are initialised in declaration order: ini needs dir, and root needs the file written
// first; destruction runs in reverse, so root ends before dir is removed.
struct Root {
    TempDir dir;
    std::string ini = (dir / "OndrelMediaMaker.ini").string();
    std::unique_ptr<TPublic> root;
    Root() {
        omm::test::writeText(ini, StoredIni);
        root = std::make_unique<TPublic>(nullptr, ini);
        root->PublicConst->LoadSettings();
    }
    // profile() is read again after each SetModel instead of being held, since the switch may give
    // LMSet another VideoInfo.
    TLMSetControl& control() { return *root->PublicObject->GUIComponent->LMSetControl; }
    const TLMSetVideoInfo& profile() { return *root->PublicConst->LMSet->VideoInfo; }
};

void expectStoredValues(const TLMSetVideoInfo& p, const std::string& model) {
    // Tags every failed expectation with the model being checked.
    SCOPED_TRACE(model);
    EXPECT_EQ(p.CompressGrade, 65);
    EXPECT_EQ(p.DelayTime, -40);
    EXPECT_EQ(p.PlaySpeed, 14);
    EXPECT_TRUE(p.Srt);
    EXPECT_EQ(p.VideoType, 2);
    EXPECT_EQ(p.SoundInfo.Channels, 1);
    EXPECT_EQ(p.SoundInfo.SampleRate, 48000);
    EXPECT_EQ(p.SoundInfo.BitRate, 3);
    EXPECT_TRUE(p.AddSettings.ShutDownP);
}

// A new model set used to start from class defaults, so the save on exit overwrote the
// user's quality, speed and subtitle choice with them.
TEST(ModelSwitch, NewProfileHoldsTheStoredPerModelValues) {
    Root r;
    // LM17 is included too, although the later test shows it has no video settings of its own.
    for (const char* model : {"LM24", "LM52", "LM41", "LM63", "LM17"}) {
        r.control().SetModel(model);
        ASSERT_EQ(r.root->PublicConst->LMSet->ModelName, model);
        expectStoredValues(r.profile(), model);
    }
}

TEST(ModelSwitch, SwitchesAndSaveLeaveTheFileAsItWas) {
    Root r;
    r.control().SetModel("LM24");
    r.control().SetModel("LM52");
    // The snapshot is taken after two switches; "(missing)" as a default catches any key the save
    // dropped, while keys the save adds are not checked.
    const std::vector<TIniEntry> before = TIniFile(r.ini).Entries();
    r.root->PublicConst->SaveSettings();
    TIniFile after(r.ini);
    for (const TIniEntry& entry : before)
        EXPECT_EQ(after.ReadString(entry.Section, entry.Key, "(missing)"), entry.Value)
            << entry.Section << "/" << entry.Key;
}

// There is no LoadSettings call here, yet CompressGrade 70 reaches both profiles, so SetModel
// reads the file itself; every other key takes the model's defaults.
TEST(ModelSwitch, MissingKeysKeepTheModelsOwnDefaults) {
    TempDir dir;
    const std::string ini = (dir / "partial.ini").string();
    omm::test::writeText(ini, "[CompressParams]\nCompressGrade=70\n");
    auto root = std::make_unique<TPublic>(nullptr, ini);
    TLMSetControl& control = *root->PublicObject->GUIComponent->LMSetControl;
    control.SetModel("LM63");
    EXPECT_EQ(root->PublicConst->LMSet->VideoInfo->CompressGrade, 70);
    EXPECT_TRUE(root->PublicConst->LMSet->VideoInfo->Srt); // LM63 takes subtitles
    control.SetModel("LM41");
    const TLMSetVideoInfo& p = *root->PublicConst->LMSet->VideoInfo;
    EXPECT_EQ(p.CompressGrade, 70);
    EXPECT_FALSE(p.Srt);
    EXPECT_EQ(p.PlaySpeed, 10);
    // Class defaults outside a key's range give way to the store's defaults, so what the
    // exit writes reads back unchanged.
    EXPECT_EQ(p.SoundInfo.Channels, 2);
    EXPECT_EQ(p.SoundInfo.SampleRate, 22050);
    control.SetModel("LM17"); // no video: its profile is the base one
    EXPECT_EQ(root->PublicConst->LMSet->VideoInfo->PlaySpeed, 10);
    // Ends TPublic while the temporary folder still exists.
    root.reset();
}

// Traced: CompressGrade 5000 reads as 80, PlaySpeed -3 as 10, Channels 9 as 2 and BitRate 18 as 5.
TEST(ModelSwitch, ValuesOutsideTheirRangeReadAsDefaults) {
    TempDir dir;
    const std::string ini = (dir / "odd.ini").string();
    omm::test::writeText(ini, "[CompressParams]\nCompressGrade=5000\nPlaySpeed=-3\n"
                              "[SoundInfo]\nChannels=9\nBitRate=18\n");
    auto root = std::make_unique<TPublic>(nullptr, ini);
    root->PublicObject->GUIComponent->LMSetControl->SetModel("LM52");
    const TLMSetVideoInfo& p = *root->PublicConst->LMSet->VideoInfo;
    EXPECT_EQ(p.CompressGrade, 80);
    EXPECT_EQ(p.PlaySpeed, 10);
    EXPECT_EQ(p.SoundInfo.Channels, 2);
    EXPECT_EQ(p.SoundInfo.BitRate, 5);
    root.reset();
}

TEST(ModelSwitch, UnreadableFileKeepsDefaultsAndStillSwitches) {
    TempDir dir;
    // A folder where the file should be: it exists but cannot be read as a file.
    const std::filesystem::path ini = dir / "folder.ini";
    std::filesystem::create_directory(ini);
    auto root = std::make_unique<TPublic>(nullptr, ini.string());
    // The switch must succeed and rename the model even though reading the settings fails.
    EXPECT_NO_THROW(root->PublicObject->GUIComponent->LMSetControl->SetModel("LM52"));
    EXPECT_EQ(root->PublicConst->LMSet->ModelName, "LM52");
    root.reset();
}

} // namespace
