// The picture cut's rectangles from any area values: an edited settings file or a caller
// may hand in any int, and the sums of corner, pen and size must not overflow.

#include "oflash/CutImageUnit.h"
#include "platform/swf/SwfPlayer.h"
#include "settings/SamplingParameterUnit.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

TEST(CutImage, RectanglesFromExtremeAreasStayInRange) {
    omm::swf::SwfPlayer player;
    TSamplingParameter settings;
    TCutImage cut(player, settings);
    cut.FramePenWidth = [] { return 2; };
    const struct {
        TAreaRect area; // Left, Top, Height, Width
        int left, top, width, height;
    } cases[] = {
        {{10, 20, 100, 200}, 12, 22, 196, 96},
        {{INT_MIN, INT_MIN, INT_MIN, INT_MIN}, -16384, -16384, -16384, -16384},
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, 16384, 16384, 16384, 16384},
        {{-2147483647, 0, 240, 480}, -16384, 2, 476, 236},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area.Left);
        settings.SimplingArea = c.area;
        cut.CalcRect();
        EXPECT_EQ(cut.SourceLeft, c.left);
        EXPECT_EQ(cut.SourceTop, c.top);
        EXPECT_EQ(cut.SourceWidth, c.width);
        EXPECT_EQ(cut.SourceHeight, c.height);
    }
}

} // namespace
