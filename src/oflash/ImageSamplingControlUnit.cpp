#include "oflash/ImageSamplingControlUnit.h"

TImageSamplingControl::TImageSamplingControl(TRunClock& Clock, omm::swf::SwfPlayer& Player,
                                             const TSamplingParameter& Settings)
    : CutImage(Player, Settings), Clock_(Clock) {}

TImageSamplingControl::~TImageSamplingControl() {
    TimerOff();
}

void TImageSamplingControl::TimerOn() {
    TimerOff();
    Timer_ = Clock_.StartTimer(Interval, TClockOrder::Picture, [this] { TimerTick(); });
}

void TImageSamplingControl::TimerOff() {
    if (Timer_ != 0)
        Clock_.StopTimer(Timer_);
    Timer_ = 0;
}

void TImageSamplingControl::Start() {
    TimerOn();
}

// The extra picture the timer's last moment would give is never reported, so it is not
// taken: it would only leave an unused file in the picture folder.
void TImageSamplingControl::Stop() {
    TimerOff();
}

void TImageSamplingControl::Pause() {
    TimerOff();
}

void TImageSamplingControl::Resume() {
    TimerOn();
}

std::string TImageSamplingControl::GetPictureFileName() const {
    return ImageFolder + "/" + std::to_string(SegmentIndex) + "_" + std::to_string(PictureNo) +
           ".Bmp";
}

void TImageSamplingControl::TimerTick() {
    if (BeforeTick)
        BeforeTick();
    if (Timer_ == 0)
        return; // the end tests stopped the run
    CutImage.FileName = GetPictureFileName();
    try {
        CutImage.Capture();
        CutImage.SaveToFile();
    } catch (const std::exception& E) {
        TimerOff();
        if (OnFailure)
            OnFailure(E.what());
        return;
    }
    ReturnPath.ImagePath = CutImage.FileName;
    ReturnPath.PictureNo = PictureNo;
    ReturnPath.SegmentIndex = SegmentIndex;
    if (WM_IMAGESAMPLED)
        WM_IMAGESAMPLED(ReturnPath);
    ++PictureNo;
}
