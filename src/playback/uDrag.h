#pragma once
// Moving and resizing the sampling rectangle with the mouse, as arithmetic: the outline's
// bounds and its eight 6-pixel handles, body drags, handle drags, and the normalisation
// on release. The window feeds mouse events in (screen positions, as drags follow the
// screen cursor) and places its outline and handles where this class says.
//
// What reaches the settings never has a negative size: while a handle is dragged past
// the opposite side the outline is inverted, and the stored rectangle takes width and
// height 0 until the release normalises it, which is stored too.

#include "playback/uMouseInput.h"
#include "settings/SamplingParameterUnit.h"

#include <array>
#include <functional>

enum class TDragHandle { TopLeft, BottomLeft, TopRight, BottomRight, Left, Top, Right, Bottom };
inline constexpr int DragHandleCount = 8;
inline constexpr int DragHandleSize = 6;

struct TDragBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TDragBounds&) const = default;
};

struct TDragPointPos {
    int Left = 0, Top = 0;
    bool operator==(const TDragPointPos&) const = default;
};

class TDragClass {
public:
    using THandles = std::array<TDragPointPos, DragHandleCount>;

    // The outline's bounds in its host's client coordinates.
    const TDragBounds& Bounds() const { return bounds_; }
    const THandles& Handles() const { return handles_; }
    const TDragPointPos& Handle(TDragHandle H) const { return handles_[size_t(H)]; }
    bool Dragging() const { return dragging_; }
    bool HandleDragging(TDragHandle H) const { return handleDragging_[size_t(H)]; }

    // Moves the outline (from the settings) and places the handles around it.
    void SetBounds(const TDragBounds& Bounds);
    void PlaceHandles(int Left, int Top, int Right, int Bottom);

    // The outline's own mouse events.
    void BodyMouseDown(TMouseButton Button, TScreenPoint Cursor);
    void BodyMouseMove(TShiftState Shift, TScreenPoint Cursor);
    void BodyMouseUp(TMouseButton Button);
    // A handle's mouse events.
    void HandleMouseDown(TDragHandle H, TMouseButton Button, TScreenPoint Cursor);
    void HandleMouseMove(TShiftState Shift, TScreenPoint Cursor);
    void HandleMouseUp(TDragHandle H, TMouseButton Button);

    // The rectangle as the settings store takes it: sizes clamped to at least 0.
    TAreaRect StoredArea() const;

    // Told after each change of the outline or the handles (for repositioning them).
    std::function<void()> Moved;
    // Told to show the handles (a press on the outline).
    std::function<void()> ShowHandles;
    // Receives the rectangle to store after each drag step and after a release.
    std::function<void(const TAreaRect&)> Changed;

private:
    void PlaceAroundBounds();
    void Normalise();
    void Notify(bool Store);

    TDragBounds bounds_;
    THandles handles_{};
    bool dragging_ = false;
    TScreenPoint lastCursor_;
    std::array<bool, DragHandleCount> handleDragging_{};
    std::array<TScreenPoint, DragHandleCount> handleCursor_{};
};
