#pragma once
// The picture control of the play area: shows the video player's picture, unscaled, from
// its top-left corner (a frame larger than the control shows its top-left part).

#include <QWidget>

namespace omm::media {
class VideoPicture;
}

namespace omm::gui {

class VideoPictureWidget : public QWidget {
    Q_OBJECT
public:
    explicit VideoPictureWidget(QWidget* parent = nullptr);
    // The picture to show; null shows the parent's background.
    void SetPicture(const omm::media::VideoPicture* picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const omm::media::VideoPicture* picture_ = nullptr;
};

} // namespace omm::gui
