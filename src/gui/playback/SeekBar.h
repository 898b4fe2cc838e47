#pragma once
// A position bar that reports where the mouse was pressed and released, so the player's
// rules (not the slider) decide where a click seeks.

#include "playback/uMouseInput.h"

#include <QSlider>

#include <functional>

namespace omm::gui {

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

} // namespace omm::gui
