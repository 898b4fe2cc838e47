#pragma once
// One picture of the Flash player: the source rectangle inside the player's picture
// (the sampling area, less the sampling frame's line when the frame is shown), painted
// at source size over the player's background colour, resampled with Lanczos-3 to the
// target size and saved as a 24-bit Windows bitmap.

#include "codec/uBitmap.h"
#include "codec/uGraphicStretch.h"

#include <functional>
#include <string>

namespace omm::swf {
class SwfPlayer;
}
class TSamplingParameter;

class TCutImage {
public:
    TCutImage(omm::swf::SwfPlayer& Player, const TSamplingParameter& Settings)
        : Player_(Player), Settings_(Settings) {}

    int SourceLeft = 0, SourceTop = 0, SourceWidth = 0, SourceHeight = 0;
    int TargetWidth = 0, TargetHeight = 0;
    std::string FileName;
    TBitmap Bitmap; // the last capture at source size

    // Pen width of the sampling frame while it is shown over the play area; absent or
    // answering 0 or less: no frame, the area is taken as it is.
    std::function<int()> FramePenWidth;

    // Reads the source and target rectangles afresh from the settings.
    void CalcRect();
    // CalcRect, then PaintFlash.
    void Capture();
    void PaintFlash();
    // Writes the scaled picture to FileName (nothing when it is empty). Throws
    // TBitmapError naming the file when it cannot be written.
    void SaveToFile();

private:
    omm::swf::SwfPlayer& Player_;
    const TSamplingParameter& Settings_;
    TGraphicStretch Stretch_;
};
