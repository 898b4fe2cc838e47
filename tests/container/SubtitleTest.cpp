/*
 * Tests TWriteSubtitle, which turns a subtitle file into the LM63 table and text pool. The table
 * is a 12-byte head followed by one 12-byte entry per subtitle: start in ms, end in ms, text
 * offset. The GBK texts and their NUL bytes go into a pool written later, and PatchTextOffsets
 * then points each entry at its text. The tests cover the device form and SubRip files in UTF-8,
 * UTF-16 and GBK, tag removal, joining of extra lines, times at the 32-bit limit, the messages
 * raised, and the line-by-line check of CheckSubtitleFile and ParseSubtitleTime.
 */
#include "ContainerFixtures.h"
#include "container/uGbkText.h"
#include "container/uWriteSubtitle.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace omm::test;

namespace {

// This is the device form: header numbers 1, 2 and 3, a blank line, then entry 1 from 1500 to 3000
// ms with the single text line Hello.
const char* Example = "1\n2\n3\n\n1\n00:00:01,500 --> 00:00:03,000\nHello\n\n\n";

struct TWritten {
    std::vector<uint8_t> Bytes;
    std::vector<std::string> Messages;
    size_t Entries = 0;
};

// Writes the table after a 40-byte stand-in for what comes first, then the pool at the
// end of a 100-byte stand-in for the frames, as the image writer does.
TWritten WriteSubtitles(const std::string& Model, const std::string& File) {
    TMemoryOutStream out;
    // The table starts at offset 40, so every table offset the tests read is 40 plus its position
    // in the table.
    out.WriteBytes(std::vector<uint8_t>(40, 0xEE));
    TWriteSubtitle writer(&out, Model, File);
    TWritten result;
    // Each message is recorded as "caption|text", so tests can compare whole messages or only the
    // part before '|'.
    writer.ShowMessage = [&](const std::string& text, const std::string& caption) {
        result.Messages.push_back(caption + "|" + text);
    };
    writer.Execute();
    // The stream is moved to its end so the 100 bytes of 0xCC go after the table, whatever
    // position Execute left it at.
    out.Seek(out.Size());
    out.WriteBytes(std::vector<uint8_t>(100, 0xCC));
    // The pool starts at the current size, so each stored text offset becomes that size plus the
    // text's place in the pool. In the one-entry example this is 40 + 24 + 100 = 164.
    writer.PatchTextOffsets(static_cast<uint32_t>(out.Size()));
    result.Bytes = out.Bytes();
    result.Entries = writer.EntryCount();
    return result;
}

} // namespace

TEST(Subtitles, TheOneEntryExampleGivesTheDocumentedBytes) {
    TempDir dir;
    writeText(dir / "a.srt", Example);
    const TWritten w = WriteSubtitles("LM63", (dir / "a.srt").string());
    const auto& b = w.Bytes;
    EXPECT_TRUE(w.Messages.empty());
    // The sizes are 40 leading bytes, a 12-byte head and one 12-byte entry, the 100 bytes after
    // the table, and an 8-byte pool of "Hello" plus three NUL bytes.
    ASSERT_EQ(b.size(), 40u + 24u + 100u + 8u);
    const std::vector<uint8_t> head(b.begin() + 40, b.begin() + 52);
    EXPECT_EQ(head, (std::vector<uint8_t>{1, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(U32At(b, 52), 1500u);
    EXPECT_EQ(U32At(b, 56), 3000u);
    const uint32_t poolStart = 40 + 24 + 100;
    EXPECT_EQ(U32At(b, 60), poolStart);
    const std::vector<uint8_t> pool(b.begin() + poolStart, b.end());
    EXPECT_EQ(pool, (std::vector<uint8_t>{'H', 'e', 'l', 'l', 'o', 0, 0, 0}));
}

TEST(Subtitles, TextsAreGbkWhateverTheFileEncoding) {
    const std::string utf8Text = "你好";
    const std::string gbkText = Utf8ToGbk(utf8Text);
    ASSERT_EQ(gbkText, "\xC4\xE3\xBA\xC3");
    const std::string body = "0\n0\n0\nx\n1\n0:0:1,0-->0:0:2,0\n" + utf8Text + "\nline2\n\n";
    const std::string gbkBody = "0\n0\n0\nx\n1\n0:0:1,0-->0:0:2,0\n" + gbkText + "\nline2\n\n";
    TempDir dir;
    // Plain UTF-8, UTF-8 with a byte-order mark, raw GBK, and a byte-order mark with CRLF line
    // ends must all give the same pool.
    for (const auto& [name, content] : std::vector<std::pair<std::string, std::string>>{
             {"utf8.srt", body},
             {"bom.srt", "\xEF\xBB\xBF" + body},
             {"gbk.srt", gbkBody},
             {"crlf.srt", "\xEF\xBB\xBF"
                          "0\r\n0\r\n0\r\nx\r\n1\r\n"
                          "0:0:1,0-->0:0:2,0\r\n" +
                              utf8Text + "\r\nline2\r\n\r\n"}}) {
        writeText(dir / name, content);
        const TWritten w = WriteSubtitles("LM63", (dir / name).string());
        EXPECT_TRUE(w.Messages.empty()) << name;
        // The pool's tail is the 4 GBK bytes, a NUL, "line2" and a NUL: 4 + 7 = 11 bytes.
        const std::string pool(w.Bytes.end() - (gbkText.size() + 7), w.Bytes.end());
        EXPECT_EQ(pool, gbkText + std::string(1, '\0') + "line2" + std::string(1, '\0')) << name;
    }
}

TEST(Subtitles, AFileEndingAfterTheFirstTextLineGetsThreeNulBytes) {
    TempDir dir;
    writeText(dir / "a.srt", "0\n0\n0\n\n1\n00:00:00,000 --> 00:00:01,000\nA\n\n\n2\n"
                             "00:00:01,000 --> 00:00:02,000\nBye");
    const TWritten w = WriteSubtitles("LM63", (dir / "a.srt").string());
    ASSERT_EQ(w.Entries, 2u);
    // Even when the file ends without a newline after "Bye", that last one-line entry gets three
    // NUL bytes, just like "A".
    EXPECT_EQ(std::string(w.Bytes.end() - 10, w.Bytes.end()), std::string("A\0\0\0Bye\0\0\0", 10));
}

TEST(Subtitles, AMissingFileGivesAnEmptyTable) {
    const TWritten w = WriteSubtitles("LM63", "/nonexistent/a.srt");
    // With no file, the table is 12 zero bytes with no entries and no pool, and no message is
    // shown.
    ASSERT_EQ(w.Bytes.size(), 40u + 12u + 100u);
    for (size_t i = 40; i < 52; ++i)
        EXPECT_EQ(w.Bytes[i], 0);
    EXPECT_TRUE(w.Messages.empty());
}

TEST(Subtitles, OtherModelsWriteNothing) {
    TempDir dir;
    writeText(dir / "a.srt", Example);
    for (const char* model : {"LM41", "LM52"}) {
        const TWritten w = WriteSubtitles(model, (dir / "a.srt").string());
        // 140 = 40 + 100: for these models the writer adds no bytes at all.
        EXPECT_EQ(w.Bytes.size(), 140u) << model;
    }
}

TEST(Subtitles, AMalformedFileIsReportedAndTheTableStaysWhole) {
    TempDir dir;
    const auto file = dir / "bad.srt";
    // The second entry's time line is broken: the first entry is kept, the second has no
    // text and must not leave an entry pointing nowhere.
    writeText(file, "5\n6\n7\n\n1\n00:00:01,000 --> 00:00:02,000\nOne\nTwo\n\n2\nbroken\nX\nY\n");
    // Only the first entry ("One" and "Two") is kept. That gives one 12-byte entry and an 8-byte
    // pool, and its offset is the pool start, 164.
    const TWritten w = WriteSubtitles("LM63", file.string());
    ASSERT_EQ(w.Messages.size(), 1u);
    EXPECT_EQ(w.Messages[0], "字幕错误|字幕文件：" + file.string() + "格式错误！");
    ASSERT_EQ(w.Entries, 1u);
    ASSERT_EQ(w.Bytes.size(), 40u + 24u + 100u + 8u);
    // The first header number, 5, is read back as a 16-bit value at the start of the head.
    EXPECT_EQ(U16At(w.Bytes, 40), 5);
    EXPECT_EQ(U32At(w.Bytes, 60), 164u);
}

TEST(Subtitles, AnOverlongTextIsCutToTheDeviceBuffer) {
    TempDir dir;
    std::string longLine;
    for (int i = 0; i < 300; ++i)
        longLine += "字";
    writeText(dir / "a.srt",
              "0\n0\n0\n\n1\n0:0:0,0-->0:0:1,0\n" + longLine + "\n" + longLine + "\n\n");
    const TWritten w = WriteSubtitles("LM63", (dir / "a.srt").string());
    const size_t poolStart = 40 + 24 + 100;
    const size_t poolSize = w.Bytes.size() - poolStart;
    EXPECT_LE(poolSize, 501u);
    EXPECT_EQ(w.Bytes.back(), 0);
    // No double-byte character is split: the text converts back cleanly.
    const std::string first(reinterpret_cast<const char*>(w.Bytes.data() + poolStart));
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. It appears only if a
    // double-byte character was cut in half.
    EXPECT_EQ(GbkToUtf8(first).find("\xEF\xBF\xBD"), std::string::npos);
}

struct TCheckCase {
    const char* Name;
    const char* Content;
    const char* Message; // empty: passes
};

class SubtitleCheck : public ::testing::TestWithParam<TCheckCase> {};

TEST_P(SubtitleCheck, ReportsTheFirstFailingLine) {
    const TCheckCase c = GetParam();
    TempDir dir;
    writeText(dir / "a.srt", c.Content);
    std::string message;
    const bool ok = TWriteSubtitle::CheckSubtitleFile((dir / "a.srt").string(), &message);
    EXPECT_EQ(ok, std::string(c.Message).empty());
    EXPECT_EQ(message, c.Message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubtitleCheck,
    ::testing::Values(
        TCheckCase{"Good", "1\n2\n3\n\n1\n00:00:01,500 --> 00:00:03,000\nHello\n\n\n", ""},
        TCheckCase{"StandardSubRip", "1\n00:00:01,000 --> 00:00:02,000\nHi\n\n", ""},
        TCheckCase{"StandardSubRipWithABadTime",
                   "1\n00:00:01,000 --> 00:00:02,000\nHi\n\n2\n00:00:03 --> 00:00:04,000\nB\n",
                   "字幕第6行错误：00:00:03 --> 00:00:04,000不是标准的时间格式！"},
        TCheckCase{"StandardSubRipThatLosesItsRhythm",
                   "1\n00:00:01,000 --> 00:00:02,000\nHi\n\n2\nnot a time\nB\n",
                   "字幕第5行错误：2不是标准的时间格式！"},
        TCheckCase{"EmptyHeaderLine", "1\n\n3\n", "字幕第2行位置错误，不能是空行！"},
        TCheckCase{"OneTextLinePerEntry",
                   "0\n0\n0\n\n1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n"
                   "00:00:03,000 --> 00:00:04,000\nB\n\n",
                   "字幕第10行错误：00:00:03,000 --> 00:00:04,000不是标准的数字格式！"},
        TCheckCase{"BadTime", "0\n0\n0\n\n1\n00:00:01 --> 00:00:02,000\nA\nB\n\n",
                   "字幕第6行错误：00:00:01 --> 00:00:02,000不是标准的时间格式！"},
        TCheckCase{"EmptyEntryNumber", "0\n0\n0\n\n1\n0:0:1,0-->0:0:2,0\nA\nB\n\n\n",
                   "字幕第10行位置错误，不能是空行！"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Blanks around each part are allowed, and all four parts are required. 01:02:03,004 gives 3600000
// + 120000 + 3000 + 4 = 3723004 ms.
TEST(SubtitleTime, ParsesPartsWithBlanks) {
    uint32_t v = 0;
    EXPECT_TRUE(ParseSubtitleTime(" 01 : 02 : 03 , 004 ", v));
    EXPECT_EQ(v, 3600000u + 120000u + 3000u + 4u);
    EXPECT_FALSE(ParseSubtitleTime("01:02:03", v));
    EXPECT_FALSE(ParseSubtitleTime("a:b:c,d", v));
}

// Times that would wrap in the device's 32-bit field refuse their entry only; a UTF-8
// mark over GBK bytes reads the GBK text instead of failing the video.
TEST(Subtitles, HostileTimesAndEncodingsKeepTheRestOfTheSubtitles) {
    struct Case {
        const char* name;
        std::string file;
        size_t entries;
        size_t messages;
        std::string lastText; // the pool's end
        uint32_t firstStart;
    };
    const std::string gbk = Utf8ToGbk("你好");
    // 1193:02:47,295 is 4294800000 + 120000 + 47000 + 295 = 4294967295 ms, the largest 32-bit
    // value. One millisecond more is refused, as is a negative part. Only that entry is dropped,
    // with one message.
    const std::vector<Case> cases = {
        {"negative time",
         "0\n0\n0\n\n1\n00:00:-01,000 --> 00:00:02,000\nBad\n\n\n2\n"
         "00:00:03,000 --> 00:00:04,000\nGood\n\n",
         1, 1, std::string("Good\0\0\0", 7), 3000},
        {"a time past 32 bits",
         "0\n0\n0\n\n1\n1193:02:47,296 --> 1193:02:48,000\nBad\n\n\n2\n"
         "00:00:03,000 --> 00:00:04,000\nGood\n\n",
         1, 1, std::string("Good\0\0\0", 7), 3000},
        {"the largest time that fits", "0\n0\n0\n\n1\n1193:02:47,295 --> 1193:02:47,295\nLast\n\n",
         1, 0, std::string("Last\0\0\0", 7), 4294967295u},
        {"a UTF-8 mark over GBK",
         "\xEF\xBB\xBF"
         "0\n0\n0\n\n1\n00:00:01,000 --> 00:00:02,000\n" +
             gbk + "\n\n",
         1, 0, gbk + std::string("\0\0\0", 3), 1000},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(dir / "a.srt", c.file);
        const TWritten w = WriteSubtitles("LM63", (dir / "a.srt").string());
        EXPECT_EQ(w.Entries, c.entries);
        EXPECT_EQ(w.Messages.size(), c.messages);
        ASSERT_GE(w.Bytes.size(), c.lastText.size());
        EXPECT_EQ(std::string(w.Bytes.end() - long(c.lastText.size()), w.Bytes.end()), c.lastText);
        ASSERT_GE(w.Bytes.size(), 60u);
        EXPECT_EQ(U32At(w.Bytes, 52), c.firstStart); // the first entry kept
    }
    uint32_t v = 0;
    EXPECT_FALSE(ParseSubtitleTime("-1:00:00,000", v));
    EXPECT_FALSE(ParseSubtitleTime("1193:02:47,296", v));
}

namespace {

// Text as UTF-16 bytes, with or without a byte-order mark.
std::string utf16(const std::u16string& Text, bool BigEndian, bool Mark) {
    std::string out;
    // Each UTF-16 code unit is written as two bytes in the chosen order, and the mark U+FEFF goes
    // first when it is asked for.
    auto put = [&](char16_t c) {
        const char lo = char(c & 0xFF), hi = char(c >> 8);
        out += BigEndian ? hi : lo;
        out += BigEndian ? lo : hi;
    };
    if (Mark)
        put(u'\xFEFF');
    for (char16_t c : Text)
        put(c);
    return out;
}

struct TSubRipCase {
    const char* Name;
    std::string File;
    std::vector<std::pair<uint32_t, uint32_t>> Times;
    std::vector<std::string> Texts;    // each entry's text as stored (GBK, NUL bytes)
    std::vector<std::string> Captions; // of the messages, in order
    std::vector<uint8_t> Header = {0, 0, 0, 0};
};

const std::string Nul(1, '\0');
const std::string Ni = "\xC4\xE3", Hao = "\xBA\xC3"; // GBK of 你 and 好

const std::string Plain = "1\n00:00:01,000 --> 00:00:02,500\nHello\n\n2\n"
                          "00:00:03,000 --> 00:00:04,000\nTwo\nLines\n";
const std::vector<std::pair<uint32_t, uint32_t>> PlainTimes = {{1000, 2500}, {3000, 4000}};
// A one-line entry gets its text and three NUL bytes, while a two-line entry gets one NUL after
// each line.
const std::vector<std::string> PlainPool = {"Hello" + Nul + Nul + Nul, "Two" + Nul + "Lines" + Nul};
const std::u16string Chinese = u"1\r\n00:00:01,000 --> 00:00:02,000\r\n\u4F60\u597D\r\n\r\n";
const std::vector<std::string> ChinesePool = {Ni + Hao + Nul + Nul + Nul};

std::string crlf(std::string Text) {
    // The search resumes at at + 2, past the inserted "\r\n", so the same '\n' is not found and
    // replaced again.
    for (size_t at = Text.find('\n'); at != std::string::npos; at = Text.find('\n', at + 2))
        Text.replace(at, 1, "\r\n");
    return Text;
}

} // namespace

// Subtitle files as subtitle editors write them, one row each: the table's times and the
// pool's bytes. The device's own form stays byte for byte what it was.
TEST(Subtitles, StandardSubRipFilesInEveryEncodingAndShape) {
    // Header defaults to four zero bytes for files without the device's three header lines. Only
    // the device form keeps its own values, such as 1, 0, 2, 3. Tags such as {\an8}, <i> and
    // <font> are removed, but a lone "<" stays. A line left empty by tag removal is dropped. Lines
    // past the second are joined to it with spaces and draw one message with the caption expected
    // in the case.
    const std::vector<TSubRipCase> cases = {
        {"device form",
         "1\n2\n3\n\n1\n00:00:01,500 --> 00:00:03,000\nHello\nWorld\n\n",
         {{1500, 3000}},
         {"Hello" + Nul + "World" + Nul},
         {},
         {1, 0, 2, 3}},
        {"device form, dot before the milliseconds",
         "1\n2\n3\n\n1\n00:00:01.500 --> 00:00:03.000\nHello\nWorld\n\n",
         {{1500, 3000}},
         {"Hello" + Nul + "World" + Nul},
         {},
         {1, 0, 2, 3}},
        {"UTF-8, LF", Plain, PlainTimes, PlainPool, {}},
        {"UTF-8 with a mark, CRLF", "\xEF\xBB\xBF" + crlf(Plain), PlainTimes, PlainPool, {}},
        {"UTF-16LE with a mark", utf16(Chinese, false, true), {{1000, 2000}}, ChinesePool, {}},
        {"UTF-16BE with a mark", utf16(Chinese, true, true), {{1000, 2000}}, ChinesePool, {}},
        {"UTF-16LE without a mark", utf16(Chinese, false, false), {{1000, 2000}}, ChinesePool, {}},
        {"UTF-8 Chinese",
         "1\n00:00:01,000 --> 00:00:02,000\n你好\n",
         {{1000, 2000}},
         ChinesePool,
         {}},
        {"GBK",
         "1\r\n00:00:01,000 --> 00:00:02,000\r\n" + Ni + Hao + "\r\n",
         {{1000, 2000}},
         ChinesePool,
         {}},
        {"dot before the milliseconds",
         "1\n00:00:01.000 --> 00:00:02.500\nHello\n\n2\n00:00:03.000 --> 00:00:04.000\nTwo\n"
         "Lines\n",
         PlainTimes,
         PlainPool,
         {}},
        {"tags removed",
         "1\n00:00:01,000 --> 00:00:02,000\n{\\an8}<i>Hello</i>\n<font color=\"#ff0000\">a < "
         "b</font>\n\n2\n00:00:03,000 --> 00:00:04,000\n<b></b>\nOnly\n",
         {{1000, 2000}, {3000, 4000}},
         {"Hello" + Nul + "a < b" + Nul, "Only" + Nul + Nul + Nul},
         {}},
        {"three and four text lines",
         "1\n00:00:01,000 --> 00:00:02,000\nA\nB\nC\n\n2\n00:00:03,000 --> 00:00:04,000\nD\nE\n"
         "F\nG\n\n3\n00:00:05,000 --> 00:00:06,000\nH\n",
         {{1000, 2000}, {3000, 4000}, {5000, 6000}},
         {"A" + Nul + "B C" + Nul, "D" + Nul + "E F G" + Nul, "H" + Nul + Nul + Nul},
         {"字幕提示"}},
        {"no numbers, blank lines at the start",
         "\n\n00:00:01,000 --> 00:00:02,500\nHello\n\n00:00:03,000 --> 00:00:04,000\nTwo\n"
         "Lines\n\n\n",
         PlainTimes,
         PlainPool,
         {}},
        {"no blank line between entries",
         "1\n00:00:01,000 --> 00:00:02,500\nHello\n2\n00:00:03,000 --> 00:00:04,000\nTwo\n"
         "Lines\n",
         PlainTimes,
         PlainPool,
         {}},
        {"an entry without text",
         "1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> "
         "00:00:04,000\nB\n",
         {{1000, 2000}, {3000, 4000}},
         {Nul + Nul + Nul + Nul, "B" + Nul + Nul + Nul},
         {}},
        {"a time out of range skips its entry",
         "1\n00:00:-1,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n",
         {{3000, 4000}},
         {"B" + Nul + Nul + Nul},
         {"字幕错误"}},
        {"a broken entry ends the subtitles",
         "1\n00:00:01,000 --> 00:00:02,500\nHello\n\n2\nbroken\nX\n",
         {{1000, 2500}},
         {"Hello" + Nul + Nul + Nul},
         {"字幕错误"}},
    };
    TempDir dir;
    for (const TSubRipCase& c : cases) {
        SCOPED_TRACE(c.Name);
        writeText(dir / "a.srt", c.File);
        const TWritten w = WriteSubtitles("LM63", (dir / "a.srt").string());
        std::vector<std::string> captions;
        for (const std::string& m : w.Messages)
            captions.push_back(m.substr(0, m.find('|')));
        EXPECT_EQ(captions, c.Captions);
        ASSERT_EQ(w.Entries, c.Times.size());
        ASSERT_EQ(c.Texts.size(), c.Times.size());
        std::string expectedPool;
        for (const std::string& text : c.Texts)
            expectedPool += text;
        // The pool starts after the 40 leading bytes, the 12-byte head, 12 bytes per entry and the
        // 100 bytes that follow. For two entries that is 40 + 12 + 24 + 100 = 176.
        const size_t table = 40, pool = 40 + 12 + 12 * c.Times.size() + 100;
        ASSERT_EQ(w.Bytes.size(), pool + expectedPool.size());
        EXPECT_EQ(std::vector<uint8_t>(w.Bytes.begin() + table, w.Bytes.begin() + table + 4),
                  c.Header);
        // Text offsets run through the pool in entry order, each one advancing by the stored size
        // of the text before it.
        uint32_t offset = uint32_t(pool);
        for (size_t i = 0; i < c.Times.size(); ++i) {
            EXPECT_EQ(U32At(w.Bytes, table + 12 + 12 * i), c.Times[i].first) << i;
            EXPECT_EQ(U32At(w.Bytes, table + 16 + 12 * i), c.Times[i].second) << i;
            EXPECT_EQ(U32At(w.Bytes, table + 20 + 12 * i), offset) << i;
            offset += uint32_t(c.Texts[i].size());
        }
        EXPECT_EQ(std::string(w.Bytes.begin() + long(pool), w.Bytes.end()), expectedPool);
        std::string message;
        // CheckSubtitleFile must accept every file the writer took without a message. Files that
        // drew a message may be refused.
        EXPECT_TRUE(TWriteSubtitle::CheckSubtitleFile((dir / "a.srt").string(), &message) ||
                    !c.Captions.empty())
            << message;
    }
}

// The message for more than two text lines names the file and the first such entry.
TEST(Subtitles, JoinedTextLinesAreReported) {
    TempDir dir;
    writeText(dir / "a.srt", "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> "
                             "00:00:04,000\nB\nC\nD\n");
    const TWritten w = WriteSubtitles("LM63", (dir / "a.srt").string());
    ASSERT_EQ(w.Messages.size(), 1u);
    EXPECT_EQ(w.Messages[0], "字幕提示|字幕文件：" + (dir / "a.srt").string() +
                                 "中有1条字幕多于两行（第一条的时间在第6行），第二行以后的文字用"
                                 "空格接在第二行后面。");
}
