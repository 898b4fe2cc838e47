#pragma once
// The resource collector: one sampling run of a Flash movie. It checks the settings and
// the work folder, clears what an earlier run of this movie left there, loads the movie,
// starts the sound and picture samplers on the run's clock, sorts the reported pictures
// into segments by the sound cuts, appends one resource entry per finished segment with
// pictures, and waits until the movie has played its last frame, the user stops, or a
// sampler fails.
//
// The work folder beside the movie ("lesson" for "lesson.swf") is used only when a run of
// this movie made it (it carries our mark): a folder of that name made by anyone else,
// or by a run of a sibling movie ("lesson.2.swf" shares it), is refused and left as it
// is. In our own folder only what a run of this movie creates is removed (the pictures
// in Image, the clips in Sound, the script, the courseware and our temporary files), and
// a run refuses to start, naming the entry, when anything else has been put there.

#include "oflash/FlashConvertStateUnit.h"
#include "oflash/ImageSamplingThreadUnit.h"
#include "oflash/SoundSamplingThreadUnit.h"

#include <QMetaObject>

#include <functional>
#include <string>
#include <vector>

class TFlashComponent;
class TFlashResManager;
class TSystemParameter;

// What a run works with; every member outlives the run.
struct TOFlashRunContext {
    TRunClock& Clock;
    omm::swf::SwfPlayer& Player;
    TFlashComponent& Flash;
    omm::audio::RecordingInputs& Inputs;
    TSystemParameter& System;
    TFlashResManager& Resources;
};

class TTakeoutResControl {
public:
    TTakeoutResControl(const TOFlashRunContext& Context, std::function<TFlashConvertState()> State);
    ~TTakeoutResControl();

    TSoundSamplingThread SoundThread;
    TImageSamplingThread ImageThread;
    bool StopRequested = false;
    std::vector<std::string> PendingPictures;
    std::string SourceFile;
    int ImageInterval = 0, SoundInterval = 0;
    std::string SegmentSoundPath;
    int SegmentIndex = 0;
    std::string WorkFolder, SoundFolder, ImageFolder;
    int StartX = 0, StartY = 0;
    // Ends the run when the movie stops by itself before its last frame (a stop action),
    // as nobody is there to press stop in a run without a window.
    bool EndWhenMovieStops = false;
    // The longest run in milliseconds of the run's clock (0: the settings' RecordTime
    // minutes) and the most pictures a run takes; reaching either ends the run as a stop
    // does, with EndReason saying which.
    int64_t MaxRunMs = 0;
    int MaxPictures = 100000;
    // Pen width of the sampling frame when it is shown (see TCutImage).
    std::function<int()> FramePenWidth;
    // Called after every frame the movie enters during the run (progress).
    std::function<void(int Frame)> OnFrameEntered;

    // Begins a whole run. False when it was refused before anything started; LastError
    // says why, naming the file or setting. Otherwise the run goes on on its clock until
    // the movie's end, a stop request or a sampler's failure, and then Ended is called
    // once: within this call on the movie clock, from the event loop on the real-time
    // clock. LastError is then empty, or says why the run failed.
    bool Start(std::function<void()> Ended);
    // The run has begun and not yet ended.
    bool Running() const { return Running_; }
    void RequestStop();
    void SetStopRequested(bool Value);
    void Pause();
    void Resume();

    // The checks made before anything is touched; false with Why.
    bool CheckSettings(std::string& Why);
    bool PrepareFolders(std::string& Why);

    const std::string& LastError() const { return LastError_; }
    // How the last run ended, for the summary ("the movie's last frame", ...).
    const std::string& EndReason() const { return EndReason_; }
    int PicturesTaken() const { return PicturesTaken_; }
    int SegmentsReported() const { return SegmentsReported_; }

    // The file that marks a work folder as made by a run, holding the movie's file name:
    // only such a folder is ever cleared; any other folder of that name is refused.
    static constexpr const char* WorkMarkName = ".omm-oflash-run";
    // The names a run of this movie creates in its work folder, and whether Name (an
    // entry of the work folder, of Image or of Sound) is one of them.
    bool IsOwnWorkEntry(const std::string& Name) const;
    static bool IsOwnPicture(const std::string& Name);
    static bool IsOwnClip(const std::string& Name);

private:
    void LoadParameters();
    void OnImageSampled(const TImageReturnPath& Report);
    void OnSoundSampled(const TSoundReturnPath& Report);
    void AddResObject();
    void Fail(const std::string& Why);
    void ScheduleEnd(const std::string& Reason);
    void StartBounds();
    void EndAfterFrame(const std::string& Reason);
    void EndAfterSounds(const std::string& Reason);
    void EndBy(const std::string& Reason);
    void End();
    bool Sampling() const;

    TOFlashRunContext Context_;
    std::function<TFlashConvertState()> State_;
    std::string LastError_;
    std::string EndReason_;
    bool EndScheduled_ = false;
    bool LastFrameSeen_ = false;
    int64_t FramesPlayed_ = 0; // frames the movie played during this run
    bool Running_ = false;
    int PicturesTaken_ = 0;
    int SegmentsReported_ = 0;
    std::vector<QMetaObject::Connection> Connections_;
    std::vector<TRunClock::TimerId> BoundTimers_;
};
