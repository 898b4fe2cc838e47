#pragma once
// Mouse input as the drag and seek rules see it, free of any toolkit.

#include <cstdint>

enum class TMouseButton { Left, Right, Middle };

// The buttons and keys held during a mouse move.
struct TShiftState {
    bool Left = false, Right = false, Middle = false;
    bool Shift = false, Ctrl = false, Alt = false;

    // Drags follow only the left button held alone, with no key.
    bool LeftAlone() const { return Left && !Right && !Middle && !Shift && !Ctrl && !Alt; }
};

struct TScreenPoint {
    int X = 0, Y = 0;
};
