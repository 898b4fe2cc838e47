#include "gui/playback/VideoPictureWidget.h"

#include "platform/media/VideoPicture.h"

#include <QPainter>

namespace omm::gui {

VideoPictureWidget::VideoPictureWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoPictureWidget::SetPicture(const omm::media::VideoPicture* picture) {
    picture_ = picture;
    update();
}

void VideoPictureWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor background =
        parentWidget() ? parentWidget()->palette().window().color() : palette().window().color();
    painter.fillRect(rect(), background);
    if (!picture_)
        return;
    // The decoder swaps frames under this lock: the paint sees one whole frame.
    auto lock = picture_->Lock();
    const QImage& image = picture_->Image();
    if (image.isNull())
        return;
    // The widget has the picture's place in the play area: a larger picture is shown
    // whole, scaled into it.
    if (image.size() == size()) {
        painter.drawImage(0, 0, image);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image);
    }
}

} // namespace omm::gui
