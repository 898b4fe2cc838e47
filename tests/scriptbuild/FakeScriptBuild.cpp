// A stand-in for ScriptBuild, copied beside the tests under that name. It behaves as
// FAKE_COMPILER_MODE says, so the compile control meets every way a compiler can fail.

#include "platform/channel/MessageChannel.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Plays the compiler process for the compile-control tests. It takes a channel ID and a script
// path, reports back through the message channel, and may write a courseware file beside the
// script. FAKE_COMPILER_MODE picks the behaviour. Before acting, the process can record its
// arguments and its PID in files named by two other variables. Three modes write bytes to the
// local socket by hand, to send split, malformed or doubled traffic. The other modes use
// TChannelClient and differ in what they send, whether they write the courseware, and how they
// end: an exit code, an abort, or a hang.
void TouchCourseware(const std::string& script) {
    std::filesystem::path p(script);
    p.replace_extension(".owf");
    std::ofstream(p) << "courseware";
}

// Writes the bytes exactly as given, outside the record encoding the client uses, and waits at
// most 5 seconds for them to leave; no caller looks at the result.
bool Raw(QLocalSocket& s, const std::string& bytes) {
    s.write(bytes.data(), qint64(bytes.size()));
    return s.waitForBytesWritten(5000);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const char* modeEnv = std::getenv("FAKE_COMPILER_MODE");
    const std::string mode = modeEnv ? modeEnv : "";
    if (const char* argsFile = std::getenv("FAKE_COMPILER_ARGS_FILE")) {
        std::ofstream out(argsFile, std::ios::binary);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
    }
    if (const char* pidFile = std::getenv("FAKE_COMPILER_PID_FILE"))
        std::ofstream(pidFile) << QCoreApplication::applicationPid();
    uint64_t id = 0;
    // The arguments must be exactly the channel ID and the script, otherwise the process exits
    // with code 2 before any connection is made.
    if (argc != 3 || !channel::ParseChannelId(argv[1], id))
        return 2;
    const std::string script = argv[2];
    if (mode == "exit-at-once")
        return 0;

    if (mode == "split" || mode == "bad-record" || mode == "second-connection") {
        QLocalSocket s;
        s.connectToServer(channel::ChannelName(id));
        if (!s.waitForConnected(5000))
            return 4;
        if (mode == "split") {
            // Two records handed over one byte at a time.
            const std::string bytes =
                channel::EncodeRecord(0, "one by one") + channel::EncodeRecord(-1, "end");
            // A 1 ms pause after each byte lets the receiver see the two records arrive in many
            // small pieces.
            for (const char c : bytes) {
                Raw(s, std::string(1, c));
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            TouchCourseware(script);
        } else if (mode == "bad-record") {
            Raw(s, channel::EncodeRecord(0, "before"));
            // A record that EncodeRecord did not build, sent between well-formed ones; the closing
            // record after it shows whether anything past the bad record is still taken.
            std::string bad(8, '\0');
            bad[5] = 0x20; // length 0x2000 = 8192 bytes
            Raw(s, bad + std::string(8192, 'x'));
            Raw(s, channel::EncodeRecord(-1, "never seen"));
            TouchCourseware(script);
        } else {
            QLocalSocket second;
            second.connectToServer(channel::ChannelName(id));
            second.waitForConnected(2000);
            // The second connection may be refused; the first one sends its records either way.
            if (second.state() == QLocalSocket::ConnectedState)
                Raw(second, channel::EncodeRecord(0, "from the second connection"));
            Raw(s, channel::EncodeRecord(0, "from the first connection"));
            Raw(s, channel::EncodeRecord(-1, "end"));
            TouchCourseware(script);
        }
        s.disconnectFromServer();
        return 0;
    }

    channel::TChannelClient client;
    std::string error;
    if (!client.Connect(id, 5000, error))
        return 4;
    if (mode == "all-codes") {
        client.Send(-2, "");
        client.Send(0, "abc");
        client.Send(1, "careful");
        client.Send(7, "other code");
        client.Send(0, "\xCE\xD2\xB5\xC4\xBF\xCE\xBC\xFE"); // 我的课件
        client.Send(0, std::string("a\0b", 3));
        client.Send(-1, "done");
        TouchCourseware(script);
        return 0;
    }
    if (mode == "silent-exit") {
        client.Send(0, "working");
        TouchCourseware(script);
        return 0;
    }
    if (mode == "end-then-fail") {
        client.Send(-1, "end");
        return 3;
    }
    // Ends properly but writes no courseware file.
    if (mode == "no-file") {
        client.Send(-1, "end");
        return 0;
    }
    if (mode == "crash") {
        client.Send(0, "about to crash");
        std::abort();
    }
    if (mode == "hang") {
        client.Send(0, "working");
        while (true)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    // An unknown mode connects and leaves without sending anything.
    return 5;
}
