#pragma once
// The play-rate display of a Flash movie: the position and the length in minutes and
// seconds, from the movie's frame rate (its file header) and frame numbers, and seeking
// by clicking the position bar. The window implements TRateView (the label and the bar)
// and forwards the bar's mouse presses; the timer lives here.

#include "playback/uMouseInput.h"

#include <QTimer>

#include <string>

class TFlashComponent;

class TRateView {
public:
    virtual ~TRateView() = default;
    // The label and the bar.
    virtual void SetVisible(bool Visible) = 0;
    virtual bool Visible() const = 0;
    // Whether the window's bottom panel holding them is shown.
    virtual bool HostVisible() const = 0;
    // The label's text, also the bar's hint.
    virtual void ShowText(const std::string& Text) = 0;
    virtual void SetBar(int Maximum, int Position) = 0;
};

class TRateControl {
public:
    TRateControl();
    TRateControl(const TRateControl&) = delete;
    TRateControl& operator=(const TRateControl&) = delete;

    static constexpr int TickInterval = 83; // ms
    static constexpr int DefaultFrameRate = 12;

    int FrameRate = DefaultFrameRate;
    int CurrentFrame = 0, CurrentSecond = 0;
    int TotalSeconds = 0, TotalFrames = 0;
    std::string FileName;
    bool WasPlaying = false;
    bool Loaded = false;
    int SeekFrame = 0;
    int BarMinimum = 0, BarMaximum = 10, BarPosition = 0;

    void Attach(TRateView* View, TFlashComponent* Flash);
    // Loads the movie's length and rate; leaves the display not loaded when the file is
    // missing or empty.
    void LoadMovie(const std::string& Path);
    void SetEnabled(bool Value);
    bool Enabled() const { return timer_.isActive(); }
    void SetVisible(bool Value);
    void ShowTime();
    void TimerTick();

    // The bar's mouse events; X in the bar's pixels, Width its width.
    void MouseDown(TMouseButton Button, int X, int Width);
    void MouseUp(TMouseButton Button, int X, int Width);

    // "mm:ss/mm:ss" of the label; minutes are not split into hours.
    static std::string TimeText(int CurrentSecond, int TotalSeconds);
    // The frame under X on a bar Width pixels wide showing Minimum to Maximum, rounded
    // to the nearest frame with ties to even.
    static int FrameAt(int X, int Width, int Minimum, int Maximum);

private:
    void SeekTo(int X, int Width);
    void SetBar(int Position);

    TRateView* view_ = nullptr;
    TFlashComponent* flash_ = nullptr;
    QTimer timer_;
    bool tickAttached_ = true;
    bool seeking_ = false;
};
