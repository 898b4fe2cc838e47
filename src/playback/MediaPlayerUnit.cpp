/*
 * Provides the time text, label width and picture fitting used by the play area, the minimal
 * player interface TVideoPlayerBase, and TMediaPlayer, which drives an omm::media::VideoPlayer.
 * TMediaPlayer opens its file lazily through EnsureOpen and polls the player's position every
 * TrackInterval ms with a timer. It redraws the bar and the time text through TMediaPlayerView
 * only when the second or the duration changes. The player's ended signal runs OnEnded, which
 * reports the end to the wired handlers and rewinds. The bar position and its maximum are kept in
 * barPosition_ and barMaximum_.
 */
#include "playback/MediaPlayerUnit.h"
#include "base/Translate.h"

#include <algorithm>
#include <cmath>

#include "platform/media/VideoPlayer.h"

#include <QColor>

#include <algorithm>
#include <cstdio>

// The duration alone picks the format, so both fields have the same shape; Seconds 75 with a
// duration of 3700 gives "00:01:15" and "01:01:40", while a duration of 600 gives "01:15" and
// "10:00".
std::string MediaTimeText(int Seconds, int DurationSeconds) {
    auto part = [&](int s, bool hours) {
        char text[32];
        if (hours)
            std::snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d", s / 3600, s % 3600 / 60, s % 60);
        else
            std::snprintf(text, sizeof text, "%2.2d:%2.2d", s % 3600 / 60, s % 60);
        return std::string(text);
    };
    const bool hours = DurationSeconds / 3600 != 0;
    return Tr(QCoreApplication::translate("Media", "当前时间/总时间: %1/%2")
                  .arg(Q(part(Seconds, hours)))
                  .arg(Q(part(DurationSeconds, hours))));
}

// UTF-8 lead bytes count as two and continuation bytes are skipped, so "ab" gives 12 pixels and a
// three-byte character gives 12 too.
int MediaTimeTextWidth(const std::string& Text) {
    int bytes = 0;
    for (unsigned char c : Text) {
        if (c < 0x80)
            bytes += 1;
        else if ((c & 0xC0) != 0x80)
            bytes += 2; // each character beyond ASCII is two bytes in GBK
    }
    return 6 * bytes;
}

// A 1280 x 720 video in a 640 x 480 area scales by min(0.5, 0.667) = 0.5 to 640 x 360, placed at
// Left 0 and Top 60.
TPictureBounds FitPictureBounds(int PreviewWidth, int PreviewHeight, int VideoWidth,
                                int VideoHeight) {
    TPictureBounds b;
    if ((PreviewWidth < VideoWidth || PreviewHeight < VideoHeight) && VideoWidth > 0 &&
        VideoHeight > 0) {
        // Larger than the play area: shown whole, scaled down with its shape kept.
        const double Scale =
            std::min(double(PreviewWidth) / VideoWidth, double(PreviewHeight) / VideoHeight);
        b.Width = std::max(1, int(std::lround(VideoWidth * Scale)));
        b.Height = std::max(1, int(std::lround(VideoHeight * Scale)));
    } else {
        b.Width = VideoWidth;
        b.Height = VideoHeight;
    }
    b.Left = (PreviewWidth - b.Width) / 2;
    b.Top = (PreviewHeight - b.Height) / 2;
    return b;
}

// ---- TVideoPlayerBase ---------------------------------------------------------------------

bool TVideoPlayerBase::Play() {
    // The base player only records the state and reports failure; TMediaPlayer calls these first
    // and then does the real work.
    State = 1;
    return false;
}
bool TVideoPlayerBase::Pause() {
    State = 2;
    return false;
}
bool TVideoPlayerBase::Resume() {
    State = 1;
    return false;
}
bool TVideoPlayerBase::Stop() {
    State = 3;
    return false;
}

// ---- TMediaPlayer -------------------------------------------------------------------------

TMediaPlayer::TMediaPlayer(omm::audio::AudioMixer& Mixer, TMediaPlayerView* View, TWiring Wiring)
    : view_(View), wiring_(std::move(Wiring)),
      player_(std::make_unique<omm::media::VideoPlayer>(Mixer)) {
    trackTimer_.setInterval(TrackInterval);
    // The player object is the context of each connection, so the handlers are disconnected when
    // the player is destroyed.
    QObject::connect(&trackTimer_, &QTimer::timeout, player_.get(), [this] { OnTrackTick(); });
    QObject::connect(player_.get(), &omm::media::VideoPlayer::ended, player_.get(),
                     [this] { OnEnded(); });
    QObject::connect(player_.get(), &omm::media::VideoPlayer::frameShown, player_.get(), [this] {
        if (view_)
            view_->PictureChanged();
    });
}

TMediaPlayer::~TMediaPlayer() {
    trackTimer_.stop();
}

omm::media::VideoPicture& TMediaPlayer::Picture() {
    return player_->Picture();
}

void TMediaPlayer::Attach() {
    ResetTrackBar();
}

// The header's duration wins; only when it is missing or not positive is the player's own duration
// used, for example 90500 ms giving 90.
int TMediaPlayer::Duration() const {
    int d = wiring_.DurationSeconds ? wiring_.DurationSeconds() : 0;
    if (d <= 0 && player_->IsOpen())
        d = int(player_->DurationMs() / 1000);
    return std::max(0, d);
}

bool TMediaPlayer::EnsureOpen() {
    // A player already open on this file is kept as it is, so the bar is reset only on a real
    // open.
    if (player_->IsOpen() && player_->FileName() == FileName)
        return true;
    if (player_->Open(FileName)) {
        ResetTrackBar();
        return true;
    }
    if (wiring_.ShowError)
        wiring_.ShowError(player_->LastError());
    if (view_)
        view_->PictureChanged();
    return false;
}

bool TMediaPlayer::Play() {
    TVideoPlayerBase::Play();
    // A blank name (empty, or only spaces and tabs) fails, though State has already become 1.
    if (FileName.find_first_not_of(" \t") == std::string::npos)
        return false;
    // A player that has not opened its file yet only opens it: the opening sequence
    // rewinds right after, and a preview must not start sounding meanwhile.
    const bool wasOpen = player_->IsOpen() && player_->FileName() == FileName;
    if (!EnsureOpen())
        return false;
    if (!wasOpen)
        return true;
    if (!player_->Play())
        return false;
    trackTimer_.start();
    return true;
}

bool TMediaPlayer::Pause() {
    TVideoPlayerBase::Pause();
    // The timer stops even if the player's pause fails.
    trackTimer_.stop();
    return player_->Pause();
}

bool TMediaPlayer::Resume() {
    TVideoPlayerBase::Resume();
    if (!player_->Resume())
        return false;
    trackTimer_.start();
    return true;
}

bool TMediaPlayer::Stop() {
    TVideoPlayerBase::Stop();
    trackTimer_.stop();
    // With no file open this fails, and the playback controller then keeps its previous state.
    if (!player_->IsOpen())
        return false;
    player_->Stop();
    barPosition_ = 0;
    if (view_)
        view_->SetBar(barMaximum_, barPosition_);
    ShowTime(0);
    return true;
}

bool TMediaPlayer::Rewind() {
    trackTimer_.stop();
    if (FileName.find_first_not_of(" \t") == std::string::npos || !EnsureOpen())
        return false;
    // State is left unchanged; the player shows the first frame and the bar returns to zero.
    player_->Rewind();
    ResetTrackBar();
    return true;
}

void TMediaPlayer::FitPicture() {
    if (!view_)
        return;
    TPictureBounds area = wiring_.PreviewArea ? wiring_.PreviewArea() : TPictureBounds{};
    TPictureBounds source = wiring_.SourceSize ? wiring_.SourceSize() : TPictureBounds{};
    // Each size falls back in turn: the source falls back to the decoded frame size, and the area
    // falls back to the source, which leaves the picture unscaled at 0, 0.
    if (source.Width <= 0 || source.Height <= 0) {
        QSize size = player_->FrameSize();
        source.Width = size.width();
        source.Height = size.height();
    }
    if (area.Width <= 0 || area.Height <= 0) {
        area.Width = source.Width;
        area.Height = source.Height;
    }
    view_->SetPictureBounds(FitPictureBounds(area.Width, area.Height, source.Width, source.Height));
}

void TMediaPlayer::ClearPicture() {
    trackTimer_.stop();
    // Closing the player makes the next EnsureOpen open the file again, even when the name has not
    // changed.
    player_->Close();
    player_->Picture().Clear(QColor(Qt::transparent));
    if (view_)
        view_->PictureChanged();
}

void TMediaPlayer::SetShowTrackBar(bool Value) {
    showTrackBar_ = Value;
    if (view_)
        view_->SetTrackBarVisible(Value);
}

void TMediaPlayer::ShowTime(int Seconds) {
    shownSecond_ = Seconds;
    if (view_)
        view_->ShowTimeText(MediaTimeText(Seconds, Duration()));
}

void TMediaPlayer::ResetTrackBar() {
    ShowTime(0);
    barMaximum_ = Duration();
    barPosition_ = 0;
    if (view_) {
        view_->SetBar(barMaximum_, barPosition_);
        // The width is measured on the zero-time text, which is as long as any other time with the
        // same duration format, so the panel never needs resizing while playing.
        view_->SetTimePanelWidth(MediaTimeTextWidth(MediaTimeText(0, Duration())));
    }
}

void TMediaPlayer::SetPositionSeconds(int Seconds) {
    const int d = Duration();
    if (d <= 0)
        return; // a file shorter than a second: the bar has no scale
    // Seconds are mapped onto the bar's scale; with a maximum of 100, a duration of 200 and
    // Seconds 50, the position is 25. The 64-bit product avoids overflow.
    int p = int(int64_t(Seconds) * barMaximum_ / d);
    if (p != barPosition_) {
        barPosition_ = p;
        if (view_)
            view_->SetBar(barMaximum_, barPosition_);
        ShowTime(Seconds);
    }
}

void TMediaPlayer::SeekToBar(int Position) {
    if (!player_->IsOpen() || barMaximum_ <= 0)
        return;
    Position = std::clamp(Position, 0, barMaximum_);
    // Position 25 on a bar of 100 with a duration of 200 seeks to 50000 ms, and the shown time is
    // then read back from the player.
    player_->Seek(int64_t(Position) * Duration() * 1000 / barMaximum_);
    barPosition_ = Position;
    ShowTime(int(player_->PositionMs() / 1000));
}

void TMediaPlayer::OnTrackTick() {
    if (!player_->IsOpen())
        return;
    const int seconds = int(player_->PositionMs() / 1000);
    // Nothing is redrawn while the second and the duration are unchanged.
    if (seconds == shownSecond_ && barMaximum_ == Duration())
        return;
    shownSecond_ = seconds;
    barMaximum_ = Duration();
    // From the first tick on, the bar counts seconds, capped at the duration.
    barPosition_ = std::min(seconds, barMaximum_);
    if (view_)
        view_->SetBar(barMaximum_, barPosition_);
    ShowTime(seconds);
}

// A file played to its end. Only a conversion that was running when the file ended is
// told of it and continues its batch: a preview watched to its end must not start
// converting the next file or run the power-off program.
void TMediaPlayer::OnEnded() {
    // The guard stops an end reported while the handlers below are still running from being
    // handled a second time.
    if (inEndSequence_)
        return;
    inEndSequence_ = true;
    trackTimer_.stop();
    State = 3;
    // Whether a conversion is running is read once, before any handler runs, so later changes by
    // the handlers do not affect it.
    const bool converting = wiring_.ConversionRunning && wiring_.ConversionRunning();
    try {
        if (converting && wiring_.MediaFinished)
            wiring_.MediaFinished(true);
        if (wiring_.PlaybackEnded)
            wiring_.PlaybackEnded(true);
        Rewind();
        // After rewinding, the bar moves to the one-second mark.
        SetPositionSeconds(1);
    } catch (const std::exception& e) {
        // An exception from a handler or the rewind is reported, and then the batch is not
        // continued.
        inEndSequence_ = false;
        if (wiring_.ShowError)
            wiring_.ShowError(FileName + ": " + e.what());
        return;
    }
    inEndSequence_ = false;
    if (converting && wiring_.PostMediaEnded)
        wiring_.PostMediaEnded();
}
