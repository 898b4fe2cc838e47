#pragma once
// The sampling rectangle over the playing medium: a thin outline that moves with the
// mouse and eight 6-pixel handles that resize it. The arithmetic is TDragClass's; these
// widgets feed it the mouse and sit where it says.

#include "playback/uDrag.h"

#include <QColor>
#include <QWidget>

#include <array>

namespace omm::gui {

class SamplingRectWidget;

class DragPointWidget : public QWidget {
    Q_OBJECT
public:
    DragPointWidget(SamplingRectWidget& owner, TDragHandle handle, QWidget* parent);
    void SetColor(QColor color) { color_ = color; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SamplingRectWidget& owner_;
    TDragHandle handle_;
    QColor color_{255, 0, 0};
};

class SamplingRectWidget : public QWidget {
    Q_OBJECT
public:
    // The drag rules must outlive the widget.
    SamplingRectWidget(TDragClass& drag, QWidget* host);

    // Moves the outline and its handles onto another host (the Flash player or the
    // video panel).
    void SetHost(QWidget* host);
    void ShowRect();
    void HideRect();
    // The outline's colour at once, the handles' at their next repaint.
    void SetColor(QColor color);
    QColor Color() const { return color_; }
    TDragClass& Drag() { return drag_; }
    DragPointWidget* HandleWidget(TDragHandle h) { return handles_[size_t(h)]; }

    // Applies the drag rules' geometry to the outline and the handles.
    void Follow();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TDragClass& drag_;
    std::array<DragPointWidget*, DragHandleCount> handles_{};
    QColor color_{255, 0, 0};
};

// The mouse's buttons and keys as the drag rules take them.
TShiftState ShiftStateOf(const QMouseEvent& event);
TMouseButton ButtonOf(const QMouseEvent& event);
TScreenPoint CursorOf(const QMouseEvent& event);

} // namespace omm::gui
