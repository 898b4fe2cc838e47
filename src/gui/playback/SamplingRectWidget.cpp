/*
 * Turns Qt mouse events into TDragClass's buttons, key states and screen points, and feeds them to
 * the drag rules from the outline's body and from each handle. The handles are children of the
 * host, not of the outline, so they can sit on its edges and corners. After each move the rules
 * call Moved, and Follow copies their bounds and handle positions onto the widgets.
 */
#include "gui/playback/SamplingRectWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace omm::gui {

// Uses every button held during the event, not only the one that changed.
TShiftState ShiftStateOf(const QMouseEvent& event) {
    TShiftState s;
    s.Left = event.buttons() & Qt::LeftButton;
    s.Right = event.buttons() & Qt::RightButton;
    s.Middle = event.buttons() & Qt::MiddleButton;
    s.Shift = event.modifiers() & Qt::ShiftModifier;
    s.Ctrl = event.modifiers() & Qt::ControlModifier;
    s.Alt = event.modifiers() & Qt::AltModifier;
    return s;
}

// Any other button, including none, is reported as Middle.
TMouseButton ButtonOf(const QMouseEvent& event) {
    switch (event.button()) {
    case Qt::LeftButton:
        return TMouseButton::Left;
    case Qt::RightButton:
        return TMouseButton::Right;
    default:
        return TMouseButton::Middle;
    }
}

// Screen coordinates do not depend on the widget's own position, which Follow changes during a
// drag.
TScreenPoint CursorOf(const QMouseEvent& event) {
    const QPoint p = event.globalPosition().toPoint();
    return {p.x(), p.y()};
}

namespace {

// Top, Bottom and any other handle fall through to the vertical cursor.
Qt::CursorShape cursorFor(TDragHandle h) {
    switch (h) {
    case TDragHandle::TopLeft:
    case TDragHandle::BottomRight:
        return Qt::SizeFDiagCursor;
    case TDragHandle::BottomLeft:
    case TDragHandle::TopRight:
        return Qt::SizeBDiagCursor;
    case TDragHandle::Left:
    case TDragHandle::Right:
        return Qt::SizeHorCursor;
    default:
        return Qt::SizeVerCursor;
    }
}

} // namespace

// Hidden until ShowRect or the rules' ShowHandles shows it.
DragPointWidget::DragPointWidget(SamplingRectWidget& owner, TDragHandle handle, QWidget* parent)
    : QWidget(parent), owner_(owner), handle_(handle) {
    resize(DragHandleSize, DragHandleSize);
    setCursor(cursorFor(handle));
    hide();
}

void DragPointWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(color_);
    // The -1 keeps the 1-pixel pen inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Press and release name the handle; a move carries only the keys and position.
void DragPointWidget::mousePressEvent(QMouseEvent* event) {
    owner_.Drag().HandleMouseDown(handle_, ButtonOf(*event), CursorOf(*event));
}

void DragPointWidget::mouseMoveEvent(QMouseEvent* event) {
    owner_.Drag().HandleMouseMove(ShiftStateOf(*event), CursorOf(*event));
}

void DragPointWidget::mouseReleaseEvent(QMouseEvent* event) {
    owner_.Drag().HandleMouseUp(handle_, ButtonOf(*event));
}

// Handles are parented to host, making them siblings of the outline.
SamplingRectWidget::SamplingRectWidget(TDragClass& drag, QWidget* host)
    : QWidget(host), drag_(drag) {
    setCursor(Qt::SizeAllCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    for (int i = 0; i < DragHandleCount; ++i)
        handles_[size_t(i)] = new DragPointWidget(*this, TDragHandle(i), host);
    drag_.Moved = [this] { Follow(); };
    // Shows only the handles; the outline keeps its own visibility.
    drag_.ShowHandles = [this] {
        for (auto* h : handles_) {
            h->show();
            h->raise();
        }
    };
    hide();
    // Placed once while still hidden, so the first ShowRect finds it in position.
    Follow();
}

void SamplingRectWidget::SetHost(QWidget* host) {
    // setParent hides a widget, so visibility is saved first and restored with ShowRect.
    if (host == parentWidget())
        return;
    const bool visible = isVisible();
    setParent(host);
    for (auto* h : handles_)
        h->setParent(host);
    if (visible)
        ShowRect();
}

void SamplingRectWidget::ShowRect() {
    Follow();
    show();
    raise();
    for (auto* h : handles_) {
        h->show();
        h->raise();
    }
}

void SamplingRectWidget::HideRect() {
    hide();
    for (auto* h : handles_)
        h->hide();
}

void SamplingRectWidget::SetColor(QColor color) {
    color_ = color;
    for (auto* h : handles_)
        h->SetColor(color);
    update();
}

void SamplingRectWidget::Follow() {
    const TDragBounds& b = drag_.Bounds();
    // An outline inverted during a drag is drawn over the area it spans.
    QRect r(QPoint(b.Left, b.Top), QSize(b.Width, b.Height));
    // A negative size becomes positive: Left 100 with Width -40 gives x 60, width 40.
    r = r.normalized();
    // Never smaller than one pixel.
    setGeometry(r.x(), r.y(), std::max(1, r.width()), std::max(1, r.height()));
    for (int i = 0; i < DragHandleCount; ++i) {
        const TDragPointPos& p = drag_.Handles()[size_t(i)];
        handles_[size_t(i)]->move(p.Left, p.Top);
    }
    update();
}

void SamplingRectWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(color_, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Pressing the body drives the body rules, apart from the handle rules.
void SamplingRectWidget::mousePressEvent(QMouseEvent* event) {
    drag_.BodyMouseDown(ButtonOf(*event), CursorOf(*event));
}

void SamplingRectWidget::mouseMoveEvent(QMouseEvent* event) {
    drag_.BodyMouseMove(ShiftStateOf(*event), CursorOf(*event));
}

void SamplingRectWidget::mouseReleaseEvent(QMouseEvent* event) {
    drag_.BodyMouseUp(ButtonOf(*event));
}

} // namespace omm::gui
