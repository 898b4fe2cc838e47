// Start-up time and event-loop latency of the main window.
//
//   gui_bench [--config FILE] [--rounds N]   time the start and probe the event loop
//   gui_bench --grab-screen FILE.png         picture of the whole screen (for Xvfb)
//
// Start-up: from the process start (kernel start time, 10 ms steps) and from main() to
// the first paint of the main window. Latency: a 2 ms timer runs while the commands of
// the window that run on the GUI thread are played as queued events (kind and model
// switches, the settings dialog's load, panels, the hint, about and frame parameter
// windows opened and closed); the longest gap between two ticks is the longest time
// the window could not repaint.

#include "gui/AboutForm.h"
#include "gui/FrameParamSettingsForm.h"
#include "gui/HintForm.h"
#include "gui/MainForm.h"
#include "gui/SettingsForm.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QGroupBox>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// steady_clock keeps these intervals unaffected by changes to the wall clock.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds since the kernel started this process (its start time has 10 ms steps).
double msSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in /proc/self/stat sits in parentheses and may itself hold spaces or ')'.
    // Parsing therefore starts after the last ')', and close + 2 skips ") " to reach field 3.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Field counting starts at 3 to match the stat layout. Field 22 is the start time in clock
    // ticks since boot. If the file is unreadable or too short, the function returns -1.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) {
            timespec now{};
            // CLOCK_BOOTTIME shares the boot-relative base of the start time. A start time of
            // 12345 ticks at 100 ticks per second is 123450 ms, which is subtracted from now.
            clock_gettime(CLOCK_BOOTTIME, &now);
            const double startMs = std::stod(field) * 1000.0 / double(sysconf(_SC_CLK_TCK));
            return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6 - startMs;
        }
    return -1;
}

// The filter records the first Paint event the window receives. Returning false lets the paint go
// ahead as usual.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

// Opens a modal window through Open and closes it once it is up.
void openAndClose(const std::function<void()>& Open) {
    // The timer is queued before Open because exec() blocks in a nested event loop. The 1 ms shot
    // fires inside that loop and closes whatever modal widget is active then.
    QTimer::singleShot(1, qApp, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    Open();
}

} // namespace

int main(int argc, char** argv) {
    // Both clocks are read before QApplication is built, so the times printed below include its
    // construction.
    const Clock::time_point mainStart = Clock::now();
    const double atMain = msSinceProcessStart();
    std::string config, grab;
    int rounds = 20;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--config" && i + 1 < argc)
            config = argv[++i];
        else if (arg == "--grab-screen" && i + 1 < argc)
            grab = argv[++i];
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else {
            std::cerr << "usage: gui_bench [--config FILE] [--rounds N] | --grab-screen FILE\n";
            return 2;
        }
    }
    // The application is built only after parsing, so usage errors exit without touching the
    // display.
    QApplication app(argc, argv);
    // Screen-grab mode returns before the font, the config and the window are set up.
    if (!grab.empty()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        const bool saved = screen && screen->grabWindow(0).save(QString::fromStdString(grab));
        std::cout << (saved ? "screen saved to " : "could not save the screen to ") << grab << "\n";
        return saved ? 0 : 1;
    }
    QFont font = QApplication::font();
    // The CJK families come first, and the default family stays last as the fallback.
    font.setFamilies({"Noto Sans CJK SC", "WenQuanYi Zen Hei", font.family()});
    QApplication::setFont(font);
    QTemporaryDir temp;
    if (config.empty())
        config = (temp.path() + "/OndrelMediaMaker.ini").toStdString();
    {
        // Append mode creates the file if it is missing and leaves a given config untouched.
        std::ofstream ini(config, std::ios::app);
        ini << "";
    }
    const double appReady = msSince(mainStart);

    TMainForm window(config);
    const double built = msSince(mainStart);
    PaintWatch watch;
    window.installEventFilter(&watch);
    window.show();
    QElapsedTimer wait;
    wait.start();
    // Events are processed in 5 ms slices until the first paint arrives or 5 s have passed.
    while (!watch.painted && wait.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double painted = msSince(mainStart);
    const double paintedSinceStart = msSinceProcessStart();
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("start-up: application %.1f ms, window built %.1f ms, first paint %.1f ms "
                "after main(); %.0f ms after the process started (main() at %.0f ms)\n",
                appReady, built, painted, paintedSinceStart, atMain);
    if (!watch.painted)
        std::printf("the window was not painted within 5 s\n");

    // ---- Event-loop latency --------------------------------------------------------
    std::vector<std::pair<const char*, std::function<void()>>> steps;
    // Each round adds 18 steps: 2 kind switches, 10 model switches, the settings load, 2 panel
    // toggles and 3 dialogs. The default 20 rounds make 360 commands.
    for (int round = 0; round < rounds; ++round) {
        steps.push_back({"kind OFlash", [&] { window.cmbMediaType->setCurrentIndex(0); }});
        for (int model = 0; model < 10; ++model)
            steps.push_back(
                {"model switch", [&, model] { window.cmbLMSet->setCurrentIndex(model); }});
        steps.push_back({"kind OAVI", [&] { window.cmbMediaType->setCurrentIndex(1); }});
        steps.push_back({"settings load", [&] {
                             window.SettingsForm().SetOAVIMode(round % 2 == 0);
                             window.SettingsForm().LoadFromSettings();
                         }});
        // Each call flips the panel's current visibility, so successive rounds alternate between
        // showing and hiding it.
        steps.push_back(
            {"area panel", [&] { window.ShowRectPanel(!window.pnlRect->isVisible()); }});
        steps.push_back(
            {"info panel", [&] { window.ShowConvertInfo(!window.spnlConvertInfo->isVisible()); }});
        steps.push_back({"hint window", [&] {
                             openAndClose([&] {
                                 THintForm hint(&window);
                                 hint.exec();
                             });
                         }});
        steps.push_back({"about window", [&] {
                             openAndClose([&] {
                                 TAboutForm about(&window);
                                 about.exec();
                             });
                         }});
        steps.push_back({"frame parameters", [&] {
                             openAndClose([&] {
                                 TFrameParamSettingsForm frames(&window);
                                 frames.exec();
                             });
                         }});
    }

    // Each tick adds the time since the previous tick. With a 2 ms interval, a step that blocks
    // the GUI thread for 40 ms shows up as one gap of about 40 ms.
    std::vector<double> gaps;
    Clock::time_point lastTick = Clock::now();
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(2);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        gaps.push_back(std::chrono::duration<double, std::milli>(now - lastTick).count());
        lastTick = now;
    });
    std::map<std::string, double> longestStep;
    size_t next = 0;
    QEventLoop loop;
    // After each step, runNext schedules itself 3 ms later rather than looping, so probe ticks can
    // run between commands. After the last step, the loop quits 20 ms later so the final ticks are
    // recorded.
    std::function<void()> runNext = [&] {
        if (next >= steps.size()) {
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            return;
        }
        const auto& [name, body] = steps[next++];
        const Clock::time_point start = Clock::now();
        body();
        // Steps are grouped by name, so the "model switch" entry holds the longest of all its
        // switches in every round.
        longestStep[name] = std::max(longestStep[name], msSince(start));
        QTimer::singleShot(3, qApp, runNext); // one user command every few ms
    };
    probe.start();
    // lastTick is reset right after the start so the first gap does not include the setup above.
    lastTick = Clock::now();
    // The first step is queued and runs only once loop.exec() is processing events.
    QTimer::singleShot(0, qApp, runNext);
    loop.exec();
    probe.stop();

    std::printf("event loop: %zu commands, %zu ticks of a 2 ms timer; gap median %.2f ms, "
                "p99 %.2f ms, longest %.2f ms\n",
                steps.size(), gaps.size(), percentile(gaps, 0.5), percentile(gaps, 0.99),
                gaps.empty() ? 0.0 : *std::max_element(gaps.begin(), gaps.end()));
    // longestStep is a std::map, so the lines print in alphabetical order of step name.
    for (const auto& [name, ms] : longestStep)
        std::printf("  longest %-16s %.2f ms\n", name.c_str(), ms);
    window.close();
    return 0;
}
