// The script's bytes, pinned by hand from the format's tables: head lines, frame blocks,
// IDs by first use, quoting of paths with GBK characters, and the texts it refuses.

#include "oflash/CreateScriptControlUnit.h"
#include "oflash/FlashResObjectListUnit.h"
#include "settings/ScriptParameterUnit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Appends an entry with List.Add() and fills its segment number, clip path and picture paths. It
// returns a reference, so a test can change the entry further after adding it.
TFlashResObject& AddEntry(TFlashResObjectList& List, int Segment, const std::string& Clip,
                          std::vector<std::string> Pictures) {
    TFlashResObject& E = *List.Add();
    E.SimplingIndex = Segment;
    E.SoundSimplingSoundPath = Clip;
    E.Pictures = std::move(Pictures);
    return E;
}

// These are the head lines that a default TScriptParameter produces, each ending in CRLF. Every
// expected script starts with them, and an empty list yields only them.
const std::string Head =
    "LMset LM63\r\nSetOFlashName \xCE\xD2\xB5\xC4\xBF\xCE\xBC\xFE\r\nMCCdef 256\r\n";

} // namespace

// The clip gets ID1 and the two pictures get ID2 and ID3, in order of first use. BGCarton opens
// with the picture count, 2, and each picture ID is followed by its place fields. All SetID lines
// come after every frame block, and the last line has no CRLF.
TEST(ScriptWriter, OneSegmentAsTheFormatShowsIt) {
    TScriptParameter Params;
    TFlashResObjectList List;
    AddEntry(List, 0, "/m/a/Sound/0_0.Mp3", {"/m/a/Image/0_0.Bmp", "/m/a/Image/0_1.Bmp"});
    const std::string Expected = Head + "Rem \"\xB5\xDA 1 \xD6\xA1\"\r\n"
                                        "PlaySound ID1 1 1\r\n"
                                        "BGCarton 2 0 ID2 0 0 0 0 1 ID3 0 0 0 0 1\r\n"
                                        "WaitBgFinish 0\r\n"
                                        "SetID ID1 \"/m/a/Sound/0_0.Mp3\"\r\n"
                                        "SetID ID2 \"/m/a/Image/0_0.Bmp\"\r\n"
                                        "SetID ID3 \"/m/a/Image/0_1.Bmp\"";
    EXPECT_EQ(TCreateScriptControl::BuildScript(Params, List, 0, 0), Expected);
}

// An empty list gives exactly Head. Segment 1 has no pictures and is left out, and the Rem number
// follows the segment, so segment 2 shows 3. The third clip differs only in letter case and reuses
// ID1, and the SetID line keeps the first spelling.
TEST(ScriptWriter, EmptyListGapsSharedPathsAndPlace) {
    TScriptParameter Params;
    TFlashResObjectList List;
    EXPECT_EQ(TCreateScriptControl::BuildScript(Params, List, 0, 0), Head);

    AddEntry(List, 0, "/s/0_0.Mp3", {"/i/0_0.Bmp"});
    AddEntry(List, 1, "/s/1_0.Mp3", {});
    AddEntry(List, 2, "/S/0_0.MP3", {"/i/2_0.Bmp"}); // the same clip, other letter case
    const std::string Expected = Head + "Rem \"\xB5\xDA 1 \xD6\xA1\"\r\nPlaySound ID1 1 1\r\n"
                                        "BGCarton 1 0 ID2 7 9 0 0 1\r\nWaitBgFinish 0\r\n"
                                        "Rem \"\xB5\xDA 3 \xD6\xA1\"\r\nPlaySound ID1 1 1\r\n"
                                        "BGCarton 1 0 ID3 7 9 0 0 1\r\nWaitBgFinish 0\r\n"
                                        "SetID ID1 \"/s/0_0.Mp3\"\r\nSetID ID2 \"/i/0_0.Bmp\"\r\n"
                                        "SetID ID3 \"/i/2_0.Bmp\"";
    // The last two arguments, 7 and 9, appear right after each picture ID in the BGCarton line.
    EXPECT_EQ(TCreateScriptControl::BuildScript(Params, List, 7, 9), Expected);
}

// The model name is cut at the separator after the first model. The three course types map to
// MCCdef 0, 1 and 2. A type with a trailing blank matches none of them and leaves MCCdef empty.
// The courseware name is written as given, whether empty or with blanks.
TEST(ScriptWriter, HeadLines) {
    struct Case {
        std::string model, name, course, expected;
    };
    const std::vector<Case> Cases = {
        {"LM24+\xE3\x80\x81LM36+", "x", "同步学习",
         "LMset LM24+\r\nSetOFlashName x\r\nMCCdef 0\r\n"},
        {"LM63", "", "教学参考", "LMset LM63\r\nSetOFlashName \r\nMCCdef 1\r\n"},
        {"LM63", "a b", "模拟考试", "LMset LM63\r\nSetOFlashName a b\r\nMCCdef 2\r\n"},
        {"LM63", "a", "多媒体娱乐 ", "LMset LM63\r\nSetOFlashName a\r\nMCCdef \r\n"},
    };
    for (const Case& C : Cases) {
        TScriptParameter Params;
        Params.ModelName.Name = C.model;
        Params.CoursewareName.Name = C.name;
        Params.CourseType.Name = C.course;
        EXPECT_EQ(TCreateIntegralCode().WriteHead(Params), C.expected)
            << C.model << " " << C.course;
    }
}

// QuotePath wraps the path in double quotes and doubles every backslash byte that stands alone. A
// 0x5C that is the trail byte of a double-byte GBK character stays single.
TEST(ScriptWriter, QuotingKeepsGbkTrailBytesSingle) {
    // A network path: each backslash doubled.
    EXPECT_EQ(TCreateSamplingCode::QuotePath("\\\\srv\\a"), "\"\\\\\\\\srv\\\\a\"");
    // 乗 is 81 5C in GBK: its trail byte is not a backslash.
    EXPECT_EQ(TCreateSamplingCode::QuotePath("a\x81\x5C\\b"), "\"a\x81\x5C\\\\b\"");
    // The UTF-8 path reaches the script as GBK bytes.
    TCreateSamplingCode Code;
    // GetResourceId converts the UTF-8 path to GBK, gives out the next ID and records the matching
    // SetID line in SetIdLines.
    EXPECT_EQ(Code.GetResourceId("/m/乗/0_0.Bmp"), "ID1");
    EXPECT_EQ(Code.SetIdLines.at(0), "SetID ID1 \"/m/\x81\x5C/0_0.Bmp\"");
}

// A double quote, a CR, an LF and the last path's bytes each make GetResourceId throw
// EScriptError. A courseware name with those same last bytes makes WriteHead throw as well.
TEST(ScriptWriter, PathsTheScriptCannotCarryAreRefused) {
    for (const std::string Path :
         {"/m/a\"b/0_0.Bmp", "/m/a\rb/0_0.Bmp", "/m/a\nb/0_0.Bmp", "/m/\xF0\x9F\x98\x80/0_0.Bmp"}) {
        TCreateSamplingCode Code;
        EXPECT_THROW(Code.GetResourceId(Path), EScriptError) << Path;
    }
    TScriptParameter Params;
    Params.CoursewareName.Name = "\xF0\x9F\x98\x80";
    EXPECT_THROW(TCreateIntegralCode().WriteHead(Params), EScriptError);
}

TEST(ScriptWriter, WrittenWholeOrNotAtAll) {
    omm::test::TempDir Dir;
    TScriptParameter Params;
    TFlashResObjectList List;
    AddEntry(List, 0, "/s/0_0.Mp3", {"/i/0_0.Bmp"});
    TCreateScriptControl Control;
    Control.ScriptFileName = (Dir / "a.os").string();
    // The existing "earlier" content shows that CreateScript replaces the file rather than
    // appending to it.
    omm::test::writeText(Dir / "a.os", "earlier");
    Control.CreateScript(Params, List, 0, 0);
    const auto Bytes = omm::test::readFile(Dir / "a.os");
    EXPECT_EQ(std::string(Bytes.begin(), Bytes.end()),
              TCreateScriptControl::BuildScript(Params, List, 0, 0));
    // Only the script is left: no temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.path()),
                            std::filesystem::directory_iterator()),
              1);
    // A body that cannot be written leaves the earlier script as it was.
    AddEntry(List, 1, "/s/\"/1_0.Mp3", {"/i/1_0.Bmp"});
    EXPECT_THROW(Control.CreateScript(Params, List, 0, 0), EScriptError);
    EXPECT_EQ(omm::test::readFile(Dir / "a.os"), Bytes);
    Control.ScriptFileName = (Dir / "missing" / "a.os").string();
    // Once the bad entry is removed the body builds, so the only failure left is the missing
    // folder.
    List.Delete(1);
    EXPECT_THROW(Control.CreateScript(Params, List, 0, 0), EScriptError);
}
