// The sampling rectangle's handles, drags with them and with the outline, normalisation
// on release and what reaches the settings.

#include "playback/SamplingRectUnit.h"
#include "playback/uDrag.h"
#include "settings/SamplingParameterUnit.h"

#include <gtest/gtest.h>

namespace {

using H = TDragHandle;

// The button state in which moves take effect: left button only, no modifier, as
// OnlyTheLeftButtonAloneDrags checks.
TShiftState leftAlone() {
    TShiftState s;
    s.Left = true;
    return s;
}

class Drag : public ::testing::Test {
protected:
    // Every rectangle sent toward the settings is recorded in `stored`; the starting bounds are
    // Left 10, Top 20, Width 100, Height 50.
    Drag() {
        drag.Changed = [this](const TAreaRect& a) { stored.push_back(a); };
        drag.SetBounds({10, 20, 100, 50});
    }
    // Presses at (500, 500) and moves by the offset without releasing, so results depend only on
    // dx and dy, never on where the handle sits.
    void DragHandle(H h, int dx, int dy, TShiftState shift = leftAlone(),
                    TMouseButton button = TMouseButton::Left) {
        drag.HandleMouseDown(h, button, {500, 500});
        drag.HandleMouseMove(shift, {500 + dx, 500 + dy});
    }
    TDragPointPos at(H h) const { return drag.Handle(h); }

    TDragClass drag;
    std::vector<TAreaRect> stored;
};

TEST_F(Drag, HandlesSitAroundTheRectangle) {
    // Corners sit at Left-6/Top-6 and at Left+Width/Top+Height: 10-6 = 4 and 10+100 = 110. Side
    // handles sit halfway between the corners: (14+70)/2 = 42 and (4+110)/2 = 57.
    const TDragPointPos expected[] = {{4, 14}, {4, 70},  {110, 14}, {110, 70},
                                      {4, 42}, {57, 14}, {110, 42}, {57, 70}};
    for (int i = 0; i < DragHandleCount; ++i)
        EXPECT_EQ(drag.Handles()[size_t(i)], expected[i]) << "handle " << i;
    EXPECT_TRUE(stored.empty()) << "placing from the settings stores nothing";
}

TEST_F(Drag, RightHandleWidensAndRecentresTopAndBottom) {
    DragHandle(H::Right, 30, 7); // the vertical part is ignored
    EXPECT_EQ(drag.Bounds(), (TDragBounds{10, 20, 130, 50}));
    // The right edge moves to 10+130 = 140, and the top and bottom handles recentre to (4+140)/2 =
    // 72.
    EXPECT_EQ(at(H::Right), (TDragPointPos{140, 42}));
    EXPECT_EQ(at(H::TopRight), (TDragPointPos{140, 14}));
    EXPECT_EQ(at(H::BottomRight), (TDragPointPos{140, 70}));
    EXPECT_EQ(at(H::Top), (TDragPointPos{72, 14}));
    EXPECT_EQ(at(H::Bottom), (TDragPointPos{72, 70}));
    EXPECT_EQ(at(H::TopLeft), (TDragPointPos{4, 14}));
    ASSERT_FALSE(stored.empty());
    // TAreaRect lists Left, Top, Height, Width: 50 is the height and 130 the width, the reverse of
    // TDragBounds.
    EXPECT_EQ(stored.back(), (TAreaRect{10, 20, 50, 130}));
}

TEST_F(Drag, CornerHandleMovesBothItsEdges) {
    DragHandle(H::BottomRight, 10, 20);
    EXPECT_EQ(drag.Bounds(), (TDragBounds{10, 20, 110, 70}));
    // The bottom edge is now 20+70 = 90, so the left handle sits at (14+90)/2 = 52.
    EXPECT_EQ(at(H::Left), (TDragPointPos{4, 52}));
    EXPECT_EQ(at(H::Bottom), (TDragPointPos{62, 90}));
    // Releasing ends the first drag before the next one starts.
    drag.HandleMouseUp(H::BottomRight, TMouseButton::Left);
    DragHandle(H::Top, 33, -10); // the horizontal part is ignored
    // The top moves up 10 to 10, and the height grows to 80 because the bottom edge stays at 90.
    EXPECT_EQ(drag.Bounds(), (TDragBounds{10, 10, 110, 80}));
}

TEST_F(Drag, DraggingPastTheOppositeCornerIsNormalisedOnRelease) {
    DragHandle(H::TopLeft, 126, 0); // top-left handle to x 130, past top-right at 110
    // While dragging, the bounds keep the negative width; only what is sent to the settings is
    // clamped.
    EXPECT_EQ(drag.Bounds().Width, 110 - 136);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.back().Width, 0) << "a negative width never reaches the settings";
    EXPECT_GE(stored.back().Height, 0);

    stored.clear();
    drag.HandleMouseUp(H::TopLeft, TMouseButton::Left);
    EXPECT_EQ(drag.Bounds(), (TDragBounds{116, 20, 26, 50}));
    EXPECT_EQ(at(H::TopLeft), (TDragPointPos{110, 14}));
    ASSERT_EQ(stored.size(), 1u) << "the release stores the normalised rectangle";
    EXPECT_EQ(stored.back(), (TAreaRect{116, 20, 50, 26}));
    EXPECT_FALSE(drag.HandleDragging(H::TopLeft));
}

TEST_F(Drag, OnlyTheLeftButtonAloneDrags) {
    TShiftState withCtrl = leftAlone();
    withCtrl.Ctrl = true;
    TShiftState right;
    right.Right = true;

    DragHandle(H::Right, 30, 0, right, TMouseButton::Right);
    DragHandle(H::Right, 30, 0, withCtrl);
    // Dragging the body with the right button is refused just like the handle drags above.
    drag.BodyMouseDown(TMouseButton::Right, {0, 0});
    drag.BodyMouseMove(right, {40, 40});
    EXPECT_EQ(drag.Bounds(), (TDragBounds{10, 20, 100, 50}));
    EXPECT_TRUE(stored.empty());
}

TEST_F(Drag, TheOutlineMovesWithTheCursor) {
    int shown = 0;
    drag.ShowHandles = [&] { ++shown; };
    drag.BodyMouseDown(TMouseButton::Left, {300, 300});
    // Pressing on the body shows the handles once.
    EXPECT_EQ(shown, 1);
    drag.BodyMouseMove(leftAlone(), {305, 290});
    drag.BodyMouseMove(leftAlone(), {315, 280});
    // Moves add the cursor's offset from the press: 315-300 = +15 on x and 280-300 = -20 on y give
    // Left 25 and Top 0.
    EXPECT_EQ(drag.Bounds(), (TDragBounds{25, 0, 100, 50}));
    EXPECT_EQ(at(H::TopLeft), (TDragPointPos{19, -6}));
    EXPECT_EQ(stored.back(), (TAreaRect{25, 0, 50, 100}));
    drag.BodyMouseUp(TMouseButton::Left);
    drag.BodyMouseMove(leftAlone(), {400, 400});
    // After release, further moves no longer shift the rectangle.
    EXPECT_EQ(drag.Bounds(), (TDragBounds{25, 0, 100, 50}));
}

TEST(SamplingRect, LoadsAndStoresTheAreaOfTheShownHost) {
    TSamplingParameter sampling;
    sampling.SimplingArea = {1, 2, 30, 40};
    sampling.OAVISimplingArea = {5, 6, 70, 80};
    bool flash = true;
    // The callback picks which area is shown: true loads SimplingArea, false loads
    // OAVISimplingArea.
    TSamplingRect rect(sampling, [&] { return flash; });
    rect.LoadFromSettings();
    // {1, 2, 30, 40} is Left, Top, Height, Width, so the bounds get Width 40 and Height 30.
    EXPECT_EQ(rect.Drag().Bounds(), (TDragBounds{1, 2, 40, 30}));
    flash = false;
    rect.LoadFromSettings();
    EXPECT_EQ(rect.Drag().Bounds(), (TDragBounds{5, 6, 80, 70}));

    rect.Drag().HandleMouseDown(H::Bottom, TMouseButton::Left, {0, 0});
    rect.Drag().HandleMouseMove(leftAlone(), {0, 10});
    rect.Drag().HandleMouseUp(H::Bottom, TMouseButton::Left);
    // A drag writes only to the area shown at the time: the OAVI height grows from 70 to 80, and
    // SimplingArea stays as it was.
    EXPECT_EQ(sampling.OAVISimplingArea, (TAreaRect{5, 6, 80, 80}));
    EXPECT_EQ(sampling.SimplingArea, (TAreaRect{1, 2, 30, 40}));
}

} // namespace
