// The message channel: records pinned byte by byte, split and malformed streams, one
// connection per channel, and what ScriptBuild itself sends to a server of the test.

#include "ScriptFixtures.h"
#include "container/uGbkText.h"
#include "platform/channel/MessageChannel.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QProcess>
#include <gtest/gtest.h>

using namespace omm::test;
using namespace sbtest;
using channel::TChannelRecord;

namespace {

// char(v) keeps the low byte, so values 0 to 255 map to single bytes such as 0xFF.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (const int v : values)
        s += char(v);
    return s;
}

TEST(ChannelRecordTest, RecordIsCodeLengthAndTextLittleEndian) {
    // A record is a 4-byte code, then a 4-byte text length, both little-endian, then the text: -1
    // becomes FF FF FF FF and length 2 becomes 02 00 00 00.
    EXPECT_EQ(channel::EncodeRecord(-1, "ab"),
              Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 'a', 'b'}));
    EXPECT_EQ(channel::EncodeRecord(0x01020304, ""),
              Bytes({0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00}));
    // The 8-byte header plus 4088 bytes of text gives 4096, the largest record; one more byte of
    // text throws.
    EXPECT_EQ(channel::EncodeRecord(1, std::string(4088, 'x')).size(), 4096u);
    EXPECT_THROW(channel::EncodeRecord(1, std::string(4089, 'x')), std::length_error);
}

TEST(ChannelRecordTest, DecoderTakesAnyPiecesAndStopsAtAMalformedRecord) {
    // The first record is hand-built: code -2 (FE FF FF FF), length 3, and a text with an embedded
    // NUL, so the decoder must rely on the length and not on a terminator.
    const std::string stream = Bytes({0xFE, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}) +
                               std::string("a\0b", 3) + channel::EncodeRecord(1, "") +
                               channel::EncodeRecord(-1, std::string(4088, 'z'));
    const std::vector<TChannelRecord> wanted{
        {-2, std::string("a\0b", 3)}, {1, ""}, {-1, std::string(4088, 'z')}};
    // Feeding sizes: the whole stream, 1 byte, 7 bytes (never aligned with the 8-byte headers) and
    // 1000; the last piece is cut to what remains.
    for (const size_t piece : {stream.size(), size_t(1), size_t(7), size_t(1000)}) {
        SCOPED_TRACE(piece);
        channel::TRecordDecoder d;
        std::vector<TChannelRecord> got;
        for (size_t at = 0; at < stream.size(); at += piece)
            ASSERT_TRUE(d.Feed(stream.data() + at, std::min(piece, stream.size() - at), got));
        EXPECT_EQ(got, wanted);
        // Nothing may be left half-decoded once the whole stream has been fed.
        EXPECT_EQ(d.PendingBytes(), 0u);
    }
    // A length past 4088 bytes: the record and everything after it is dropped.
    channel::TRecordDecoder d;
    std::vector<TChannelRecord> got;
    // The second header has code 0 and length 0x0FF9, which is 4089, one byte past the limit.
    const std::string bad = channel::EncodeRecord(0, "ok") + Bytes({0, 0, 0, 0, 0xF9, 0x0F, 0, 0});
    // Feed reports failure, but the valid record before the bad header has already been delivered.
    EXPECT_FALSE(d.Feed(bad.data(), bad.size(), got));
    EXPECT_TRUE(d.Broken());
    const std::string more = channel::EncodeRecord(0, "later");
    // Once broken, the decoder refuses later input, even a valid record, and adds nothing to got.
    EXPECT_FALSE(d.Feed(more.data(), more.size(), got));
    EXPECT_EQ(got, (std::vector<TChannelRecord>{{0, "ok"}}));
}

TEST(ChannelRecordTest, ChannelIdsAreDecimalDigitsOnly) {
    uint64_t id = 0;
    // 0 and the full uint64 maximum are accepted; the list below rejects empty text, signs,
    // blanks, trailing letters, a hex prefix and 2^64, which overflows.
    EXPECT_TRUE(channel::ParseChannelId("0", id));
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(channel::ParseChannelId("18446744073709551615", id));
    EXPECT_EQ(id, UINT64_MAX);
    for (const char* bad : {"", "-1", "+1", "1 2", "12x", "18446744073709551616", "0x10"})
        EXPECT_FALSE(channel::ParseChannelId(bad, id)) << bad;
    // Fresh ids are never 0 here, and two calls give different ids.
    EXPECT_NE(channel::NewChannelId(), 0u);
    EXPECT_NE(channel::NewChannelId(), channel::NewChannelId());
}

TEST(ChannelServerTest, RecordsArriveInOrderFromTheOneConnection) {
    channel::TChannelServer server;
    std::vector<TChannelRecord> got;
    server.OnRecord = [&](const TChannelRecord& r) { got.push_back(r); };
    const uint64_t id = channel::NewChannelId();
    std::string error;
    ASSERT_TRUE(server.Listen(id, error)) << error;
    channel::TChannelClient client;
    ASSERT_TRUE(client.Connect(id, 2000, error)) << error;
    // Wait until the server has taken the connection before trying a second one.
    ASSERT_TRUE(WaitFor([&] { return server.EverConnected(); }));
    // The name is gone once the sender is connected: nobody else gets in.
    channel::TChannelClient intruder;
    // The intruder's connection attempt is given 500 and must fail.
    EXPECT_FALSE(intruder.Connect(id, 500, error));
    EXPECT_TRUE(client.Send(0, "first"));
    EXPECT_TRUE(client.Send(1, "second"));
    EXPECT_TRUE(client.Send(-1, "end"));
    // An oversized Send returns false and puts nothing on the wire, so exactly three records
    // arrive.
    EXPECT_FALSE(client.Send(0, std::string(4089, 'x')));
    ASSERT_TRUE(WaitFor([&] { return got.size() == 3; }));
    EXPECT_EQ(got, (std::vector<TChannelRecord>{{0, "first"}, {1, "second"}, {-1, "end"}}));
}

TEST(ChannelServerTest, MalformedRecordClosesTheChannel) {
    channel::TChannelServer server;
    std::vector<TChannelRecord> got;
    std::string broken;
    server.OnRecord = [&](const TChannelRecord& r) { got.push_back(r); };
    server.OnBroken = [&](const std::string& why) { broken = why; };
    const uint64_t id = channel::NewChannelId();
    std::string error;
    ASSERT_TRUE(server.Listen(id, error)) << error;
    // A raw QLocalSocket, reaching the server through ChannelName(id), can send a header that
    // EncodeRecord would refuse to build.
    QLocalSocket raw;
    raw.connectToServer(channel::ChannelName(id));
    ASSERT_TRUE(raw.waitForConnected(2000));
    // The middle header claims 0x1000 = 4096 bytes of text; the 4096 'y' bytes and the final
    // "lost" record must never be delivered.
    const std::string bytes = channel::EncodeRecord(0, "fine") +
                              Bytes({0, 0, 0, 0, 0, 0x10, 0, 0}) + std::string(4096, 'y') +
                              channel::EncodeRecord(-1, "lost");
    raw.write(bytes.data(), qint64(bytes.size()));
    raw.waitForBytesWritten(2000);
    ASSERT_TRUE(WaitFor([&] { return !broken.empty(); }));
    EXPECT_NE(broken.find("longer than 4096 bytes"), std::string::npos) << broken;
    EXPECT_EQ(got, (std::vector<TChannelRecord>{{0, "fine"}}));
    EXPECT_TRUE(server.Broken());
    // The server closes the connection itself, which the raw socket sees as UnconnectedState.
    EXPECT_TRUE(WaitFor([&] { return raw.state() == QLocalSocket::UnconnectedState; }));
}

// ScriptBuild started with a channel id, as the compile control starts it.
std::vector<TChannelRecord> RecordsOfScriptBuild(const fs::path& script, int& exitCode) {
    // The server listens before the process starts, so ScriptBuild can connect as soon as it runs.
    // Drain(2000) then collects records still buffered after the process has ended, and the exit
    // status leaves through exitCode.
    channel::TChannelServer server;
    std::vector<TChannelRecord> got;
    server.OnRecord = [&](const TChannelRecord& r) { got.push_back(r); };
    const uint64_t id = channel::NewChannelId();
    std::string error;
    EXPECT_TRUE(server.Listen(id, error)) << error;
    QProcess p;
    p.start(QString::fromStdString(builtProgram("ScriptBuild").string()),
            {QString::number(id), QString::fromStdString(script.string())});
    EXPECT_TRUE(p.waitForStarted());
    EXPECT_TRUE(WaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000));
    server.Drain(2000);
    exitCode = p.exitCode();
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty()); // everything went through the channel
    return got;
}

TEST(ScriptBuildChannelTest, ServerSeesInformationWarningsAndTheEndLast) {
    TempDir dir;
    const Media& m = SharedMedia();
    // A resource path with Chinese characters travels as GBK.
    const fs::path folder = dir / "\xE8\xAF\xBE"; // 课
    // The fixtures are copied into a folder with a non-ASCII name, and Utf8ToGbk converts the
    // paths before quoting because the script is GBK text.
    fs::create_directories(folder);
    fs::copy_file(m.mp3, folder / "a.mp3");
    fs::copy_file(m.small[0], folder / "a.bmp");
    writeText(dir / "lesson.os",
              Join({"LMset LM63", "SetOFlashName x", "MCCdef ", RemLine(1), "PlaySound ID1 1 1",
                    "BGCarton 1 0 ID2 0 0 0 0 1", "WaitBgFinish 0",
                    "SetID ID1 " + QuotePath(Utf8ToGbk((folder / "a.mp3").string())),
                    "SetID ID2 " + QuotePath(Utf8ToGbk((folder / "a.bmp").string())),
                    "SetID ID3 " + QuotePath(Utf8ToGbk((folder / "a.bmp").string()))}));
    int exitCode = -1;
    const auto got = RecordsOfScriptBuild(dir / "lesson.os", exitCode);
    EXPECT_EQ(exitCode, 0);
    ASSERT_GE(got.size(), 4u);
    // Code 0 carries information, 1 a warning, 2 an error and -1 the end; the first record is the
    // "Compiling" notice.
    EXPECT_EQ(got.front(), (TChannelRecord{0, "Compiling lesson.os"}));
    EXPECT_EQ(got.back().Code, -1);
    // rfind(..., 0) == 0 is a starts-with test, since the summary may go on after "2 resources".
    EXPECT_EQ(got.back().Text.rfind("Compiled lesson.os into lesson.owf: 1 frame blocks, 2 "
                                    "resources",
                                    0),
              0u)
        << got.back().Text;
    std::vector<std::string> warnings;
    for (const auto& r : got)
        if (r.Code == 1)
            warnings.push_back(r.Text);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "lesson.os line 3: the course code is empty (the course type matches "
                           "none of the four)");
    EXPECT_EQ(warnings[1], "lesson.os line 10: ID3 is not used by any frame block; it is left out "
                           "of the courseware");
    // The end record, code -1, appears only as the last record.
    for (size_t i = 0; i + 1 < got.size(); ++i)
        EXPECT_NE(got[i].Code, -1);
    EXPECT_TRUE(fs::exists(dir / "lesson.owf"));
}

TEST(ScriptBuildChannelTest, RefusedScriptSendsItsErrorsThenTheEnd) {
    TempDir dir;
    const fs::path missing = dir / "\xE8\xAF\xBE.bmp"; // 课.bmp, not there
    writeText(dir / "lesson.os",
              Join({"LMset LM63", "SetOFlashName x", "MCCdef 0", RemLine(1), "PlaySound ID1 1 1",
                    "BGCarton 1 0 ID1 0 0 0 0 1", "WaitBgFinish 0",
                    "SetID ID1 " + QuotePath(Utf8ToGbk(missing.string()))}));
    int exitCode = -1;
    const auto got = RecordsOfScriptBuild(dir / "lesson.os", exitCode);
    EXPECT_EQ(exitCode, 1);
    ASSERT_GE(got.size(), 2u);
    // The compiler keeps going after the first error, so the end record counts both.
    EXPECT_EQ(got.back(), (TChannelRecord{-1, "lesson.os was not compiled: 2 errors"}));
    std::vector<std::string> errors;
    for (const auto& r : got)
        if (r.Code == 2)
            errors.push_back(GbkToUtf8(r.Text));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0],
              "lesson.os line 6: ID1 is used as a picture here but as a sound on line 5");
    EXPECT_EQ(errors[1], "lesson.os line 8: SetID ID1: cannot read " + missing.string() +
                             " (No such file or directory)");
    EXPECT_FALSE(fs::exists(dir / "lesson.owf"));
}

} // namespace
