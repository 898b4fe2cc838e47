/*
 * Builds the playback area: a group box whose fixed-size host stacks the SWF widget and a video
 * panel, a bottom strip of time labels and seek bars, a tool row, and a fixed-height panel holding
 * the OAVI area grids. Behind the widgets, the constructor wires a Flash component, a rate control
 * that drives the Flash label and bar through RateView, a sampling rectangle and a media player
 * controller. The window acts as the controller's window port and video host. It also hooks two
 * callbacks into the sampling settings, and the destructor restores or clears them. control_ is
 * created last, so the actions can only call it once construction has finished.
 */
#include "gui/playback/PlaybackArea.h"

#include "gui/SwfWidget.h"
#include "gui/playback/AreaGridWidget.h"
#include "gui/playback/SamplingRectWidget.h"
#include "gui/playback/VideoPictureWidget.h"
#include "oflash/FlashComponentUnit.h"
#include "platform/audio/AudioMixer.h"
#include "platform/media/VideoPlayer.h"
#include "platform/swf/SwfPlayer.h"
#include "settings/LMSetScreenSizeUnit.h"
#include "settings/LMSetVideoInfoUnit.h"
#include "settings/SamplingParameterUnit.h"
#include "settings/VideoInfoUnit.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace omm::gui {

namespace {

// The video and Flash time labels both come from here, so they share the same green colour, left
// alignment and 9-point font.
QLabel* timeLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0, 128, 0));
    label->setPalette(p);
    QFont font("宋体");
    font.setPointSize(9);
    label->setFont(font);
    return label;
}

} // namespace

// ---- SeekBar ------------------------------------------------------------------------------

SeekBar::SeekBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::NoTicks);
}

// Maps a pixel offset linearly onto minimum..maximum and rounds the result; with width 200, range
// 0..1000 and x 50, the value is 0 + round(0.25 × 1000) = 250. A zero or negative width returns
// minimum, so the division never runs.
int SeekBar::ValueAt(int x) const {
    if (width() <= 0)
        return minimum();
    return minimum() +
           int(std::lround(double(x) / double(width()) * double(maximum() - minimum())));
}

// While a Pressed hook is set, the press goes only to the hook and QSlider's own handling is
// skipped. The handler gets the widget width so it can scale x itself.
void SeekBar::mousePressEvent(QMouseEvent* event) {
    if (Pressed)
        Pressed(ButtonOf(*event), int(event->position().x()), width());
    else
        QSlider::mousePressEvent(event);
}

// Release follows the same rule as press: a hook replaces QSlider's handling entirely.
void SeekBar::mouseReleaseEvent(QMouseEvent* event) {
    if (Released)
        Released(ButtonOf(*event), int(event->position().x()), width());
    else
        QSlider::mouseReleaseEvent(event);
}

// ---- The Flash movie's label and bar --------------------------------------------------------

class PlaybackArea::RateView : public TRateView {
public:
    // Adapts the rate control's view onto the area's Flash time label and Flash bar, which are
    // shown and hidden together.
    explicit RateView(PlaybackArea& area) : a_(area) {}
    void SetVisible(bool visible) override {
        a_.flashTime_->setVisible(visible);
        a_.flashBar_->setVisible(visible);
    }
    // isHidden reads the label's own flag, so the answer stays the same while an ancestor such as
    // the bottom strip is hidden.
    bool Visible() const override { return !a_.flashTime_->isHidden(); }
    bool HostVisible() const override { return !a_.bottom_->isHidden(); }
    void ShowText(const std::string& text) override {
        a_.flashTime_->setText(QString::fromStdString(text));
        a_.flashBar_->setToolTip(QString::fromStdString(text));
    }
    void SetBar(int maximum, int position) override {
        // Blocking signals keeps this programmatic update from emitting valueChanged. A negative
        // maximum is clamped to the range 0..0.
        QSignalBlocker block(a_.flashBar_);
        a_.flashBar_->setRange(0, std::max(0, maximum));
        a_.flashBar_->setValue(position);
    }

private:
    PlaybackArea& a_;
};

// ---- PlaybackArea -----------------------------------------------------------------------------

PlaybackArea::PlaybackArea(TSetup setup, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)),
      mixer_(setup_.Mixer ? *setup_.Mixer : omm::audio::AudioMixer::instance()) {
    // The play area: the Flash player and the video panel share one host.
    playBox_ = new QGroupBox("播放区域", this);
    // The host is fixed at the preview size, and both the SWF widget and the video panel fill it.
    // The panel starts hidden, so the Flash side shows first.
    playHost_ = new QWidget(playBox_);
    playHost_->setFixedSize(PreviewSize());
    swf_ = new omm::swf::SwfWidget(playHost_);
    swf_->setGeometry(playHost_->rect());
    videoPanel_ = new QWidget(playHost_);
    videoPanel_->setObjectName("pnlShow");
    videoPanel_->setGeometry(playHost_->rect());
    videoPanel_->setAutoFillBackground(true);
    videoPanel_->hide();
    // The picture stays hidden until SetPictureBounds places it.
    picture_ = new VideoPictureWidget(videoPanel_);
    picture_->hide();
    auto* boxLayout = new QVBoxLayout(playBox_);
    boxLayout->addWidget(playHost_, 0, Qt::AlignCenter);

    // The bottom strip: time labels on the left, position bars filling the rest.
    bottom_ = new QWidget(this);
    bottomLeft_ = new QWidget(bottom_);
    videoTime_ = timeLabel(bottomLeft_);
    flashTime_ = timeLabel(bottomLeft_);
    auto* leftLayout = new QHBoxLayout(bottomLeft_);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(videoTime_);
    leftLayout->addWidget(flashTime_);
    videoBar_ = new SeekBar(bottom_);
    flashBar_ = new SeekBar(bottom_);
    auto* bottomLayout = new QHBoxLayout(bottom_);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(bottomLeft_);
    bottomLayout->addWidget(videoBar_, 1);
    bottomLayout->addWidget(flashBar_, 1);
    // The video label and bar stay hidden until SetTrackBarVisible shows them; the Flash pair
    // starts visible.
    videoTime_->hide();
    videoBar_->hide();

    // Commands.
    acPlay = new QAction("开始播放", this);
    acPause = new QAction("暂停播放", this);
    acContinue = new QAction("继续播放", this);
    acStop = new QAction("停止播放", this);
    acRect = new QAction("截图区域", this);
    acRect->setCheckable(true);
    acRectColor = new QAction("边框颜色", this);
    acPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    acPause->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
    acContinue->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    acStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    // The play button shows "pause" pressed; the three actions it carries are checkable
    // for that, and after each command the button shows what the controller said.
    for (QAction* a : {acPlay, acPause, acContinue}) {
        a->setCheckable(true);
        // All three actions send the same PlayCommand, and the controller picks the effect.
        // Re-applying buttonKind_ afterwards undoes the check toggle the click itself made and
        // shows the last kind SetPlayButton received, which may have been set during the command.
        connect(a, &QAction::triggered, this, [this] {
            control_->PlayCommand();
            SetPlayButton(buttonKind_);
        });
    }
    connect(acStop, &QAction::triggered, this, [this] { control_->Stop(); });
    // Listening on toggled rather than triggered means a programmatic setChecked, as in
    // SwitchRectToolOff, also reaches SetRectTool.
    connect(acRect, &QAction::toggled, this, [this](bool on) { SetRectTool(on); });
    connect(acRectColor, &QAction::triggered, this, [this] {
        // A cancelled dialog returns an invalid colour, which leaves the outline colour as it was.
        QColor c = QColorDialog::getColor(rect_->Color(), this, acRectColor->text());
        if (c.isValid())
            rect_->SetColor(c);
    });

    auto* tools = new QWidget(this);
    cmbMediaType_ = new QComboBox(tools);
    tlbtnPlay_ = new QToolButton(tools);
    tlbtnPlay_->setCheckable(true);
    tlbtnPlay_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tlbtnStop_ = new QToolButton(tools);
    tlbtnStop_->setDefaultAction(acStop);
    tlbtnStop_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tlbtnRect_ = new QToolButton(tools);
    tlbtnRect_->setDefaultAction(acRect);
    auto* colour = new QToolButton(tools);
    colour->setDefaultAction(acRectColor);
    status_ = new QLabel(tools);
    QPalette sp = status_->palette();
    sp.setColor(QPalette::WindowText, Qt::red);
    status_->setPalette(sp);
    auto* toolLayout = new QHBoxLayout(tools);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmbMediaType_, tlbtnPlay_, tlbtnStop_, tlbtnRect_, colour})
        toolLayout->addWidget(w);
    toolLayout->addWidget(status_, 1);

    // The OAVI area grids, shown while a video is open and the rectangle tool is on.
    rectPanel_ = new QWidget(this);
    rectPanel_->setObjectName("pnlRect");
    grids_ = new AreaGridWidget(rectPanel_);
    auto* rectLayout = new QVBoxLayout(rectPanel_);
    rectLayout->setContentsMargins(0, 0, 0, 0);
    rectLayout->addWidget(grids_);
    rectPanel_->setFixedHeight(150);
    rectPanel_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(playBox_, 1);
    layout->addWidget(bottom_);
    layout->addWidget(rectPanel_);

    // The engine side.
    flash_ = std::make_unique<TFlashComponent>();
    // Flash commands reach the SWF widget's player through this control and the mixer. flash_
    // keeps only a raw pointer to it, which the destructor clears.
    swfControl_ = std::make_unique<TSwfPlayerControl>(swf_->Player(), mixer_);
    flash_->Flash = swfControl_.get();
    rateView_ = std::make_unique<RateView>(*this);
    rate_.Attach(rateView_.get(), flash_.get());
    flashBar_->Pressed = [this](TMouseButton b, int x, int w) { rate_.MouseDown(b, x, w); };
    flashBar_->Released = [this](TMouseButton b, int x, int w) { rate_.MouseUp(b, x, w); };
    // The empty press hook stops QSlider from moving the handle itself. Seeking happens only on a
    // left-button release, and only while a player exists.
    videoBar_->Pressed = [](TMouseButton, int, int) {};
    videoBar_->Released = [this](TMouseButton b, int x, int) {
        if (b == TMouseButton::Left && player_)
            player_->SeekToBar(videoBar_->ValueAt(x));
    };

    // setup_.Sampling must be non-null; the constructor and the destructor both dereference it.
    TSamplingParameter& sampling = *setup_.Sampling;
    samplingRect_ = std::make_unique<TSamplingRect>(sampling, [this] { return !swf_->isHidden(); });
    // The outline starts on the SWF widget; SetRectTool later moves it to whichever host matches
    // the media.
    rect_ = new SamplingRectWidget(samplingRect_->Drag(), swf_);
    // The settings store tells what it kept; the grid shows it (the outline stays where
    // the user left it).
    previousApplied_ = sampling.OAVIAreaApplied;
    // Any earlier callback runs first and is restored by the destructor. The grid then receives
    // edges: Left 10, Top 20, Width 100, Height 50 becomes {10, 20, 110, 70}.
    sampling.OAVIAreaApplied = [this] {
        if (previousApplied_)
            previousApplied_();
        const TAreaRect& a = setup_.Sampling->OAVISimplingArea;
        grids_->ShowSamplingRect({a.Left, a.Top, a.Left + a.Width, a.Top + a.Height});
    };
    // Reports the picture's geometry only while a player exists and the picture is shown;
    // otherwise it reports nothing. The last two fields are filled with height then width, the
    // same order the grid edit below uses.
    sampling.VideoPictureArea = [this]() -> std::optional<TAreaRect> {
        if (!player_ || picture_->isHidden())
            return std::nullopt;
        const QRect g = picture_->geometry();
        return TAreaRect{g.x(), g.y(), g.height(), g.width()};
    };
    TLMSetScreenSize* screen = setup_.Screen ? setup_.Screen() : nullptr;
    // The screen provider is optional; the limits are built with a null screen when there is none.
    grids_->BuildRows(TOAVIRectSetting::Limits(screen, sampling.VideoWidth, sampling.VideoHeight));
    grids_->ShowOutputSize({0, 0, sampling.VideoWidth, sampling.VideoHeight});
    // A typed rectangle goes to the settings; the outline then takes what they kept.
    connect(grids_, &AreaGridWidget::samplingEdited, this, [this](TEdgeRect r) {
        // Edges {10, 20, 110, 70} become {10, 20, 50, 100}: left, top, bottom − top, right − left.
        // The outline reloads from the settings only while it is visible.
        setup_.Sampling->ApplyOAVIArea({r.Left, r.Top, r.Bottom - r.Top, r.Right - r.Left});
        if (rect_->isVisible())
            samplingRect_->LoadFromSettings();
    });
    connect(grids_, &AreaGridWidget::outputEdited, this, [this](TEdgeRect r) {
        // Only the size of the edited output rectangle is kept: {0, 0, 640, 360} sets 640 × 360,
        // and any origin is dropped.
        setup_.Sampling->VideoWidth = r.Right - r.Left;
        setup_.Sampling->VideoHeight = r.Bottom - r.Top;
    });

    TMediaPlayerControl::TWiring w;
    w.Window = this;
    w.Flash = flash_.get();
    w.Video = this;
    w.Rate = &rate_;
    w.Profile = setup_.Profile;
    w.Sampling = setup_.Sampling;
    w.MediaOpened = setup_.MediaOpened;
    w.SetMediaFileName = setup_.SetMediaFileName;
    // Waits requested by the controller block the calling thread for the given number of
    // milliseconds.
    w.Wait = [](int ms) { QThread::msleep(ulong(ms)); };
    control_ = std::make_unique<TMediaPlayerControl>(w);
    SetPlayButton(TPlayButtonKind::Play);
}

PlaybackArea::~PlaybackArea() {
    // The rate control is switched off first, and then the settings are left without pointers into
    // this area. flash_ also drops its player pointer before the members are destroyed.
    rate_.SetEnabled(false);
    // The settings outlive the play area: nothing of it may stay wired into them.
    setup_.Sampling->VideoPictureArea = nullptr;
    setup_.Sampling->OAVIAreaApplied = previousApplied_;
    flash_->Flash = nullptr;
}

QSize PlaybackArea::PreviewSize() const {
    TLMSetScreenSize* screen = setup_.Screen ? setup_.Screen() : nullptr;
    // Uses the screen setting's scaled size when a screen is available, and 480 × 240 otherwise.
    return screen ? QSize(screen->ScaledWidth(), screen->ScaledHeight()) : QSize(480, 240);
}

void PlaybackArea::SetRectTool(bool on) {
    // If the action's state differs, setChecked fires toggled, which calls back here with a
    // matching state, so the body runs exactly once.
    if (acRect->isChecked() != on) {
        acRect->setChecked(on); // comes back here through toggled
        return;
    }
    const bool flashHost = control_->MediaKind != TMediaKind::Video;
    // Any media other than video puts the outline on the SWF widget; video puts it on the video
    // panel.
    rect_->SetHost(flashHost ? static_cast<QWidget*>(swf_) : videoPanel_);
    if (on) {
        samplingRect_->LoadFromSettings();
        rect_->ShowRect();
        // After showing the outline, its rectangle is written back so the settings hold what is on
        // screen.
        samplingRect_->StoreToSettings();
    } else {
        rect_->HideRect();
    }
    UpdateRectPanel();
}

void PlaybackArea::UpdateRectPanel() {
    // The grid panel is shown only when the tool is on and the current media is a video.
    rectPanel_->setVisible(acRect->isChecked() && control_->MediaKind == TMediaKind::Video);
}

// ---- TPlaybackWindowPort ----------------------------------------------------------------------

void PlaybackArea::EnableAction(TPlayAction action, bool enabled) {
    // Tool buttons that carry these actions as default actions follow their enabled state.
    switch (action) {
    case TPlayAction::Play:
        acPlay->setEnabled(enabled);
        break;
    case TPlayAction::Pause:
        acPause->setEnabled(enabled);
        break;
    case TPlayAction::Continue:
        acContinue->setEnabled(enabled);
        break;
    case TPlayAction::Stop:
        acStop->setEnabled(enabled);
        break;
    }
}

void PlaybackArea::SetPlayButton(TPlayButtonKind kind) {
    buttonKind_ = kind;
    // Only acPause ends up checked, and only for the Pause kind, which gives the pressed look.
    // Swapping the default action changes the button's icon, text and command together.
    QAction* action = kind == TPlayButtonKind::Pause      ? acPause
                      : kind == TPlayButtonKind::Continue ? acContinue
                                                          : acPlay;
    for (QAction* a : {acPlay, acPause, acContinue})
        a->setChecked(a == acPause && kind == TPlayButtonKind::Pause);
    tlbtnPlay_->setDefaultAction(action);
}

void PlaybackArea::ShowText(const std::string& text) {
    status_->setText(QString::fromStdString(text));
    // The tooltip carries the same text as the status label.
    status_->setToolTip(status_->text());
}

void PlaybackArea::FillMediaTypes(const std::vector<std::string>& items, int selected) {
    cmbMediaType_->clear();
    for (const auto& item : items)
        cmbMediaType_->addItem(QString::fromStdString(item));
    // An index of -1 leaves the combo box with no current item.
    cmbMediaType_->setCurrentIndex(selected);
}

void PlaybackArea::SwitchRectToolOff() {
    // Unchecking fires toggled, which hides both the outline and the grid panel through
    // SetRectTool.
    if (acRect->isChecked())
        acRect->setChecked(false);
}

void PlaybackArea::ShowFlashHost(bool flash) {
    // Exactly one of the two hosts is visible after this call, and the status text is cleared on
    // each switch.
    swf_->setVisible(flash);
    videoPanel_->setVisible(!flash);
    status_->clear();
}

void PlaybackArea::InitSamplingRect() {
    // A hidden outline is not reloaded here; SetRectTool loads it when the tool is turned on.
    if (rect_->isVisible())
        samplingRect_->LoadFromSettings();
}

void PlaybackArea::ShowSamplingArea(int left, int top, int right, int bottom) {
    grids_->ShowSamplingRect({left, top, right, bottom});
}

// ---- TVideoPlayerHost -------------------------------------------------------------------------

TVideoPlayerBase* PlaybackArea::PrepareVideo(const std::string& fileName) {
    // The previous player is released first, so at most one player exists at a time.
    ReleaseObjects();
    TMediaPlayer::TWiring w;
    w.PreviewArea = [this] {
        QSize s = PreviewSize();
        return TPictureBounds{0, 0, s.width(), s.height()};
    };
    w.SourceSize = [this]() -> TPictureBounds {
        TLMSetVideoInfo* profile = setup_.Profile ? setup_.Profile() : nullptr;
        const TVideoInfo* info = profile ? profile->SourceInfo : nullptr;
        // Source info for a different file than the controller's current one yields empty bounds,
        // so stale sizes are never used.
        if (!info || info->FileName != control_->FileName)
            return {};
        return {0, 0, info->Width, info->Height};
    };
    w.ConversionRunning = setup_.ConversionRunning;
    w.MediaFinished = setup_.MediaFinished;
    w.PlaybackEnded = [this](bool v) { control_->MediaEnded(v); };
    w.PostMediaEnded = setup_.PostMediaEnded;
    w.ShowError = [this](const std::string& e) { ShowText(e); };
    player_ = std::make_unique<TMediaPlayer>(mixer_, this, std::move(w));
    player_->FileName = fileName;
    player_->Attach();
    // The picture widget points into the player's picture, which player_ owns; ReleaseObjects
    // detaches it before the player goes.
    picture_->SetPicture(&player_->Picture());
    return player_.get();
}

void PlaybackArea::ReleaseObjects() {
    // The picture is detached before player_.reset, so the widget never holds a pointer to a
    // destroyed picture.
    picture_->SetPicture(nullptr);
    picture_->hide();
    player_.reset();
    videoTime_->hide();
    videoBar_->hide();
}

// ---- TMediaPlayerView -------------------------------------------------------------------------

void PlaybackArea::SetPictureBounds(const TPictureBounds& b) {
    // The picture is moved only when its position changed, but it is always resized and shown. A
    // visible outline is raised so it stays above the picture.
    if (picture_->x() != b.Left || picture_->y() != b.Top)
        picture_->move(b.Left, b.Top);
    picture_->resize(b.Width, b.Height);
    picture_->show();
    if (rect_->isVisible())
        rect_->raise();
}

void PlaybackArea::PictureChanged() {
    picture_->update();
}

void PlaybackArea::ShowTimeText(const std::string& text) {
    videoTime_->setText(QString::fromStdString(text));
}

void PlaybackArea::SetTimePanelWidth(int width) {
    bottomLeft_->setMinimumWidth(width);
}

void PlaybackArea::SetBar(int maximum, int position) {
    // Works like the Flash bar's SetBar: signals are blocked and a negative maximum is clamped to
    // 0.
    QSignalBlocker block(videoBar_);
    videoBar_->setRange(0, std::max(0, maximum));
    videoBar_->setValue(position);
}

void PlaybackArea::SetTrackBarVisible(bool visible) {
    // The video time label and the video bar always change visibility together.
    videoTime_->setVisible(visible);
    videoBar_->setVisible(visible);
}

} // namespace omm::gui
