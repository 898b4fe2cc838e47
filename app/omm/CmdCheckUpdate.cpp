// omm check-update: runs the update check the window runs and prints what it decided and
// what the dialog would offer. No window opens and nothing is downloaded; the offer is
// answered as the dialog's Cancel would answer it. Like every check, it updates
// "MultiAutoUpgrader.ini" (or the file given with --config).

#include "CommandRegistry.h"
#include "update/AutoUpGraderManagerUnit.h"
#include "update/UpGraderInfoFileUnit.h"
#include "update/UpGraderOfferUnit.h"
#include "update/UpGraderVersionUnit.h"

#include <QEventLoop>
#include <iostream>

namespace omm::cli {
namespace {

// Prints what a window would show.
class TTerminalUpGraderPort : public TUpGraderPort {
public:
    // Builds the offer text from the request's items, marking with [x] the item PreselectedItem
    // picks for the title, then returns an empty answer. For example, three items with the second
    // preselected print "  [ ]", "  [x]" and "  [ ]", each followed by its item text.
    TOfferAnswer AskUser(const TOfferRequest& Request) override {
        const std::vector<std::string> items = OfferItemTexts(Request);
        // If selected matches no index, every item prints as [ ].
        const int selected = PreselectedItem(Request.TitleText, int(items.size()));
        // Offer is replaced on each call, so only the last request is kept.
        Offer =
            Tr(items.empty()
                   ? QCoreApplication::translate("omm check-update", "would offer: an empty list")
                   : QCoreApplication::translate("omm check-update", "would offer:")) +
            "\n";
        for (int i = 0; i < int(items.size()); ++i)
            Offer += std::string("  ") + (i == selected ? "[x]" : "[ ]") + items[i] + "\n";
        return {}; // the dialog's Cancel
    }
    void ShowCheckFailed(const std::string& Text) override {
        std::string oneLine = Text;
        // Each CRLF pair becomes one space so the message fits on one line. A lone \n or \r is
        // left as it is.
        for (size_t at; (at = oneLine.find("\r\n")) != std::string::npos;)
            oneLine.replace(at, 2, " ");
        std::cerr << "omm: " << oneLine << "\n";
    }
    // Nothing is shown here because the options turn DownloadOnOk off and every offer is answered
    // with Cancel.
    void ShowDownloadResult(const TDownloadResult&) override {}
    void ShowSettingsProblem(const std::string& Message) override {
        std::cerr << "omm: " << Message << "\n";
    }

    // Stays empty until AskUser runs. It is printed only for the Declined and Accepted outcomes.
    std::string Offer; // what the dialog would have shown
};

// An empty version, one the server did not announce, prints as the translated "none".
QString Known(const std::string& Version) {
    return Version.empty() ? QCoreApplication::translate("omm check-update", "none") : Q(Version);
}

std::string Line(const QString& Text) {
    return Tr(Text) + "\n";
}

int runCheckUpdate(const std::vector<std::string>& args) {
    bool manual = false;
    TUpGraderOptions options;
    // Keeps an accepted offer from starting a download, as the help text promises.
    options.DownloadOnOk = false;
    // The loop never advances i on its own. --manual steps it by one and takeOption by what it
    // took, and any other argument returns a usage error, so the loop cannot stall.
    for (size_t i = 0; i < args.size();) {
        if (args[i] == "--manual") {
            manual = true;
            ++i;
        } else if (takeOption(args, i, "--url", options.ReleaseInfoUrl) ||
                   takeOption(args, i, "--config", options.IniFile)) {
        } else {
            return usageError(unknownArgument("check-update", args[i]));
        }
    }
    // Built from the URL, possibly replaced by --url, so that both information addresses below
    // match what the check uses.
    const TIPAddress addresses(options.ReleaseInfoUrl);
    TTerminalUpGraderPort port;
    TAutoUpgraderManager manager(port, options);
    // The callback copies the report and quits this loop, so exec returns only once the check has
    // reported.
    QEventLoop loop;
    TCheckReport report;
    manager.StartCheck(manual, [&](const TCheckReport& Done) {
        report = Done;
        loop.quit();
    });
    loop.exec();

    const TUpGraderState& state = report.State;
    std::cout << Line((state.IsBeta ? QCoreApplication::translate(
                                          "omm check-update", "installed: %1 (public beta build)")
                                    : QCoreApplication::translate("omm check-update",
                                                                  "installed: %1 (release build)"))
                          .arg(Q(options.Version)))
              << Line(report.Manual
                          ? QCoreApplication::translate("omm check-update", "check: manual")
                          : QCoreApplication::translate("omm check-update", "check: automatic"))
              << Line(QCoreApplication::translate("omm check-update", "release information: %1")
                          .arg(Q(InfoUrlOf(addresses.ReleaseInfoAddress))))
              << Line(QCoreApplication::translate("omm check-update", "beta information: %1")
                          .arg(Q(InfoUrlOf(addresses.BetaInfoAddress))));
    // Skipped and failed checks have no server versions to show, so these lines are left out for
    // them.
    if (report.Outcome != TCheckOutcome::Skipped && report.Outcome != TCheckOutcome::Failed)
        std::cout << Line(QCoreApplication::translate("omm check-update", "release on server: %1")
                              .arg(Known(report.Server.ReleaseVersion)))
                  << Line(QCoreApplication::translate("omm check-update", "beta on server: %1")
                              .arg(Known(report.Server.BetaVersion)));
    switch (report.Outcome) {
    case TCheckOutcome::Skipped:
        std::cout << Line(QCoreApplication::translate("omm check-update",
                                                      "decision: skip (manual upgrades chosen; %1 "
                                                      "is at least the last announced release %2)")
                              .arg(Q(state.CurrentVersion), Q(state.LastVersion)));
        break;
    case TCheckOutcome::Failed:
        std::cout << Line(QCoreApplication::translate("omm check-update", "decision: failed (%1)")
                              .arg(Q(report.FailureMessage)));
        break;
    case TCheckOutcome::NotOffered:
        std::cout << Line(
            QCoreApplication::translate("omm check-update", "decision: nothing to offer"));
        break;
    // Both offer outcomes print the same decision line followed by the offer text that AskUser
    // collected.
    case TCheckOutcome::Declined:
    case TCheckOutcome::Accepted:
        std::cout << Line(QCoreApplication::translate("omm check-update", "decision: offer"))
                  << port.Offer;
        break;
    }
    // The keys are the settings file's own names.
    const QString written =
        QCoreApplication::translate("omm check-update", "settings: %1 AutoDown=%2 LastVersion=%3")
            .arg(Q(report.IniFile), QString::number(state.AutoDown ? 1 : 0), Q(state.LastVersion));
    // When IniError is set, the values shown were not stored, and the line says so.
    std::cout << Line(
        report.IniError.empty()
            ? written
            : QCoreApplication::translate("omm check-update", "%1 (not written)").arg(written));
    // Exit 1 for a failed check or an unwritten settings file. A skip, nothing to offer, or an
    // offer ends with 0.
    if (report.Outcome == TCheckOutcome::Failed || !report.IniError.empty())
        return ExitFailed;
    return ExitOk;
}

// Binds the command name check-update to runCheckUpdate.
const OmmCommand command({"check-update", runCheckUpdate});

} // namespace
} // namespace omm::cli
