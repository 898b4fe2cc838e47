// omm convert: video files to device videos, one after the other like the batch of the
// file list. Each file is one conversion job of the engine (acquire/OaviConvertJob.h) in
// the engine's queue; this command reads the options and the settings, queues the jobs
// and reports what their state says:
// "omm: FILE: reason" for a file that fails (the batch goes on, exit 1), warnings for a
// written video the user should know about.

#include "CliSettings.h"
#include "CommandRegistry.h"
#include "InterruptGuard.h"
#include "TerminalProgress.h"

#include "acquire/OaviConvertJob.h"
#include "acquire/OaviQueuedJob.h"
#include "base/ConvertQueue.h"
#include "core/PublicUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SettingsLocationUnit.h"

#include <QCoreApplication>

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

    // Every file is a job of the engine's queue, converted on its worker; this thread
    // reads each job's state and draws it, and turns an interrupt into a stop request.
    TerminalProgress progress;
    InterruptGuard guard;
    TConvertQueue queue;
    const size_t count = o.files.size();
    std::vector<uint64_t> jobs;
    for (size_t i = 0; i < count; ++i) {
        TOaviJobParams params =
            OaviJobParams(*root->PublicConst->LMSet, absolutePath(o.files[i]), overrides);
        const std::string source = params.Source;
        jobs.push_back(queue.Submit(std::make_unique<TOaviQueuedJob>(
            std::move(params), ProgramFolder(), [&progress, source] {
                // The encoding is stopped by ending the program: the job removed its files.
                progress.Line("omm: " + source + ": interrupted");
                std::fflush(stdout);
                std::_Exit(InterruptGuard::ExitStatus());
            })));
    }
    int failed = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint64_t id = jobs[i];
        char position[48];
        std::snprintf(position, sizeof position, "[%zu/%zu] ", i + 1, count);
        progress.SetLabel(
            std::string(position).append(fs::path(queue.Snapshot(id).Source).filename().string()));
        TJobStateFollower follower(progress);
        TJobSnapshot state;
        for (bool ended = false; !ended;) {
            if (InterruptGuard::Interrupted())
                queue.StopAll();
            ended = queue.Wait(id, 100);
            state = queue.Snapshot(id);
            const size_t shown = follower.Shown().Warnings.size();
            if (follower.Follow(state) > 0)
                for (size_t w = shown; w < state.Warnings.size(); ++w)
                    progress.Line("omm: warning: " + state.Source + ": " + state.Warnings[w]);
            QCoreApplication::processEvents(); // the terminal's redraw timer
        }
        follower.Close();
        const auto job = queue.Take(id);
        if (state.Phase == TJobPhase::Cancelled) {
            progress.Line("omm: " + state.Source + ": interrupted");
            break;
        }
        if (state.Phase == TJobPhase::Failed) {
            progress.Line("omm: " + (state.ErrorFile.empty() ? state.Source : state.ErrorFile) +
                          ": " + state.ErrorReason);
            ++failed;
            continue;
        }
        const TOaviJobResult& r = static_cast<const TOaviQueuedJob&>(*job).Result();
        char summary[128];
        std::snprintf(summary, sizeof summary, ": %zu frames, %.1f s, %s", r.Frames,
                      double(r.DurationMs) / 1000.0, sizeText(r.Bytes).c_str());
        std::cout << state.Source << " -> " << r.Output << summary << std::endl;
    }
    if (InterruptGuard::Interrupted())
        return InterruptGuard::ExitStatus();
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
