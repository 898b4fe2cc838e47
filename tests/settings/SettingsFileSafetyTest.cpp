// A settings file that is not what it should be: a folder, a pipe, a device, a huge
// file, or values far outside their range. Each is refused or read as the default, with
// a reason naming the file, and nothing blocks or allocates by what the file says.

#include "settings/IniFileUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SamplingParameterUnit.h"
#include "settings/SystemParameterUnit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using omm::test::TempDir;
using omm::test::writeText;
namespace fs = std::filesystem;

// Builds four files that are no settings file: a folder, a FIFO, the endless /dev/zero, and a file
// one byte over MaxFileBytes. mkfifo must return 0, or the pipe case would test nothing.
TEST(SettingsFileSafety, FilesThatAreNoSettingsFileAreRefusedWithTheirName) {
    TempDir dir;
    fs::create_directories(dir / "folder.ini");
    ASSERT_EQ(::mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
    writeText(dir / "huge.ini", std::string(TIniFile::MaxFileBytes + 1, ';'));
    struct {
        std::string file;
        const char* says;
    } cases[] = {
        {(dir / "folder.ini").string(), "is a folder"},
        {(dir / "pipe.ini").string(), "not a regular file"}, // never opened: it would block
        {"/dev/zero", "not a regular file"},                 // would never end
        {(dir / "huge.ini").string(), "larger than 1024 KB"},
    };
    // Constructing TIniFile must throw EIniFileError whose File is the given path and whose Reason
    // contains the expected words. Any other exception escapes and fails the test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            TIniFile ini(c.file);
            ADD_FAILURE() << "read without complaint";
        } catch (const EIniFileError& e) {
            EXPECT_EQ(e.File, c.file);
            EXPECT_NE(e.Reason.find(c.says), std::string::npos) << e.Reason;
        }
    }
}

// Each row writes a one-key file and loads it through TSystemParameter with an LM63 model set. A
// value outside its range gives the default and exactly one warning naming key=value; a value in
// range gives none. Zero and negative play speeds are out of range, and so are 100000 and INT_MAX.
TEST(SettingsFileSafety, ValuesOutsideTheirRangeReadAsTheDefaultWithAWarning) {
    struct {
        const char* section;
        const char* key;
        const char* value;
        int expected; // the value in effect
        bool warned;
    } cases[] = {
        {"CompressParams", "PlaySpeed", "2147483647", 10, true},
        {"CompressParams", "PlaySpeed", "100000", 10, true},
        {"CompressParams", "PlaySpeed", "-3", 10, true},
        {"CompressParams", "PlaySpeed", "0", 10, true},
        {"CompressParams", "PlaySpeed", "24", 24, false},
        {"CompressParams", "CompressGrade", "1000", 80, true},
        {"CompressParams", "CompressGrade", "55", 55, false},
        {"SoundInfo", "SampleRate", "-22050", 22050, true},
        {"SoundInfo", "Channels", "7", 2, true},
        {"SoundInfo", "BitRate", "18", 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // A fresh folder per row keeps the files and warnings of earlier rows out.
        TempDir dir;
        const std::string file = (dir / "omm.ini").string();
        writeText(file, std::string("[") + c.section + "]\n" + c.key + "=" + c.value + "\n");
        // set is declared before system, so it outlives the provider lambda, which captures it by
        // reference.
        std::unique_ptr<TLMSetConst> set = CreateModelSet("LM63");
        TSystemParameter system(file);
        system.SetModelSetProvider([&] { return set.get(); });
        system.LoadAll();
        // Per-model keys land in the model set's VideoInfo profile, not in SamplingParameter.
        const TLMSetVideoInfo& p = *set->VideoInfo;
        const std::string key = c.key;
        const int value = key == "PlaySpeed"       ? p.PlaySpeed
                          : key == "CompressGrade" ? p.CompressGrade
                          : key == "SampleRate"    ? p.SoundInfo.SampleRate
                          : key == "Channels"      ? p.SoundInfo.Channels
                                                   : p.SoundInfo.BitRate;
        EXPECT_EQ(value, c.expected);
        // Warnings about per-model keys are still gathered on SamplingParameter.
        const auto& warnings = system.SamplingParameter->LoadWarnings;
        ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_NE(warnings[0].find(key + "=" + c.value + " is outside"), std::string::npos)
                << warnings[0];
        }
    }
}

// A value that is no whole number reads as the default, and says so, like one out of its
// range; the areas are range-checked as they are read (each value from 0 to the largest
// model's side), so nothing read can overflow a sum of a corner and a size.
TEST(SettingsFileSafety, ValuesThatAreNoNumbersAndAreasOutOfRangeAreWarnedOf) {
    // Text that is not a whole number, a number beyond int and a control byte all read as the
    // default, with a "not a whole number" warning; the control byte shows as ? in it. Blanks
    // around a number are accepted. Area values are checked even for LM24 against limits of 0 to
    // 480 for width, 0 to 360 for height and 0 to 320 for the target's left edge.
    struct {
        const char* section;
        const char* key;
        const char* value;
        int expected;        // the value in effect
        const char* warning; // empty for none
    } cases[] = {
        {"SamplingParameter", "ImageSimplingTimeSpace", "fast", 250,
         "[SamplingParameter] ImageSimplingTimeSpace=fast is not a whole number; the default 250 "
         "is used"},
        {"SamplingParameter", "Volume", "80%", 80, "Volume=80% is not a whole number"},
        {"SamplingParameter", "RecordTime", "\x1b[2J", 120,
         "RecordTime=?[2J is not a whole number"},
        {"SamplingParameter", "RecordTime", "99999999999999999999", 120,
         "RecordTime=99999999999999999999 is not a whole number"},
        {"SamplingParameter", "RecordTime", " 30 ", 30, ""},
        {"SimplingArea", "Width", "16384", 480, "[SimplingArea] Width=16384 is outside 0 to 480"},
        {"SimplingArea", "Height", "16384", 240, "[SimplingArea] Height=16384 is outside 0 to 360"},
        {"SimplingArea", "Left", "-2147483648", 0, "[SimplingArea] Left=-2147483648 is outside"},
        {"SimplingArea", "Left", "100", 100, ""},
        {"TargetArea", "Left", "2147483647", 0, "[TargetArea] Left=2147483647 is outside 0 to 320"},
        {"TargetArea", "Width", "-1", 240, "[TargetArea] Width=-1 is outside"},
        {"TargetArea", "Top", "240", 240, ""},
        {"OAVISimplingArea", "Top", "100000", 0, "[OAVISimplingArea] Top=100000 is outside"},
        {"OAVISimplingArea", "Width", "wide", 480,
         "[OAVISimplingArea] Width=wide is not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key + "=" + c.value);
        TempDir dir;
        const std::string file = (dir / "omm.ini").string();
        writeText(file, std::string("[") + c.section + "]\n" + c.key + "=" + c.value + "\n");
        std::unique_ptr<TLMSetConst> set = CreateModelSet("LM24");
        TSystemParameter system(file);
        system.SetModelSetProvider([&] { return set.get(); });
        system.LoadAll();
        const TSamplingParameter& p = *system.SamplingParameter;
        const std::string section = c.section, key = c.key;
        // Sections that are not areas give a null area, and the value is then picked from
        // SamplingParameter by key.
        const TAreaRect* area = section == "SimplingArea"       ? &p.SimplingArea
                                : section == "TargetArea"       ? &p.TargetArea
                                : section == "OAVISimplingArea" ? &p.OAVISimplingArea
                                                                : nullptr;
        const int value = area                              ? (key == "Left"    ? area->Left
                                                               : key == "Top"   ? area->Top
                                                               : key == "Width" ? area->Width
                                                                                : area->Height)
                          : key == "ImageSimplingTimeSpace" ? p.ImageSimplingTimeSpace
                          : key == "Volume"                 ? p.Volume
                                                            : p.RecordTime;
        EXPECT_EQ(value, c.expected);
        const auto& warnings = p.LoadWarnings;
        // An empty warning string, tested by its first byte, means no warning is expected.
        if (*c.warning) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        } else {
            // gtest streams the message only when the expectation fails, that is, when warnings is
            // not empty, so front() is never reached on an empty vector.
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        }
    }
}

} // namespace
