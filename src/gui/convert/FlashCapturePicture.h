#pragma once
// The Flash movie playing in the window as the picture a live capture takes: the part
// of the player's view inside the capture rectangle, drawn into a bitmap.

#include "acquire/VideoCaptureUnit.h"

namespace omm::swf {
class SwfPlayer;
}

class TFlashCapturePicture : public TCapturePictureSource {
public:
    explicit TFlashCapturePicture(omm::swf::SwfPlayer& Player) : Player_(Player) {}
    TCaptureRect Bounds() const override;
    bool Grab(const TCaptureRect& Rect, TBitmap& Out) override;

private:
    omm::swf::SwfPlayer& Player_;
};
