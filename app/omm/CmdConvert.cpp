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
#include "base/Translate.h"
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
        throw UsageError{
            Tr(QCoreApplication::translate(
                   "omm convert", "option %1 takes a whole number from %2 to %3 (got '%4')")
                   .arg(Q(option))
                   .arg(low)
                   .arg(high)
                   .arg(Q(text)))};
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
                throw UsageError{Tr(QCoreApplication::translate(
                                        "omm convert", "option %1 takes %2, %3 or %4 (got '%5')")
                                        .arg("--fit", "stretch", "letterbox", "crop", Q(value)))};
        } else if (takeConfigOption(args, i, o.configFile)) {
        } else if (args[i] == "--subtitles") {
            o.subtitles = true;
            ++i;
        } else if (args[i] == "--via-frames") {
            o.viaFrames = true;
            ++i;
        } else {
            throw UsageError{unknownOption("convert", args[i])};
        }
    }
    if (o.files.empty())
        throw UsageError{Tr(QCoreApplication::translate(
            "omm convert", "convert needs at least one video file (avi, mp4, m4v, mov, mkv, "
                           "webm, wmv/asf, flv, mpg, ts, 3gp: any that FFmpeg opens)"))};
    return o;
}

QString sizeText(uintmax_t bytes) {
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
    return QStringLiteral("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 1);
}

std::string interrupted(const std::string& file) {
    return "omm: " + file + ": " + Tr(QCoreApplication::translate("omm convert", "interrupted"));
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
                progress.Line(interrupted(source));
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
                    progress.Line("omm: " + Tr(QCoreApplication::translate("omm", "warning: %1: %2")
                                                   .arg(Q(state.Source), Q(state.Warnings[w]))));
            QCoreApplication::processEvents(); // the terminal's redraw timer
        }
        follower.Close();
        const auto job = queue.Take(id);
        if (state.Phase == TJobPhase::Cancelled) {
            progress.Line(interrupted(state.Source));
            break;
        }
        if (state.Phase == TJobPhase::Failed) {
            progress.Line("omm: " + (state.ErrorFile.empty() ? state.Source : state.ErrorFile) +
                          ": " + state.ErrorReason);
            ++failed;
            continue;
        }
        const TOaviJobResult& r = static_cast<const TOaviQueuedJob&>(*job).Result();
        std::cout << Tr(QCoreApplication::translate("omm convert", "%1 -> %2: %3 frames, %4 s, %5")
                            .arg(Q(state.Source), Q(r.Output), QString::number(r.Frames),
                                 QString::number(double(r.DurationMs) / 1000.0, 'f', 1),
                                 sizeText(r.Bytes)))
                  << std::endl;
    }
    if (InterruptGuard::Interrupted())
        return InterruptGuard::ExitStatus();
    if (count > 1)
        std::cout << Tr(QCoreApplication::translate("omm convert", "%1 of %2 files converted")
                            .arg(qulonglong(count - size_t(failed)))
                            .arg(qulonglong(count)))
                  << std::endl;
    return failed == 0 ? ExitOk : ExitFailed;
}

const OmmCommand command({"convert", runConvert});

} // namespace
} // namespace omm::cli
