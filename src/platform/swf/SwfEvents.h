#pragma once
// What the running movie reports for every frame it enters: the sound tags that fire
// and the sprite instances that ended. Plain data for the sound side.

#include "platform/swf/SwfMovie.h"

#include <cstdint>
#include <vector>

namespace omm::swf {

// One sound tag firing in a frame that was just entered.
struct SwfSoundEvent {
    // StartSound, StartSound2, SoundStreamHead, SoundStreamHead2 or SoundStreamBlock;
    // points into the movie, valid while the movie is held.
    const SwfTag* tag = nullptr;
    // The timeline instance it belongs to: 0 is the main timeline, every placed sprite
    // gets its own number (never reused within one loaded movie). Stream sound belongs
    // to one instance: a SoundStreamHead starts that instance's stream, its
    // SoundStreamBlocks feed it.
    uint32_t instance = 0;
    uint16_t spriteId = 0;      // DefineSprite character id, 0 for the main timeline
    uint32_t timelineFrame = 0; // frame within that timeline, from 0
    // True when the instance reached this frame by ordinary playing from the frame
    // before; false after a jump, a rewind, a loop back to the start or a first frame.
    // Stream sound should be re-synchronised when this is false.
    bool sequential = false;
};

struct SwfFrameEvent {
    uint32_t frame = 0;                   // main-timeline frame now current, from 0
    bool sequential = false;              // main timeline came from frame - 1 by ordinary playing
    std::vector<SwfSoundEvent> sounds;    // main timeline first, then sprites by depth
    std::vector<uint32_t> endedInstances; // sprite instances removed since last event
};

} // namespace omm::swf
