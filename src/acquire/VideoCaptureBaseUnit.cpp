#include "acquire/VideoCaptureBaseUnit.h"

TVideoCaptureBase::TVideoCaptureBase(TCPUTimer::ClockFn Clock)
    : TickThread_(std::make_unique<TCPUTimeThread>(std::move(Clock))) {
    TickThread_->SetInterval(1000 / CaptureRate);
    TickThread_->OnTick = [this](int64_t DueMs) {
        if (State == TCaptureState::Capturing || State == TCaptureState::CapturingAgain)
            CaptureFrame(DueMs);
    };
}

// Ticks run on the thread that destroys the capture, so none can run in the middle of
// it; one still queued finds the tick thread gone and does nothing.
TVideoCaptureBase::~TVideoCaptureBase() = default;

int TVideoCaptureBase::ChooseRate(const std::string& ModelName, int CompressGrade) {
    return ModelName == "LM52" && CompressGrade == 80 ? 9 : 10;
}

void TVideoCaptureBase::SetupRate(const std::string& ModelName, int CompressGrade) {
    CaptureRate = ChooseRate(ModelName, CompressGrade);
    TickThread_->SetInterval(1000 / CaptureRate);
}

bool TVideoCaptureBase::Start() {
    State = TCaptureState::Capturing;
    return true;
}

bool TVideoCaptureBase::Pause() {
    State = TCaptureState::Paused;
    return true;
}

bool TVideoCaptureBase::Continue() {
    State = TCaptureState::CapturingAgain;
    return true;
}

bool TVideoCaptureBase::Stop() {
    State = TCaptureState::Stopped;
    return true;
}

int64_t TVideoCaptureBase::ElapsedMs() const {
    return TickThread_->ElapsedMs();
}
