/*
 * Plays a loaded Flash movie for a Qt view. Loading builds a SwfStage over the shared movie and a
 * SwfRenderer over that stage, and a precise QTimer calls AdvanceFrame at the movie's frame rate.
 * Each tick or jump copies playing_ into the stage, steps or seeks it, hands the stage's queued
 * events to the registered listeners, then emits frameChanged and playingChanged as they apply.
 * Paint maps the view rectangle, in twips, onto the view size in pixels.
 */
#include "platform/swf/SwfPlayer.h"

#include <QFile>

#include "platform/swf/SwfRenderer.h"
#include "platform/swf/SwfStage.h"

#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace omm::swf {

namespace {
// Used when no movie is loaded or the header's rate is not positive.
constexpr double FallbackRate = 12.0;
// Caps the header rate: an 8.8 value of 0xFFFF (about 256 fps) plays at 120, an 8 ms timer.
constexpr double MaxRate = 120.0;
constexpr int MaxViewSide = 16384;
} // namespace

SwfPlayer::SwfPlayer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SwfPlayer::AdvanceFrame);
}

SwfPlayer::~SwfPlayer() = default;

// lastError_ and viewSize_ survive an unload. playingChanged(false) is emitted only if the player
// was playing.
void SwfPlayer::Unload() {
    timer_.stop();
    // The renderer is dropped before the stage it was built from, and the stage before the movie
    // it uses.
    renderer_.reset();
    stage_.reset();
    movie_.reset();
    path_.clear();
    viewRect_ = QRectF();
    if (playing_) {
        playing_ = false;
        Q_EMIT playingChanged(false);
    }
}

bool SwfPlayer::SetMovie(const QString& path) {
    return SetMovieFile(QFile::encodeName(path).toStdString());
}

// An empty name only unloads and reports success. On a failed load the previous movie is already
// gone and lastError_ holds the loader's message.
bool SwfPlayer::SetMovieFile(const std::string& fileName) {
    Unload();
    lastError_.clear();
    if (fileName.empty())
        return true;
    const QString path = QString::fromStdString(fileName);
    std::string error;
    auto movie = SwfMovie::Load(fileName, error);
    if (!movie) {
        lastError_ = QString::fromStdString(error);
        return false;
    }
    SetMovieData(std::move(movie), path);
    return true;
}

void SwfPlayer::SetMovieData(std::shared_ptr<const SwfMovie> movie, const QString& path) {
    // A null movie leaves the player empty without setting an error.
    Unload();
    if (!movie)
        return;
    movie_ = std::move(movie);
    path_ = path.isEmpty() ? QString::fromStdString(movie_->Name()) : path;
    stage_ = std::make_unique<SwfStage>(movie_);
    renderer_ = std::make_unique<SwfRenderer>(*stage_);
    const SwfRect& stage = movie_->Header().stage;
    viewRect_ = QRectF(stage.xMin, stage.yMin, stage.Width(), stage.Height());
    // A size set earlier through SetViewSize is kept; only an empty one takes the stage's pixel
    // size.
    if (viewSize_.isEmpty())
        viewSize_ = StageSize();
    // The play state is given to the stage before Start, and the events Start queues reach
    // listeners only after movieLoaded.
    stage_->SetPlaying(autoPlay_);
    stage_->Start();
    Q_EMIT movieLoaded();
    auto events = stage_->TakeEvents();
    for (const auto& e : events)
        Notify(e);
    Q_EMIT frameChanged(CurrentFrame());
    // playing_ follows the stage after Start rather than autoPlay_ directly.
    playing_ = stage_->Playing();
    if (playing_)
        Q_EMIT playingChanged(true);
    RestartTimer();
}

int SwfPlayer::ReadyState() const {
    // 4 once a movie is loaded, 0 otherwise.
    return stage_ ? 4 : 0;
}

int SwfPlayer::TotalFrames() const {
    return stage_ ? stage_->TotalFrames() : 0;
}

int SwfPlayer::CurrentFrame() const {
    return stage_ ? stage_->CurrentFrame() : 0;
}

double SwfPlayer::FrameRate() const {
    if (!movie_)
        return FallbackRate;
    double rate = movie_->Header().FrameRate();
    // Written as !(rate > 0) so that a NaN rate also falls back.
    if (!(rate > 0))
        return FallbackRate;
    return std::min(rate, MaxRate);
}

void SwfPlayer::RestartTimer() {
    if (!stage_) {
        timer_.stop();
        return;
    }
    // Sprites keep moving while the main timeline stands, as in Flash.
    int interval = static_cast<int>(std::lround(1000.0 / FrameRate()));
    // At 24 fps the interval is lround(41.67) = 42 ms. The timer is restarted only when it is
    // stopped or its interval differs, so a running timer keeps its phase.
    if (!timer_.isActive() || timer_.interval() != interval)
        timer_.start(std::max(1, interval));
}

void SwfPlayer::Notify(const SwfFrameEvent& event) {
    auto copy = listeners_; // a listener may remove itself
    for (auto& [id, listener] : copy)
        if (listener)
            listener(event);
}

void SwfPlayer::FrameEntered() {
    // The bytes of a long movie read from its temporary file stay resident until given
    // back; a second's worth of frames is read again cheaply if the movie goes back.
    constexpr int FramesPerRelease = 32;
    // Counts frames entered through both AdvanceFrame and EnterFrame; every 32nd one releases.
    if (movie_ && ++framesSinceRelease_ >= FramesPerRelease) {
        framesSinceRelease_ = 0;
        movie_->ReleaseResidentBytes();
    }
}

void SwfPlayer::AdvanceFrame() {
    if (!stage_)
        return;
    FrameEntered();
    int before = stage_->CurrentFrame();
    stage_->SetPlaying(playing_);
    stage_->Tick(loop_);
    auto events = stage_->TakeEvents();
    for (const auto& e : events)
        Notify(e);
    bool nowPlaying = stage_->Playing();
    // A stopped movie with no live instances and no events emits nothing, so an idle view is not
    // repainted.
    if (stage_->CurrentFrame() != before || !events.empty() || stage_->LiveInstances() > 0)
        Q_EMIT frameChanged(stage_->CurrentFrame());
    if (nowPlaying != playing_) {
        playing_ = nowPlaying;
        Q_EMIT playingChanged(playing_);
    }
}

// Unlike AdvanceFrame, this always emits frameChanged, even when the frame is unchanged.
void SwfPlayer::EnterFrame(int frame, bool /*sequential*/) {
    if (!stage_)
        return;
    FrameEntered();
    stage_->SetPlaying(playing_);
    stage_->GotoFrame(frame);
    auto events = stage_->TakeEvents();
    for (const auto& e : events)
        Notify(e);
    Q_EMIT frameChanged(stage_->CurrentFrame());
    bool nowPlaying = stage_->Playing();
    if (nowPlaying != playing_) {
        playing_ = nowPlaying;
        Q_EMIT playingChanged(playing_);
    }
}

void SwfPlayer::SetFrameNum(int frame) {
    if (!stage_ || TotalFrames() == 0)
        return;
    // With 10 frames, SetFrameNum(15) enters frame 9 and SetFrameNum(-1) enters frame 0.
    EnterFrame(std::clamp(frame, 0, TotalFrames() - 1), false);
}

void SwfPlayer::SetPlaying(bool playing) {
    if (playing)
        Play();
    else
        StopPlay();
}

void SwfPlayer::Play() {
    if (!stage_ || playing_)
        return;
    playing_ = true;
    stage_->SetPlaying(true);
    RestartTimer();
    Q_EMIT playingChanged(true);
}

// The timer keeps running, so sprites still advance while the main timeline stands.
void SwfPlayer::StopPlay() {
    if (!stage_ || !playing_)
        return;
    playing_ = false;
    stage_->SetPlaying(false);
    Q_EMIT playingChanged(false);
}

void SwfPlayer::Rewind() {
    SetFrameNum(0);
}

void SwfPlayer::Forward() {
    if (!stage_)
        return;
    StopPlay();
    // On the last frame the clamp in SetFrameNum re-enters the same frame.
    SetFrameNum(CurrentFrame() + 1);
}

void SwfPlayer::Back() {
    if (!stage_)
        return;
    StopPlay();
    SetFrameNum(CurrentFrame() - 1);
}

void SwfPlayer::SetViewSize(QSize size) {
    // Negative sizes become 0, which makes the view empty, and then Paint draws nothing.
    viewSize_ =
        QSize(std::clamp(size.width(), 0, MaxViewSide), std::clamp(size.height(), 0, MaxViewSide));
}

QSize SwfPlayer::StageSize() const {
    if (!movie_)
        return {};
    const SwfRect& s = movie_->Header().stage;
    // Twips to pixels: a stage 11000 twips wide gives 550 px.
    return QSize(static_cast<int>(std::lround(s.Width() / 20.0)),
                 static_cast<int>(std::lround(s.Height() / 20.0)));
}

QColor SwfPlayer::BackgroundColor() const {
    return movie_ ? QColor::fromRgb(movie_->BackgroundColor()) : QColor(Qt::white);
}

void SwfPlayer::Zoom(int percent) {
    if (!movie_)
        return;
    const SwfRect& s = movie_->Header().stage;
    // Zero or a negative percent shows the whole stage again.
    if (percent <= 0) {
        viewRect_ = QRectF(s.xMin, s.yMin, s.Width(), s.Height());
    } else {
        // The view shows percent/100 of what it showed: below 100 enlarges.
        QPointF centre = viewRect_.center();
        double w = viewRect_.width() * percent / 100.0;
        double h = viewRect_.height() * percent / 100.0;
        // Keep the view within sane bounds however often Zoom is called.
        double minSide = 20.0, maxSide = 1e8;
        w = std::clamp(w, minSide, maxSide);
        h = std::clamp(h, minSide, maxSide);
        viewRect_ = QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
    }
    // Emitted so that views repaint with the new view rectangle.
    Q_EMIT frameChanged(CurrentFrame());
}

void SwfPlayer::Paint(QPainter& painter, QPoint offset) const {
    if (viewSize_.isEmpty())
        return;
    painter.save();
    painter.translate(offset);
    QRectF client(0, 0, viewSize_.width(), viewSize_.height());
    painter.setClipRect(client, Qt::IntersectClip);
    painter.fillRect(client, BackgroundColor());
    if (stage_ && viewRect_.width() > 0 && viewRect_.height() > 0) {
        // Show the whole view, proportions kept, centred.
        double scale =
            std::min(client.width() / viewRect_.width(), client.height() / viewRect_.height());
        double dx = (client.width() - viewRect_.width() * scale) / 2 - viewRect_.left() * scale;
        double dy = (client.height() - viewRect_.height() * scale) / 2 - viewRect_.top() * scale;
        // The offset is added again because resetTransform below discards the translate done
        // above. The clip already set stays in place.
        QTransform toDevice(scale, 0, 0, scale, dx + offset.x(), dy + offset.y());
        painter.resetTransform();
        renderer_->Render(painter, toDevice, highQuality_);
    }
    painter.restore();
}

void SwfPlayer::Paint(QImage& target, QPoint offset) const {
    if (target.isNull())
        return;
    QPainter painter(&target);
    Paint(painter, offset);
}

QImage SwfPlayer::Picture() const {
    // Without a view size the image is 1x1. Paint then returns at once, leaving only the
    // background fill.
    QImage image(viewSize_.isEmpty() ? QSize(1, 1) : viewSize_,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(BackgroundColor());
    Paint(image, {});
    return image;
}

int SwfPlayer::AddFrameListener(SwfFrameListener listener) {
    // Ids come from an ever-increasing counter, so a removed id is not handed out again.
    int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void SwfPlayer::RemoveFrameListener(int id) {
    // An unknown id removes nothing.
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

} // namespace omm::swf
