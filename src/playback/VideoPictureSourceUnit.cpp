#include "playback/VideoPictureSourceUnit.h"

#include "codec/uBitmap.h"
#include "platform/media/VideoPicture.h"

#include <algorithm>
#include <cmath>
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
    // The control shows the whole picture scaled into its place; Rect (in the control's
    // coordinates) is taken from the picture at the picture's own resolution, so a large
    // video is captured as sharp as it is. Outside the picture is black.
    const int placeW = std::max(1, place.Right - place.Left);
    const int placeH = std::max(1, place.Bottom - place.Top);
    const double sx = double(image.width()) / placeW;
    const double sy = double(image.height()) / placeH;
    const int outW = std::max(1, int(std::lround(Rect.Width() * sx)));
    const int outH = std::max(1, int(std::lround(Rect.Height() * sy)));
    Out.SetSize(outW, outH, TPixelFormat::Bgr24);
    // Picture pixel for output pixel (ox, oy): the control point under it, then the
    // picture pixel under that point.
    for (int oy = 0; oy < outH; ++oy) {
        uint8_t* dst = Out.ScanLine(oy);
        std::memset(dst, 0, size_t(outW) * 3);
        const double cy = Rect.Top + (oy + 0.5) / sy; // control coordinates
        const int py = int(std::floor((cy - place.Top) * sy));
        if (cy < place.Top || cy >= place.Bottom || py < 0 || py >= image.height())
            continue;
        const auto* src = reinterpret_cast<const uint32_t*>(image.constScanLine(py));
        for (int ox = 0; ox < outW; ++ox) {
            const double cx = Rect.Left + (ox + 0.5) / sx;
            const int px = int(std::floor((cx - place.Left) * sx));
            if (cx < place.Left || cx >= place.Right || px < 0 || px >= image.width())
                continue;
            const uint32_t p = src[px];
            uint8_t* d = dst + ox * 3;
            d[0] = uint8_t(p);
            d[1] = uint8_t(p >> 8);
            d[2] = uint8_t(p >> 16);
        }
    }
    return true;
}
