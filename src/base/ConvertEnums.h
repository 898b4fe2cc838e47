#pragma once
// The states shared by the engine's conversions, the player and every front end.

enum class TConvertKind { None = -1, OFlash = 0, OAVI = 1 };

enum class TConvertState {
    NoSource = -1,
    Idle = 0,
    Running = 1,
    Paused = 2,
    RunningAgain = 3, // running after a pause
};

// The player's states, as the playback controller keeps them.
enum class TPlayState { None = -1, Playing = 1, Paused = 2, PlayingAgain = 3, Stopped = 4 };
enum class TMediaKind { None = -1, Flash = 0, Video = 1 };
