// OndrelMediaMaker: the desktop program.
//
//   OndrelMediaMaker [--config FILE]
//
// Uses the settings file the command line uses ($XDG_CONFIG_HOME/OndrelMediaMaker/
// OndrelMediaMaker.ini, default ~/.config/...) unless --config names another one, and
// writes every setting back to it when the window closes. Nothing is written beside the
// program: an installed copy runs from a read-only /usr.

#include "core/PublicUnit.h"
#include "gui/MainForm.h"
#include "gui/UpdateCheckService.h"
#include "gui/convert/WindowConversions.h"
#include "gui/playback/MainWindowPlayback.h"
#include "settings/IniFileUnit.h"
#include "settings/LanguageUnit.h"
#include "settings/SettingsLocationUnit.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// SIGTERM (log-out, a service manager) and SIGINT close the window the ordinary way, so
// the settings are saved as on any other close. The handler only writes to a pipe; the
// event loop reads it.
int closeRequestPipe[2] = {-1, -1};

void requestClose(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(closeRequestPipe[1], &byte, 1);
}

void printUsage(std::ostream& out) {
    out << "usage: OndrelMediaMaker [--config FILE]\n"
           "       OndrelMediaMaker --help | --version\n";
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt would choose the same folder, but with a warning on every run.
        QByteArray runtimeDir =
            QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(uint(getuid()));
        if (::mkdir(runtimeDir.constData(), 0700) == 0 || errno == EEXIST)
            qputenv("XDG_RUNTIME_DIR", runtimeDir);
    }
    std::string configFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(std::cout);
            return ExitOk;
        }
        if (arg == "--version") {
            std::cout << "OndrelMediaMaker " << OMM_VERSION_TEXT << "\n";
            return ExitOk;
        }
        if (arg == "--config") {
            configFile = i + 1 < argc ? argv[++i] : "";
        } else if (arg.rfind("--config=", 0) == 0) {
            configFile = arg.substr(9);
        } else {
            std::cerr << "OndrelMediaMaker: unknown argument '" << arg << "'\n";
            printUsage(std::cerr);
            return ExitUsage;
        }
        if (configFile.empty()) {
            std::cerr << "OndrelMediaMaker: option --config needs a file name\n";
            return ExitUsage;
        }
    }

    // From here on a termination request is kept until the window can act on it.
    const bool closeOnSignal = ::pipe(closeRequestPipe) == 0;
    if (closeOnSignal) {
        std::signal(SIGTERM, requestClose);
        std::signal(SIGINT, requestClose);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("OndrelMediaMaker");
    // The menu entry's name: desktops match the window to the entry and its icon.
    QGuiApplication::setDesktopFileName("net.ondrel.OndrelMediaMaker");
    QApplication::setWindowIcon(QIcon::fromTheme("net.ondrel.OndrelMediaMaker"));
    // The texts are Chinese: prefer a CJK face where the desktop's default has none.
    QFont font = QApplication::font();
    font.setFamilies({"Noto Sans CJK SC", "WenQuanYi Zen Hei", font.family()});
    QApplication::setFont(font);
    // The window speaks Chinese, or English under an English locale; the settings file's
    // [Option] Language wins when set. Qt's own dialogs follow in Chinese.
    InstallUiTranslators(
        app,
        ChooseUiLanguageFromEnvironment(
            TUiProgram::Window,
            ReadLanguageSetting(configFile.empty() ? DefaultIniFileName() : configFile)),
        true);

    try {
        TMainForm window(configFile);
        TUpdateCheckService updates(&window, window.Root().PublicConst->Title,
                                    window.Root().PublicConst->Version);
        window.SetUpdateService(&updates);
        // The play area (media opening, playback, sampling rectangle) and the
        // conversions that work on it.
        omm::gui::TMainWindowPlayback playback(window);
        playback.Install();
        TWindowConversions conversions(window, playback);
        std::unique_ptr<QSocketNotifier> closeRequests;
        if (closeOnSignal) {
            closeRequests =
                std::make_unique<QSocketNotifier>(closeRequestPipe[0], QSocketNotifier::Read);
            QObject::connect(closeRequests.get(), &QSocketNotifier::activated, &window, [&window] {
                char byte = 0;
                [[maybe_unused]] ssize_t got = ::read(closeRequestPipe[0], &byte, 1);
                window.close();
            });
        }
        window.show();
        QTimer::singleShot(0, &window, [&window] { window.FormShow(); });
        return app.exec();
    } catch (const std::exception& e) {
        std::cerr << "OndrelMediaMaker: " << e.what() << "\n";
        return ExitFailed;
    }
}
