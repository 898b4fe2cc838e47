/*
 * Keeps the outline's bounds and its eight handle positions in step while the outline is dragged
 * or resized. Body drags shift the bounds and rebuild the handles around them. Handle drags move
 * the handles and derive the bounds from the corners. Release normalises an inverted outline.
 * Every change calls Moved, and each drag step and release also calls Changed with the clamped
 * rectangle.
 */
#include "playback/uDrag.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Converts a handle to its index in the per-handle arrays. The arrays depend on the enum order
// TopLeft to Bottom.
size_t at(TDragHandle h) {
    return size_t(h);
}

// A covers B when B lies right of and below A (or level with it).
bool covers(const TDragPointPos& a, const TDragPointPos& b) {
    return b.Left >= a.Left && b.Top >= a.Top;
}

} // namespace

// Notify(false) repositions the view but stores nothing.
void TDragClass::SetBounds(const TDragBounds& Bounds) {
    bounds_ = Bounds;
    PlaceAroundBounds();
    Notify(false);
}

// Corner handles sit just outside the outline: left and top handles start 6 pixels before the
// edge, and right and bottom handles start on it. The middle handles are offset by 3, half of a
// handle. For L 10, T 20, R 110, B 80, TopLeft is at 4,14, BottomRight at 110,80, and Top at
// 57,14.
void TDragClass::PlaceHandles(int L, int T, int R, int B) {
    const int s = DragHandleSize;
    const int mx = (L + R) / 2 - 3, my = (T + B) / 2 - 3;
    handles_[at(TDragHandle::TopLeft)] = {L - s, T - s};
    handles_[at(TDragHandle::BottomLeft)] = {L - s, B};
    handles_[at(TDragHandle::TopRight)] = {R, T - s};
    handles_[at(TDragHandle::BottomRight)] = {R, B};
    handles_[at(TDragHandle::Left)] = {L - s, my};
    handles_[at(TDragHandle::Top)] = {mx, T - s};
    handles_[at(TDragHandle::Right)] = {R, my};
    handles_[at(TDragHandle::Bottom)] = {mx, B};
}

void TDragClass::PlaceAroundBounds() {
    PlaceHandles(bounds_.Left, bounds_.Top, bounds_.Left + bounds_.Width,
                 bounds_.Top + bounds_.Height);
}

void TDragClass::Notify(bool Store) {
    if (Moved)
        Moved();
    if (Store && Changed)
        Changed(StoredArea());
}

TAreaRect TDragClass::StoredArea() const {
    return TAreaRect{bounds_.Left, bounds_.Top, std::max(0, bounds_.Height),
                     std::max(0, bounds_.Width)};
}

// Any button press shows the handles, but only the left button starts a body drag.
void TDragClass::BodyMouseDown(TMouseButton Button, TScreenPoint Cursor) {
    if (Button == TMouseButton::Left) {
        dragging_ = true;
        lastCursor_ = Cursor;
    }
    PlaceAroundBounds();
    if (ShowHandles)
        ShowHandles();
    Notify(false);
}

// The outline moves by the cursor's change since the last event. Screen coordinates keep this
// correct while the outline itself moves under the cursor.
void TDragClass::BodyMouseMove(TShiftState Shift, TScreenPoint Cursor) {
    if (!dragging_ || !Shift.LeftAlone())
        return;
    bounds_.Left += Cursor.X - lastCursor_.X;
    bounds_.Top += Cursor.Y - lastCursor_.Y;
    lastCursor_ = Cursor;
    PlaceAroundBounds();
    Notify(true);
}

void TDragClass::BodyMouseUp(TMouseButton) {
    dragging_ = false;
}

void TDragClass::HandleMouseDown(TDragHandle H, TMouseButton Button, TScreenPoint Cursor) {
    if (Button != TMouseButton::Left)
        return;
    handleDragging_[at(H)] = true;
    handleCursor_[at(H)] = Cursor;
}

// Only the first handle marked as dragging is moved, in enum order. The Cursor passed in is
// compared with that handle's own last position.
void TDragClass::HandleMouseMove(TShiftState Shift, TScreenPoint Cursor) {
    if (!Shift.LeftAlone())
        return;
    auto first = std::find(handleDragging_.begin(), handleDragging_.end(), true);
    if (first == handleDragging_.end())
        return;
    const auto h = TDragHandle(first - handleDragging_.begin());
    TScreenPoint& last = handleCursor_[at(h)];
    int dx = Cursor.X - last.X, dy = Cursor.Y - last.Y;
    last = Cursor;
    if (h == TDragHandle::Left || h == TDragHandle::Right)
        dy = 0;
    if (h == TDragHandle::Top || h == TDragHandle::Bottom)
        dx = 0;
    TDragPointPos& moved = handles_[at(h)];
    moved.Left += dx;
    moved.Top += dy;

    auto& tl = handles_[at(TDragHandle::TopLeft)];
    auto& bl = handles_[at(TDragHandle::BottomLeft)];
    auto& tr = handles_[at(TDragHandle::TopRight)];
    auto& br = handles_[at(TDragHandle::BottomRight)];
    // The corners sharing an edge with the moved handle follow it along that edge.
    switch (h) {
    case TDragHandle::TopLeft:
        bl.Left = tl.Left;
        tr.Top = tl.Top;
        break;
    case TDragHandle::BottomLeft:
        tl.Left = bl.Left;
        br.Top = bl.Top;
        break;
    case TDragHandle::TopRight:
        br.Left = tr.Left;
        tl.Top = tr.Top;
        break;
    case TDragHandle::BottomRight:
        tr.Left = br.Left;
        bl.Top = br.Top;
        break;
    case TDragHandle::Left:
        tl.Left = bl.Left = moved.Left;
        break;
    case TDragHandle::Right:
        tr.Left = br.Left = moved.Left;
        break;
    case TDragHandle::Top:
        tl.Top = tr.Top = moved.Top;
        break;
    case TDragHandle::Bottom:
        bl.Top = br.Top = moved.Top;
        break;
    }
    // Side handles stay on their edges, centred between its corners.
    handles_[at(TDragHandle::Left)] = {tl.Left, (tl.Top + bl.Top) / 2};
    handles_[at(TDragHandle::Right)] = {tr.Left, (tr.Top + br.Top) / 2};
    handles_[at(TDragHandle::Top)] = {(tl.Left + tr.Left) / 2, tl.Top};
    handles_[at(TDragHandle::Bottom)] = {(bl.Left + br.Left) / 2, bl.Top};

    // The bounds come back from the corner handles by undoing PlaceHandles' 6-pixel offset. The
    // width is tr.Left minus Left, because the right handles start on the right edge. When the
    // outline is inverted this goes negative, and StoredArea clamps it to 0.
    bounds_.Left = tl.Left + DragHandleSize;
    bounds_.Top = tl.Top + DragHandleSize;
    bounds_.Width = tr.Left - bounds_.Left;
    bounds_.Height = bl.Top - bounds_.Top;
    Notify(true);
}

void TDragClass::HandleMouseUp(TDragHandle H, TMouseButton Button) {
    if (Button == TMouseButton::Left)
        handleDragging_[at(H)] = false;
    // Normalise runs on any button's release, even when no handle was being dragged.
    Normalise();
    // The normalised outline is what the user sees, so it is what is stored.
    Notify(true);
}

void TDragClass::Normalise() {
    const auto& tl = handles_[at(TDragHandle::TopLeft)];
    const auto& bl = handles_[at(TDragHandle::BottomLeft)];
    const auto& tr = handles_[at(TDragHandle::TopRight)];
    const auto& br = handles_[at(TDragHandle::BottomRight)];
    // The choice stays on the current corner while the next corner lies right of and below it, and
    // otherwise moves to that corner. The chosen corner's position then gives the new left and
    // top.
    const TDragPointPos* choice = covers(tl, bl) ? &tl : &bl;
    if (!covers(*choice, tr))
        choice = &tr;
    if (!covers(*choice, br))
        choice = &br;
    bounds_.Left = choice->Left + DragHandleSize;
    bounds_.Top = choice->Top + DragHandleSize;
    // Taking the absolute values flips an inverted size back to positive. The handles are then
    // rebuilt around the corrected bounds.
    bounds_.Width = std::abs(bounds_.Width);
    bounds_.Height = std::abs(bounds_.Height);
    PlaceAroundBounds();
}
