// Whole checks against an HTTP server on 127.0.0.1: each case checks the decision, what
// the user was shown and the "MultiAutoUpgrader.ini" left behind.

#include "UpdateTestSupport.h"
#include "update/UpGraderInfoFileUnit.h"
#include "update/UpGraderSettingsUnit.h"

#include <QElapsedTimer>

#include <QTcpServer>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using omm::test::TempDir;
using omm::test::writeText;

namespace {

// The title is all that tells a release build from a beta build; the beta test swaps in the second
// one.
const char* ReleaseTitle = "OndrelMediaMaker(正式版)";
const char* BetaTitle = "OndrelMediaMaker(公测版)";

class UpdateCheck : public testing::Test {
protected:
    void SetUp() override {
        options.Title = ReleaseTitle;
        // The installed version carries a leading V; the hand-over and the settings use it
        // without, as 1.07.0711.
        options.Version = "V1.07.0711";
        // Only the release file's address is given, yet the checks also ask for OMM_test_setup.inf
        // on the same server to get the beta version.
        options.ReleaseInfoUrl = server.Url("OMM_setup.inf").toStdString();
        options.IniFile = Ini().string();
        options.TimeoutMs = 2000;
        // With DownloadOnOk false, an accepted offer is not downloaded, so report.Downloaded stays
        // false.
        options.DownloadOnOk = false;
    }

    fs::path Ini() const { return config / "MultiAutoUpgrader.ini"; }

    // A null version leaves that path without a route, which the server answers with 404. The
    // release file uses a comment line and CRLF endings, the beta file plain LF.
    void Serve(const char* Release, const char* Beta) {
        if (Release)
            server.Route("OMM_setup.inf",
                         TRoute::File(QByteArray("; OMM\r\n#version=") + Release + "\r\n"));
        if (Beta)
            server.Route("OMM_test_setup.inf", TRoute::File(QByteArray("#version=") + Beta + "\n"));
    }

    TCheckReport Check(bool Manual) {
        // A new manager is made for each check, sharing port and options, so the recorded Offers
        // and Failures add up across the checks of one test.
        TAutoUpgraderManager manager(port, options);
        return RunCheck(manager, Manual);
    }

    // The whole file must match, including the section, the key order and the trailing newline.
    void ExpectIni(bool AutoDown, const std::string& LastVersion) {
        EXPECT_EQ(ReadText(Ini()), std::string("[DownSection]\nAutoDown=") +
                                       (AutoDown ? "1" : "0") + "\nLastVersion=" + LastVersion +
                                       "\n");
    }

    // Only the settings file may be written by a check.
    void ExpectOnlyTheIniInConfig() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(config.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"MultiAutoUpgrader.ini"});
    }

    // config and server are built before SetUp runs, so the server is already listening when SetUp
    // asks for its address.
    TempDir config;
    TLoopbackHttpServer server;
    TScriptedPort port;
    TUpGraderOptions options;
};

TEST_F(UpdateCheck, NewerReleaseIsOfferedOnceAndAnnouncedWhateverTheAnswer) {
    Serve("1.08.0801", nullptr);
    // The information file is read from memory: it is not stored at the file-system root,
    // in the working folder or anywhere else under a name derived from its address.
    TempDir workingFolder;
    const fs::path savedCwd = fs::current_path();
    // Working from an empty folder shows whether the check writes anything relative to the current
    // folder; the old folder is restored before any assertion.
    fs::current_path(workingFolder.path());
    const TCheckReport first = Check(false);
    fs::current_path(savedCwd);
    EXPECT_TRUE(fs::is_empty(workingFolder.path()));
    EXPECT_FALSE(fs::exists("/OMM_setup.txt"));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "OMM_setup.txt"));
    EXPECT_EQ(first.Outcome, TCheckOutcome::Declined);
    EXPECT_EQ(first.Server.ReleaseVersion, "1.08.0801");
    EXPECT_EQ(first.Server.BetaVersion, ""); // the beta file is missing: no beta item
    ASSERT_EQ(port.Offers.size(), 1u);
    EXPECT_EQ(port.Offers[0].ReleaseItemText, "正式版 (V1.08.0801)");
    EXPECT_EQ(port.Offers[0].BetaItemText, "");
    EXPECT_EQ(port.Offers[0].TitleText, ReleaseTitle);
    EXPECT_EQ(port.Offers[0].VersionText, "V1.07.0711");
    // The beta file was asked for once even though it is missing.
    EXPECT_EQ(server.Requests("OMM_test_setup.inf"), 1);
    // Declining still records the offered version as LastVersion, which is why the second
    // automatic check shows nothing.
    ExpectIni(false, "1.08.0801");

    // The same server data again: nothing is shown.
    const TCheckReport second = Check(false);
    EXPECT_EQ(second.Outcome, TCheckOutcome::NotOffered);
    EXPECT_EQ(port.Offers.size(), 1u);
    ExpectIni(false, "1.08.0801");
    EXPECT_TRUE(port.Failures.empty());
    ExpectOnlyTheIniInConfig();
}

TEST_F(UpdateCheck, ConfirmedReleaseIsHandedOverWithTheChoices) {
    Serve("1.08.0801", "1.09.0901");
    // Three scripted answers for the offer window; what each one means is defined by
    // TScriptedPort.
    port.Answer = {true, true, true};
    const TCheckReport report = Check(false);
    EXPECT_EQ(report.Outcome, TCheckOutcome::Accepted);
    EXPECT_EQ(port.Offers.at(0).BetaItemText, "公测版 (V1.09.0901)");
    EXPECT_EQ(report.HandOver.InstalledVersion, "1.07.0711");
    EXPECT_EQ(report.HandOver.OfferedVersion, "1.08.0801");
    // The hand-over gives the information file's address with #url1= in front.
    EXPECT_EQ(report.HandOver.InfoAddress, "#url1=" + options.ReleaseInfoUrl);
    EXPECT_FALSE(report.Downloaded);
    ExpectIni(true, "1.08.0801");
}

TEST_F(UpdateCheck, NewerBetaIsOfferedToABetaBuildThatUpgradesManually) {
    options.Title = BetaTitle;
    // AutoDown=1 is read from the settings and shown in the offer; LastVersion equals the
    // installed version.
    writeText(Ini(), "[DownSection]\nAutoDown=1\nLastVersion=1.07.0711\n");
    // The release equals the installed version, so only the newer beta is offered, and the
    // hand-over points at the beta file.
    Serve("1.07.0711", "1.09.0901");
    port.Answer = {true, false, true};
    const TCheckReport report = Check(false);
    EXPECT_EQ(report.Outcome, TCheckOutcome::Accepted);
    EXPECT_EQ(report.Server.BetaVersion, "1.09.0901");
    ASSERT_EQ(port.Offers.size(), 1u);
    EXPECT_EQ(port.Offers[0].BetaItemText, "公测版 (V1.09.0901)");
    EXPECT_TRUE(port.Offers[0].AutoDown);
    EXPECT_FALSE(report.HandOver.ChosenRelease);
    EXPECT_EQ(report.HandOver.InstalledVersion, "1.07.0711");
    EXPECT_EQ(report.HandOver.InfoAddress,
              "#url1=" + server.Url("OMM_test_setup.inf").toStdString());
    ExpectIni(true, "1.07.0711");
}

TEST_F(UpdateCheck, EqualVersionsAreOfferedOnlyToTheManualCheck) {
    Serve("1.07.0711", "1.07.0711");
    // Equal versions are not offered by the automatic check.
    EXPECT_EQ(Check(false).Outcome, TCheckOutcome::NotOffered);
    EXPECT_TRUE(port.Offers.empty());
    ExpectIni(false, "1.07.0711");

    port.Answer = {true, true, false};
    const TCheckReport manual = Check(true);
    EXPECT_EQ(manual.Outcome, TCheckOutcome::Accepted);
    EXPECT_EQ(port.Offers.size(), 1u);
    // The upgrader is told an older version is installed, so it takes the same one.
    EXPECT_EQ(manual.HandOver.InstalledVersion, "0.07.0711");
    ExpectIni(false, "1.07.0711");
}

TEST_F(UpdateCheck, ServerDownFailsQuietlyWhenAutomaticAndWithTheMessageWhenManual) {
    // With the server closed the port refuses, so the check fails at once.
    server.Close();
    const TCheckReport automatic = Check(false);
    EXPECT_EQ(automatic.Outcome, TCheckOutcome::Failed);
    EXPECT_NE(automatic.FailureMessage.find("OMM_setup.inf"), std::string::npos)
        << automatic.FailureMessage;
    // An automatic failure shows nothing; the message is only in the report.
    EXPECT_TRUE(port.Failures.empty());
    ExpectIni(false, "1.07.0711");

    const TCheckReport manual = Check(true);
    EXPECT_EQ(manual.Outcome, TCheckOutcome::Failed);
    ASSERT_EQ(port.Failures.size(), 1u);
    EXPECT_EQ(port.Failures[0], "对不起~~，出错啦......\r\n\r\n网络错误，检查更新失败!");
    EXPECT_TRUE(port.Offers.empty());
    ExpectIni(false, "1.07.0711");
}

TEST_F(UpdateCheck, StalledServerFailsAtTheTimeOut) {
    options.TimeoutMs = 300;
    // A stalled route reads the request and never answers, so only the 300 ms limit ends the
    // check; the message gives that limit as 0.3 s.
    server.Route("OMM_setup.inf", {TRoute::TMode::Stall});
    const TCheckReport report = Check(true);
    EXPECT_EQ(report.Outcome, TCheckOutcome::Failed);
    EXPECT_NE(report.FailureMessage.find("no answer within 0.3 s"), std::string::npos)
        << report.FailureMessage;
    EXPECT_EQ(port.Failures.size(), 1u);
    ExpectIni(false, "1.07.0711");
}

TEST_F(UpdateCheck, StalledBetaFileOnlyLeavesTheBetaOut) {
    options.TimeoutMs = 300;
    Serve("1.08.0801", nullptr);
    server.Route("OMM_test_setup.inf", {TRoute::TMode::Stall});
    const TCheckReport report = Check(false);
    // The stalled beta only empties the beta version: the release is still offered and then
    // declined.
    EXPECT_EQ(report.Outcome, TCheckOutcome::Declined);
    EXPECT_EQ(report.Server.BetaVersion, "");
    ExpectIni(false, "1.08.0801");
}

TEST_F(UpdateCheck, HugeRepliesAreCutOffAtTheCap) {
    // Declared too long: refused on the headers.
    server.Route(
        "OMM_setup.inf",
        {TRoute::TMode::Answer, 200, "#version=1.08.0801\n", {{"Content-Length", "10000000"}}});
    TCheckReport report = Check(true);
    EXPECT_EQ(report.Outcome, TCheckOutcome::Failed);
    EXPECT_NE(report.FailureMessage.find("more than the 65536 allowed"), std::string::npos)
        << report.FailureMessage;

    // No length, bytes without end: refused once the cap is passed.
    server.Route("OMM_setup.inf", {TRoute::TMode::Endless});
    report = Check(true);
    EXPECT_EQ(report.Outcome, TCheckOutcome::Failed);
    EXPECT_NE(report.FailureMessage.find("longer than the 65536 bytes allowed"), std::string::npos)
        << report.FailureMessage;
    // Both failures came from manual checks, so both were shown.
    EXPECT_EQ(port.Failures.size(), 2u);
    ExpectIni(false, "1.07.0711");
}

TEST_F(UpdateCheck, AFileOfExactlyTheCapIsRead) {
    QByteArray body = "#version=1.08.0801\n";
    // 64 * 1024 = 65536: the 19-byte version line plus 65517 semicolons makes a body of exactly
    // the cap, and one byte more fails.
    body += QByteArray(64 * 1024 - body.size(), ';');
    server.Route("OMM_setup.inf", TRoute::File(body));
    EXPECT_EQ(Check(false).Server.ReleaseVersion, "1.08.0801");
    server.Route("OMM_setup.inf", TRoute::File(body + ";"));
    EXPECT_EQ(Check(false).Outcome, TCheckOutcome::Failed);
}

TEST_F(UpdateCheck, UnparsableVersionCountsAsZero) {
    // 1.08b does not parse and counts as zero, so it is not newer than 1.07.0711 and the automatic
    // check offers nothing.
    Serve("1.08b", "nonsense");
    const TCheckReport automatic = Check(false);
    EXPECT_EQ(automatic.Outcome, TCheckOutcome::NotOffered);
    EXPECT_EQ(automatic.Server.ReleaseVersion, "1.08b");
    ExpectIni(false, "1.07.0711");

    // The manual check shows what the server said; LastVersion does not move to it.
    const TCheckReport manual = Check(true);
    EXPECT_EQ(manual.Outcome, TCheckOutcome::Declined);
    ASSERT_EQ(port.Offers.size(), 1u);
    EXPECT_EQ(port.Offers[0].ReleaseItemText, "正式版 (V1.08b)");
    ExpectIni(false, "1.07.0711");
}

TEST_F(UpdateCheck, FileWithoutVersionLineGivesAnEmptyOffer) {
    // With no #version line the release version is empty: the automatic check offers nothing and
    // the manual check shows an empty item.
    server.Route("OMM_setup.inf", TRoute::File("; nothing here\n"));
    EXPECT_EQ(Check(false).Outcome, TCheckOutcome::NotOffered);
    const TCheckReport manual = Check(true);
    EXPECT_EQ(manual.Outcome, TCheckOutcome::Declined);
    EXPECT_EQ(manual.Server.ReleaseVersion, "");
    EXPECT_EQ(port.Offers.at(0).ReleaseItemText, "");
    EXPECT_TRUE(port.Failures.empty());
}

TEST_F(UpdateCheck, QuietSkipAsksNoServerButStillWritesTheSettings) {
    // LastVersion 1.06.0601 is older than the installed 1.07.0711 and AutoDown is 1; with these
    // settings the automatic check asks no server. The comment line and the other section must
    // survive the settings write.
    writeText(Ini(),
              "; mine\n[DownSection]\nAutoDown=1\nLastVersion=1.06.0601\n[Other]\nKey=kept\n");
    Serve("1.08.0801", "1.09.0901");
    const TCheckReport skipped = Check(false);
    EXPECT_EQ(skipped.Outcome, TCheckOutcome::Skipped);
    EXPECT_EQ(server.AllRequests(), 0);
    EXPECT_TRUE(port.Offers.empty());
    const std::string ini = ReadText(Ini());
    EXPECT_NE(ini.find("AutoDown=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("LastVersion=1.06.0601"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Key=kept"), std::string::npos) << ini;

    // A manual check is never skipped.
    EXPECT_EQ(Check(true).Outcome, TCheckOutcome::Declined);
    // The server count adds up across checks: the skipped check asked nothing and the manual one
    // asked once.
    EXPECT_EQ(server.Requests("OMM_setup.inf"), 1);

    // A newer announced release than the installed one: the automatic check asks again.
    writeText(Ini(), "[DownSection]\nAutoDown=1\nLastVersion=1.08.0801\n");
    EXPECT_EQ(Check(false).Outcome, TCheckOutcome::Declined);
    EXPECT_EQ(server.Requests("OMM_setup.inf"), 2);
}

TEST_F(UpdateCheck, OneCheckAtATimeAndAManualRequestJoinsTheRunningOne) {
    // With the server closed the check fails, and that failure is shown only if the check is
    // manual.
    server.Close();
    TAutoUpgraderManager manager(port, options);
    std::optional<TCheckReport> report;
    int secondDone = 0;
    EXPECT_EQ(manager.StartCheck(false, [&](const TCheckReport& Done) { report = Done; }),
              TAutoUpgraderManager::TStartResult::Started);
    EXPECT_TRUE(manager.Busy());
    // A second start while a check runs is not started and its callback never runs. The running
    // check becomes manual instead, as report->Manual and the one shown failure prove.
    EXPECT_EQ(manager.StartCheck(true, [&](const TCheckReport&) { ++secondDone; }),
              TAutoUpgraderManager::TStartResult::AlreadyRunning);
    ASSERT_TRUE(WaitFor([&] { return report.has_value(); }));
    EXPECT_TRUE(report->Manual);
    EXPECT_EQ(port.Failures.size(), 1u); // one message, from the joined check
    EXPECT_EQ(secondDone, 0);
    EXPECT_FALSE(manager.Busy());
    // The next request starts a new check.
    EXPECT_EQ(RunCheck(manager, false).Outcome, TCheckOutcome::Failed);
    EXPECT_EQ(port.Failures.size(), 1u);
}

TEST_F(UpdateCheck, ManualRequestDuringAQuietSkipAsksTheServer) {
    writeText(Ini(), "[DownSection]\nAutoDown=1\nLastVersion=1.07.0711\n");
    Serve("1.08.0801", nullptr);
    TAutoUpgraderManager manager(port, options);
    std::optional<TCheckReport> report;
    // On its own, the automatic start is a quiet skip here; the manual start joined to it makes it
    // ask the server and offer 1.08.0801.
    manager.StartCheck(false, [&](const TCheckReport& Done) { report = Done; });
    manager.StartCheck(true);
    ASSERT_TRUE(WaitFor([&] { return report.has_value(); }));
    EXPECT_EQ(report->Outcome, TCheckOutcome::Declined);
    EXPECT_EQ(port.Offers.size(), 1u);
}

TEST_F(UpdateCheck, RedirectsAreFollowedOnlyToAnEquallySafeScheme) {
    Serve(nullptr, "1.09.0901");
    // Serve sets only the beta file, which leaves the release path free for a redirect to another
    // path on the same server and scheme.
    server.Route("OMM_setup.inf", TRoute::Redirect(server.Url("moved/OMM_setup.inf")));
    server.Route("moved/OMM_setup.inf", TRoute::File("#version=1.08.0801\n"));
    EXPECT_EQ(Check(false).Server.ReleaseVersion, "1.08.0801");

    // Another scheme is never followed, so no local file is read as the answer.
    for (const char* target : {"file:///etc/hostname", "ftp://127.0.0.1/OMM_setup.inf"}) {
        server.Route("OMM_setup.inf", TRoute::Redirect(target));
        const TCheckReport report = Check(false);
        EXPECT_EQ(report.Outcome, TCheckOutcome::Failed) << target;
        EXPECT_EQ(report.Server.ReleaseVersion, "") << target;
    }
}

// A redirect loop ends after a few hops and says so.
TEST_F(UpdateCheck, ARedirectLoopIsReportedAsSuch) {
    server.Route("OMM_setup.inf", TRoute::Redirect(server.Url("again/OMM_setup.inf")));
    // These two routes redirect to each other; the check must stop within 8 requests and name the
    // redirects rather than an HTTP status.
    server.Route("again/OMM_setup.inf", TRoute::Redirect(server.Url("OMM_setup.inf")));
    const TCheckReport report = Check(true);
    EXPECT_EQ(report.Outcome, TCheckOutcome::Failed);
    EXPECT_NE(report.FailureMessage.find("too many redirects"), std::string::npos)
        << report.FailureMessage;
    EXPECT_EQ(report.FailureMessage.find("HTTP status"), std::string::npos)
        << report.FailureMessage;
    EXPECT_LE(server.AllRequests(), 8);

    // A chain of distinct addresses longer than is followed.
    for (int i = 0; i < 8; ++i)
        server.Route(QString("hop%1").arg(i),
                     TRoute::Redirect(server.Url(QString("hop%1").arg(i + 1))));
    // OMM_setup.inf and then hop0 to hop7 answer with redirects: nine hops before hop8, which has
    // no route. The check gives up before reaching it.
    server.Route("OMM_setup.inf", TRoute::Redirect(server.Url("hop0")));
    const TCheckReport chain = Check(true);
    EXPECT_EQ(chain.Outcome, TCheckOutcome::Failed);
    EXPECT_NE(chain.FailureMessage.find("too many redirects ("), std::string::npos)
        << chain.FailureMessage;
}

// What the server sends is shown and printed: its control characters never reach a
// terminal or a window as they are.
TEST_F(UpdateCheck, ControlCharactersFromTheServerAreMadePrintable) {
    server.Route("OMM_setup.inf", TRoute::File("#version=1.08\x1b]2;owned\x07\x1b[2J.0801\r\n"
                                               "#download=http://h/\x1b[1mx\xc2\x9b"
                                               "31m\n"));
    const TCheckReport report = Check(false);
    EXPECT_EQ(report.Server.ReleaseVersion, "1.08?]2;owned??[2J.0801");

    // This is a 403 whose reason phrase holds ESC and DEL; the failure message must carry no byte
    // below 0x20 and no 0x7F.
    TRoute refused{TRoute::TMode::Answer, 403, "no", {}};
    refused.Reason = "Forbidden\x1b[31m\x7f";
    server.Route("OMM_setup.inf", refused);
    const TCheckReport failed = Check(true);
    EXPECT_EQ(failed.Outcome, TCheckOutcome::Failed);
    for (const char c : failed.FailureMessage)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << failed.FailureMessage;

    // Tab, ESC and the UTF-8 control \xc2\x85 each become one '?', while the no-break space
    // \xc2\xa0 and the three-byte character pass through unchanged.
    EXPECT_EQ(PrintableText("a\tb\x1b\xc2\x85\xc2\xa0\xe4\xb8\xad"), "a?b??\xc2\xa0\xe4\xb8\xad");
}

// The time limit is one budget for the whole check: a release file that takes most of
// it leaves the beta file only the rest.
TEST_F(UpdateCheck, TheTimeLimitIsOneBudgetForTheWholeCheck) {
    options.TimeoutMs = 3000;
    TRoute slow = TRoute::File("#version=1.08.0801\n");
    slow.DelayMs = 2000;
    // The release file answers after 2000 ms of the 3000 ms budget and the beta file never
    // answers, so the beta gets only the remaining 1000 ms.
    server.Route("OMM_setup.inf", slow);
    server.Route("OMM_test_setup.inf", TRoute{TRoute::TMode::Stall, 200, {}, {}});
    QElapsedTimer clock;
    clock.start();
    const TCheckReport report = Check(false);
    const qint64 took = clock.elapsed();
    EXPECT_EQ(report.Server.ReleaseVersion, "1.08.0801");
    EXPECT_EQ(report.Server.BetaVersion, "");
    EXPECT_EQ(report.Outcome, TCheckOutcome::Declined);
    // One budget: about 3 s; a limit per file would take 2 s + 3 s.
    EXPECT_GE(took, 2900);
    EXPECT_LT(took, 4500);
}

TEST_F(UpdateCheck, OnlyHttpAddressesAreAsked) {
    options.ReleaseInfoUrl = "file:///etc/hostname";
    const TCheckReport report = Check(true);
    EXPECT_EQ(report.Outcome, TCheckOutcome::Failed);
    EXPECT_NE(report.FailureMessage.find("not an http or https address"), std::string::npos);
}

TEST_F(UpdateCheck, UnreadableSettingsAreReportedAndNotOverwritten) {
    // A folder in the file's place cannot be read as settings; the check goes on, reports the path
    // and leaves the folder there.
    fs::create_directory(Ini()); // a folder where the file should be
    Serve("1.08.0801", nullptr);
    const TCheckReport report = Check(true);
    EXPECT_EQ(report.Outcome, TCheckOutcome::Declined);
    EXPECT_NE(report.IniError.find(Ini().string()), std::string::npos) << report.IniError;
    ASSERT_EQ(port.SettingsProblems.size(), 1u);
    EXPECT_TRUE(fs::is_directory(Ini()));
}

TEST(UpGraderSettingsFile, LivesInTheUsersConfigurationFolder) {
    TempDir dir;
    const std::string saved = qEnvironmentVariable("XDG_CONFIG_HOME").toStdString();
    const bool had = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    // The environment is changed for the whole process, so the old value is put back, or the
    // variable removed, once the path has been checked.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "xdg").string()));
    EXPECT_EQ(DefaultUpGraderIniFile(),
              (dir / "xdg" / "OndrelMediaMaker" / "MultiAutoUpgrader.ini").string());
    if (had)
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(saved));
    else
        qunsetenv("XDG_CONFIG_HOME");
}

TEST(UpGraderSettingsFile, DefaultsWhenMissingAndAtomicRewrite) {
    TempDir dir;
    const auto ini = dir / "sub" / "MultiAutoUpgrader.ini";
    TUpGraderState state;
    state.CurrentVersion = "1.07.0711";
    // The folder sub does not exist yet, so reading gives AutoDown off and a LastVersion equal to
    // CurrentVersion.
    ReadUpGraderSettings(ini.string(), state);
    EXPECT_FALSE(state.AutoDown);
    EXPECT_EQ(state.LastVersion, "1.07.0711");
    state.AutoDown = true;
    state.LastVersion = "1.08.0801";
    // Writing creates the missing folder and writes the exact three lines.
    WriteUpGraderSettings(ini.string(), state);
    EXPECT_EQ(ReadText(ini), "[DownSection]\nAutoDown=1\nLastVersion=1.08.0801\n");
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir / "sub"))
        left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<fs::path>{ini}); // no temporary file stays behind
}

} // namespace
