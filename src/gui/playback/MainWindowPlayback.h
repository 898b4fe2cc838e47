#pragma once
// The main window's media side: opening sources through the video file list, the
// playback controller with the video player and the Flash play rate, the sampling
// rectangle over the picture and the OAVI area grids. It plugs into the window as its
// media-open and playback services and works on the window's own play area, tool
// buttons and bottom strip; the rules stay in the engine classes it drives.

#include "core/MediaTranslateControlUnit.h"
#include "gui/MainWindowPorts.h"
#include "playback/MediaPlayerControlUnit.h"
#include "playback/MediaPlayerUnit.h"
#include "playback/RateControlUnit.h"
#include "playback/SamplingRectUnit.h"

#include <functional>
#include <memory>

class QLabel;
class TMainForm;
class TSamplingParameter;
class TLMSetVideoInfo;

namespace omm::audio {
class AudioMixer;
}

namespace omm::gui {

class AreaGridWidget;
class FileListDialog;
class SamplingRectWidget;
class SeekBar;
class VideoPictureWidget;

class TMainWindowPlayback : public TMediaOpenService,
                            public TPlaybackService,
                            public TPlaybackWindowPort,
                            public TVideoPlayerHost,
                            public TMediaPlayerView {
public:
    // Works on the window's widgets and the root's settings; the window must outlive
    // this object. Mixer null: the program's mixer.
    explicit TMainWindowPlayback(TMainForm& Form, omm::audio::AudioMixer* Mixer = nullptr);
    ~TMainWindowPlayback() override;

    // Installs this object as the window's media-open and playback services.
    void Install();
    // The player as the conversion controller drives it.
    TConvertPlaybackPort& ConversionPort() { return *conversionPort_; }

    TMediaPlayerControl& Control() { return *control_; }
    TRateControl& Rate() { return rate_; }
    TMediaPlayer* VideoPlayer() { return player_.get(); }
    VideoPictureWidget* Picture() const { return picture_; }
    SamplingRectWidget* RectWidget() const { return rect_; }
    AreaGridWidget* Grids() const { return grids_; }
    QLabel* TimeLabel() const { return time_; }
    SeekBar* VideoBar() const { return videoBar_; }
    SeekBar* FlashBar() const { return flashBar_; }

    // How the file list is shown; replaceable in tests. True when it was accepted.
    std::function<bool(FileListDialog&)> RunFileList;
    // The conversion controller's side, wired by whoever owns it (all optional).
    std::function<void(TMediaKind)> MediaOpened;
    std::function<bool()> ConversionRunning;
    std::function<void(bool)> MediaFinished;
    std::function<void()> PostMediaEnded;

    // TMediaOpenService
    void OpenMedia(QWidget* Owner) override;
    // TPlaybackService
    int MediaKind() const override { return int(control_->MediaKind); }
    int PlayState() const override { return int(control_->PlayState); }
    // The play button shows what the controller said after each command, also when
    // a command failed and the button's own toggle would say otherwise.
    void Play() override;
    void Pause() override;
    void Continue() override;
    void Stop() override;
    void ShowSamplingRect(bool Show) override;
    void RefreshSamplingRect() override;
    void SetSamplingRectColor(const QColor& Color) override;
    // TPlaybackWindowPort
    void EnableAction(TPlayAction Action, bool Enabled) override;
    void SetPlayButton(TPlayButtonKind Kind) override;
    void ShowText(const std::string& Text) override;
    std::string CurrentMediaType() const override;
    void FillMediaTypes(const std::vector<std::string>& Items, int Selected) override;
    void SwitchRectToolOff() override;
    void ShowFlashHost(bool Flash) override;
    void InitSamplingRect() override;
    void ShowSamplingArea(int Left, int Top, int Right, int Bottom) override;
    // TVideoPlayerHost
    TVideoPlayerBase* Player() override { return player_.get(); }
    TVideoPlayerBase* PrepareVideo(const std::string& FileName) override;
    void ReleaseObjects() override;
    // TMediaPlayerView
    void SetPictureBounds(const TPictureBounds& Bounds) override;
    void PictureChanged() override;
    void ShowTimeText(const std::string& Text) override;
    void SetTimePanelWidth(int Width) override;
    void SetBar(int Maximum, int Position) override;
    void SetTrackBarVisible(bool Visible) override;

private:
    TSamplingParameter& sampling() const;
    TLMSetVideoInfo* profile() const;
    class RateView;
    class ConversionPlayer;
    TPictureBounds PreviewArea() const;

    TMainForm& form_;
    omm::audio::AudioMixer& mixer_;
    std::unique_ptr<TMediaPlayer> player_;
    TRateControl rate_;
    std::unique_ptr<TRateView> rateView_;
    std::unique_ptr<TSamplingRect> samplingRect_;
    std::unique_ptr<TMediaPlayerControl> control_;
    std::unique_ptr<TConvertPlaybackPort> conversionPort_;
    std::function<void()> previousApplied_;
    VideoPictureWidget* picture_;
    SamplingRectWidget* rect_;
    AreaGridWidget* grids_;
    QLabel* time_;
    SeekBar* videoBar_;
    SeekBar* flashBar_;
    TPlayButtonKind buttonKind_ = TPlayButtonKind::Play;
    bool timeWasVisible_ = false; // the position display before a long step hid it
    bool barWasVisible_ = false;
};

} // namespace omm::gui
