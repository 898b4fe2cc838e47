/*
 * Drives the position label and the bar for a Flash movie. A QTimer polls the player's frame
 * number and updates the view. Attach must come before LoadMovie, because loading reads the total
 * frame count from the attached player. A mouse press on the bar stops playback and suspends the
 * tick until the release, which then seeks once more and resumes playback if the movie was
 * playing.
 */
#include "playback/RateControlUnit.h"
#include "base/Translate.h"

#include "oflash/FlashComponentUnit.h"
#include "oflash/ReadFrameRateUnit.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

TRateControl::TRateControl() {
    timer_.setInterval(TickInterval);
    // Ticks keep arriving while a seek is in progress, but they are ignored so that the player's
    // frame does not overwrite the bar the user is dragging.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (tickAttached_)
            TimerTick();
    });
}

void TRateControl::Attach(TRateView* View, TFlashComponent* Flash) {
    view_ = View;
    flash_ = Flash;
    // A newly attached view starts hidden. TimerTick shows it only once a movie is loaded.
    SetVisible(false);
}

void TRateControl::LoadMovie(const std::string& Path) {
    Loaded = false;
    std::error_code ec;
    // When file_size fails it does not return 0, so the error code is checked as well. A failure
    // leaves Loaded false and keeps the previous FileName and FrameRate.
    if (!std::filesystem::is_regular_file(Path, ec) || std::filesystem::file_size(Path, ec) == 0 ||
        ec)
        return;
    FrameRate = ReadFrameRate(Path);
    if (FrameRate <= 0)
        FrameRate = DefaultFrameRate;
    FileName = Path;
    // The player already holding this movie keeps playing it; loading it again would
    // restart it.
    if (flash_ && flash_->GetMovie() != Path)
        flash_->SetMovie(Path);
    // Without a player the frame count is 0. The bar then has a maximum of 0 and TotalSeconds also
    // comes out 0.
    TotalFrames = flash_ && flash_->Flash ? flash_->Flash->TotalFrames() : 0;
    BarMaximum = TotalFrames;
    if (view_)
        view_->SetBar(BarMaximum, BarPosition);
    Loaded = true;
    // This is a ceiling division: 25 frames at 12 frames per second gives 3 seconds, and 24 frames
    // gives 2.
    TotalSeconds = (TotalFrames + FrameRate - 1) / FrameRate;
}

void TRateControl::SetEnabled(bool Value) {
    if (Value)
        timer_.start();
    else
        timer_.stop();
}

void TRateControl::SetVisible(bool Value) {
    if (view_ && view_->Visible() != Value)
        view_->SetVisible(Value);
}

std::string TRateControl::TimeText(int CurrentSecond, int TotalSeconds) {
    char text[64];
    // "%.2d" pads to at least two digits, so 125 seconds prints as "02:05". Minutes from 100
    // upward print wider.
    std::snprintf(text, sizeof text, "%.2d:%.2d/%.2d:%.2d", CurrentSecond / 60, CurrentSecond % 60,
                  TotalSeconds / 60, TotalSeconds % 60);
    return text;
}

void TRateControl::ShowTime() {
    CurrentFrame = flash_ && flash_->Flash ? flash_->Flash->FrameNum() : 0;
    CurrentSecond = CurrentFrame / FrameRate;
    // At the last frame, integer division would fall short of the rounded-up total. The bar and
    // the seconds are therefore forced to their ends instead.
    if (flash_ && flash_->AtLastFrame()) {
        SetBar(TotalFrames);
        CurrentSecond = TotalSeconds;
    }
    if (view_)
        view_->ShowText(Tr(QCoreApplication::translate("Media", "当前时间/总时间: %1    ")
                               .arg(Q(TimeText(CurrentSecond, TotalSeconds)))));
}

void TRateControl::SetBar(int Position) {
    BarPosition = Position;
    if (view_)
        view_->SetBar(BarMaximum, BarPosition);
}

void TRateControl::TimerTick() {
    if (!Loaded) {
        SetVisible(false);
        return;
    }
    if (view_ && !view_->HostVisible())
        SetVisible(true);
    if (!flash_ || !flash_->Flash)
        return;
    const int frame = flash_->Flash->FrameNum();
    // ShowTime put the bar at TotalFrames, one past the last frame number. Without this check the
    // end would be redrawn on every tick.
    if (frame == TotalFrames - 1 && BarPosition == BarMaximum)
        return; // the end has been shown
    if (frame == BarPosition)
        return;
    if (!flash_->GetMovie().empty() && flash_->Flash->TotalFrames() > 0) {
        SetBar(frame);
        ShowTime();
    }
}

// Example: X 50 on a 200-pixel bar from 0 to 100 gives frame 25. X 1 on 8 pixels from 0 to 4 gives
// 0.5, which rounds to 0.
int TRateControl::FrameAt(int X, int Width, int Minimum, int Maximum) {
    if (Width <= 0)
        return Minimum;
    // nearbyint rounds ties to even in the default rounding mode.
    return int(std::nearbyint(double(X) / double(Width) * double(Maximum - Minimum))) + Minimum;
}

void TRateControl::SeekTo(int X, int Width) {
    SeekFrame = FrameAt(X, Width, BarMinimum, BarMaximum);
    SetBar(SeekFrame);
    if (flash_ && flash_->Flash)
        flash_->Flash->SetFrameNum(SeekFrame);
}

void TRateControl::MouseDown(TMouseButton Button, int X, int Width) {
    if (Button != TMouseButton::Left || !Loaded)
        return;
    seeking_ = true;
    // The playing state is remembered before StopPlay, so that MouseUp can tell whether to resume.
    WasPlaying = flash_ && flash_->IsPlaying();
    if (flash_ && flash_->Flash)
        flash_->Flash->StopPlay();
    tickAttached_ = false;
    SeekTo(X, Width);
}

void TRateControl::MouseUp(TMouseButton Button, int X, int Width) {
    // A release without a matching left press is ignored, so a stray release cannot restart
    // playback.
    if (Button != TMouseButton::Left || !seeking_)
        return;
    seeking_ = false;
    if (Loaded) {
        SeekTo(X, Width);
        ShowTime();
        if (WasPlaying && flash_)
            flash_->Play();
    }
    // The tick is reattached even if the movie was unloaded during the drag.
    tickAttached_ = true;
}
