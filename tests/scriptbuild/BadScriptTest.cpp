// Scripts ScriptBuild must refuse: each gives its message naming the line, exit status 1,
// and no courseware (nor a temporary file) beside the script.

#include "ScriptFixtures.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

using namespace omm::test;
using namespace sbtest;

namespace {

// A good script; the cases change it. "@name" stands for the quoted path of a fixture.
std::vector<std::string> GoodLines() {
    return {"LMset LM63",     "SetOFlashName n",   "MCCdef 256",
            RemLine(1),       "PlaySound ID1 1 1", "BGCarton 2 0 ID2 0 0 0 0 1 ID3 0 0 0 0 1",
            "WaitBgFinish 0", "SetID ID1 @clip",   "SetID ID2 @p1",
            "SetID ID3 @p2"};
}

// The expected message is searched for in the output after the "error: lesson.os line N: " prefix,
// so a case may give only the leading part of a longer message, as FrameZero does.
struct BadScript {
    const char* name;
    // Edits the good script's lines (0-based); may replace them altogether.
    std::function<void(std::vector<std::string>&)> edit;
    // A value of 0 drops " line N" from the expected prefix (see the where string below).
    int line; // the line the message names, 0 for none
    std::string message;
    // Raw bytes instead of lines joined with CR LF (for line-end and encoding faults).
    std::function<std::string(std::string)> bytes = nullptr;
};

// at() throws std::out_of_range when an edit names a line the script no longer has, rather than
// writing past the end.
void Set(std::vector<std::string>& l, size_t i, const std::string& text) {
    l.at(i) = text;
}

// A function-local static, built on the first call, so the instantiation below and every case
// share one vector.
const std::vector<BadScript>& Cases() {
    static const std::vector<BadScript> cases = {
        {"NotGbk", [](auto& l) { Set(l, 1, "SetOFlashName \x81\x20x"); }, 2,
         "the script is not GBK text: byte 0x81 at column 15"},
        {"LfAlone", nullptr, 2, "the line ends with LF alone; lines of a script end with CR LF",
         [](std::string s) { return s.replace(s.find("\r\nMCCdef"), 2, "\n"); }},
        {"HeadOutOfOrder", [](auto& l) { std::swap(l[0], l[1]); }, 1,
         "head line 1 must be \"LMset ...\", found \"SetOFlashName n\""},
        {"HeadCut", [](auto& l) { l.resize(2); }, 3,
         "the script ends before its head line \"MCCdef ...\""},
        {"UnknownModel", [](auto& l) { Set(l, 0, "LMset LM99"); }, 1,
         "unknown device model \"LM99\" (one of LM17, LM23, LM24, LM24+, LM36+, LM36T, LM75, LM52, "
         "LM41, LM63)"},
        {"CourseCodeUnknown", [](auto& l) { Set(l, 2, "MCCdef 7"); }, 3,
         "MCCdef: \"7\" is not a course code (256, 0, 1 or 2, or nothing)"},
        {"CourseCodeWithLeadingZero", [](auto& l) { Set(l, 2, "MCCdef 00"); }, 3,
         "MCCdef: \"00\" is not a course code"},
        {"NoBlock", [](auto& l) { l.erase(l.begin() + 3, l.begin() + 7); }, 6,
         "the script has no frame block"},
        {"RemWithoutFrame", [](auto& l) { Set(l, 3, "Rem \"frame one\""); }, 4,
         "a frame block starts with Rem \"第 N 帧\" (N from 1), found \"Rem \"frame one\"\""},
        {"FrameZero", [](auto& l) { Set(l, 3, RemLine(0)); }, 4, "a frame block starts with Rem"},
        {"PlaySoundFixedArguments", [](auto& l) { Set(l, 4, "PlaySound ID1 1 2"); }, 5,
         "PlaySound: the fixed arguments must be \"1 1\""},
        {"PlaySoundWithoutId", [](auto& l) { Set(l, 4, "PlaySound 1 1 1"); }, 5,
         "PlaySound: \"1\" is not a resource ID (ID followed by a number from 1)"},
        {"DoubleBlank", [](auto& l) { Set(l, 4, "PlaySound  ID1 1 1"); }, 5,
         "PlaySound: arguments are separated by one blank each"},
        {"PictureCountTooHigh",
         [](auto& l) { Set(l, 5, "BGCarton 3 0 ID2 0 0 0 0 1 ID3 0 0 0 0 1"); }, 6,
         "BGCarton: the picture count says 3 but the line has 12 arguments after it"},
        {"NoPicture", [](auto& l) { Set(l, 5, "BGCarton 0 0"); }, 6,
         "BGCarton: a frame block needs at least one picture"},
        {"BGCartonFixedArgument",
         [](auto& l) { Set(l, 5, "BGCarton 2 1 ID2 0 0 0 0 1 ID3 0 0 0 0 1"); }, 6,
         "BGCarton: the fixed arguments must be \"0\""},
        {"PictureFixedArguments",
         [](auto& l) { Set(l, 5, "BGCarton 2 0 ID2 0 0 0 0 1 ID3 0 0 0 0 2"); }, 6,
         "BGCarton picture 2: the fixed arguments must be \"0 0 1\""},
        {"PicturePlaceNotANumber",
         [](auto& l) { Set(l, 5, "BGCarton 2 0 ID2 0 0 0 0 1 ID3 x 0 0 0 1"); }, 6,
         "BGCarton: picture 2 needs a decimal x and y"},
        {"WaitBgFinishArgument", [](auto& l) { Set(l, 6, "WaitBgFinish 1"); }, 7,
         "WaitBgFinish takes the one fixed argument 0"},
        {"BlockLineMissing", [](auto& l) { l.erase(l.begin() + 6); }, 7,
         "line 4 of the frame block of line 4 must be WaitBgFinish, found \"SetID ID1"},
        {"ScriptEndsInsideBlock", [](auto& l) { l.resize(5); }, 5,
         "the script ends inside the frame block of line 4; BGCarton is missing"},
        {"BlockAfterTable",
         [](auto& l) {
             l.push_back(RemLine(2));
             l.push_back("PlaySound ID1 1 1");
         },
         11, "Rem after the SetID table; frame blocks come before the SetID lines"},
        {"UnknownCommand", [](auto& l) { l.insert(l.begin() + 7, "ShowText ID1"); }, 8,
         "unknown command \"ShowText\""},
        {"EmptyLine", [](auto& l) { l.insert(l.begin() + 7, ""); }, 8, "an empty line"},
        {"FramesOutOfOrder",
         [](auto& l) {
             const std::vector<std::string> block{RemLine(1), "PlaySound ID1 1 1",
                                                  "BGCarton 1 0 ID2 0 0 0 0 1", "WaitBgFinish 0"};
             l.insert(l.begin() + 7, block.begin(), block.end());
         },
         8, "frame 1 follows frame 1 of line 4; frame numbers must increase"},
        {"UndefinedId", [](auto& l) { Set(l, 5, "BGCarton 2 0 ID2 0 0 0 0 1 ID9 0 0 0 0 1"); }, 6,
         "ID9 is not defined by any SetID line"},
        {"IdDefinedTwice", [](auto& l) { l.push_back("SetID ID2 @p2"); }, 11,
         "ID2 is already defined on line 9"},
        {"SoundUsedAsPicture",
         [](auto& l) { Set(l, 5, "BGCarton 2 0 ID2 0 0 0 0 1 ID1 0 0 0 0 1"); }, 6,
         "ID1 is used as a picture here but as a sound on line 5"},
        {"PathNotQuoted", [](auto& l) { Set(l, 8, "SetID ID2 /tmp/p1.bmp"); }, 9,
         "SetID ID2: the path must be enclosed in double quotes"},
        {"SingleBackslash", [](auto& l) { Set(l, 8, "SetID ID2 \"C:\\Image\\0.bmp\""); }, 9,
         "SetID ID2: a single backslash in the path; every backslash of a path is written twice"},
        {"MissingFile", [](auto& l) { Set(l, 8, "SetID ID2 @missing"); }, 9,
         "SetID ID2: cannot read @missing (No such file or directory)"},
        {"FolderInsteadOfFile", [](auto& l) { Set(l, 8, "SetID ID2 @folder"); }, 9,
         "SetID ID2: @folder is not a regular file"},
        {"FifoInsteadOfFile", [](auto& l) { Set(l, 8, "SetID ID2 @fifo"); }, 9,
         "SetID ID2: @fifo is not a regular file"},
        {"UnusedMissingFile", [](auto& l) { l.push_back("SetID ID4 @missing"); }, 11,
         "SetID ID4: @missing is not a readable regular file"},
        {"SoundNotDecodable", [](auto& l) { Set(l, 7, "SetID ID1 @note"); }, 8,
         "SetID ID1: @note holds no sound"},
        {"SoundWithoutSamples", [](auto& l) { Set(l, 7, "SetID ID1 @emptywav"); }, 8,
         "SetID ID1: @emptywav holds no sound samples"},
        {"SoundOfAnotherKind", [](auto& l) { Set(l, 7, "SetID ID1 @ogg"); }, 8,
         "SetID ID1: @ogg is vorbis in a ogg file; sounds must be MP3 files or 8- or 16-bit PCM "
         "WAV files"},
        {"Wav24Bit", [](auto& l) { Set(l, 7, "SetID ID1 @wav24"); }, 8,
         "SetID ID1: @wav24 is 24-bit pcm_s24le in a WAV file; a WAV sound must be 8- or 16-bit "
         "PCM"},
        {"PictureFileTooLarge", [](auto& l) { Set(l, 8, "SetID ID2 @hugebmp"); }, 9,
         "SetID ID2: @hugebmp is 5000000 bytes, more than any picture of a device screen (at "
         "most 4194304 bytes are taken)"},
        {"SoundLargerThanTheFormatHolds", [](auto& l) { Set(l, 7, "SetID ID1 @hugesound"); }, 8,
         "SetID ID1: @hugesound is 4300000000 bytes; a courseware holds at most 4 GiB - 1 bytes "
         "in all"},
        {"PictureNotBmp", [](auto& l) { Set(l, 8, "SetID ID2 @note"); }, 9,
         "SetID ID2: @note is not a BMP picture"},
        {"Picture16Bit", [](auto& l) { Set(l, 8, "SetID ID2 @bmp16"); }, 9,
         "SetID ID2: @bmp16 is a 16-bit BMP; pictures must have 24 bits per pixel"},
        {"PicturesOfTwoSizes", [](auto& l) { Set(l, 9, "SetID ID3 @big"); }, 6,
         "BGCarton: ID3 is 320 x 240 but ID2, the block's first picture, is 240 x 120; the "
         "pictures of a block have one size"},
        {"PictureOutsideTheScreen",
         [](auto& l) { Set(l, 5, "BGCarton 2 0 ID2 0 0 0 0 1 ID3 81 0 0 0 1"); }, 6,
         "BGCarton: ID3 of 240 x 120 at (81, 0) does not fit the LM63 screen of 320 x 240"},
        {"PictureTooLargeForTheModel",
         [](auto& l) {
             // Both pictures are switched to @big, so the block still has pictures of one size.
             // Only the screen check can fail: 320 x 240 does not fit the 240 x 120 screen named
             // in the message.
             Set(l, 0, "LMset LM24+");
             Set(l, 8, "SetID ID2 @big");
             Set(l, 9, "SetID ID3 @big");
         },
         6, "BGCarton: ID2 of 320 x 240 at (0, 0) does not fit the LM24+ screen of 240 x 120"},
        {"NegativePlace", [](auto& l) { Set(l, 5, "BGCarton 2 0 ID2 0 -1 0 0 1 ID3 0 0 0 0 1"); },
         6, "BGCarton: ID2 of 240 x 120 at (0, -1) does not fit the LM63 screen"},
    };
    // The cases above run from the head lines through the block to the SetID table and the
    // resource files, roughly in the order a script is read.
    return cases;
}

// gtest calls this to print a parameter, so a failure names the case instead of dumping the
// struct's bytes.
void PrintTo(const BadScript& c, std::ostream* out) {
    *out << c.name;
}

// Each case gets a fresh TempDir, so the fixtures made in the test body never collide between
// cases.
class BadScriptTest : public ::testing::TestWithParam<BadScript> {
protected:
    TempDir dir;
};

TEST_P(BadScriptTest, IsRefusedWithItsMessageAndNoFile) {
    const BadScript& c = GetParam();
    const Media& m = SharedMedia();
    // folder.bmp is a directory and fifo.bmp a named pipe, both with a picture's extension; mkfifo
    // returns 0 on success.
    fs::create_directories(dir / "folder.bmp");
    ASSERT_EQ(::mkfifo((dir / "fifo.bmp").c_str(), 0600), 0);
    // Sparse files: refused by their size before a byte of them is read.
    writeText(dir / "huge.bmp", "BM");
    // resize_file pads the two-byte header out to 5000000 bytes, more than the 4194304 the
    // compiler takes for a picture.
    fs::resize_file(dir / "huge.bmp", 5'000'000);
    writeText(dir / "huge.mp3", "ID3");
    // 4300000000 does not fit in 32 bits, hence ULL; it is more than 4 GiB - 1 bytes, the
    // whole-courseware limit in the message.
    fs::resize_file(dir / "huge.mp3", 4'300'000'000ULL);
    const std::map<std::string, fs::path> fixtures{{"@clip", m.mp3},
                                                   {"@p1", m.small[0]},
                                                   {"@p2", m.small[1]},
                                                   {"@big", m.big},
                                                   {"@bmp16", m.bmp16},
                                                   {"@note", m.notBmp},
                                                   {"@ogg", m.ogg},
                                                   {"@wav24", m.wav24},
                                                   {"@hugebmp", dir / "huge.bmp"},
                                                   {"@hugesound", dir / "huge.mp3"},
                                                   {"@emptywav", m.emptyWav},
                                                   {"@missing", dir / "missing.bmp"},
                                                   {"@folder", dir / "folder.bmp"},
                                                   {"@fifo", dir / "fifo.bmp"}};
    // The edit runs first and fixture names are resolved afterwards, so edits can write "@name"
    // placeholders.
    std::vector<std::string> lines = GoodLines();
    if (c.edit)
        c.edit(lines);
    std::string message = c.message;
    // A key is replaced only where it ends the line (at + key.size() == line.size()), and the path
    // is quoted, as a SetID argument needs.
    for (auto& line : lines)
        for (const auto& [key, path] : fixtures) {
            const size_t at = line.find(key);
            if (at != std::string::npos && at + key.size() == line.size())
                line.replace(at, key.size(), QuotePath(path.string()));
        }
    // In the expected message the first occurrence of a key becomes the bare path, without quotes,
    // wherever it stands.
    for (const auto& [key, path] : fixtures) {
        const size_t at = message.find(key);
        if (at != std::string::npos)
            message.replace(at, key.size(), path.string());
    }
    // Join gives lines ending in CR LF; bytes, when set, then rewrites the joined text as a whole.
    std::string script = Join(lines);
    if (c.bytes)
        script = c.bytes(script);
    writeText(dir / "lesson.os", script);

    // "0" stands where ScriptBuild takes a channel id; the messages are then read from its
    // standard output in r.out.
    const RunResult r =
        run(builtProgram("ScriptBuild").string(), {"0", (dir / "lesson.os").string()});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    const std::string where =
        "error: lesson.os" + (c.line ? " line " + std::to_string(c.line) : std::string()) + ": ";
    EXPECT_NE(r.out.find(where + message), std::string::npos)
        << "wanted: " << where << message << "\nfound:\n"
        << r.out;
    // Besides the error, a refused script must produce the closing "was not compiled" notice.
    EXPECT_NE(r.out.find("lesson.os was not compiled"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "lesson.owf"));
    // No file whose name contains ".tmp" may remain beside the script after the refusal.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// The case name becomes the test name, so each name must be a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(Table, BadScriptTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
