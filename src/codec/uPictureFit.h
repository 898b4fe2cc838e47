#pragma once
// Puts a source picture on the device screen the way a TPictureFit says: the geometry
// (which part of the source, scaled to which size, placed where) is plain arithmetic on
// the sizes and the source's pixel shape; FitPicture applies it with the frame scaler.
//
// The device's pixels are square; a source pixel is Aspect.Num / Aspect.Den as wide as
// high, so a 720x480 picture of pixels 8:9 shows as 640x480. Stretch uses the whole
// source and the whole screen, as the scaler always did (the same bytes).

#include "base/PictureFit.h"
#include "codec/uBitmap.h"

#include <cstdint>

class TGraphicStretch;

struct TFitGeometry {
    // The part of the source picture that is shown (crop: less than all of it).
    int SourceLeft = 0, SourceTop = 0, SourceWidth = 0, SourceHeight = 0;
    // Where it lands on the screen and at which size; the rest of the screen is black.
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TFitGeometry&) const = default;
};

// The geometry of Fit for a SourceWidth x SourceHeight picture of pixel shape Aspect on
// a ScreenWidth x ScreenHeight screen. Sizes below 1 and aspects of 0 or less are taken
// as 1 (square pixels). Every part is at least one pixel and centred, an odd pixel left
// over going to the right or bottom.
TFitGeometry FitGeometry(int SourceWidth, int SourceHeight, TPixelAspect Aspect, int ScreenWidth,
                         int ScreenHeight, TPictureFit Fit);

// Scales Picture (any pixel format) into a ScreenWidth x ScreenHeight 24-bit picture as
// Geometry says. A Stretch geometry (the whole source on the whole screen) is exactly
// Stretch.Stretch(Picture, ScreenWidth, ScreenHeight).
void FitPicture(TBitmap& Picture, TGraphicStretch& Stretch, uint16_t ScreenWidth,
                uint16_t ScreenHeight, const TFitGeometry& Geometry);
// The same with the geometry of Fit and Aspect for this picture's size.
void FitPicture(TBitmap& Picture, TGraphicStretch& Stretch, uint16_t ScreenWidth,
                uint16_t ScreenHeight, TPictureFit Fit, TPixelAspect Aspect);
