#pragma once
// The OAVI side of the window's conversions. A source of the batch is a job of the
// engine's conversion queue, converted on its worker while the window stays responsive;
// the job's state is read on the window's thread and shown there. A source that is not in the batch
// (the movie or video playing in the window) is captured live: pictures of the sampling area at the
// model's rate and the program's sound from "Stereo Mix", which becomes the device video's sound
// track when the capture stops.

#include "acquire/OaviConvertJob.h"
#include "core/MediaTranslateControlUnit.h"
#include "settings/SamplingParameterUnit.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TCapturePictureSource;
class TConvertQueue;
class TProgressSink;
namespace omm::audio {
class RecordingInputs;
}

// What the window says about the source to convert.
struct TOaviWindowSource {
    TOaviJobParams Job; // Job.Source: the listed AVI, or the playing file for a live capture
    bool Listed = true;
    // Live capture only:
    TCapturePictureSource* Picture = nullptr;
    TAreaRect Area;              // the sampling area in the picture's coordinates
    int Inset = 0;               // pen width of the sampling frame shown over a Flash movie
    int Volume = 80;             // recording volume (OAVIVolume)
    std::function<void()> Play;  // the player plays (or continues)
    std::function<void()> Pause; // the player pauses
    // Calls Ended (from the event loop) the first time the movie reaches its last frame;
    // returns what stops watching. Empty: the source's end is told by the player.
    std::function<std::function<void()>(std::function<void()> Ended)> WatchEnd;
};

class TOaviWindowConversion : public TConversionPort {
public:
    // Queue runs the listed sources; ProgramFolder holds vdub and libAudioPrep.so.
    // Progress belongs to the window's thread: it shows the state of the queue's job.
    TOaviWindowConversion(TConvertQueue& Queue, std::string ProgramFolder, TProgressSink& Progress,
                          omm::audio::RecordingInputs& Inputs);
    // A conversion still running is cancelled and waited for.
    ~TOaviWindowConversion() override;

    // Answers the source to convert now; false with the reason when there is none.
    std::function<bool(TOaviWindowSource& Source, std::string& Why)> CurrentSource;
    // On the window's thread: the source was written, or failed (reason names the file).
    std::function<void(uint64_t Token)> OnFinished;
    std::function<void(const std::string& Why, uint64_t Token)> OnFailed;
    // On the window's thread: something the user should know about a source that was
    // converted all the same (a sound that could not be recorded, frames the file lacks).
    std::function<void(const std::string& Text)> OnWarning;

    bool Start(uint64_t Token, std::string& Why) override;
    bool CanPause() const override;
    void Pause() override;
    void Continue() override;
    bool Stop() override;
    void Cancel() override;

    // The last finished source of the batch (frames, bytes, warnings).
    const TOaviJobResult& LastResult() const { return Result_; }
    // The last live capture's device video, frames and sound file that went into it.
    std::string LastLiveOutput;
    size_t LastLiveFrames = 0;

private:
    class TListedRun;
    void Warn(const std::string& Text);
    class TLiveRun;

    TConvertQueue& Queue_;
    std::string ProgramFolder_;
    TProgressSink& Progress_;
    omm::audio::RecordingInputs& Inputs_;
    std::unique_ptr<TListedRun> Listed_;
    std::unique_ptr<TLiveRun> Live_;
    TOaviJobResult Result_;
};
