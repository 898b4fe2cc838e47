#pragma once
// The face of the picture sampler that the resource collector uses: the start values of
// a run, and start, stop, pause, resume and segment changes passed on to the control.
// Despite its name it runs no thread; everything runs on the run's clock.

#include "oflash/ImageSamplingControlUnit.h"

class TImageSamplingThread {
public:
    TImageSamplingThread(TRunClock& Clock, omm::swf::SwfPlayer& Player,
                         const TSamplingParameter& Settings)
        : Control(Clock, Player, Settings) {}

    int Interval = 0;
    int SegmentIndex = 0;
    int PictureNo = 0;
    TImageSamplingControl Control;
    // Whether the conversion is sampling now; Stop acts only then.
    std::function<bool()> Sampling;

    void Start() {
        Control.Interval = Interval;
        Control.SegmentIndex = SegmentIndex;
        Control.PictureNo = PictureNo;
        Control.Start();
    }
    void Stop() {
        if (!Sampling || Sampling())
            Control.Stop();
    }
    void Pause() { Control.Pause(); }
    void Resume() { Control.Resume(); }
    void SetSegment(int Segment, int Picture) {
        Control.SegmentIndex = Segment;
        Control.PictureNo = Picture;
    }
};
