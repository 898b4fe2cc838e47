#pragma once
// The running movie: the display list of the main timeline and of every sprite
// instance, the characters defined so far and the timeline actions. It works on the
// decoded tags only and knows nothing of drawing: SwfRenderer draws its display lists,
// SwfPlayer adds the clock, the view and the listeners. Tools and tests can drive it
// directly.

#include "platform/swf/SwfControls.h"
#include "platform/swf/SwfEvents.h"
#include "platform/swf/SwfMovie.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace omm::swf {

class SwfStage {
public:
    explicit SwfStage(std::shared_ptr<const SwfMovie> movie);
    ~SwfStage();

    const SwfMovie& Movie() const { return *movie_; }
    int TotalFrames() const { return static_cast<int>(movie_->FrameCount()); }
    int CurrentFrame() const { return root_->frame < 0 ? 0 : root_->frame; }
    bool Playing() const { return root_->playing; }
    void SetPlaying(bool playing) { root_->playing = playing; }

    // Enters frame 0 (the first call only) and runs its actions.
    void Start();
    // Goes to a frame of the main timeline from outside (its actions run).
    void GotoFrame(int frame);
    // One tick of the clock: the main timeline moves on when playing (looping back
    // to frame 0 when loop is set, else stopping at its last frame), every sprite
    // instance that existed before the tick moves on, and the actions run.
    void Tick(bool loop);
    // Frame events gathered since the last call.
    std::vector<SwfFrameEvent> TakeEvents();

    // Counts for tests and diagnostics.
    size_t LiveInstances() const { return liveInstances_; }
    // Non-empty once a guard (action steps, nesting, instance count) cut something.
    const std::string& GuardNote() const { return guardNote_; }

    struct Instance;
    struct DisplayObject {
        uint16_t depth = 0;
        uint16_t id = 0;
        const SwfTag* def = nullptr;
        SwfMatrix matrix;
        SwfColorTransform cx;
        uint16_t ratio = 0;
        bool hasRatio = false;
        uint16_t clipDepth = 0;
        SwfBlendMode blend = SwfBlendMode::Normal;
        std::vector<SwfColorMatrix> colorMatrices; // filters, applied in order
        bool visible = true;
        // Filled behind the object over its bounds (its picture is then opaque there).
        std::optional<SwfRgba> background;
        std::string name;
        std::shared_ptr<Instance> sprite;
    };
    struct Instance {
        const SwfTimeline* timeline = nullptr;
        uint32_t id = 0;
        uint16_t spriteId = 0;
        int frame = -1;
        bool playing = true;
        int nesting = 0;
        uint64_t bornTick = 0;
        std::map<uint16_t, DisplayObject> list;
    };

    // The main timeline's display list (sprites hang below it).
    const Instance& Root() const { return *root_; }
    // The tag that defines a character at the current point of the main timeline.
    const SwfTag* Definition(uint16_t id) const;
    // The DefineFontInfo tag of a font, if the movie has one.
    const SwfTag* FontInfo(uint16_t fontId) const;
    // The VideoFrame tags of a video stream by frame number, or null.
    const std::map<uint16_t, const SwfTag*>* VideoFrames(uint16_t streamId) const;
    // The last frame of a video stream the timeline passed (for a video placed
    // without a ratio).
    std::optional<uint16_t> LastVideoFrame(uint16_t streamId) const;

private:
    enum class Mode { Replay, Enter };
    void EnterFrame(const std::shared_ptr<Instance>& inst, int frame, Mode mode,
                    std::map<uint16_t, DisplayObject>* reuse, bool sequential);
    void Goto(const std::shared_ptr<Instance>& inst, int frame, bool sequential);
    void Place(const std::shared_ptr<Instance>& inst, const SwfTag& tag,
               std::map<uint16_t, DisplayObject>* reuse, Mode mode);
    void Remove(Instance& inst, uint16_t depth);
    void Ended(DisplayObject& obj);
    // A button shows its up-state characters as a list of their own, with no timeline.
    std::shared_ptr<Instance> NewButton(const SwfTag& def, int nesting,
                                        std::map<uint16_t, DisplayObject>* reuse, uint16_t depth);
    std::shared_ptr<Instance> NewSprite(const SwfTag& def, int nesting,
                                        std::map<uint16_t, DisplayObject>* reuse, uint16_t depth);
    void RunActions();
    void RunActionBlock(const std::shared_ptr<Instance>& inst, std::span<const uint8_t> code);
    SwfFrameEvent& CurrentEvent();
    void Guard(const std::string& note);
    void CollectInstances(const std::shared_ptr<Instance>& inst,
                          std::vector<std::weak_ptr<Instance>>& out);

    std::shared_ptr<const SwfMovie> movie_;
    std::shared_ptr<Instance> root_;
    SwfTimeline noTimeline_; // of button instances
    // Characters as defined at the current point of the main timeline: ids may be
    // defined again after a FreeCharacter (some encoders redefine the same bitmap
    // and shape ids for every frame).
    std::unordered_map<uint16_t, const SwfTag*> defs_;
    std::unordered_map<uint16_t, const SwfTag*> fontInfo_;
    std::unordered_map<uint16_t, const SwfTag*> buttonCx_; // DefineButtonCxform by button
    std::unordered_map<uint16_t, uint16_t> lastVideoFrame_;
    std::map<uint16_t, std::map<uint16_t, const SwfTag*>> videoFrames_; // stream id -> frames

    struct PendingActions {
        std::weak_ptr<Instance> inst;
        std::span<const uint8_t> code;
    };
    std::deque<PendingActions> actions_;
    std::vector<SwfFrameEvent> events_;
    bool eventOpen_ = false;
    uint64_t tick_ = 0;
    uint32_t nextInstanceId_ = 1;
    size_t liveInstances_ = 0;
    int framesEnteredThisTick_ = 0;
    int actionStepsThisTick_ = 0;
    std::string guardNote_;
};

} // namespace omm::swf
