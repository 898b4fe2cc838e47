// omm check-update against the loopback server: the program runs while this process's
// event loop serves it.

#include "UpdateTestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using omm::test::TempDir;

namespace {

// exitCode stays at -1 unless the child exited normally, so a crash or a run that never stopped
// cannot pass as a success code.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Starts the built omm program with "check-update" in front of Args, then polls through WaitFor
// (limit 30000) instead of blocking, so this process's event loop keeps running and the loopback
// server can answer the child's requests.
CliRun RunOmm(const QStringList& Args) {
    QProcess omm;
    omm.start(QString::fromStdString(omm::test::builtProgram("omm").string()),
              QStringList{"check-update"} + Args);
    EXPECT_TRUE(WaitFor([&] { return omm.state() == QProcess::NotRunning; }, 30000));
    // Both streams are read only after the process has stopped, so each string holds everything
    // the run printed.
    return {omm.exitStatus() == QProcess::NormalExit ? omm.exitCode() : -1,
            omm.readAllStandardOutput().toStdString(), omm.readAllStandardError().toStdString()};
}

// Matches whole lines only. The leading "\n" lets the first line match, and the required trailing
// "\n" means the last line counts only if the output ends with a newline. For example, "decision:
// offer" is not found in "decision: offered\n".
bool HasLine(const std::string& Text, const std::string& Line) {
    return ("\n" + Text).find("\n" + Line + "\n") != std::string::npos;
}

class CheckUpdateCli : public testing::Test {
protected:
    // The url points at this fixture's server and the config at the temporary ini, so each test
    // starts with no settings file unless it writes one.
    QStringList Args(bool Manual = false) const {
        QStringList args{"--url", server.Url("OMM_setup.inf"), "--config",
                         QString::fromStdString(ini.string())};
        if (Manual)
            args << "--manual";
        return args;
    }

    TempDir config;
    // Declared after config because it is built from it; members initialise in declaration order.
    fs::path ini = config / "MultiAutoUpgrader.ini";
    TLoopbackHttpServer server;
};

// The first run offers 1.08.0801 and records it as LastVersion. The second run reads that same
// ini, finds nothing newer than the last announcement and offers nothing.
TEST_F(CheckUpdateCli, PrintsTheOfferAndAnnouncesItOnce) {
    server.Route("OMM_setup.inf", TRoute::File("#version=1.08.0801\n"));
    // The beta information file is served as well, because the output shows the program asking for
    // OMM_test_setup.inf next to the release file.
    server.Route("OMM_test_setup.inf", TRoute::File("#version=1.09.0901\n"));
    CliRun r = RunOmm(Args());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(HasLine(r.out, "installed: V1.07.0711 (release build)")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "check: automatic"));
    EXPECT_TRUE(
        HasLine(r.out, "beta information: " + server.Url("OMM_test_setup.inf").toStdString()));
    EXPECT_TRUE(HasLine(r.out, "release on server: 1.08.0801"));
    EXPECT_TRUE(HasLine(r.out, "beta on server: 1.09.0901"));
    EXPECT_TRUE(HasLine(r.out, "decision: offer"));
    EXPECT_TRUE(HasLine(r.out, "  [x] 正式版 (V1.08.0801)"));
    EXPECT_TRUE(HasLine(r.out, "  [ ] 公测版 (V1.09.0901)"));
    // AutoDown=0 is written even though no ini existed before the run.
    EXPECT_TRUE(HasLine(r.out, "settings: " + ini.string() + " AutoDown=0 LastVersion=1.08.0801"));
    EXPECT_EQ(ReadText(ini), "[DownSection]\nAutoDown=0\nLastVersion=1.08.0801\n");

    // The same Args are reused, so this run sees the LastVersion the first run wrote.
    r = RunOmm(Args());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(HasLine(r.out, "decision: nothing to offer")) << r.out;
    // Only the settings file was written.
    EXPECT_EQ(std::distance(fs::directory_iterator(config.path()), fs::directory_iterator()), 1);
}

TEST_F(CheckUpdateCli, ManualCheckWithoutServerFails) {
    // Closing the server makes every request fail. A manual check then exits with 1 and prints the
    // network error on stderr, and the ini still records the installed 1.07.0711.
    server.Close();
    const CliRun r = RunOmm(Args(true));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("网络错误，检查更新失败!"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("decision: failed ("), std::string::npos) << r.out;
    EXPECT_EQ(ReadText(ini), "[DownSection]\nAutoDown=0\nLastVersion=1.07.0711\n");
}

TEST_F(CheckUpdateCli, QuietSkipAndUsage) {
    // AutoDown=1 with LastVersion equal to the installed version makes an automatic check skip.
    // AllRequests being 0 proves the server is never contacted, and an unknown option exits with
    // 2.
    omm::test::writeText(ini, "[DownSection]\nAutoDown=1\nLastVersion=1.07.0711\n");
    const CliRun r = RunOmm(Args());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(HasLine(r.out, "decision: skip (manual upgrades chosen; 1.07.0711 is at least "
                               "the last announced release 1.07.0711)"))
        << r.out;
    EXPECT_EQ(server.AllRequests(), 0);
    EXPECT_EQ(RunOmm({"--bogus"}).exitCode, 2);
}

TEST_F(CheckUpdateCli, PrintsNoControlCharacterOfTheServer) {
    // The served version carries ESC sequences and a BEL. The expected line shows each ESC printed
    // as '?', and the line ends at "title".
    server.Route("OMM_setup.inf", TRoute::File("#version=1.08.0801\x1b[2J\x1b]0;title\x07\n"));
    const CliRun r = RunOmm(Args());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(HasLine(r.out, "release on server: 1.08.0801?[2J?]0;title")) << r.out;
    // The cast to unsigned char keeps the UTF-8 bytes of the Chinese text at or above 0x20, so
    // only real control bytes other than newline fail.
    for (const char c : r.out + r.err)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

} // namespace
