#pragma once
// The video picture as the live capture takes it: the player's picture placed where the
// window shows it, copied under the picture's lock so a capture never gets half of one
// frame and half of the next.

#include "acquire/VideoCaptureUnit.h"
#include "playback/MediaPlayerUnit.h"

#include <functional>

namespace omm::media {
class VideoPicture;
}

class TVideoPictureSource : public TCapturePictureSource {
public:
    // Placement: where the picture control stands in the play area.
    TVideoPictureSource(const omm::media::VideoPicture& Picture,
                        std::function<TPictureBounds()> Placement);

    TCaptureRect Bounds() const override;
    // Pixels of Rect outside the picture come out black.
    bool Grab(const TCaptureRect& Rect, TBitmap& Out) override;

private:
    const omm::media::VideoPicture& picture_;
    std::function<TPictureBounds()> placement_;
};
