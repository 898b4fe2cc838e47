/*
 * Runs one update check at a time as a chain of steps on the event loop. StartCheck builds a
 * TCheck, which reads the settings, may skip quietly, and fetches the release information file and
 * then the beta one under one shared time budget. It then applies the decision rules, asks the
 * port, and may download the chosen package. Each step that follows a network callback is queued
 * on Context_ through a zero-delay timer. End writes the settings once, reports problems to the
 * port or the log, and hands the check back to the manager. The manager frees it on a later loop
 * turn and meanwhile already accepts a new check.
 */
#include "update/AutoUpGraderManagerUnit.h"

#include "base/Translate.h"
#include "settings/IniFileUnit.h"
#include "update/UpGraderInfoFileUnit.h"
#include "update/UpGraderSettingsUnit.h"
#include "update/UpGraderVersionUnit.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>

// The switch names every enumerator; the final "?" is reached only by a value outside the
// enumeration.
const char* OutcomeName(TCheckOutcome Outcome) {
    switch (Outcome) {
    case TCheckOutcome::Skipped:
        return "skipped";
    case TCheckOutcome::Failed:
        return "failed";
    case TCheckOutcome::NotOffered:
        return "not offered";
    case TCheckOutcome::Declined:
        return "declined";
    case TCheckOutcome::Accepted:
        return "accepted";
    }
    return "?";
}

// One check, from reading the settings to writing them back (and the download after an
// OK). Each step that waits for the network ends in a callback; the next step runs from
// the event loop, so the port's modal dialog never opens inside a network signal.
class TAutoUpgraderManager::TCheck {
public:
    // The three transfers share the manager's network object. The state starts with AutoDown false
    // and LastVersion equal to the installed version, so a missing settings file acts like a first
    // run.
    TCheck(TAutoUpgraderManager& Owner, bool Manual, TDone Done)
        : Owner_(Owner), Done_(std::move(Done)), Release_(Owner.Network_, InfoOptions(Owner)),
          Beta_(Owner.Network_, InfoOptions(Owner)),
          Package_(Owner.Network_, PackageOptions(Owner)), Address_(Owner.Options_.ReleaseInfoUrl) {
        const TUpGraderOptions& options = Owner.Options_;
        Report_.IniFile = options.IniFile.empty() ? DefaultUpGraderIniFile() : options.IniFile;
        TUpGraderState& state = Report_.State;
        state.IsAutomatic = !Manual;
        state.IsBeta = IsBetaTitle(options.Title);
        state.CurrentVersion = CurrentVersionOf(options.Version);
        state.AutoDown = false;
        state.LastVersion = state.CurrentVersion;
        // A read error is kept, not thrown: the check still runs, End reports the error, and
        // SaveSettings then leaves the file as it is.
        try {
            ReadUpGraderSettings(Report_.IniFile, state);
        } catch (const EIniFileError& e) {
            Report_.IniError = e.what();
        }
    }

    // Even a quiet skip ends from the event loop and not inside StartCheck. Done therefore never
    // runs before StartCheck returns, and a MakeManual that arrives in between still turns the
    // skip into a real fetch.
    void Begin() {
        if (QuietSkip(Report_.State)) {
            Phase_ = TPhase::Skipping;
            Post([this] {
                // A manual request since then asks the server after all.
                if (Report_.State.IsAutomatic)
                    End(TCheckOutcome::Skipped);
                else
                    Fetch();
            });
            return;
        }
        Fetch();
    }

    void Fetch() {
        Phase_ = TPhase::Fetching;
        // One time budget for the whole check, not one per information file.
        Budget_.start();
        // Only the release file is requested here; OnRelease starts the beta file afterwards, so
        // the two transfers never overlap.
        Release_.Start(QUrl(QString::fromStdString(InfoUrlOf(Address_.ReleaseInfoAddress))),
                       [this](const TTransferResult& Result) { OnRelease(Result); });
    }

    // A manual request while this check still asks the server: its result is then
    // reported like a manual check's.
    void MakeManual() {
        // From Deciding on, ShouldOffer has already used the automatic state, so a later request
        // leaves the flag alone.
        if (Phase_ == TPhase::Skipping || Phase_ == TPhase::Fetching)
            Report_.State.IsAutomatic = false;
    }

private:
    // Phase_ is written at each step but read only by MakeManual.
    enum class TPhase { Starting, Skipping, Fetching, Deciding, Downloading, Ended };

    // TimeoutIsTotal makes TimeoutMs a limit on the whole transfer; OnRelease later cuts the beta
    // transfer's limit down to what is left.
    static TTransferOptions InfoOptions(const TAutoUpgraderManager& Owner) {
        TTransferOptions transfer;
        transfer.TimeoutMs = Owner.Options_.TimeoutMs;
        transfer.TimeoutIsTotal = true;
        transfer.MaxBytes = Owner.Options_.MaxInfoBytes;
        transfer.ExtraCaCertificates = Owner.Options_.ExtraCaCertificates;
        return transfer;
    }

    // A certificate list in the download options replaces the shared list instead of adding to it.
    static TDownloadOptions PackageOptions(const TAutoUpgraderManager& Owner) {
        TDownloadOptions download = Owner.Options_.Download;
        if (download.ExtraCaCertificates.isEmpty())
            download.ExtraCaCertificates = Owner.Options_.ExtraCaCertificates;
        return download;
    }

    // Context_ is a member, so Qt drops a queued step when the check is destroyed before the step
    // runs.
    template <typename F> void Post(F Step) { QTimer::singleShot(0, &Context_, std::move(Step)); }

    // A failed release file fails the whole check, and no beta file is requested.
    void OnRelease(const TTransferResult& Result) {
        if (Result.Error != TTransferError::None) {
            Report_.FailureMessage = Result.Message;
            Post([this] { End(TCheckOutcome::Failed); });
            return;
        }
        ReleaseInfo_ = ParseInfoFile(std::string_view(Result.Body.constData(), Result.Body.size()));
        ReleaseInfoUrl_ = Result.FinalUrl;
        if (!ReleaseInfo_.Version.empty()) {
            Report_.Server.ReleaseVersion = ReleaseInfo_.Version;
            Report_.Server.ReleaseInfoAddress = Address_.ReleaseInfoAddress;
        }
        // For example, with TimeoutMs 15000 and a release fetch of 12000 ms, the beta file gets
        // 3000 ms. The value left never exceeds TimeoutMs, so the int cast below cannot overflow.
        const qint64 left = Owner_.Options_.TimeoutMs - Budget_.elapsed();
        if (left <= 0) {
            // No time is left for the beta file: it is left out, as a missing one is.
            Phase_ = TPhase::Deciding;
            Post([this] { Decide(); });
            return;
        }
        Beta_.SetTimeoutMs(int(left));
        Beta_.Start(QUrl(QString::fromStdString(InfoUrlOf(Address_.BetaInfoAddress))),
                    [this](const TTransferResult& Result) { OnBeta(Result); });
    }

    // A beta error sets no FailureMessage and never fails the check.
    void OnBeta(const TTransferResult& Result) {
        // A missing beta file only leaves the beta item out.
        if (Result.Error == TTransferError::None) {
            BetaInfo_ =
                ParseInfoFile(std::string_view(Result.Body.constData(), Result.Body.size()));
            BetaInfoUrl_ = Result.FinalUrl;
            if (!BetaInfo_.Version.empty()) {
                Report_.Server.BetaVersion = BetaInfo_.Version;
                Report_.Server.BetaInfoAddress = Address_.BetaInfoAddress;
            }
        }
        Phase_ = TPhase::Deciding;
        Post([this] { Decide(); });
    }

    // Runs from the event loop, so the port's modal dialog does not nest inside a network signal.
    void Decide() {
        TUpGraderState& state = Report_.State;
        const TServerVersions& server = Report_.Server;
        if (!ShouldOffer(state, server)) {
            End(TCheckOutcome::NotOffered);
            return;
        }
        TOfferRequest& offer = Report_.Offer;
        offer.TitleText = Owner_.Options_.Title;
        offer.VersionText = Owner_.Options_.Version;
        if (!server.ReleaseVersion.empty())
            offer.ReleaseItemText = "正式版 (V" + server.ReleaseVersion + ")";
        if (!server.BetaVersion.empty())
            offer.BetaItemText = "公测版 (V" + server.BetaVersion + ")";
        offer.AutoDown = state.AutoDown;
        // This is called before asking the user, so an automatic check records the release as
        // announced even when the user declines; End then writes it.
        NoteOfferShown(state, server);
        const TOfferAnswer answer = Owner_.Port_.AskUser(offer);
        if (!answer.Accepted) {
            End(TCheckOutcome::Declined);
            return;
        }
        state.AutoDown = answer.AutoDown;
        Report_.HandOver = HandOver(state, server, answer.ChosenRelease);
        // The settings are saved right after the OK, before the download starts. The user's choice
        // is therefore on disk even if the check is abandoned while downloading.
        SaveSettings();
        if (!Owner_.Options_.DownloadOnOk) {
            End(TCheckOutcome::Accepted);
            return;
        }
        Report_.Downloaded = true;
        // For example, choosing the beta item when the server had no beta version gives an empty
        // OfferedVersion. The check then ends with NotOffered-like NotNewer status, without any
        // network access.
        if (!UpgraderWouldTake(Report_.HandOver)) {
            Report_.Download.Status = TDownloadStatus::NotNewer;
            Report_.Download.Message = Tr(
                QCoreApplication::translate("Update",
                                            "the server's version %1 is not newer than %2")
                    .arg(Q(Report_.HandOver.OfferedVersion), Q(Report_.HandOver.InstalledVersion)));
            Owner_.Port_.ShowDownloadResult(Report_.Download);
            End(TCheckOutcome::Accepted);
            return;
        }
        Phase_ = TPhase::Downloading;
        const bool release = Report_.HandOver.ChosenRelease;
        // The information file's final URL (after redirects) goes along, so the download can
        // require that the checksum itself came over https.
        Package_.Start(release ? ReleaseInfo_ : BetaInfo_, release ? ReleaseInfoUrl_ : BetaInfoUrl_,
                       [this](const TDownloadResult& Result) {
                           // The result is stored and its display posted, so the port's dialog
                           // does not open inside the transfer callback.
                           Report_.Download = Result;
                           Post([this] {
                               Owner_.Port_.ShowDownloadResult(Report_.Download);
                               End(TCheckOutcome::Accepted);
                           });
                       });
    }

    void SaveSettings() {
        // Saved_ limits the write to one per check, whether it comes from Decide after an OK or
        // from End.
        if (Saved_)
            return;
        Saved_ = true;
        if (!Report_.IniError.empty())
            return; // a file we could not read is not overwritten with defaults
        try {
            WriteUpGraderSettings(Report_.IniFile, Report_.State);
        } catch (const EIniFileError& e) {
            // A write error is recorded for End to report the same way as a read error.
            Report_.IniError = e.what();
        }
    }

    void End(TCheckOutcome Outcome) {
        Phase_ = TPhase::Ended;
        Report_.Outcome = Outcome;
        // Saving comes before reporting, so a write error reaches the port or the log in this same
        // End.
        SaveSettings();
        Report_.Manual = !Report_.State.IsAutomatic;
        if (Outcome == TCheckOutcome::Failed && Report_.Manual)
            Owner_.Port_.ShowCheckFailed(CheckFailedText);
        if (!Report_.IniError.empty()) {
            if (Report_.Manual)
                Owner_.Port_.ShowSettingsProblem(Report_.IniError);
            else
                qWarning("update check: %s", Report_.IniError.c_str());
        }
        // Done and the report are taken out before CheckEnded clears Check_. Done may then call
        // StartCheck, which starts a new check at once.
        TDone done = std::move(Done_);
        const TCheckReport report = Report_;
        Owner_.CheckEnded(); // destroys this object later, from the event loop
        if (done)
            done(report);
    }

    TAutoUpgraderManager& Owner_;
    TDone Done_;
    TCheckReport Report_;
    TPhase Phase_ = TPhase::Starting;
    bool Saved_ = false;
    TNetTransfer Release_;
    TNetTransfer Beta_;
    TPackageDownload Package_;
    TIPAddress Address_;
    TUpgradeInfo ReleaseInfo_;
    TUpgradeInfo BetaInfo_;
    QUrl ReleaseInfoUrl_;
    QUrl BetaInfoUrl_;
    QElapsedTimer Budget_;
    // Declared last, so it is destroyed first, and queued steps are dropped before the members
    // they use.
    QObject Context_;
};

TAutoUpgraderManager::TAutoUpgraderManager(TUpGraderPort& Port, TUpGraderOptions Options)
    : Port_(Port), Options_(std::move(Options)) {
    // Our transfers follow redirects only after checking them themselves.
    Network_.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

TAutoUpgraderManager::~TAutoUpgraderManager() = default;

// A second request returns AlreadyRunning, and its Done is dropped without being called.
TAutoUpgraderManager::TStartResult TAutoUpgraderManager::StartCheck(bool Manual, TDone Done) {
    if (Check_) {
        if (Manual)
            Check_->MakeManual();
        return TStartResult::AlreadyRunning;
    }
    Check_ = std::make_unique<TCheck>(*this, Manual, std::move(Done));
    Check_->Begin();
    return TStartResult::Started;
}

void TAutoUpgraderManager::CheckEnded() {
    // The check is still on the stack: it is freed from the event loop, and the manager
    // takes a new check at once.
    Ended_.push_back(std::move(Check_));
    // Ended_ can hold several finished checks if more than one ends before the loop turns; clear
    // frees them all. Tying the call to Context_ drops it if the manager goes first.
    QTimer::singleShot(0, &Context_, [this] { Ended_.clear(); });
}
