#pragma once
// Live capture of the playing picture: at every tick the part of the picture inside the
// capture rectangle is saved as a bitmap in the image folder and listed in the frame
// list with its active time; the frame list's duration is the active time at pause and
// stop.

#include "acquire/VideoCaptureBaseUnit.h"
#include "settings/SamplingParameterUnit.h"

#include <cstdint>
#include <filesystem>
#include <string>

class TBitmap;
class TMediaResManager;

// Left, Top, Right, Bottom in the coordinates of the play area.
struct TCaptureRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TCaptureRect&) const = default;
};

// What is captured: the Flash movie or the video picture of the player.
class TCapturePictureSource {
public:
    virtual ~TCapturePictureSource() = default;
    // The picture's bounds in play-area coordinates.
    virtual TCaptureRect Bounds() const = 0;
    // Draws the picture's part inside Rect into Out (Rect's size, 24 bits per pixel).
    // False when there is no picture to take.
    virtual bool Grab(const TCaptureRect& Rect, TBitmap& Out) = 0;
};

class TVideoCapture : public TVideoCaptureBase {
public:
    TVideoCapture(
        TMediaResManager& Frames,
        TCPUTimer::ClockFn Clock = [] { return std::chrono::steady_clock::now(); });
    ~TVideoCapture() override;

    // The sampling area clipped to Bounds, first shrunk on every side by Inset (the pen
    // width of the sampling frame when it is shown over a Flash movie).
    static TCaptureRect ComputeCaptureRect(const TAreaRect& Area, const TCaptureRect& Bounds,
                                           int Inset = 0);

    // Prepares a capture of Area of Source into ImageFolder. False with LastError when
    // there is no source or the rectangle is empty (a capture that could only fail at
    // every tick is refused here).
    bool Prepare(TCapturePictureSource* Source, const TAreaRect& Area, int Inset,
                 const std::filesystem::path& ImageFolder);

    bool Start() override;
    bool Pause() override;
    bool Continue() override;
    bool Stop() override;

    const TCaptureRect& CaptureRect() const { return CaptureRect_; }
    // The first failure of a tick (a picture that could not be taken or saved); capture
    // stops at it.
    std::string LastError;
    // Told once when a tick fails; the capture has stopped then.
    std::function<void(const std::string&)> OnFailed;
    // Milliseconds since the epoch for the picture names (replaceable in tests).
    std::function<int64_t()> WallClockMs;

protected:
    void CaptureFrame(int64_t DueMs) override;

private:
    // "yyyymmddhhmmsszzz.bmp" of the local time, never the same as or earlier than the
    // previous name: a clock stepped back must not overwrite an earlier picture.
    std::filesystem::path NextPictureName();

    TMediaResManager& Frames_;
    TCapturePictureSource* Source_ = nullptr;
    TCaptureRect CaptureRect_;
    std::filesystem::path ImageFolder_;
    int64_t LastStampMs_ = 0;
    bool Prepared_ = false;
};
