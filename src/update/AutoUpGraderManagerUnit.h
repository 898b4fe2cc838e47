#pragma once
// The update check: asks the update server for its release and beta versions, offers
// them through the window's port, and on the user's OK hands the chosen one to our
// upgrader, which downloads and verifies the package and leaves it for the user.
//
// Everything runs on the calling thread's event loop (the GUI thread in the program):
// the transfers are asynchronous, the dialog is the port's modal loop, and the settings
// file "MultiAutoUpgrader.ini" is written once at the end of every check, also a skipped
// or failed one. Only one check runs at a time.

#include "update/UpGraderDecisionUnit.h"
#include "update/UpGraderDownloadUnit.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The manual check's message when the server cannot be had.
inline constexpr const char* CheckFailedText =
    "对不起~~，出错啦......\r\n\r\n网络错误，检查更新失败!";

// What the offer dialog shows.
struct TOfferRequest {
    std::string TitleText;       // the program's title
    std::string VersionText;     // the program's version, "V1.07.0711"
    std::string ReleaseItemText; // "正式版 (V1.08.0801)", empty when the server has none
    std::string BetaItemText;    // "公测版 (V1.09.0901)", empty when the server has none
    bool AutoDown = false; // the check box "下次不再显示自动提示，改为手动升级"
};

struct TOfferAnswer {
    bool Accepted = false; // OK; anything else means no update
    bool ChosenRelease = true;
    bool AutoDown = false;
};

// What the update check needs from a window (or from the command line).
class TUpGraderPort {
public:
    virtual ~TUpGraderPort() = default;
    // Shows the offer and returns when the user has answered.
    virtual TOfferAnswer AskUser(const TOfferRequest& Request) = 0;
    // A manual check could not reach the server (Text is CheckFailedText).
    virtual void ShowCheckFailed(const std::string& Text) = 0;
    // The package download after the user's OK has ended: saved where, or refused why.
    virtual void ShowDownloadResult(const TDownloadResult& Result) = 0;
    // A manual check could not read or write "MultiAutoUpgrader.ini".
    virtual void ShowSettingsProblem(const std::string& Message) = 0;
};

struct TUpGraderOptions {
    std::string Title = "OndrelMediaMaker(正式版)";
    std::string Version = OMM_VERSION_TEXT;
    std::string ReleaseInfoUrl; // empty: DefaultReleaseInfoUrl; "#url1=" prefix optional
    std::string IniFile;        // empty: DefaultUpGraderIniFile()
    int TimeoutMs = 15000;      // for both information files together, from the first's start
    qint64 MaxInfoBytes = 64 * 1024;
    bool DownloadOnOk = true; // false: the OK is recorded, nothing is downloaded
    TDownloadOptions Download;
    QList<QSslCertificate> ExtraCaCertificates; // for the information files
};

enum class TCheckOutcome {
    Skipped,    // automatic check, manual upgrades chosen, nothing new announced
    Failed,     // the release information file could not be had
    NotOffered, // the server had nothing to offer to this check
    Declined,   // the dialog was shown and not confirmed
    Accepted,   // the user confirmed; see HandOver and Download
};

const char* OutcomeName(TCheckOutcome Outcome);

struct TCheckReport {
    TCheckOutcome Outcome = TCheckOutcome::Failed;
    bool Manual = false;  // as the check ended (an automatic check may be made manual)
    TUpGraderState State; // AutoDown and LastVersion as written
    TServerVersions Server;
    std::string FailureMessage; // why the server could not be had
    TOfferRequest Offer;        // what was offered (Declined, Accepted)
    THandOver HandOver;         // Accepted
    bool Downloaded = false;    // a download was tried (Accepted with DownloadOnOk)
    TDownloadResult Download;
    std::string IniFile;
    std::string IniError; // empty when the settings file was read and written
};

class TAutoUpgraderManager {
public:
    using TDone = std::function<void(const TCheckReport& Report)>;
    enum class TStartResult { Started, AlreadyRunning };

    // Port must outlive the manager.
    explicit TAutoUpgraderManager(TUpGraderPort& Port, TUpGraderOptions Options = {});
    ~TAutoUpgraderManager(); // abandons a running check without writing its settings
    TAutoUpgraderManager(const TAutoUpgraderManager&) = delete;
    TAutoUpgraderManager& operator=(const TAutoUpgraderManager&) = delete;

    // Starts a check (Manual false: the quiet start-up check). Done, when given, is called
    // from the event loop when the check has ended. While a check runs no second one
    // starts: a manual request makes a running automatic check manual, so that the user
    // hears about its result, and Done of the second request is never called.
    TStartResult StartCheck(bool Manual, TDone Done = {});
    bool Busy() const { return Check_ != nullptr; }

    const TUpGraderOptions& Options() const { return Options_; }

private:
    class TCheck;
    void CheckEnded();

    TUpGraderPort& Port_;
    TUpGraderOptions Options_;
    QNetworkAccessManager Network_;
    std::unique_ptr<TCheck> Check_;
    std::vector<std::unique_ptr<TCheck>> Ended_; // freed from the event loop
    QObject Context_;                            // ends queued calls with the manager
};
