/*
 * Horizontal slider whose presses and releases go to the Pressed and Released callbacks when set,
 * in place of the slider's own handling.
 */
#include "gui/playback/SeekBar.h"

#include "gui/playback/SamplingRectWidget.h"

#include <QMouseEvent>

#include <cmath>

namespace omm::gui {

SeekBar::SeekBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::NoTicks);
}

// x is taken as a fraction of the width: minimum 0, maximum 1000, width 200, x 50 gives 250.
int SeekBar::ValueAt(int x) const {
    if (width() <= 0)
        return minimum();
    return minimum() +
           int(std::lround(double(x) / double(width()) * double(maximum() - minimum())));
}

void SeekBar::mousePressEvent(QMouseEvent* event) {
    if (Pressed)
        Pressed(ButtonOf(*event), int(event->position().x()), width());
    else
        QSlider::mousePressEvent(event);
}

void SeekBar::mouseReleaseEvent(QMouseEvent* event) {
    if (Released)
        Released(ButtonOf(*event), int(event->position().x()), width());
    else
        QSlider::mouseReleaseEvent(event);
}

} // namespace omm::gui
