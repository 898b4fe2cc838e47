// omm oflash: Flash movies to OFlash courseware, one after the other. Each movie plays
// in our player on the player's own clock (as fast as the machine allows; --real-time
// paces it like the window), its pictures and sound are sampled into the work folder
// beside it, the script is written, and ScriptBuild compiles it into the courseware.
// Ctrl-C (or SIGTERM, SIGHUP) ends the sampling as the stop command does: the courseware
// of what was sampled is written and said, the movies after it are left, and the program
// ends with 128 + the signal's number.

#include "CliSettings.h"
#include "CommandRegistry.h"
#include "InterruptGuard.h"
#include "TerminalProgress.h"

#include "base/Translate.h"
#include "core/PublicUnit.h"
#include "oflash/OFlashJobUnit.h"
#include "oflash/OFlashRunSettings.h"
#include "oflash/ScriptCompileFactoryUnit.h"
#include "oflash/TranslateFlashControlUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SettingsLocationUnit.h"
#include "settings/SystemParameterUnit.h"

#include <QEventLoop>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace omm::cli {
namespace {

namespace fs = std::filesystem;

// Options from the command line. An empty model or configFile means the settings' own choice.
struct OflashOptions {
    std::string model;
    std::string configFile;
    bool realTime = false;
    bool noCompile = false;
    int maxSeconds = 0; // 0: the settings' longest sampling time (RecordTime)
    std::vector<std::string> files;
};

// The shared helpers advance i by what they take, and the other branches step it by one, so every
// pass either consumes input or throws.
OflashOptions parseArguments(const std::vector<std::string>& args) {
    OflashOptions o;
    bool filesOnly = false;
    for (size_t i = 0; i < args.size();) {
        if (takeFileArgument(args, i, filesOnly, o.files) || takeModelOption(args, i, o.model)) {
        } else if (takeConfigOption(args, i, o.configFile)) {
        } else if (args[i] == "--real-time") {
            o.realTime = true;
            ++i;
        } else if (args[i] == "--no-compile") {
            o.noCompile = true;
            ++i;
        } else if (std::string value; takeOption(args, i, "--max-time", value)) {
            char* end = nullptr;
            const long seconds = std::strtol(value.c_str(), &end, 10);
            // strtol must consume the whole text, so "90s" stops on "s" and is refused. Accepted
            // values run from 1 second to one day (86400).
            if (value.empty() || *end != '\0' || seconds < 1 || seconds > 86400)
                throw UsageError{
                    Tr(QCoreApplication::translate(
                           "omm oflash", "oflash: %1 takes seconds from %2 to %3 (got '%4')")
                           .arg("--max-time")
                           .arg(1)
                           .arg(86400)
                           .arg(Q(value)))};
            o.maxSeconds = int(seconds);
        } else {
            throw UsageError{unknownOption("oflash", args[i])};
        }
    }
    // Options alone are a usage error because at least one movie is needed.
    if (o.files.empty())
        throw UsageError{
            Tr(QCoreApplication::translate("omm oflash", "oflash needs at least one SWF file"))};
    return o;
}

// Sends the control's info lines and message boxes to the terminal through the progress printer,
// with a box's caption placed before its text.
class CliPort : public TFlashWindowPort {
public:
    explicit CliPort(TerminalProgress& progress) : progress_(progress) {}
    void AddInfoLine(const std::string& line) override { progress_.Line(line); }
    void ShowMessageBox(const std::string& caption, const std::string& text) override {
        progress_.Line(caption + ": " + text);
    }

private:
    TerminalProgress& progress_;
};

QString secondsText(double seconds) {
    return QCoreApplication::translate("omm oflash", "%1 s").arg(seconds, 0, 'f', 1);
}

// Converts one movie; false with the reason printed.
bool convert(const std::string& movie, const std::string& model, TSystemParameter& system,
             const OflashOptions& options, TerminalProgress& progress) {
    progress.SetLabel(fs::path(movie).filename().string());
    TOFlashJob job(options.realTime ? TOFlashClockKind::RealTime : TOFlashClockKind::Movie);
    // From here a signal sets this job clock's Interrupted flag, which ends the sampling as the
    // stop command does. The target is reset to null after the run so a later movie does not share
    // it.
    InterruptGuard::SetTarget(&job.Clock().Interrupted);
    PrepareOFlashRun(system, model, movie);
    std::unique_ptr<TScriptCompileStep> compiler;
    // With --no-compile the control gets a null compile step.
    if (!options.noCompile)
        compiler = NewScriptCompileStep();
    CliPort port(progress);
    TTranslateFlashControl control(job.Context(system), progress, port, compiler.get());
    TTakeoutResControl& takeout = control.TakeoutRes;
    // Sampling ends when the movie stops, not only when the time limit is reached.
    takeout.EndWhenMovieStops = true;
    if (options.maxSeconds > 0)
        takeout.MaxRunMs = int64_t(options.maxSeconds) * 1000;
    // The bar counts the movie's frames; redrawn when the count's percentage moves.
    int lastPercent = -1;
    takeout.OnFrameEntered = [&](int frame) {
        const long total = job.Player().TotalFrames();
        // For example, frame index 49 of 200 gives 50*100/200 = 25 %. The bar is redrawn only when
        // this percentage changes, and a movie reporting no frames stays at 0.
        const int percent = total > 0 ? int((frame + 1) * 100L / total) : 0;
        if (percent != lastPercent) {
            lastPercent = percent;
            progress.SetCount(frame + 1, total, QT_TRANSLATE_NOOP("Progress", "frames"));
        }
    };
    bool finished = false, succeeded = false;
    std::string why;
    QEventLoop wait;
    // Records the outcome and quits the wait loop, which may not be running yet when this fires.
    control.OnFinished = [&](bool ok, const std::string& reason) {
        finished = true;
        succeeded = ok;
        why = reason;
        wait.quit();
    };
    const auto started = std::chrono::steady_clock::now();
    progress.BeginProgress(Tr(QCoreApplication::translate("omm oflash", "sampling")));
    // Start may already have reported through OnFinished before it returns, so the loop below is
    // entered only when the run is going and has not yet finished.
    const bool running = control.Start();
    progress.EndProgress();
    if (!running)
        why = control.LastError();
    else if (!finished)
        wait.exec(); // the compiler's end
    // Cleared before the next movie builds its own job and clock.
    InterruptGuard::SetTarget(nullptr);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A failure prints the control's reason or, without one, a generic line naming the movie.
    // After an interrupt it also says that no courseware was written.
    if (!succeeded) {
        progress.Line("omm: " + (why.empty()
                                     ? movie + ": " +
                                           Tr(QCoreApplication::translate(
                                               "omm oflash", "the conversion did not complete"))
                                     : why));
        if (InterruptGuard::Interrupted())
            progress.Line("omm: " + movie + ": " +
                          Tr(QCoreApplication::translate(
                              "OFlash", "interrupted; no courseware was written")));
        return false;
    }
    const TSoundSamplingControl& sound = takeout.SoundThread.Control;
    // Movie length is frame count divided by rate: 300 frames at 12 fps gives 25.0 s, and a zero
    // rate gives 0.
    const double movieSeconds =
        job.Player().FrameRate() > 0 ? job.Player().TotalFrames() / job.Player().FrameRate() : 0.0;
    progress.Line(
        Tr(QCoreApplication::translate("omm oflash", "%1: %2 segments (%3 with pictures), "
                                                     "%4 pictures, sound %5 ms; ended at %6")
               .arg(Q(movie), QString::number(takeout.SegmentsReported()),
                    QString::number(job.Resources().ResList.Count()),
                    QString::number(takeout.PicturesTaken()),
                    QString::number(sound.TotalRecordedMs()), Q(takeout.EndReason()))));
    progress.Line("  " + Tr(QCoreApplication::translate("omm oflash", "script %1")
                                .arg(Q(control.ScriptControl.ScriptFileName))));
    // The courseware name is the script's name with the extension owf. It is printed only if that
    // file exists.
    const std::string courseware =
        TSystemParameter::ChangeExt(control.ScriptControl.ScriptFileName, "owf");
    std::error_code ec;
    if (fs::exists(courseware, ec))
        progress.Line(
            "  " +
            Tr(QCoreApplication::translate("omm oflash", "courseware %1").arg(Q(courseware))));
    const QString timing = QCoreApplication::translate("omm oflash", "%1 of movie in %2")
                               .arg(secondsText(movieSeconds), secondsText(elapsed));
    // The speed factor is truncated: 25 s of movie sampled in 10 s prints (2x). Nothing is added
    // when elapsed is zero.
    progress.Line("  " + Tr(timing) +
                  (elapsed > 0 ? " (" + std::to_string(int(movieSeconds / elapsed)) + "x)" : ""));
    // A run that was interrupted but still succeeded names where the partial result lies: the
    // courseware when it was written, else the script.
    if (InterruptGuard::Interrupted())
        progress.Line(
            "omm: " + movie + ": " +
            Tr(QCoreApplication::translate("OFlash",
                                           "interrupted; what was sampled before it is kept in %1")
                   .arg(Q(fs::exists(courseware, ec) ? courseware
                                                     : control.ScriptControl.ScriptFileName))));
    return true;
}

// Parse errors exit through usageError before any settings file is read.
int run(const std::vector<std::string>& args) {
    OflashOptions options;
    try {
        options = parseArguments(args);
    } catch (const UsageError& e) {
        return usageError(e.message);
    }
    TerminalProgress progress;
    std::unique_ptr<TPublic> root;
    try {
        std::string model = options.model;
        // Without --model, the model the settings file last used for OFlash is taken.
        if (model.empty())
            model = settingsModel(options.configFile);
        // Checked before openRoot so that an unknown stored name is reported with the settings
        // file's path and exit 1.
        if (!CreateModelSet(model)) {
            progress.Line("omm: " +
                          Tr(QCoreApplication::translate("omm oflash",
                                                         "settings file %1: [LMSet] LMSet names "
                                                         "the unknown model '%2'")
                                 .arg(Q(settingsFilePath(options.configFile)), Q(model))));
            return ExitFailed;
        }
        root = openRoot(options.configFile, model);
    } catch (const UsageError& e) {
        return usageError(e.message);
    } catch (const std::exception& e) {
        progress.Line(std::string("omm: ") + e.what());
        return ExitFailed;
    }
    TSystemParameter& system = *root->PublicConst->SystemParameter;
    // The model name is read from the opened root, after openRoot has applied the chosen set.
    const std::string model = root->PublicConst->LMSet->ModelName;

    int status = ExitOk;
    // The guard stays in place for the whole batch, so a signal during any movie is caught.
    InterruptGuard guard;
    for (const std::string& file : options.files) {
        // After an interrupt, each remaining movie is still named as not converted and counted as
        // a failure.
        if (InterruptGuard::Interrupted()) {
            progress.Line(
                "omm: " + file + ": " +
                Tr(QCoreApplication::translate("omm oflash", "not converted (interrupted)")));
            status = ExitFailed;
            continue;
        }
        try {
            // An exception from one movie is printed with its file name, and the batch goes on
            // with the next movie.
            if (!convert(absolutePath(file), model, system, options, progress))
                status = ExitFailed;
        } catch (const std::exception& e) {
            progress.Line("omm: " + file + ": " + e.what());
            status = ExitFailed;
        }
    }
    // An interrupt's exit status takes the place of ExitFailed or ExitOk.
    if (InterruptGuard::Interrupted())
        return InterruptGuard::ExitStatus();
    return status;
}

// Binds the command name oflash to run.
const OmmCommand registration{Command{"oflash", run}};

} // namespace
} // namespace omm::cli
