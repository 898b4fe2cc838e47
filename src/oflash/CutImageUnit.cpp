/*
 * Cuts the sampling area out of the player's picture and saves it scaled to the target size.
 * Capture runs CalcRect and then PaintFlash. SaveToFile works on the Bitmap that PaintFlash left
 * behind.
 */
#include "oflash/CutImageUnit.h"

#include "platform/swf/SwfPlayer.h"
#include "settings/SamplingParameterUnit.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>

void TCutImage::CalcRect() {
    const TAreaRect& Area = Settings_.SimplingArea;
    // In 64 bits and clamped back: an edited settings file may hold any int.
    const int64_t Pen = std::max(FramePenWidth ? FramePenWidth() : 0, 0);
    auto Clamp = [](int64_t V) {
        return int(std::clamp<int64_t>(V, -TBitmap::MaxDimension, TBitmap::MaxDimension));
    };
    // The frame pen is taken off every side. With Left 10, Width 100 and pen 2, this gives
    // SourceLeft 12 and SourceWidth 96. A negative pen width counts as 0.
    SourceLeft = Clamp(int64_t(Area.Left) + Pen);
    SourceTop = Clamp(int64_t(Area.Top) + Pen);
    SourceWidth = Clamp(int64_t(Area.Width) - 2 * Pen);
    SourceHeight = Clamp(int64_t(Area.Height) - 2 * Pen);
    TargetWidth = Settings_.TargetArea.Width;
    TargetHeight = Settings_.TargetArea.Height;
}

void TCutImage::Capture() {
    CalcRect();
    PaintFlash();
}

void TCutImage::PaintFlash() {
    if (SourceWidth <= 0 || SourceHeight <= 0) {
        Bitmap = TBitmap();
        return;
    }
    QImage Picture(SourceWidth, SourceHeight, QImage::Format_RGB32);
    // Whatever part of the rectangle lies outside the player shows its background.
    Picture.fill(Player_.BackgroundColor());
    // The negative offset moves the player so the area's top-left corner lands at pixel (0,0).
    Player_.Paint(Picture, QPoint(-SourceLeft, -SourceTop));
    Bitmap.SetSize(SourceWidth, SourceHeight, TPixelFormat::Bgr24);
    for (int Y = 0; Y < SourceHeight; ++Y) {
        const auto* In = reinterpret_cast<const QRgb*>(Picture.constScanLine(Y));
        uint8_t* Out = Bitmap.ScanLine(Y);
        for (int X = 0; X < SourceWidth; ++X) {
            // The 24-bit rows store blue, green, red in that order, and the alpha byte is dropped.
            Out[3 * X] = uint8_t(qBlue(In[X]));
            Out[3 * X + 1] = uint8_t(qGreen(In[X]));
            Out[3 * X + 2] = uint8_t(qRed(In[X]));
        }
    }
}

void TCutImage::SaveToFile() {
    if (FileName.empty())
        return;
    if (Bitmap.Empty() || TargetWidth <= 0 || TargetHeight <= 0 ||
        TargetWidth > TBitmap::MaxDimension || TargetHeight > TBitmap::MaxDimension)
        throw TBitmapError(FileName + ": nothing to save (sampling area " +
                           std::to_string(SourceWidth) + "x" + std::to_string(SourceHeight) +
                           ", target " + std::to_string(TargetWidth) + "x" +
                           std::to_string(TargetHeight) + ")");
    // A copy is scaled, so Bitmap keeps the source size. The range check above makes the uint16_t
    // casts exact.
    TBitmap Scaled = Bitmap;
    Stretch_.Stretch(Scaled, uint16_t(TargetWidth), uint16_t(TargetHeight));
    Scaled.SaveToFile(FileName);
}
