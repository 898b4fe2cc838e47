#pragma once
// The video player of the play area: an abstract player the playback controller drives,
// and the FFmpeg player behind it with its position display. The picture itself is the
// player's VideoPicture; the window paints it and places it where this class says, and
// shows the time text and the position bar it is given (TMediaPlayerView).

#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace omm::audio {
class AudioMixer;
}
namespace omm::media {
class VideoPlayer;
class VideoPicture;
} // namespace omm::media

// "当前时间/总时间: " then the position and the duration. Both are "hh:mm:ss" when the
// duration reaches an hour, else "mm:ss" (minutes within the hour); the duration alone
// decides.
std::string MediaTimeText(int Seconds, int DurationSeconds);
// Width of the time label's panel: 6 pixels per byte of the text as the device's
// code page counts it (a Chinese character takes two).
int MediaTimeTextWidth(const std::string& Text);

struct TPictureBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TPictureBounds&) const = default;
};
// Size and place of the picture in a preview area PW x PH for a video W x H: a video
// larger than the area in either direction gets the area's size, a smaller one keeps its
// own; it is centred, odd differences rounded towards zero (a larger picture would get a
// negative offset).
TPictureBounds FitPictureBounds(int PreviewWidth, int PreviewHeight, int VideoWidth,
                                int VideoHeight);

// What the window shows for the player.
class TMediaPlayerView {
public:
    virtual ~TMediaPlayerView() = default;
    // Places the picture control (and shows it).
    virtual void SetPictureBounds(const TPictureBounds& Bounds) = 0;
    // The picture changed (a new frame or a clear): repaint it.
    virtual void PictureChanged() = 0;
    virtual void ShowTimeText(const std::string& Text) = 0;
    virtual void SetTimePanelWidth(int Width) = 0;
    virtual void SetBar(int Maximum, int Position) = 0;
    virtual void SetTrackBarVisible(bool Visible) = 0;
};

// The player as the playback controller sees it. The base only keeps State.
class TVideoPlayerBase {
public:
    virtual ~TVideoPlayerBase() = default;

    int State = -1; // 1 playing, 2 paused, 3 stopped
    std::string FileName;

    virtual void Attach() {}
    virtual bool Play();
    virtual bool Pause();
    virtual bool Resume();
    virtual bool Stop();
    // Shows the first frame, stopped.
    virtual bool Rewind() { return false; }
    virtual void FitPicture() {}
    virtual void ClearPicture() {}
    virtual void SetShowTrackBar(bool) {}
};

// The FFmpeg player with its time label and position bar.
class TMediaPlayer : public TVideoPlayerBase {
public:
    // Everything the player asks its surroundings; each may be left empty.
    struct TWiring {
        // The model's preview area and the source's size from its header (SizePicture).
        std::function<TPictureBounds()> PreviewArea; // Width, Height used
        std::function<TPictureBounds()> SourceSize;  // Width, Height used
        std::function<int()> DurationSeconds;        // the source header's duration
        // The end of a played file: whether a conversion is running right now, the
        // conversion's and the playback controller's end handlers, and the end message
        // that makes the window continue the batch.
        std::function<bool()> ConversionRunning;
        std::function<void(bool)> MediaFinished;
        std::function<void(bool)> PlaybackEnded;
        std::function<void()> PostMediaEnded;
        // Why a file could not be opened.
        std::function<void(const std::string&)> ShowError;
    };

    TMediaPlayer(omm::audio::AudioMixer& Mixer, TMediaPlayerView* View, TWiring Wiring);
    ~TMediaPlayer() override;

    void Attach() override;
    // Opens FileName on first use (showing its first frame) and plays it. False when
    // FileName is blank or cannot be played.
    bool Play() override;
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    bool Rewind() override; // OpenAtStart
    void FitPicture() override;
    void ClearPicture() override;
    void SetShowTrackBar(bool Value) override;

    // The position display.
    void ShowTime(int Seconds);
    void ResetTrackBar();
    void SetPositionSeconds(int Seconds);
    // The user released the position bar at Position (0 to the bar's maximum).
    void SeekToBar(int Position);
    int BarMaximum() const { return barMaximum_; }
    int BarPosition() const { return barPosition_; }
    bool ShowTrackBar() const { return showTrackBar_; }

    omm::media::VideoPlayer& Player() { return *player_; }
    omm::media::VideoPicture& Picture();
    // The display looks at the player's position this often (ms), so the time it shows
    // follows the picture within a tick; it is redrawn only when the second changes.
    static constexpr int TrackInterval = 100;

private:
    bool EnsureOpen();
    void OnEnded();
    void OnTrackTick();
    int Duration() const;

    TMediaPlayerView* view_;
    int shownSecond_ = -1; // the second the bar and the time show now
    TWiring wiring_;
    std::unique_ptr<omm::media::VideoPlayer> player_;
    QTimer trackTimer_;
    int barMaximum_ = 100;
    int barPosition_ = 0;
    bool showTrackBar_ = false;
    bool inEndSequence_ = false;
};
