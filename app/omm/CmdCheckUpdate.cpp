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
    TOfferAnswer AskUser(const TOfferRequest& Request) override {
        const std::vector<std::string> items = OfferItemTexts(Request);
        const int selected = PreselectedItem(Request.TitleText, int(items.size()));
        Offer = items.empty() ? "would offer: an empty list\n" : "would offer:\n";
        for (int i = 0; i < int(items.size()); ++i)
            Offer += std::string("  ") + (i == selected ? "[x]" : "[ ]") + items[i] + "\n";
        return {}; // the dialog's Cancel
    }
    void ShowCheckFailed(const std::string& Text) override {
        std::string oneLine = Text;
        for (size_t at; (at = oneLine.find("\r\n")) != std::string::npos;)
            oneLine.replace(at, 2, " ");
        std::cerr << "omm: " << oneLine << "\n";
    }
    void ShowDownloadResult(const TDownloadResult&) override {}
    void ShowSettingsProblem(const std::string& Message) override {
        std::cerr << "omm: " << Message << "\n";
    }

    std::string Offer; // what the dialog would have shown
};

std::string Known(const std::string& Version) {
    return Version.empty() ? "none" : Version;
}

int runCheckUpdate(const std::vector<std::string>& args) {
    bool manual = false;
    TUpGraderOptions options;
    options.DownloadOnOk = false;
    for (size_t i = 0; i < args.size();) {
        if (args[i] == "--manual") {
            manual = true;
            ++i;
        } else if (takeOption(args, i, "--url", options.ReleaseInfoUrl) ||
                   takeOption(args, i, "--config", options.IniFile)) {
        } else {
            return usageError("check-update: unknown argument '" + args[i] + "'");
        }
    }
    const TIPAddress addresses(options.ReleaseInfoUrl);
    TTerminalUpGraderPort port;
    TAutoUpgraderManager manager(port, options);
    QEventLoop loop;
    TCheckReport report;
    manager.StartCheck(manual, [&](const TCheckReport& Done) {
        report = Done;
        loop.quit();
    });
    loop.exec();

    const TUpGraderState& state = report.State;
    std::cout << "installed: " << options.Version << " ("
              << (state.IsBeta ? "public beta" : "release") << " build)\n"
              << "check: " << (report.Manual ? "manual" : "automatic") << "\n"
              << "release information: " << InfoUrlOf(addresses.ReleaseInfoAddress) << "\n"
              << "beta information: " << InfoUrlOf(addresses.BetaInfoAddress) << "\n";
    if (report.Outcome != TCheckOutcome::Skipped && report.Outcome != TCheckOutcome::Failed)
        std::cout << "release on server: " << Known(report.Server.ReleaseVersion) << "\n"
                  << "beta on server: " << Known(report.Server.BetaVersion) << "\n";
    switch (report.Outcome) {
    case TCheckOutcome::Skipped:
        std::cout << "decision: skip (manual upgrades chosen; " << state.CurrentVersion
                  << " is at least the last announced release " << state.LastVersion << ")\n";
        break;
    case TCheckOutcome::Failed:
        std::cout << "decision: failed (" << report.FailureMessage << ")\n";
        break;
    case TCheckOutcome::NotOffered:
        std::cout << "decision: nothing to offer\n";
        break;
    case TCheckOutcome::Declined:
    case TCheckOutcome::Accepted:
        std::cout << "decision: offer\n" << port.Offer;
        break;
    }
    std::cout << "settings: " << report.IniFile << " AutoDown=" << (state.AutoDown ? 1 : 0)
              << " LastVersion=" << state.LastVersion
              << (report.IniError.empty() ? "" : " (not written)") << "\n";
    if (report.Outcome == TCheckOutcome::Failed || !report.IniError.empty())
        return ExitFailed;
    return ExitOk;
}

const OmmCommand command(
    {"check-update",
     "check-update [--manual] [--url URL] [--config FILE]  ask the update server, print the offer",
     runCheckUpdate});

} // namespace
} // namespace omm::cli
