/*
 * Captures part of the playing picture at the tick thread's rate. Prepare fixes the source, the
 * clipped rectangle and the folder; Start clears the frame list and starts the ticks. Each tick
 * grabs the rectangle, saves it as a time-named bitmap and lists it with its active time. Pause
 * and Stop store the active time as the list's duration. Stop returns to Idle and clears the
 * prepared state, so every start needs a new Prepare. A failing tick stops the capture and reports
 * once through OnFailed.
 */
#include "acquire/VideoCaptureUnit.h"
#include "base/Translate.h"

#include "codec/uBitmap.h"
#include "container/MediaResManagerUnit.h"

#include <QDateTime>
#include <algorithm>
#include <chrono>
#include <climits>

TVideoCapture::TVideoCapture(TMediaResManager& Frames, TCPUTimer::ClockFn Clock)
    : TVideoCaptureBase(std::move(Clock)), Frames_(Frames) {}

TVideoCapture::~TVideoCapture() {
    // Ticks are stopped here, while the members a tick uses still exist.
    TickThread().StopTicking();
}

TCaptureRect TVideoCapture::ComputeCaptureRect(const TAreaRect& Area, const TCaptureRect& Bounds,
                                               int Inset) {
    // Width and height become right and bottom edges before the inset: Area 10,20 of 100x50 with
    // Inset 2 gives 12,22 to 108,68, then clipped to Bounds. The result may be empty, which
    // Prepare refuses.
    TCaptureRect R{Area.Left, Area.Top, Area.Left + Area.Width, Area.Top + Area.Height};
    R.Left += Inset;
    R.Top += Inset;
    R.Right -= Inset;
    R.Bottom -= Inset;
    R.Left = std::max(R.Left, Bounds.Left);
    R.Top = std::max(R.Top, Bounds.Top);
    R.Right = std::min(R.Right, Bounds.Right);
    R.Bottom = std::min(R.Bottom, Bounds.Bottom);
    return R;
}

bool TVideoCapture::Prepare(TCapturePictureSource* Source, const TAreaRect& Area, int Inset,
                            const std::filesystem::path& ImageFolder) {
    Prepared_ = false;
    LastError.clear();
    if (!Source) {
        LastError = "no Flash movie or video is open to capture";
        return false;
    }
    CaptureRect_ = ComputeCaptureRect(Area, Source->Bounds(), Inset);
    if (CaptureRect_.Width() <= 0 || CaptureRect_.Height() <= 0) {
        LastError = "the sampling area (" + std::to_string(Area.Width) + "x" +
                    std::to_string(Area.Height) + " at " + std::to_string(Area.Left) + "," +
                    std::to_string(Area.Top) + ") lies outside the picture";
        return false;
    }
    Source_ = Source;
    ImageFolder_ = ImageFolder;
    Prepared_ = true;
    return true;
}

bool TVideoCapture::Start() {
    // Only a prepared, idle capture starts.
    if (!Prepared_ || State != TCaptureState::Idle)
        return false;
    Frames_.Clear();
    LastError.clear();
    TVideoCaptureBase::Start();
    TickThread().StartTicking();
    return true;
}

bool TVideoCapture::Pause() {
    if (State != TCaptureState::Capturing && State != TCaptureState::CapturingAgain)
        return false;
    TickThread().PauseTicking();
    TVideoCaptureBase::Pause();
    // The active time is clamped to INT_MAX because the list keeps int milliseconds.
    Frames_.Duration = int(std::min<int64_t>(ElapsedMs(), INT_MAX));
    return true;
}

bool TVideoCapture::Continue() {
    // Only a paused capture continues: continuing a running one would restart its lap.
    if (State != TCaptureState::Paused)
        return false;
    TVideoCaptureBase::Continue();
    TickThread().ResumeTicking();
    return true;
}

bool TVideoCapture::Stop() {
    if (State == TCaptureState::Idle)
        return false;
    TickThread().StopTicking();
    TVideoCaptureBase::Stop();
    Frames_.Duration = int(std::min<int64_t>(ElapsedMs(), INT_MAX));
    // Idle follows the base class's Stopped, so a capture that is prepared again can start.
    State = TCaptureState::Idle;
    Prepared_ = false;
    return true;
}

std::filesystem::path TVideoCapture::NextPictureName() {
    int64_t Stamp = WallClockMs ? WallClockMs() : QDateTime::currentMSecsSinceEpoch();
    // Two pictures stamped in the same millisecond 1000 get the names of 1000 and 1001.
    if (Stamp <= LastStampMs_)
        Stamp = LastStampMs_ + 1;
    LastStampMs_ = Stamp;
    const QString Name = QDateTime::fromMSecsSinceEpoch(Stamp).toString("yyyyMMddHHmmsszzz");
    return ImageFolder_ / (Name.toStdString() + ".bmp");
}

void TVideoCapture::CaptureFrame(int64_t) {
    // The picture is stamped with the time it was taken, which a late tick makes later
    // than its due time.
    const int64_t TakenMs = ElapsedMs();
    const auto Path = NextPictureName();
    try {
        TBitmap Picture;
        if (!Source_->Grab(CaptureRect_, Picture) || Picture.Empty())
            throw std::runtime_error(
                Tr(QCoreApplication::translate("Convert", "the picture could not be taken")));
        Picture.SaveToFile(Path);
        Frames_.AddFile(Path.string(), int(std::min<int64_t>(TakenMs, INT_MAX)));
    } catch (const std::exception& E) {
        LastError = Path.string() + ": " + E.what();
        // Stopping from inside a tick halts the ticks, so the failure is reported only once.
        Stop();
        if (OnFailed)
            OnFailed(LastError);
    }
}
