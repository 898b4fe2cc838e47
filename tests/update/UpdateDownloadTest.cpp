// The upgrader after the user's OK: the package comes over https only, is checked against
// the SHA-256 of the information file, and lands in the download folder under a free
// name; on any failure nothing is left there. Nothing is ever run.

#include "UpdateTestSupport.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using omm::test::TempDir;

namespace {

// 300000 bytes that vary along the file; for example i = 1 gives 131 and i = 7 gives (917 + 1) &
// 0xFF = 150. Any truncation changes the hash.
const QByteArray Package = [] {
    QByteArray bytes;
    for (int i = 0; i < 300000; ++i)
        bytes.append(char((i * 131 + i / 7) & 0xFF));
    return bytes;
}();

// Returns lower-case hex. The first test upper-cases it to show the comparison ignores case.
QByteArray Sha256Hex(const QByteArray& Bytes) {
    return QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex();
}

class UpdateDownload : public testing::Test {
protected:
    // The certificate is made during member initialisation; if it is invalid, the fatal ASSERT
    // stops the test before its body runs. The https server is created only after this check,
    // which is why it is held by pointer.
    void SetUp() override {
        ASSERT_TRUE(certificate.Valid()) << "openssl could not make a test certificate";
        tls = std::make_unique<TLoopbackHttpServer>(&certificate);
        options.Version = "V1.07.0711";
        options.ReleaseInfoUrl = tls->Url("OMM_setup.inf").toStdString();
        options.IniFile = (config / "MultiAutoUpgrader.ini").string();
        options.TimeoutMs = 3000;
        options.ExtraCaCertificates = {certificate.Certificate};
        options.Download.Folder = downloads.path().string();
        options.Download.StallTimeoutMs = 3000;
        port.Answer = {true, true, false};
        tls->Route("OMM-1.08.0801.tar.gz", TRoute::File(Package));
    }

    // Lines end in CRLF. An empty DownloadUrl or Sha leaves out that line, which the refusal cases
    // rely on.
    void ServeInfo(TLoopbackHttpServer& Server, const QString& DownloadUrl, const QByteArray& Sha) {
        QByteArray info = "#version=1.08.0801\r\n";
        if (!DownloadUrl.isEmpty())
            info += "#download=" + DownloadUrl.toUtf8() + "\r\n";
        if (!Sha.isEmpty())
            info += "#sha256=" + Sha + "\r\n";
        Server.Route("OMM_setup.inf", TRoute::File(info));
    }

    // A manual check through the scripted port must be accepted and must start exactly one
    // download. The download result is returned even when those expectations fail.
    TDownloadResult CheckAndDownload() {
        TAutoUpgraderManager manager(port, options);
        const TCheckReport report = RunCheck(manager, true);
        EXPECT_EQ(report.Outcome, TCheckOutcome::Accepted) << report.FailureMessage;
        EXPECT_TRUE(report.Downloaded);
        EXPECT_EQ(port.Downloads.size(), 1u);
        return report.Download;
    }

    // Lists every entry, temporary files included, sorted so that comparisons do not depend on
    // directory order.
    std::vector<std::string> DownloadedNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(downloads.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir keys;
    // Declared after keys because it uses that directory while members are initialised.
    TTestCertificate certificate = MakeTestCertificate(keys.path());
    std::unique_ptr<TLoopbackHttpServer> tls;
    TempDir config;
    TempDir downloads;
    TScriptedPort port;
    TUpGraderOptions options;
};

// The bytes match the package, no execute bit is set for anyone, only one file is present, and the
// ini records the new LastVersion.
TEST_F(UpdateDownload, MatchingPackageIsSavedForTheUserAndNotRun) {
    ServeInfo(*tls, tls->Url("OMM-1.08.0801.tar.gz"), Sha256Hex(Package).toUpper());
    const TDownloadResult result = CheckAndDownload();
    ASSERT_EQ(result.Status, TDownloadStatus::Saved) << result.Message;
    EXPECT_EQ(result.Path, (downloads / "OMM-1.08.0801.tar.gz").string());
    const auto saved = omm::test::readFile(result.Path);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(saved.data()), qsizetype(saved.size())),
              Package);
    const auto perms = fs::status(result.Path).permissions();
    EXPECT_EQ(perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
              fs::perms::none);
    EXPECT_EQ(DownloadedNames(), std::vector<std::string>{"OMM-1.08.0801.tar.gz"});
    EXPECT_NE(ReadText(config / "MultiAutoUpgrader.ini").find("LastVersion=1.08.0801"),
              std::string::npos);
}

// The user's file keeps its contents, and the new copy gets " (2)" before the whole ".tar.gz"
// ending.
TEST_F(UpdateDownload, AnExistingFileOfTheSameNameIsKept) {
    omm::test::writeText(downloads / "OMM-1.08.0801.tar.gz", "mine");
    ServeInfo(*tls, tls->Url("OMM-1.08.0801.tar.gz"), Sha256Hex(Package));
    const TDownloadResult result = CheckAndDownload();
    ASSERT_EQ(result.Status, TDownloadStatus::Saved) << result.Message;
    EXPECT_EQ(result.Path, (downloads / "OMM-1.08.0801 (2).tar.gz").string());
    EXPECT_EQ(ReadText(downloads / "OMM-1.08.0801.tar.gz"), "mine");
}

// The mismatch message includes the hash actually received. The package was fetched once and then
// removed, so the folder stays empty.
TEST_F(UpdateDownload, MismatchIsRefusedAndNothingStays) {
    ServeInfo(*tls, tls->Url("OMM-1.08.0801.tar.gz"), Sha256Hex("other bytes"));
    const TDownloadResult result = CheckAndDownload();
    EXPECT_EQ(result.Status, TDownloadStatus::ChecksumMismatch);
    EXPECT_NE(result.Message.find(Sha256Hex(Package).toStdString()), std::string::npos)
        << result.Message;
    EXPECT_EQ(tls->Requests("OMM-1.08.0801.tar.gz"), 1);
    EXPECT_TRUE(DownloadedNames().empty());
}

// Each case is refused before the package is requested, so the request counts on both servers add
// up to zero. "information over http" serves the information file from the plain server while the
// package URL is https.
TEST_F(UpdateDownload, RefusalsBeforeAnyByteIsFetched) {
    TLoopbackHttpServer plain;
    plain.Route("OMM-1.08.0801.tar.gz", TRoute::File(Package));
    const QByteArray sha = Sha256Hex(Package);
    struct Case {
        const char* name;
        TLoopbackHttpServer* infoServer;
        QString download;
        QByteArray sha;
        TDownloadStatus status;
    } cases[] = {
        {"package over http", tls.get(), plain.Url("OMM-1.08.0801.tar.gz"), sha,
         TDownloadStatus::NotHttps},
        {"information over http", &plain, tls->Url("OMM-1.08.0801.tar.gz"), sha,
         TDownloadStatus::InsecureInfo},
        {"no checksum", tls.get(), tls->Url("OMM-1.08.0801.tar.gz"), "",
         TDownloadStatus::NoChecksum},
        {"no package", tls.get(), "", sha, TDownloadStatus::NoPackage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.ReleaseInfoUrl = c.infoServer->Url("OMM_setup.inf").toStdString();
        ServeInfo(*c.infoServer, c.download, c.sha);
        // Cleared so that the one-download expectation in CheckAndDownload holds for each case
        // separately.
        port.Downloads.clear();
        EXPECT_EQ(CheckAndDownload().Status, c.status);
    }
    EXPECT_EQ(plain.Requests("OMM-1.08.0801.tar.gz") + tls->Requests("OMM-1.08.0801.tar.gz"), 0);
    EXPECT_TRUE(DownloadedNames().empty());
}

// Covers a redirect from https to http, a server that stalls and one that never ends. With
// StallTimeoutMs at 300 the stall ends quickly, and MaxBytes of 1 << 20 (1048576) stops the
// endless body.
TEST_F(UpdateDownload, TransferFailuresLeaveNothingBehind) {
    TLoopbackHttpServer plain;
    plain.Route("OMM-1.08.0801.tar.gz", TRoute::File(Package));
    tls->Route("moved.tar.gz", TRoute::Redirect(plain.Url("OMM-1.08.0801.tar.gz")));
    tls->Route("stalls.tar.gz", {TRoute::TMode::Stall});
    tls->Route("endless.tar.gz", {TRoute::TMode::Endless});
    options.Download.StallTimeoutMs = 300;
    options.Download.MaxBytes = 1 << 20;
    for (const char* path : {"moved.tar.gz", "stalls.tar.gz", "endless.tar.gz"}) {
        SCOPED_TRACE(path);
        ServeInfo(*tls, tls->Url(path), Sha256Hex(Package));
        port.Downloads.clear();
        const TDownloadResult result = CheckAndDownload();
        EXPECT_EQ(result.Status, TDownloadStatus::TransferFailed) << result.Message;
        EXPECT_TRUE(DownloadedNames().empty());
    }
    // Zero requests on the plain server show the redirect was not followed.
    EXPECT_EQ(plain.Requests("OMM-1.08.0801.tar.gz"), 0); // the https->http redirect
}

TEST_F(UpdateDownload, NothingIsFetchedWithoutTheUsersOk) {
    ServeInfo(*tls, tls->Url("OMM-1.08.0801.tar.gz"), Sha256Hex(Package));
    // An empty Answer makes the scripted port decline the offer.
    port.Answer = {};
    TAutoUpgraderManager manager(port, options);
    EXPECT_EQ(RunCheck(manager, true).Outcome, TCheckOutcome::Declined);
    EXPECT_EQ(tls->Requests("OMM-1.08.0801.tar.gz"), 0);
    EXPECT_TRUE(port.Downloads.empty());
}

// The https information URL redirects to plain http. The check fails with a "refused redirect"
// message, and the http server gets no request at all.
TEST_F(UpdateDownload, InformationOverHttpsIsNotRedirectedToHttp) {
    TLoopbackHttpServer plain;
    plain.Route("OMM_setup.inf", TRoute::File("#version=1.08.0801\n"));
    tls->Route("OMM_setup.inf", TRoute::Redirect(plain.Url("OMM_setup.inf")));
    TAutoUpgraderManager manager(port, options);
    const TCheckReport report = RunCheck(manager, true);
    EXPECT_EQ(report.Outcome, TCheckOutcome::Failed);
    EXPECT_NE(report.FailureMessage.find("refused redirect to http://"), std::string::npos)
        << report.FailureMessage;
    EXPECT_EQ(plain.AllRequests(), 0);
}

} // namespace

namespace {

// MoveToFreeName moves the temporary file into the folder under the given name. A taken name gets
// " (n)" inserted before its last extension, or before ".tar.xz"; a name without one gets it at
// the end. Existing files are never overwritten.
TEST(FreeName, NeverReplacesAFile) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* taken;
        const char* expected;
    } cases[] = {{"OMM-1.08.zip", "OMM-1.08.zip", "OMM-1.08 (2).zip"},
                 {"OMM-1.08.tar.xz", "OMM-1.08.tar.xz", "OMM-1.08 (2).tar.xz"},
                 {"package", "package", "package (2)"},
                 {"fresh.bin", nullptr, "fresh.bin"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.taken)
            omm::test::writeText(dir / c.taken, "mine");
        // The same ".part" path is rewritten for each case, since every move removes it.
        const auto temporary = dir / ".part";
        omm::test::writeText(temporary, "new");
        EXPECT_EQ(MoveToFreeName(temporary.string(), dir.path().string(), c.name),
                  (dir / c.expected).string());
        EXPECT_EQ(ReadText(dir / c.expected), "new");
        if (c.taken) {
            EXPECT_EQ(ReadText(dir / c.taken), "mine");
        }
    }
    // A third copy of the same name.
    omm::test::writeText(dir / ".part", "third");
    // Both "package" and "package (2)" exist now, so the count goes on to 3.
    EXPECT_EQ(MoveToFreeName((dir / ".part").string(), dir.path().string(), "package"),
              (dir / "package (3)").string());
}

} // namespace
