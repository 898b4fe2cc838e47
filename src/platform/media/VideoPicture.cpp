/*
 * Every method takes the picture's lock, so copies, size reads, clears and swaps never interleave.
 * Clear and Swap also advance the generation so painters notice.
 */
#include "platform/media/VideoPicture.h"

namespace omm::media {

QImage VideoPicture::Copy() const {
    auto lock = Lock();
    return image_.copy();
}

QSize VideoPicture::Size() const {
    auto lock = Lock();
    return image_.size();
}

void VideoPicture::Clear(QColor colour) {
    auto lock = Lock();
    if (!image_.isNull())
        image_.fill(colour);
    ++generation_;
}

void VideoPicture::Swap(QImage& frame) {
    auto lock = Lock();
    image_.swap(frame);
    ++generation_;
}

} // namespace omm::media
