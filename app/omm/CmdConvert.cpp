// omm convert: video files to device videos, one after the other like the batch of the
// file list. Each file is one conversion job of the engine (acquire/OaviConvertJob.h);
// this command reads the options and the settings, runs the jobs and reports them:
// "omm: FILE: reason" for a file that fails (the batch goes on, exit 1), warnings for a
// written video the user should know about.

#include "CliSettings.h"
#include "CommandRegistry.h"
#include "TerminalProgress.h"

#include "acquire/OaviConvertJob.h"
#include "core/PublicUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SettingsLocationUnit.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

namespace omm::cli {
namespace {

namespace fs = std::filesystem;

struct ConvertOptions {
    std::string model;
    std::string configFile;
    int quality = -1; // -1: from the settings
    int fps = -1;
    bool subtitles = false;
    bool viaFrames = false;         // the bitmap path through vdub instead of in-process decoding
    std::optional<TPictureFit> fit; // unset: from the settings
    std::vector<std::string> files;
};

int parseNumber(const std::string& option, const std::string& text, int low, int high) {
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || value < low || value > high)
        throw UsageError{"option " + option + " takes a whole number from " + std::to_string(low) +
                         " to " + std::to_string(high) + " (got '" + text + "')"};
    return value;
}

ConvertOptions parseArguments(const std::vector<std::string>& args) {
    ConvertOptions o;
    bool filesOnly = false;
    for (size_t i = 0; i < args.size();) {
        std::string value;
        if (takeFileArgument(args, i, filesOnly, o.files) || takeModelOption(args, i, o.model)) {
        } else if (takeOption(args, i, "--quality", value)) {
            o.quality = parseNumber("--quality", value, 1, 100);
        } else if (takeOption(args, i, "--fps", value)) {
            o.fps = parseNumber("--fps", value, 1, 30);
        } else if (takeOption(args, i, "--fit", value)) {
            o.fit = ParsePictureFit(value);
            if (!o.fit)
                throw UsageError{"option --fit takes stretch, letterbox or crop (got '" + value +
                                 "')"};
        } else if (takeConfigOption(args, i, o.configFile)) {
        } else if (args[i] == "--subtitles") {
            o.subtitles = true;
            ++i;
        } else if (args[i] == "--via-frames") {
            o.viaFrames = true;
            ++i;
        } else {
            throw UsageError{"convert: unknown option '" + args[i] + "'"};
        }
    }
    if (o.files.empty())
        throw UsageError{"convert needs at least one video file (avi, mp4, m4v, mov, mkv, webm, "
                         "wmv/asf, flv, mpg, ts, 3gp: any that FFmpeg opens)"};
    return o;
}

std::string sizeText(uintmax_t bytes) {
    char text[32];
    if (bytes >= 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
    else
        std::snprintf(text, sizeof text, "%.1f KB", double(bytes) / 1024.0);
    return text;
}

// Set by SIGINT, SIGTERM and SIGHUP: the running job stops its children, removes what it
// made, and the batch ends with 128 + the signal's number.
std::atomic<bool> interrupted{false};
volatile std::sig_atomic_t interruptSignal = 0;

extern "C" void onInterrupt(int signal) {
    interruptSignal = signal;
    interrupted.store(true);
}

// Catches the interrupting signals while the batch runs; the old handlers come back after.
class TInterruptGuard {
public:
    TInterruptGuard() {
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(Signals); ++i)
            ::sigaction(Signals[i], &action, &Old_[i]);
    }
    ~TInterruptGuard() {
        for (size_t i = 0; i < std::size(Signals); ++i)
            ::sigaction(Signals[i], &Old_[i], nullptr);
    }
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

private:
    struct sigaction Old_[std::size(Signals)]{};
};

int runConvert(const std::vector<std::string>& args) {
    ConvertOptions o = parseArguments(args);
    // Without --model, the model last used for video in the settings file.
    const std::unique_ptr<TPublic> root = openVideoRoot(o.configFile, o.model);
    TOaviJobOverrides overrides;
    overrides.Quality = o.quality;
    overrides.FrameRate = o.fps;
    overrides.Subtitles = o.subtitles;
    overrides.ViaFrames = o.viaFrames;
    overrides.Fit = o.fit;

    TerminalProgress progress;
    TInterruptGuard guard;
    int failed = 0;
    const size_t count = o.files.size();
    for (size_t i = 0; i < count && !interrupted.load(); ++i) {
        const TOaviJobParams params =
            OaviJobParams(*root->PublicConst->LMSet, absolutePath(o.files[i]), overrides);
        char position[48];
        std::snprintf(position, sizeof position, "[%zu/%zu] ", i + 1, count);
        progress.SetLabel(
            std::string(position).append(fs::path(params.Source).filename().string()));
        TOaviConvertJob job(params, ProgramFolder());
        job.SetCancelFlag(&interrupted, [&] {
            // The encoding is stopped by ending the program: the job removed its files.
            progress.Line("omm: " + params.Source + ": interrupted");
            std::fflush(stdout);
            std::_Exit(128 + int(interruptSignal));
        });
        const TOaviJobResult r = job.Run(progress);
        if (r.Cancelled) {
            progress.Line("omm: " + r.File + ": interrupted");
            break;
        }
        for (const auto& warning : r.Warnings)
            progress.Line("omm: warning: " + r.File + ": " + warning);
        if (!r.Ok) {
            progress.Line("omm: " + r.File + ": " + r.Reason);
            ++failed;
            continue;
        }
        char summary[128];
        std::snprintf(summary, sizeof summary, ": %zu frames, %.1f s, %s", r.Frames,
                      double(r.DurationMs) / 1000.0, sizeText(r.Bytes).c_str());
        std::cout << params.Source << " -> " << r.Output << summary << std::endl;
    }
    if (interrupted.load())
        return 128 + int(interruptSignal);
    if (count > 1)
        std::cout << (count - size_t(failed)) << " of " << count << " files converted" << std::endl;
    return failed == 0 ? ExitOk : ExitFailed;
}

const OmmCommand command(
    {"convert",
     "convert   [--model LM63|LM52|LM41] [--quality N] [--fps N] [--subtitles] "
     "[--fit stretch|letterbox|crop] [--via-frames] [--config FILE] FILE...  video files to "
     "device videos beside them (--via-frames: AVI files through vdub's bitmaps)",
     runConvert});

} // namespace
} // namespace omm::cli
