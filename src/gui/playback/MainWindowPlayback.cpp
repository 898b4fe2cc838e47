/*
 * Places the play area's widgets on the main form and ties them to a TMediaPlayerControl: the
 * video picture, a time label, one seek bar each for video and Flash, the OAVI area grids and the
 * sampling rectangle. This object serves the form as its media-open and playback service, and
 * serves the controller as window port, video host and player view. A video is played by a
 * TMediaPlayer that PrepareVideo makes and wires back to these methods, while Flash timing goes
 * through rate_ and the RateView over the Flash bar. Handlers are installed on the shared sampling
 * parameter, and the destructor removes them or puts back the one found before. Install must be
 * called to register the services with the form.
 */
#include "gui/playback/MainWindowPlayback.h"

#include "core/PublicUnit.h"
#include "gui/MainForm.h"
#include "gui/StatusBarControl.h"
#include "gui/SwfWidget.h"
#include "gui/playback/AreaGridWidget.h"
#include "gui/playback/FileListDialog.h"
#include "gui/playback/SamplingRectWidget.h"
#include "gui/playback/SeekBar.h"
#include "gui/playback/VideoPictureWidget.h"
#include "oflash/FlashComponentUnit.h"
#include "platform/audio/AudioMixer.h"
#include "platform/media/VideoPlayer.h"
#include "settings/LMSetConstUnit.h"
#include "settings/LMSetScreenSizeUnit.h"
#include "settings/LMSetVideoInfoUnit.h"
#include "settings/SamplingParameterUnit.h"
#include "settings/SystemParameterUnit.h"
#include "settings/VideoInfoUnit.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QtGlobal>

namespace omm::gui {

namespace {

// Any action not named here maps to the stop action.
const char* actionName(TPlayAction action) {
    switch (action) {
    case TPlayAction::Play:
        return "acPlay";
    case TPlayAction::Pause:
        return "acPause";
    case TPlayAction::Continue:
        return "acContinue";
    default:
        return "acStop";
    }
}

} // namespace

// Shows the Flash rate's time and position on the shared time label and on the Flash bar. Its
// visibility is judged from the Flash bar alone.
class TMainWindowPlayback::RateView : public TRateView {
public:
    RateView(TMainWindowPlayback& owner) : o_(owner) {}
    void SetVisible(bool visible) override {
        o_.time_->setVisible(visible);
        o_.flashBar_->setVisible(visible);
    }
    bool Visible() const override { return !o_.flashBar_->isHidden(); }
    bool HostVisible() const override { return !o_.form_.pnlBottom->isHidden(); }
    void ShowText(const std::string& text) override {
        o_.time_->setText(QString::fromStdString(text));
        o_.flashBar_->setToolTip(o_.time_->text());
    }
    void SetBar(int maximum, int position) override {
        // Blocking signals keeps a position set from code from being taken as a user seek.
        QSignalBlocker block(o_.flashBar_);
        // A negative maximum is clamped, so -1 gives the range 0 to 0.
        o_.flashBar_->setRange(0, std::max(0, maximum));
        o_.flashBar_->setValue(position);
    }

private:
    TMainWindowPlayback& o_;
};

class TMainWindowPlayback::ConversionPlayer : public TConvertPlaybackPort {
public:
    explicit ConversionPlayer(TMainWindowPlayback& owner) : o_(owner) {}
    TPlayState PlayState() const override { return o_.control_->PlayState; }
    TMediaKind MediaKind() const override { return o_.control_->MediaKind; }
    void Play() override { o_.Play(); }
    void Pause() override { o_.Pause(); }
    void Continue() override { o_.Continue(); }
    void Stop() override { o_.Stop(); }
    // The batch's current file opened stopped at its start; false with the player's
    // reason when it cannot be shown.
    bool OpenNextMedia(std::string& Why) override {
        TMediaPlayerControl& c = *o_.control_;
        // The next file is opened first, and the result is then judged by the kind the controller
        // ended up with.
        c.OpenNextMedia();
        if (c.MediaKind == TMediaKind::Video) {
            if (!o_.player_ || !o_.player_->Player().IsOpen()) {
                // The player's own last error is preferred, and a generic reason is used when
                // there is none.
                Why = o_.player_ && !o_.player_->Player().LastError().empty()
                          ? o_.player_->Player().LastError()
                          : c.FileName + ": the video cannot be opened";
                return false;
            }
            return true;
        }
        if (c.MediaKind == TMediaKind::Flash) {
            // A Flash movie counts as opened only when the controller is playing it after the
            // call.
            if (c.PlayState != TPlayState::Playing) {
                Why = c.FileName + ": the Flash movie cannot be loaded";
                return false;
            }
            return true;
        }
        Why = c.FileName.empty() ? "no source file" : c.FileName + ": not a video or Flash movie";
        return false;
    }

private:
    TMainWindowPlayback& o_;
};

TMainWindowPlayback::TMainWindowPlayback(TMainForm& Form, omm::audio::AudioMixer* Mixer)
    : form_(Form), mixer_(Mixer ? *Mixer : omm::audio::AudioMixer::instance()) {
    // The picture control: a child of the play panel, placed by the player's rules.
    picture_ = new VideoPictureWidget(form_.pnlShow);
    picture_->hide();

    // The time label over the bottom strip's left panel, the position bars in its client.
    time_ = new QLabel(form_.pnlBottomLeft);
    time_->setGeometry(form_.pnlBottomLeft->rect());
    QPalette p = time_->palette();
    p.setColor(QPalette::WindowText, QColor(0, 128, 0));
    time_->setPalette(p);
    // The label fills its background, so whatever lies beneath the panel does not show through the
    // green text.
    time_->setAutoFillBackground(true);
    time_->hide();
    videoBar_ = new SeekBar(form_.pnlBottomClient);
    flashBar_ = new SeekBar(form_.pnlBottomClient);
    // The bars go into the panel's layout only when it has one.
    if (QLayout* layout = form_.pnlBottomClient->layout()) {
        layout->addWidget(videoBar_);
        layout->addWidget(flashBar_);
    }
    videoBar_->hide();
    flashBar_->hide();
    videoBar_->Pressed = [](TMouseButton, int, int) {};
    // Pressing the video bar does nothing; releasing the left button seeks to the bar value under
    // x.
    videoBar_->Released = [this](TMouseButton b, int x, int) {
        if (b == TMouseButton::Left && player_)
            player_->SeekToBar(videoBar_->ValueAt(x));
    };
    flashBar_->Pressed = [this](TMouseButton b, int x, int w) { rate_.MouseDown(b, x, w); };
    flashBar_->Released = [this](TMouseButton b, int x, int w) { rate_.MouseUp(b, x, w); };

    // The OAVI area grids share the rectangle panel with the window's Flash grids.
    grids_ = new AreaGridWidget(form_.pnlRect);
    if (QLayout* layout = form_.pnlRect->layout())
        layout->addWidget(grids_);
    grids_->hide();
    // Without an LMSet, the limits are computed with null screen size and video info.
    TLMSetConst* set = form_.Root().PublicConst->LMSet.get();
    grids_->BuildRows(TOAVIRectSetting::Limits(set ? set->ScreenSize.get() : nullptr,
                                               sampling().VideoWidth, sampling().VideoHeight,
                                               set ? set->VideoInfo.get() : nullptr));
    // The output grid starts from the current output size as the rectangle 0, 0, width, height.
    grids_->ShowOutputSize({0, 0, sampling().VideoWidth, sampling().VideoHeight});
    QObject::connect(grids_, &AreaGridWidget::samplingEdited, grids_, [this](TEdgeRect r) {
        // The edge rectangle is passed as left, top, height, width; for example, left 10, top 20,
        // right 110, bottom 70 gives 10, 20, 50, 100.
        sampling().ApplyOAVIArea({r.Left, r.Top, r.Bottom - r.Top, r.Right - r.Left});
        if (rect_->isVisible())
            samplingRect_->LoadFromSettings();
    });
    QObject::connect(grids_, &AreaGridWidget::outputEdited, grids_, [this](TEdgeRect r) {
        sampling().VideoWidth = r.Right - r.Left;
        sampling().VideoHeight = r.Bottom - r.Top;
    });
    // Any handler already installed is kept and called first, and the destructor restores it.
    previousApplied_ = sampling().OAVIAreaApplied;
    sampling().OAVIAreaApplied = [this] {
        if (previousApplied_)
            previousApplied_();
        const TAreaRect& a = sampling().OAVISimplingArea;
        // Converts the stored area back to edges, so left 10, top 20, width 100 and height 50 show
        // right 110 and bottom 70.
        grids_->ShowSamplingRect({a.Left, a.Top, a.Left + a.Width, a.Top + a.Height});
    };
    sampling().VideoPictureArea = [this]() -> std::optional<TAreaRect> {
        // There is no picture area without a video player or while the picture is hidden;
        // otherwise it is the widget's geometry in the play panel's coordinates.
        if (!player_ || picture_->isHidden())
            return std::nullopt;
        const QRect g = picture_->geometry();
        return TAreaRect{g.x(), g.y(), g.height(), g.width()};
    };

    // The sampling rectangle over the Flash player or the play panel.
    samplingRect_ =
        std::make_unique<TSamplingRect>(sampling(), [this] { return !form_.SWF->isHidden(); });
    rect_ = new SamplingRectWidget(samplingRect_->Drag(), form_.SWF);

    rateView_ = std::make_unique<RateView>(*this);
    rate_.Attach(rateView_.get(), form_.Root().PublicObject->FlashComponent.get());

    // These three actions are made checkable so SetPlayButton can mark pause.
    for (const char* name : {"acPlay", "acPause", "acContinue"})
        form_.Action(name)->setCheckable(true);

    RunFileList = [](FileListDialog& dialog) { return dialog.exec() == QDialog::Accepted; };

    // This object serves the controller both as its window port and as its video host.
    TMediaPlayerControl::TWiring w;
    w.Window = this;
    w.Flash = form_.Root().PublicObject->FlashComponent.get();
    w.Video = this;
    w.Rate = &rate_;
    w.Profile = [this] { return profile(); };
    w.Sampling = &sampling();
    w.MediaOpened = [this](TMediaKind kind) {
        if (MediaOpened)
            MediaOpened(kind);
    };
    w.SetMediaFileName = [this](const std::string& name) {
        form_.Root().PublicConst->SystemParameter->MediaFileName = name;
    };
    // Wait blocks the calling thread for the given number of milliseconds.
    w.Wait = [](int ms) { QThread::msleep(ulong(ms)); };
    control_ = std::make_unique<TMediaPlayerControl>(w);
    conversionPort_ = std::make_unique<ConversionPlayer>(*this);
}

TMainWindowPlayback::~TMainWindowPlayback() {
    // Removes every hook that captures this object, puts back the earlier area handler, and
    // releases the video player last.
    form_.StatusBarControl().ShowPlayerDisplay = nullptr;
    rate_.SetEnabled(false);
    sampling().VideoPictureArea = nullptr;
    sampling().OAVIAreaApplied = previousApplied_;
    ReleaseObjects();
}

// Looked up through the form on every call; nothing is cached.
TSamplingParameter& TMainWindowPlayback::sampling() const {
    return *form_.Root().PublicConst->SystemParameter->SamplingParameter;
}

TLMSetVideoInfo* TMainWindowPlayback::profile() const {
    TLMSetConst* set = form_.Root().PublicConst->LMSet.get();
    return set ? set->VideoInfo.get() : nullptr;
}

void TMainWindowPlayback::Install() {
    form_.SetMediaOpenService(this);
    form_.SetPlaybackService(this);
    // A long step's caption and bar take the bottom strip from the player's position
    // display for as long as the step runs; without this the time label would cover
    // the caption.
    form_.StatusBarControl().ShowPlayerDisplay = [this](bool show) {
        if (!show) {
            timeWasVisible_ = time_->isVisible();
            barWasVisible_ = videoBar_->isVisible();
            time_->hide();
            videoBar_->hide();
            return;
        }
        time_->setVisible(timeWasVisible_);
        videoBar_->setVisible(barWasVisible_);
    };
    // Sets the actions' initial enabled states once the services are registered.
    control_->UpdateActions();
}

TPictureBounds TMainWindowPlayback::PreviewArea() const {
    TLMSetConst* set = form_.Root().PublicConst->LMSet.get();
    // The scaled screen size is used when there is one, and the play panel's size otherwise.
    if (set && set->ScreenSize)
        return {0, 0, set->ScreenSize->ScaledWidth(), set->ScreenSize->ScaledHeight()};
    return {0, 0, form_.pnlShow->width(), form_.pnlShow->height()};
}

// ---- TMediaOpenService ------------------------------------------------------------------------

void TMainWindowPlayback::OpenMedia(QWidget* Owner) {
    TLMSetVideoInfo* p = profile();
    if (!p)
        return;
    FileListDialog dialog(*p, *form_.Root().PublicObject->PublicComponent->DistillSound, Owner);
    // Flash filters come first when the form's media kind contains "OFlash".
    dialog.Filters =
        FileListDialog::FileFilters(form_.MediaKind().find("OFlash") != std::string::npos);
    // The controller opens the media only when the dialog was accepted.
    if (RunFileList && RunFileList(dialog))
        control_->OpenMedia();
}

// ---- TPlaybackService -------------------------------------------------------------------------

void TMainWindowPlayback::Play() {
    control_->Play();
    // Re-applies the kind last set, so the checked marks of play, pause and continue are set again
    // from it after the controller acts.
    SetPlayButton(buttonKind_);
}

void TMainWindowPlayback::Pause() {
    control_->Pause();
    SetPlayButton(buttonKind_);
}

void TMainWindowPlayback::Continue() {
    control_->Continue();
    SetPlayButton(buttonKind_);
}

void TMainWindowPlayback::Stop() {
    control_->Stop();
    SetPlayButton(buttonKind_);
}

void TMainWindowPlayback::ShowSamplingRect(bool Show) {
    const bool video = control_->MediaKind == TMediaKind::Video;
    // The rectangle sits on the play panel for video and on the Flash player otherwise; the OAVI
    // grids show only for video.
    rect_->SetHost(video ? form_.pnlShow : static_cast<QWidget*>(form_.SWF));
    grids_->setVisible(video);
    if (Show) {
        // The rectangle is loaded from the settings, shown, and then written back to the settings.
        samplingRect_->LoadFromSettings();
        rect_->ShowRect();
        samplingRect_->StoreToSettings();
    } else {
        rect_->HideRect();
    }
}

void TMainWindowPlayback::RefreshSamplingRect() {
    if (rect_->isVisible())
        samplingRect_->LoadFromSettings();
}

void TMainWindowPlayback::SetSamplingRectColor(const QColor& Color) {
    rect_->SetColor(Color);
}

// ---- TPlaybackWindowPort ----------------------------------------------------------------------

void TMainWindowPlayback::EnableAction(TPlayAction Action, bool Enabled) {
    form_.ActionStates().SetEnabled(actionName(Action), Enabled);
}

void TMainWindowPlayback::SetPlayButton(TPlayButtonKind Kind) {
    buttonKind_ = Kind;
    const char* name = Kind == TPlayButtonKind::Pause      ? "acPause"
                       : Kind == TPlayButtonKind::Continue ? "acContinue"
                                                           : "acPlay";
    for (const char* a : {"acPlay", "acPause", "acContinue"})
        form_.Action(a)->setChecked(Kind == TPlayButtonKind::Pause && std::string(a) == "acPause");
    form_.tlbtnPlay->setDefaultAction(form_.Action(name));
}

void TMainWindowPlayback::ShowText(const std::string& Text) {
    // Why a medium cannot play stops what the user wanted: the status bar keeps the
    // reason and a box says it.
    form_.StatusBarControl().ShowStatus(Text, true);
    form_.Root().PublicFunction->ShowMessageBox(Text, QT_TRANSLATE_NOOP("MessageBox", "无法播放"),
                                                48, 3);
}

std::string TMainWindowPlayback::CurrentMediaType() const {
    return form_.MediaKind();
}

void TMainWindowPlayback::FillMediaTypes(const std::vector<std::string>& Items, int Selected) {
    // Blocking signals keeps refilling the list from firing the combo's change handler. Each
    // item's data holds its untranslated name.
    QSignalBlocker block(form_.cmbMediaType);
    form_.cmbMediaType->clear();
    for (const auto& item : Items)
        form_.cmbMediaType->addItem(QCoreApplication::translate("MediaKind", item.c_str()),
                                    QString::fromStdString(item));
    form_.cmbMediaType->setCurrentIndex(Selected);
}

void TMainWindowPlayback::SwitchRectToolOff() {
    // The action is triggered rather than unchecked, so its own handlers run.
    if (form_.Action("acRect")->isChecked())
        form_.Action("acRect")->trigger();
}

void TMainWindowPlayback::ShowFlashHost(bool Flash) {
    form_.SWF->setVisible(Flash);
    form_.tlbFlashScale->setVisible(Flash);
    // Hiding Flash does not show the picture again; SetPictureBounds does that.
    if (Flash)
        picture_->hide();
}

void TMainWindowPlayback::InitSamplingRect() {
    form_.Action("acRectInit")->trigger();
}

void TMainWindowPlayback::ShowSamplingArea(int Left, int Top, int Right, int Bottom) {
    grids_->ShowSamplingRect({Left, Top, Right, Bottom});
}

// ---- TVideoPlayerHost -------------------------------------------------------------------------

TVideoPlayerBase* TMainWindowPlayback::PrepareVideo(const std::string& FileName) {
    // Any previous player is released before a new one is made.
    ReleaseObjects();
    TMediaPlayer::TWiring w;
    w.PreviewArea = [this] { return PreviewArea(); };
    w.SourceSize = [this]() -> TPictureBounds {
        TLMSetVideoInfo* p = profile();
        const TVideoInfo* info = p ? p->SourceInfo : nullptr;
        // Only the facts of an AVI header that was read: another container leaves the
        // header's defaults behind, and the decoded picture's own size is used instead.
        if (!info || info->FileName != control_->FileName || !info->LastError.empty())
            return {};
        return {0, 0, info->Width, info->Height};
    };
    w.DurationSeconds = [this] {
        TLMSetVideoInfo* p = profile();
        const TVideoInfo* info = p ? p->SourceInfo : nullptr;
        // The duration is 0 unless the source info belongs to this file.
        return info && info->FileName == control_->FileName ? info->DurationSec : 0;
    };
    // Reads as false while no hook is set.
    w.ConversionRunning = [this] { return ConversionRunning && ConversionRunning(); };
    w.MediaFinished = [this](bool v) {
        if (MediaFinished)
            MediaFinished(v);
    };
    // The end of playback goes straight to the controller, while the optional hooks above and
    // below are called only when set.
    w.PlaybackEnded = [this](bool v) { control_->MediaEnded(v); };
    w.PostMediaEnded = [this] {
        if (PostMediaEnded)
            PostMediaEnded();
    };
    w.ShowError = [this](const std::string& e) { ShowText(e); };
    player_ = std::make_unique<TMediaPlayer>(mixer_, this, std::move(w));
    player_->FileName = FileName;
    player_->Attach();
    // The widget draws the new player's picture, which is owned by that player.
    picture_->SetPicture(&player_->Picture());
    return player_.get();
}

void TMainWindowPlayback::ReleaseObjects() {
    // The picture is detached before the player that owns it is destroyed.
    picture_->SetPicture(nullptr);
    picture_->hide();
    player_.reset();
    videoBar_->hide();
}

// ---- TMediaPlayerView -------------------------------------------------------------------------

void TMainWindowPlayback::SetPictureBounds(const TPictureBounds& b) {
    picture_->setGeometry(b.Left, b.Top, b.Width, b.Height);
    picture_->show();
    // The picture is raised above its siblings, and a visible sampling rectangle is shown again so
    // it stays over the picture.
    picture_->raise();
    if (rect_->isVisible())
        rect_->ShowRect();
}

void TMainWindowPlayback::PictureChanged() {
    picture_->update();
}

void TMainWindowPlayback::ShowTimeText(const std::string& Text) {
    time_->setText(QString::fromStdString(Text));
}

void TMainWindowPlayback::SetTimePanelWidth(int Width) {
    // The panel only grows: 120 over a 100-pixel panel fixes it at 120, while 80 leaves it at 100.
    if (Width > form_.pnlBottomLeft->width())
        form_.pnlBottomLeft->setFixedWidth(Width);
    time_->setGeometry(form_.pnlBottomLeft->rect());
}

void TMainWindowPlayback::SetBar(int Maximum, int Position) {
    QSignalBlocker block(videoBar_);
    videoBar_->setRange(0, std::max(0, Maximum));
    videoBar_->setValue(Position);
}

void TMainWindowPlayback::SetTrackBarVisible(bool Visible) {
    time_->setVisible(Visible);
    videoBar_->setVisible(Visible);
    // Showing the video bar hides the Flash bar, since both sit in the same panel.
    if (Visible)
        flashBar_->hide();
}

} // namespace omm::gui
