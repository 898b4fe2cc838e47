#pragma once
// The resource collector: one sampling run of a Flash movie. It checks the settings and
// the work folder, clears what an earlier run of this movie left there, loads the movie,
// starts the sound and picture samplers on the run's clock, sorts the reported pictures
// into segments by the sound cuts, appends one resource entry per finished segment with
// pictures, and waits until the movie has played its last frame, the user stops, or a
// sampler fails.
//
// The work folder beside the movie ("lesson" for "lesson.swf") may hold an author's own
// files or the results of a sibling movie ("lesson.2.swf" shares it): only what a run of
// this movie creates is removed (the pictures in Image, the clips in Sound, the script,
// the courseware and our temporary files), and a run refuses to start, naming the entry,
// when anything else is in the way.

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
    // Pen width of the sampling frame when it is shown (see TCutImage).
    std::function<int()> FramePenWidth;
    // Called after every frame the movie enters during the run (progress).
    std::function<void(int Frame)> OnFrameEntered;

    // A whole run. False when it was refused or failed; LastError says why, naming the
    // file or setting. True after the movie's end or a stop request.
    bool Start();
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
    bool Sampling() const;

    TOFlashRunContext Context_;
    std::function<TFlashConvertState()> State_;
    std::string LastError_;
    std::string EndReason_;
    bool EndScheduled_ = false;
    bool Running_ = false;
    int PicturesTaken_ = 0;
    int SegmentsReported_ = 0;
    std::vector<QMetaObject::Connection> Connections_;
};
