// libFuzzer target for the movie reader alone, built without Qt's GUI module: any bytes
// as a Flash movie, every definition decoded into plain data and the timeline run for
// a few ticks (places, sprites, actions, jumps). It must never crash, hang or run away
// with memory, whatever the bytes say.

#include "platform/swf/SwfActions.h"
#include "platform/swf/SwfControls.h"
#include "platform/swf/SwfMovie.h"
#include "platform/swf/SwfShapes.h"
#include "platform/swf/SwfStage.h"
#include "platform/swf/SwfText.h"

#include <cstdint>

namespace {

// Tighter limits than the player's own, so a single input stays quick.
omm::swf::SwfLimits FuzzLimits() {
    omm::swf::SwfLimits limits;
    limits.maxDecompressedBytes = 16u << 20;
    limits.maxFrames = 4096;
    limits.maxTags = 1u << 16;
    return limits;
}

// Decodes every action record of a block, following its length fields.
void WalkActions(std::span<const uint8_t> code) {
    size_t pc = 0;
    while (auto action = omm::swf::DecodeAction(code, pc))
        pc = action->next;
}

void DecodeTimelineTags(const omm::swf::SwfTimeline& timeline) {
    using namespace omm::swf;
    for (const SwfTag& tag : timeline.tags) {
        switch (tag.code) {
        case TagPlaceObject:
        case TagPlaceObject2:
        case TagPlaceObject3:
            (void)ParsePlaceObject(tag);
            break;
        case TagDoAction:
            WalkActions(tag.body);
            break;
        default:
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace omm::swf;
    std::string error;
    auto movie = SwfMovie::FromBytes(std::vector<uint8_t>(data, data + size), "fuzz.swf", error,
                                     FuzzLimits());
    if (!movie)
        return 0;
    const uint8_t version = movie->Header().version;
    for (const auto& [id, tag] : movie->Definitions()) {
        switch (tag.code) {
        case TagDefineShape:
        case TagDefineShape2:
        case TagDefineShape3:
        case TagDefineShape4:
            (void)ParseShape(tag, version);
            break;
        case TagDefineMorphShape:
        case TagDefineMorphShape2: {
            auto morph = ParseMorphShape(tag, version);
            (void)morph->At(0);
            (void)morph->At(40000);
            break;
        }
        case TagDefineFont:
        case TagDefineFont2:
        case TagDefineFont3:
            (void)ParseFont(tag);
            break;
        case TagDefineText:
        case TagDefineText2:
            (void)ParseText(tag);
            break;
        case TagDefineEditText:
            (void)ParseEditText(tag, version);
            break;
        case TagDefineButton:
        case TagDefineButton2:
            (void)ParseButton(tag);
            break;
        case TagDefineVideoStream:
            (void)ParseVideoStream(tag);
            break;
        case TagDefineSprite:
            if (const SwfTimeline* sprite = movie->Sprite(id))
                DecodeTimelineTags(*sprite);
            break;
        default:
            break;
        }
    }
    DecodeTimelineTags(movie->Root());
    SwfStage stage(movie);
    stage.Start();
    for (int tick = 0; tick < 6; ++tick) {
        stage.Tick(true);
        (void)stage.TakeEvents();
        if (tick == 3)
            stage.GotoFrame(0);
    }
    return 0;
}
