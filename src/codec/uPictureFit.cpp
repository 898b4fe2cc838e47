/*
 * Fits a source picture onto a fixed-size device screen in two stages. FitGeometry works out the
 * geometry from sizes alone: which rectangle of the source to use, the size to scale it to and
 * where it lands on the screen. FitPicture then crops the bitmap, scales it with a TGraphicStretch
 * and pastes it onto a black screen-size bitmap. The second FitPicture overload chains the two
 * stages for a picture's own size.
 */
#include "codec/uPictureFit.h"

#include "codec/uGraphicStretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

// A / B rounded half up, for positive values.
int roundedQuotient(double A, double B) {
    return int(std::floor(A / B + 0.5));
}

} // namespace

TFitGeometry FitGeometry(int SourceWidth, int SourceHeight, TPixelAspect Aspect, int ScreenWidth,
                         int ScreenHeight, TPictureFit Fit) {
    // Sizes are widened to 64 bits before they are multiplied. Values below 1 become 1, so the
    // later divisions never divide by zero.
    const int64_t sw = std::max(1, SourceWidth), sh = std::max(1, SourceHeight);
    const int64_t w = std::max(1, ScreenWidth), h = std::max(1, ScreenHeight);
    int64_t num = Aspect.Num, den = Aspect.Den;
    if (num <= 0 || den <= 0)
        num = den = 1;
    // Both terms are positive here, so the gcd is at least 1. Reducing 16:18 to 8:9 keeps the
    // products below small.
    const int64_t common = std::gcd(num, den);
    num /= common;
    den /= common;
    // This starting value is already the Stretch answer: the whole source on the whole screen. The
    // other fits only shrink one side of it.
    TFitGeometry g{0, 0, int(sw), int(sh), 0, 0, int(w), int(h)};
    if (Fit == TPictureFit::Stretch)
        return g;
    // The source shows sw * num wide for sh * den high; the screen w for h. Compared
    // without rounding (the products stay far inside 64 bits for real sizes).
    const double shownWide = double(sw) * double(num) * double(h);
    const double shownHigh = double(sh) * double(den) * double(w);
    // On a tie neither side is shrunk, and the source fills the screen exactly.
    const bool wider = shownWide > shownHigh;
    if (Fit == TPictureFit::Letterbox) {
        // For example, 1920x1080 with square pixels on 320x240: 1920*240 = 460800 > 1080*320 =
        // 345600, so it is wider. Height becomes round(320*1080/1920) = 180, and Top becomes
        // (240-180)/2 = 30.
        if (wider)
            g.Height = std::clamp(
                roundedQuotient(double(w) * double(sh) * double(den), double(sw) * double(num)), 1,
                int(h));
        else
            g.Width = std::clamp(
                roundedQuotient(double(h) * double(sw) * double(num), double(sh) * double(den)), 1,
                int(w));
        // Integer division rounds down. An odd leftover pixel therefore goes to the right or
        // bottom margin.
        g.Left = (int(w) - g.Width) / 2;
        g.Top = (int(h) - g.Height) / 2;
        return g;
    }
    // Crop: the largest part of the source of the screen's shape.
    if (wider)
        g.SourceWidth = std::clamp(
            roundedQuotient(double(sh) * double(den) * double(w), double(num) * double(h)), 1,
            int(sw));
    else
        g.SourceHeight = std::clamp(
            roundedQuotient(double(sw) * double(num) * double(h), double(den) * double(w)), 1,
            int(sh));
    g.SourceLeft = (int(sw) - g.SourceWidth) / 2;
    g.SourceTop = (int(sh) - g.SourceHeight) / 2;
    return g;
}

void FitPicture(TBitmap& Picture, TGraphicStretch& Stretch, uint16_t ScreenWidth,
                uint16_t ScreenHeight, const TFitGeometry& Geometry) {
    // Both tests must hold for the plain scaler path. Any crop or margin takes the slower path
    // below.
    const bool wholeSource = Geometry.SourceLeft == 0 && Geometry.SourceTop == 0 &&
                             Geometry.SourceWidth == Picture.Width() &&
                             Geometry.SourceHeight == Picture.Height();
    const bool wholeScreen = Geometry.Left == 0 && Geometry.Top == 0 &&
                             Geometry.Width == ScreenWidth && Geometry.Height == ScreenHeight;
    // An empty picture has no rows to copy, so it goes straight to the scaler whatever the
    // geometry.
    if (Picture.Empty() || (wholeSource && wholeScreen)) {
        Stretch.Stretch(Picture, ScreenWidth, ScreenHeight);
        return;
    }
    // The row copies below assume 3 bytes per pixel, so the picture must be 24-bit first.
    Picture.ConvertTo24();
    if (!wholeSource) {
        // The clamps keep the crop inside the picture even for a geometry made for another size. A
        // crop always keeps at least one pixel.
        const int left = std::clamp(Geometry.SourceLeft, 0, Picture.Width() - 1);
        const int top = std::clamp(Geometry.SourceTop, 0, Picture.Height() - 1);
        const int width = std::clamp(Geometry.SourceWidth, 1, Picture.Width() - left);
        const int height = std::clamp(Geometry.SourceHeight, 1, Picture.Height() - top);
        TBitmap part(width, height);
        for (int r = 0; r < height; ++r)
            std::memcpy(part.ScanLine(r), Picture.ScanLine(top + r) + size_t(left) * 3,
                        size_t(width) * 3);
        // The cropped part replaces the source, so the scaler sees only the shown rectangle.
        Picture = std::move(part);
    }
    const int width = std::clamp(Geometry.Width, 1, int(ScreenWidth));
    const int height = std::clamp(Geometry.Height, 1, int(ScreenHeight));
    Stretch.Stretch(Picture, uint16_t(width), uint16_t(height));
    if (wholeScreen)
        return;
    // The left and top values are clamped so that the pasted rectangle always fits the screen.
    const int left = std::clamp(Geometry.Left, 0, ScreenWidth - width);
    const int top = std::clamp(Geometry.Top, 0, ScreenHeight - height);
    TBitmap screen(ScreenWidth, ScreenHeight); // black
    for (int r = 0; r < height; ++r)
        std::memcpy(screen.ScanLine(top + r) + size_t(left) * 3, Picture.ScanLine(r),
                    size_t(width) * 3);
    Picture = std::move(screen);
}

void FitPicture(TBitmap& Picture, TGraphicStretch& Stretch, uint16_t ScreenWidth,
                uint16_t ScreenHeight, TPictureFit Fit, TPixelAspect Aspect) {
    // The geometry is computed from this picture's own size, so every frame of a stream may
    // differ.
    FitPicture(
        Picture, Stretch, ScreenWidth, ScreenHeight,
        FitGeometry(Picture.Width(), Picture.Height(), Aspect, ScreenWidth, ScreenHeight, Fit));
}
