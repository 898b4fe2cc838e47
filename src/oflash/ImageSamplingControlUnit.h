#pragma once
// The picture sampler: a timer on the run's clock, the picture numbering, the file
// names "<segment>_<picture>.Bmp" in the picture folder, and the report WM_IMAGESAMPLED
// for every picture saved.

#include "oflash/CutImageUnit.h"
#include "oflash/RunClockUnit.h"
#include "oflash/SoundReturnPathUnit.h"

#include <functional>
#include <string>

class TImageSamplingControl {
public:
    TImageSamplingControl(TRunClock& Clock, omm::swf::SwfPlayer& Player,
                          const TSamplingParameter& Settings);
    ~TImageSamplingControl();

    int Interval = 0;
    int SegmentIndex = 0;
    int PictureNo = 0;
    std::string ImageFolder;
    TCutImage CutImage;
    TImageReturnPath ReturnPath;

    // The report of a saved picture, delivered synchronously.
    std::function<void(const TImageReturnPath&)> WM_IMAGESAMPLED;
    // Told once when a picture cannot be made or saved; the timer is off by then, so
    // the failure is not repeated at every tick.
    std::function<void(const std::string&)> OnFailure;
    // Asked at every tick before the picture is taken (the collector's end tests).
    std::function<void()> BeforeTick;

    void Start();
    void Stop();
    void Pause();
    void Resume();
    bool Running() const { return Timer_ != 0; }
    std::string GetPictureFileName() const;
    void TimerTick();

private:
    void TimerOn();
    void TimerOff();

    TRunClock& Clock_;
    TRunClock::TimerId Timer_ = 0;
};
