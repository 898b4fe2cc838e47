#include "playback/VideoPictureSourceUnit.h"

#include "codec/uBitmap.h"
#include "platform/media/VideoPicture.h"

#include <algorithm>
#include <cstring>

TVideoPictureSource::TVideoPictureSource(const omm::media::VideoPicture& Picture,
                                         std::function<TPictureBounds()> Placement)
    : picture_(Picture), placement_(std::move(Placement)) {}

TCaptureRect TVideoPictureSource::Bounds() const {
    const TPictureBounds b = placement_ ? placement_() : TPictureBounds{};
    return {b.Left, b.Top, b.Left + b.Width, b.Top + b.Height};
}

bool TVideoPictureSource::Grab(const TCaptureRect& Rect, TBitmap& Out) {
    if (Rect.Width() <= 0 || Rect.Height() <= 0)
        return false;
    const TCaptureRect place = Bounds();
    auto lock = picture_.Lock();
    const QImage& image = picture_.Image();
    if (image.isNull() || image.format() != QImage::Format_RGB32)
        return false;
    Out.SetSize(Rect.Width(), Rect.Height(), TPixelFormat::Bgr24);
    // The part of Rect the picture covers; the control shows the frame from its top-left
    // corner, clipped to the control's size.
    const int right = std::min({Rect.Right, place.Right, place.Left + image.width()});
    const int bottom = std::min({Rect.Bottom, place.Bottom, place.Top + image.height()});
    const int left = std::max(Rect.Left, place.Left);
    const int top = std::max(Rect.Top, place.Top);
    for (int y = top; y < bottom; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(image.constScanLine(y - place.Top));
        uint8_t* dst = Out.ScanLine(y - Rect.Top);
        for (int x = left; x < right; ++x) {
            const uint32_t p = src[x - place.Left];
            uint8_t* d = dst + (x - Rect.Left) * 3;
            d[0] = uint8_t(p);
            d[1] = uint8_t(p >> 8);
            d[2] = uint8_t(p >> 16);
        }
    }
    return true;
}
