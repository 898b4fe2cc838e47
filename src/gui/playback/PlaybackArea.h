#pragma once
// The play area of the main window with everything that plays in it: the Flash player,
// the video picture, the position displays of both, the play and stop buttons, the
// sampling rectangle with its handles and the OAVI area grids. It implements the ports
// of the playback controller, the video player and the play-rate display, so their
// rules stay in the engine and this class only applies what they say.

#include "playback/MediaPlayerControlUnit.h"
#include "playback/MediaPlayerUnit.h"
#include "playback/RateControlUnit.h"
#include "playback/SamplingRectUnit.h"

#include <QSlider>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QToolButton;
class TFlashComponent;
class TLMSetScreenSize;
class TSwfPlayerControl;

namespace omm::audio {
class AudioMixer;
}
namespace omm::swf {
class SwfWidget;
}

namespace omm::gui {

class AreaGridWidget;
class SamplingRectWidget;
class VideoPictureWidget;

// A position bar that reports where the mouse was pressed and released.
class SeekBar : public QSlider {
    Q_OBJECT
public:
    explicit SeekBar(QWidget* parent = nullptr);
    std::function<void(TMouseButton, int x, int width)> Pressed, Released;
    // The value under x, rounded to the nearest.
    int ValueAt(int x) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class PlaybackArea : public QWidget,
                     public TPlaybackWindowPort,
                     public TVideoPlayerHost,
                     public TMediaPlayerView {
    Q_OBJECT
public:
    struct TSetup {
        TSamplingParameter* Sampling = nullptr; // required
        std::function<TLMSetVideoInfo*()> Profile;
        std::function<TLMSetScreenSize*()> Screen;
        omm::audio::AudioMixer* Mixer = nullptr; // null: the program's mixer
        // The conversion controller's side (all optional).
        std::function<void(TMediaKind)> MediaOpened;
        std::function<bool()> ConversionRunning;
        std::function<void(bool)> MediaFinished;
        std::function<void()> PostMediaEnded;
        std::function<void(const std::string&)> SetMediaFileName;
    };

    explicit PlaybackArea(TSetup setup, QWidget* parent = nullptr);
    ~PlaybackArea() override;

    TMediaPlayerControl& Control() { return *control_; }
    TRateControl& Rate() { return rate_; }
    TSamplingRect& SamplingRect() { return *samplingRect_; }
    TFlashComponent& Flash() { return *flash_; }
    TMediaPlayer* VideoPlayer() { return player_.get(); }

    omm::swf::SwfWidget* FlashWidget() const { return swf_; }
    QWidget* VideoPanel() const { return videoPanel_; }
    VideoPictureWidget* Picture() const { return picture_; }
    SamplingRectWidget* RectWidget() const { return rect_; }
    AreaGridWidget* Grids() const { return grids_; }
    QWidget* RectPanel() const { return rectPanel_; }
    QLabel* VideoTimeLabel() const { return videoTime_; }
    QLabel* FlashTimeLabel() const { return flashTime_; }
    SeekBar* VideoBar() const { return videoBar_; }
    SeekBar* FlashBar() const { return flashBar_; }
    QLabel* StatusLabel() const { return status_; }
    QComboBox* MediaTypeCombo() const { return cmbMediaType_; }
    QToolButton* PlayButton() const { return tlbtnPlay_; }
    QToolButton* RectButton() const { return tlbtnRect_; }

    QAction* acPlay;
    QAction* acPause;
    QAction* acContinue;
    QAction* acStop;
    QAction* acRect;
    QAction* acRectColor;

    // The rectangle tool on or off (as pressing its button does).
    void SetRectTool(bool on);

    // TPlaybackWindowPort
    void EnableAction(TPlayAction action, bool enabled) override;
    void SetPlayButton(TPlayButtonKind kind) override;
    void ShowText(const std::string& text) override;
    void FillMediaTypes(const std::vector<std::string>& items, int selected) override;
    void SwitchRectToolOff() override;
    void ShowFlashHost(bool flash) override;
    void InitSamplingRect() override;
    void ShowSamplingArea(int left, int top, int right, int bottom) override;
    // TVideoPlayerHost
    TVideoPlayerBase* Player() override { return player_.get(); }
    TVideoPlayerBase* PrepareVideo(const std::string& fileName) override;
    void ReleaseObjects() override;
    // TMediaPlayerView
    void SetPictureBounds(const TPictureBounds& bounds) override;
    void PictureChanged() override;
    void ShowTimeText(const std::string& text) override;
    void SetTimePanelWidth(int width) override;
    void SetBar(int maximum, int position) override;
    void SetTrackBarVisible(bool visible) override;

private:
    class RateView; // the Flash movie's label and bar
    void UpdateRectPanel();
    QSize PreviewSize() const;

    TSetup setup_;
    omm::audio::AudioMixer& mixer_;
    std::unique_ptr<TFlashComponent> flash_;
    std::unique_ptr<TSwfPlayerControl> swfControl_;
    std::unique_ptr<TMediaPlayer> player_;
    TRateControl rate_;
    std::unique_ptr<TRateView> rateView_;
    std::unique_ptr<TSamplingRect> samplingRect_;
    std::unique_ptr<TMediaPlayerControl> control_;

    QGroupBox* playBox_;
    QWidget* playHost_;
    omm::swf::SwfWidget* swf_;
    QWidget* videoPanel_;
    VideoPictureWidget* picture_;
    SamplingRectWidget* rect_;
    QWidget* bottom_;
    QWidget* bottomLeft_;
    QLabel* videoTime_;
    QLabel* flashTime_;
    SeekBar* videoBar_;
    SeekBar* flashBar_;
    QLabel* status_;
    QComboBox* cmbMediaType_;
    QToolButton* tlbtnPlay_;
    QToolButton* tlbtnStop_;
    QToolButton* tlbtnRect_;
    QWidget* rectPanel_;
    AreaGridWidget* grids_;
    TPlayButtonKind buttonKind_ = TPlayButtonKind::Play;
    std::function<void()> previousApplied_;
};

} // namespace omm::gui
