#pragma once
// One conversion of one AVI source into a device video: the only pipeline of the OAVI
// kind for listed sources, called by `omm convert`, the window and the tests alike.
//
//     TOaviJobParams params{.Source = "/v/lesson.avi", .Model = "LM63"};
//     TOaviConvertJob job(params, ProgramFolder);
//     TOaviJobResult r = job.Run(progress);   // r.Ok, or r.File + r.Reason
//
// Run takes the sound (the MP3 beside the source, checked, or extracted from the video
// on a worker thread), has the frame source make the kept frames in a working folder
// named after the source, encodes the device video beside the source (under a
// temporary name, renamed when complete) and removes everything it created, whether it
// ends well, fails or is cancelled. Every state of the run lives in the job.
//
// The working folder "DIR/STEM" is used only when this job creates it: it is marked with
// a file of its own, so a folder left by an interrupted run is recognised and replaced,
// while any other folder of that name fails the file and stays untouched. Two runs of
// the same source never overlap: the second one fails at once with a clear reason.

#include "acquire/OaviFrameSource.h"
#include "base/JobState.h"
#include "settings/LMSetVideoInfoUnit.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TLMSetConst;
class TProgressSink;

// How the frames reach the encoder: decoded in this process straight into it, or written
// as bitmaps by vdub's job script and read back (the original path; same bytes).
enum class TOaviFramePath { Direct, Bitmaps };

// What to convert and how. Values outside their range are refused by Run. Front ends
// never fill it by hand: OaviJobParams builds it from the settings and the options.
struct TOaviJobParams {
    std::string Source;     // the AVI file
    std::string Model;      // "LM63", "LM52" or "LM41" (letter case ignored)
    int Quality = 80;       // CompressGrade, 1 to 100
    int FrameRate = 10;     // device frames per second, 1 to 30
    bool Subtitles = false; // take the ".srt" beside the source (LM63)
    TSoundInfo Sound;       // the MP3 format of an extracted sound (zeros: the defaults)
    int DelayTime = 0;      // ms taken from every base-frame time but the first, -60000 to 60000
    uint8_t VideoType = 1;  // the type byte of LM63's format word (1 or 2)
    int Width = 0;          // the device picture, 1 to 4096 (0: the model's own size)
    int Height = 0;
    TOaviFramePath FramePath = TOaviFramePath::Direct;
    // How a picture of another shape than the screen is put on it (Stretch: as always).
    TPictureFit Fit = TPictureFit::Stretch;
    std::string Output; // empty: beside the source, ".ovi" for LM63, ".omv" otherwise
};

// What a command line may set for one run over the settings; the window sets nothing.
struct TOaviJobOverrides {
    int Quality = 0;                // 0: the settings' CompressGrade
    int FrameRate = 0;              // 0: the settings' PlaySpeed
    bool Subtitles = false;         // true: subtitles even when the settings say no
    bool ViaFrames = false;         // true: the bitmap path even when the settings say direct
    std::optional<TPictureFit> Fit; // set: this fit whatever the settings' Fit says
};

// The one place a job's parameters are made, for `omm convert` and the window alike: the
// model of Set with every value the user set for it (its profile as the settings file
// and the settings dialog left it), then the overrides.
TOaviJobParams OaviJobParams(const TLMSetConst& Set, const std::string& Source,
                             const TOaviJobOverrides& Overrides = {});

struct TOaviJobResult {
    bool Ok = false;
    bool Cancelled = false;
    std::string File;   // the file the reason is about (usually the source)
    std::string Reason; // why the file failed; empty when Ok
    std::string Output; // the device video written
    size_t Frames = 0;
    int DurationMs = 0;
    uintmax_t Bytes = 0;
    std::vector<std::string> Warnings; // things the user should know about a written video
};

class TOaviConvertJob {
public:
    // ProgramFolder: the folder holding vdub and libAudioPrep.so.
    TOaviConvertJob(TOaviJobParams Params, std::string ProgramFolder);
    ~TOaviConvertJob();
    TOaviConvertJob(const TOaviConvertJob&) = delete;
    TOaviConvertJob& operator=(const TOaviConvertJob&) = delete;

    // Replaces the frame source (default: the one Params.FramePath names,
    // TDirectOaviFrameSource decoding in this process straight into the encoder, or
    // TVdubFrameSource taking the bitmaps of the vdub job script).
    void SetFrameSource(std::unique_ptr<TOaviFrameSource> Source);
    // The folder for job files and intermediate sound files (default: the sound
    // extraction's DistillSound folder).
    void SetDistillFolder(const std::string& Folder) { DistillFolder_ = Folder; }
    // A flag that stops the run when set (a signal handler may set it). The extraction
    // stops at once (vdub is ended); the sound extraction, which cannot be stopped,
    // finishes first. During the encoding the run ends at its next step when HardStop is
    // given: everything the run made is removed, then HardStop is called, meant for a
    // program that ends there (should it return, the encoding fails for want of its
    // files and the run ends cancelled); without it the encoding finishes and its result
    // is removed.
    void SetCancelFlag(const std::atomic<bool>* Cancel, std::function<void()> HardStop = {}) {
        Cancel_ = Cancel;
        HardStop_ = std::move(HardStop);
    }
    // The requests of the queue that runs the job: its stop flag becomes the cancel flag
    // (HardStop as above), and a pause holds the run at its next step (the next decoded
    // frame on the direct path; vdub is suspended on the bitmap path) until it continues
    // or stops.
    void SetControl(TJobControl& Control, std::function<void()> HardStop = {}) {
        SetCancelFlag(&Control.StopFlag(), std::move(HardStop));
        Control_ = &Control;
    }

    // The whole conversion; never throws for a problem of the file.
    TOaviJobResult Run(TProgressSink& Progress);

    // The device video's name for Source and Model, beside the source.
    static std::string OutputNameFor(const std::string& Source, const std::string& Model);
    // The working folder's name for Source.
    static std::string WorkFolderFor(const std::string& Source);
    // The file inside a working folder that marks it as made by a run.
    static constexpr const char* WorkMarkName = ".omm-working-folder";

    // Fewer decoded frames than this share of the source's frames fail the file; fewer
    // than all of them (beyond a frame of rounding) give a warning with the numbers.
    static constexpr double MinimumFrameShare = 0.5;

private:
    class TRun;

    TOaviJobParams Params_;
    std::string ProgramFolder_;
    std::string DistillFolder_;
    std::unique_ptr<TOaviFrameSource> FrameSource_;
    const std::atomic<bool>* Cancel_ = nullptr;
    std::function<void()> HardStop_;
    TJobControl* Control_ = nullptr;
};
