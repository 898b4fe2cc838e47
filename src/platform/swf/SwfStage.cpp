/*
 * Plays a parsed movie's timelines frame by frame without rendering. It keeps a tree of instances
 * whose display lists are keyed by depth, the definitions entered so far, and events for root
 * frames, sounds and ended instances. Start, GotoFrame and Tick move the root, and on Tick every
 * playing sprite, through Goto. Goto replays frames from the start when going back or on first
 * entry, reusing matching sprites, and EnterFrame applies each frame's tags through Place and
 * Remove and queues DoAction bodies. RunActions then executes the queued blocks using only the
 * action codes that steer timelines. Caps on nesting, instances, frame entries and action steps
 * stop runaway movies and record a note through Guard, and callers collect events with TakeEvents.
 */
#include "platform/swf/SwfStage.h"

#include "platform/swf/SwfActions.h"

#include <algorithm>
#include <cmath>

namespace omm::swf {

namespace {

// Guards against movies that would never give the clock back.
constexpr int MaxNesting = 32;               // sprites inside sprites at run time
// Counted through liveInstances_, which covers buttons as well as sprites.
constexpr size_t MaxInstances = 20000;       // live sprite instances
constexpr int MaxFramesEnteredPerTick = 256; // gotos landing within one tick
constexpr int MaxActionsPerTick = 100000;    // action records run within one tick
// Pushes beyond this stack depth are dropped.
constexpr size_t MaxStack = 4096;

// Handled by its own case so it is never stored as a definition.
constexpr uint16_t TagFreeCharacter = 3;

// A value on the action stack: a number or a string.
struct Value {
    // The implicit constructors let numbers and strings be pushed and returned directly.
    Value(double n) : number(n) {}
    Value(std::string s) : isString(true), text(std::move(s)) {}
    bool isString = false;
    double number = 0;
    std::string text;
};

// Numbers are true when non-zero and not NaN; strings are true when non-empty, so the string "0"
// is true.
bool Truthy(const Value& v) {
    if (!v.isString)
        return v.number != 0 && !std::isnan(v.number);
    return !v.text.empty();
}

} // namespace

SwfStage::SwfStage(std::shared_ptr<const SwfMovie> movie) : movie_(std::move(movie)) {
    root_ = std::make_shared<Instance>();
    root_->timeline = &movie_->Root();
    root_->playing = true;
    // Indexes every VideoFrame tag of the root and of each sprite timeline by stream id, then
    // frame number, both little-endian 16-bit fields.
    auto indexVideo = [this](const SwfTimeline& t) {
        for (const auto& tag : t.tags) {
            if (tag.code == TagVideoFrame && tag.body.size() >= 4) {
                uint16_t stream = static_cast<uint16_t>(tag.body[0] | (tag.body[1] << 8));
                uint16_t frame = static_cast<uint16_t>(tag.body[2] | (tag.body[3] << 8));
                // emplace keeps the first tag when a stream repeats a frame number.
                videoFrames_[stream].emplace(frame, &tag);
            }
        }
    };
    indexVideo(movie_->Root());
    // Only definitions for which the movie has a sprite timeline are scanned.
    for (const auto& [id, tag] : movie_->Definitions())
        if (const SwfTimeline* sprite = movie_->Sprite(id))
            indexVideo(*sprite);
}

SwfStage::~SwfStage() = default;

// defs_ holds only what has been entered so far in the current pass of the root timeline.
const SwfTag* SwfStage::Definition(uint16_t id) const {
    auto it = defs_.find(id);
    return it == defs_.end() ? nullptr : it->second;
}

const SwfTag* SwfStage::FontInfo(uint16_t fontId) const {
    auto it = fontInfo_.find(fontId);
    return it == fontInfo_.end() ? nullptr : it->second;
}

const std::map<uint16_t, const SwfTag*>* SwfStage::VideoFrames(uint16_t streamId) const {
    auto it = videoFrames_.find(streamId);
    return it == videoFrames_.end() ? nullptr : &it->second;
}

// The last frame number entered for a stream, reset whenever the root timeline starts a new pass.
std::optional<uint16_t> SwfStage::LastVideoFrame(uint16_t streamId) const {
    auto it = lastVideoFrame_.find(streamId);
    if (it == lastVideoFrame_.end())
        return std::nullopt;
    return it->second;
}

// Only the first note is kept.
void SwfStage::Guard(const std::string& note) {
    if (guardNote_.empty())
        guardNote_ = note;
}

// Reuses the open event, or opens a new one for the current root frame when none is open.
SwfFrameEvent& SwfStage::CurrentEvent() {
    if (!eventOpen_ || events_.empty()) {
        SwfFrameEvent e;
        e.frame = static_cast<uint32_t>(CurrentFrame());
        events_.push_back(std::move(e));
        eventOpen_ = true;
    }
    return events_.back();
}

// Swapping empties the list, and closing the event makes the next entry open a fresh one.
std::vector<SwfFrameEvent> SwfStage::TakeEvents() {
    std::vector<SwfFrameEvent> out;
    out.swap(events_);
    eventOpen_ = false;
    return out;
}

void SwfStage::Start() {
    // Start does nothing once the root has entered a frame.
    if (root_->frame >= 0)
        return;
    framesEnteredThisTick_ = 0;
    if (TotalFrames() > 0)
        Goto(root_, 0, false);
    RunActions();
    eventOpen_ = false;
}

void SwfStage::GotoFrame(int frame) {
    framesEnteredThisTick_ = 0;
    if (TotalFrames() == 0)
        return;
    // Example: frame 50 in a 10-frame movie becomes 9.
    frame = std::clamp(frame, 0, TotalFrames() - 1);
    // Counts as sequential only when the target is exactly the next frame.
    Goto(root_, frame, root_->frame >= 0 && frame == root_->frame + 1);
    RunActions();
    eventOpen_ = false;
}

// Depth-first, as weak pointers, so instances removed later in the tick are skipped when they fail
// to lock.
void SwfStage::CollectInstances(const std::shared_ptr<Instance>& inst,
                                std::vector<std::weak_ptr<Instance>>& out) {
    for (auto& [depth, obj] : inst->list) {
        if (obj.sprite) {
            out.push_back(obj.sprite);
            CollectInstances(obj.sprite, out);
        }
    }
}

void SwfStage::Tick(bool loop) {
    ++tick_;
    framesEnteredThisTick_ = 0;
    std::vector<std::weak_ptr<Instance>> sprites;
    // The snapshot is taken before the root advances, so sprites placed during this tick are not
    // advanced in it.
    CollectInstances(root_, sprites);
    if (root_->frame < 0) {
        Start();
    } else if (root_->playing && TotalFrames() > 0) {
        int next = root_->frame + 1;
        // At the root's end it loops to frame 0 only when asked and when there is more than one
        // frame; otherwise playing stops.
        if (next >= TotalFrames()) {
            if (loop && TotalFrames() > 1)
                Goto(root_, 0, false);
            else
                root_->playing = false;
        } else {
            Goto(root_, next, true);
        }
    }
    for (auto& weak : sprites) {
        auto inst = weak.lock();
        // Skips instances that are gone, were created during this tick, or are stopped.
        if (!inst || inst->bornTick >= tick_ || !inst->playing)
            continue;
        int count = static_cast<int>(inst->timeline->FrameCount());
        // Single-frame sprites, and buttons with their empty timeline, are not advanced.
        if (count <= 1)
            continue;
        int next = inst->frame + 1;
        // Wrapping to frame 0 is marked as not sequential.
        Goto(inst, next >= count ? 0 : next, next < count);
    }
    RunActions();
    eventOpen_ = false;
}

void SwfStage::Goto(const std::shared_ptr<Instance>& inst, int frame, bool sequential) {
    int count = static_cast<int>(inst->timeline->FrameCount());
    // Buttons get an empty timeline in NewButton, so a count of 0 identifies them.
    if (count == 0) {
        // A button: the sprites among its characters start with it.
        for (auto& [depth, obj] : inst->list)
            if (obj.sprite && obj.sprite->frame < 0)
                Goto(obj.sprite, 0, false);
        return;
    }
    frame = std::clamp(frame, 0, count - 1);
    // Going to the frame already shown does nothing, so its actions and sounds are not run again.
    if (frame == inst->frame)
        return;
    // The counter is reset by Start, GotoFrame and Tick; once it passes the cap, queued actions
    // are dropped as well.
    if (++framesEnteredThisTick_ > MaxFramesEnteredPerTick) {
        Guard("the movie's actions jump between frames without end; the jumps were cut short");
        actions_.clear();
        return;
    }
    bool isRoot = inst == root_;
    // The definition maps are rebuilt by replaying from frame 0, so they are cleared first.
    if (isRoot && (inst->frame < 0 || frame < inst->frame)) {
        // A new pass of the main timeline starts with the main timeline's
        // definitions only: what was defined later is not defined yet.
        defs_.clear();
        fontInfo_.clear();
        buttonCx_.clear();
        lastVideoFrame_.clear();
    }
    // Backward or first entry: the old list is set aside and offered for reuse while frames 0 to
    // frame-1 are replayed without actions or sounds; whatever is not reused has ended. Example:
    // going from 5 to 2 replays 0 and 1, then enters 2.
    if (frame < inst->frame || inst->frame < 0) {
        std::map<uint16_t, DisplayObject> old;
        old.swap(inst->list);
        for (int f = 0; f < frame; ++f)
            EnterFrame(inst, f, Mode::Replay, &old, false);
        inst->frame = frame;
        EnterFrame(inst, frame, Mode::Enter, &old, false);
        for (auto& [depth, obj] : old)
            Ended(obj);
    } else {
        // Forward: the frames in between are replayed and only the target is entered; e.g. from 2
        // to 5, frames 3 and 4 are replayed and 5 is entered.
        for (int f = inst->frame + 1; f < frame; ++f)
            EnterFrame(inst, f, Mode::Replay, nullptr, false);
        inst->frame = frame;
        EnterFrame(inst, frame, Mode::Enter, nullptr, sequential);
    }
    // Sprites placed while catching up start now, on the frame that is shown.
    for (auto& [depth, obj] : inst->list)
        if (obj.sprite && obj.sprite->frame < 0)
            Goto(obj.sprite, 0, false);
}

// Children end before their parent, so their ids are recorded first; the live count never goes
// below zero.
void SwfStage::Ended(DisplayObject& obj) {
    if (!obj.sprite)
        return;
    for (auto& [depth, child] : obj.sprite->list)
        Ended(child);
    CurrentEvent().endedInstances.push_back(obj.sprite->id);
    obj.sprite->list.clear();
    obj.sprite.reset();
    if (liveInstances_ > 0)
        --liveInstances_;
}

void SwfStage::Remove(Instance& inst, uint16_t depth) {
    auto it = inst.list.find(depth);
    if (it == inst.list.end())
        return;
    Ended(it->second);
    inst.list.erase(it);
}

void SwfStage::EnterFrame(const std::shared_ptr<Instance>& inst, int frame, Mode mode,
                          std::map<uint16_t, DisplayObject>* reuse, bool sequential) {
    const SwfTimeline& t = *inst->timeline;
    // Frames outside the timeline are ignored.
    if (frame < 0 || static_cast<size_t>(frame) >= t.frames.size())
        return;
    bool isRoot = inst == root_;
    const SwfFrame& f = t.frames[static_cast<size_t>(frame)];
    // Entering a root frame always opens a new event, even while one is open.
    if (mode == Mode::Enter && isRoot) {
        SwfFrameEvent e;
        e.frame = static_cast<uint32_t>(frame);
        e.sequential = sequential;
        events_.push_back(std::move(e));
        eventOpen_ = true;
    }
    // The frame's tag range is also bounded by the tag list, so a damaged range cannot read past
    // it.
    for (uint32_t i = f.firstTag; i < f.firstTag + f.tagCount && i < t.tags.size(); ++i) {
        const SwfTag& tag = t.tags[i];
        switch (tag.code) {
        case TagPlaceObject:
        case TagPlaceObject2:
        case TagPlaceObject3:
            Place(inst, tag, reuse, mode);
            break;
        case TagRemoveObject:
            // RemoveObject stores the character id first, then the depth in bytes 2 and 3.
            if (tag.body.size() >= 4)
                Remove(*inst, static_cast<uint16_t>(tag.body[2] | (tag.body[3] << 8)));
            break;
        case TagRemoveObject2:
            // RemoveObject2 stores only the depth.
            if (tag.body.size() >= 2)
                Remove(*inst, static_cast<uint16_t>(tag.body[0] | (tag.body[1] << 8)));
            break;
        case TagFreeCharacter:
            break; // the next definition of the id replaces it
        case TagDefineFontInfo:
        case TagDefineFontInfo2:
            // Font info, button colour transforms and definitions are taken from the root timeline
            // only.
            if (isRoot && tag.body.size() >= 2)
                fontInfo_[static_cast<uint16_t>(tag.body[0] | (tag.body[1] << 8))] = &tag;
            break;
        case TagDefineButtonCxform:
            if (isRoot && tag.body.size() >= 2)
                buttonCx_[CharacterIdOf(tag)] = &tag;
            break;
        // The last video frame is recorded in every mode and from any timeline.
        case TagVideoFrame:
            if (tag.body.size() >= 4)
                lastVideoFrame_[static_cast<uint16_t>(tag.body[0] | (tag.body[1] << 8))] =
                    static_cast<uint16_t>(tag.body[2] | (tag.body[3] << 8));
            break;
        case TagDoAction:
            // Actions are queued only when a frame is entered, with a weak owner so that removed
            // instances are skipped.
            if (mode == Mode::Enter)
                actions_.push_back({inst, tag.body});
            break;
        default:
            // Sound tags are reported only when a frame is entered, never during replay.
            if (IsSoundTriggerTag(tag.code) && mode == Mode::Enter) {
                SwfSoundEvent s;
                s.tag = &tag;
                s.instance = inst->id;
                s.spriteId = inst->spriteId;
                s.timelineFrame = static_cast<uint32_t>(frame);
                s.sequential = sequential;
                CurrentEvent().sounds.push_back(s);
            } else if (isRoot && tag.body.size() >= 2 && IsDefinitionTag(tag.code)) {
                // A later definition with the same id replaces the earlier one.
                defs_[static_cast<uint16_t>(tag.body[0] | (tag.body[1] << 8))] = &tag;
            }
            break;
        }
    }
}

} // namespace omm::swf

namespace omm::swf {

std::shared_ptr<SwfStage::Instance> SwfStage::NewButton(const SwfTag& def, int nesting,
                                                        std::map<uint16_t, DisplayObject>* reuse,
                                                        uint16_t depth) {
    if (reuse) {
        auto it = reuse->find(depth);
        // An instance is reused only for the same definition at the same depth.
        if (it != reuse->end() && it->second.def == &def && it->second.sprite) {
            auto kept = std::move(it->second.sprite);
            reuse->erase(it);
            return kept;
        }
    }
    // One note covers both the nesting cap and the instance cap.
    if (nesting >= MaxNesting || liveInstances_ >= MaxInstances) {
        Guard("sprites and buttons are nested too deep or too many; some are not shown");
        return nullptr;
    }
    auto inst = std::make_shared<Instance>();
    // The empty timeline makes Goto treat this instance as a button.
    inst->timeline = &noTimeline_;
    inst->id = nextInstanceId_++;
    inst->spriteId = CharacterIdOf(def);
    inst->nesting = nesting;
    inst->bornTick = tick_;
    ++liveInstances_;
    // Nothing presses a button in a sampling run: it shows its up state for good.
    auto button = ParseButton(def);
    // A DefineButton takes its colour transform from a DefineButtonCxform tag.
    std::optional<SwfColorTransform> buttonCx;
    // Only DefineButton uses the separate colour transform tag; its transform then replaces each
    // record's own.
    if (auto cxTag = buttonCx_.find(inst->spriteId);
        def.code == TagDefineButton && cxTag != buttonCx_.end()) {
        buttonCx = ParseButtonCxform(*cxTag->second);
    }
    for (const auto& rec : button->records) {
        // Only records shown in the up state are placed.
        if (!(rec.states & SwfButtonRecord::Up))
            continue;
        auto character = defs_.find(rec.id);
        // Characters not defined yet, and the button itself, are skipped.
        if (character == defs_.end() || character->second == &def)
            continue;
        DisplayObject obj;
        obj.depth = rec.depth;
        obj.id = rec.id;
        obj.def = character->second;
        obj.matrix = rec.matrix;
        obj.cx = buttonCx ? *buttonCx : rec.cx;
        // Child sprites are created without reuse; they start at frame 0 through Goto's button
        // branch.
        if (obj.def->code == TagDefineSprite && obj.def->body.size() >= 4)
            obj.sprite = NewSprite(*obj.def, nesting + 1, nullptr, rec.depth);
        else if (obj.def->code == TagDefineButton || obj.def->code == TagDefineButton2)
            continue; // buttons inside buttons are not allowed
        // A second record at the same depth ends the earlier one before replacing it.
        if (auto old = inst->list.find(rec.depth); old != inst->list.end())
            Ended(old->second);
        inst->list.insert_or_assign(rec.depth, std::move(obj));
    }
    return inst;
}

std::shared_ptr<SwfStage::Instance> SwfStage::NewSprite(const SwfTag& def, int nesting,
                                                        std::map<uint16_t, DisplayObject>* reuse,
                                                        uint16_t depth) {
    if (reuse) {
        auto it = reuse->find(depth);
        if (it != reuse->end() && it->second.def == &def && it->second.sprite) {
            auto kept = std::move(it->second.sprite);
            reuse->erase(it);
            return kept;
        }
    }
    // Callers check that the body holds at least 4 bytes before reading the little-endian sprite
    // id.
    uint16_t id = static_cast<uint16_t>(def.body[0] | (def.body[1] << 8));
    const SwfTimeline* timeline = movie_->Sprite(id);
    // Without a timeline the object is placed without a sprite instance.
    if (!timeline)
        return nullptr;
    if (nesting >= MaxNesting) {
        Guard("sprites are nested more than " + std::to_string(MaxNesting) +
              " deep (a sprite places itself?); the inner ones are not shown");
        return nullptr;
    }
    if (liveInstances_ >= MaxInstances) {
        Guard("the movie places more than " + std::to_string(MaxInstances) +
              " sprites; the rest are not shown");
        return nullptr;
    }
    auto inst = std::make_shared<Instance>();
    inst->timeline = timeline;
    inst->id = nextInstanceId_++;
    inst->spriteId = id;
    inst->nesting = nesting;
    inst->bornTick = tick_;
    ++liveInstances_;
    return inst;
}

void SwfStage::Place(const std::shared_ptr<Instance>& inst, const SwfTag& tag,
                     std::map<uint16_t, DisplayObject>* reuse, Mode mode) {
    const SwfPlaceObject place = ParsePlaceObject(tag);
    const uint16_t depth = place.depth;
    // A damaged tag that carries neither an id nor a move is ignored.
    if (place.damaged && !place.id && !place.move)
        return;
    auto it = inst->list.find(depth);
    // The fields a place tag carries override those of the object it places or moves.
    auto applyChanges = [&place](DisplayObject& obj) {
        if (place.matrix)
            obj.matrix = *place.matrix;
        if (place.cx)
            obj.cx = *place.cx;
        if (place.ratio) {
            obj.ratio = *place.ratio;
            obj.hasRatio = true;
        }
        if (place.name)
            obj.name = *place.name;
        if (place.clipDepth)
            obj.clipDepth = *place.clipDepth;
        if (place.blend)
            obj.blend = *place.blend;
        if (place.colorMatrices)
            obj.colorMatrices = *place.colorMatrices;
        if (place.visible)
            obj.visible = *place.visible;
        if (place.background)
            obj.background = *place.background;
    };
    // A tag without an id only changes the object already at its depth; if nothing is there, it is
    // ignored.
    if (!place.id) {
        if (it == inst->list.end())
            return;
        applyChanges(it->second);
        return;
    }
    const uint16_t id = *place.id;
    auto def = defs_.find(id);
    if (def == defs_.end())
        return; // a character that is not defined (yet) shows nothing
    DisplayObject obj;
    // A move with an id starts from the existing object's fields.
    if (place.move && it != inst->list.end()) {
        // The object at the depth keeps what the tag does not change; it gets a sprite
        // of its own below.
        obj = it->second;
        obj.sprite.reset();
    }
    obj.depth = depth;
    obj.id = id;
    obj.def = def->second;
    applyChanges(obj);
    // The same sprite placed again at its depth keeps running (as after a jump).
    if (it != inst->list.end() && it->second.def == obj.def && it->second.sprite) {
        obj.sprite = std::move(it->second.sprite);
        inst->list.erase(it);
    } else {
        // Otherwise the old object at the depth is ended before the new one takes its place.
        if (it != inst->list.end())
            Remove(*inst, depth);
        if (obj.def->code == TagDefineSprite && obj.def->body.size() >= 4)
            obj.sprite = NewSprite(*obj.def, inst->nesting + 1, reuse, depth);
        else if (obj.def->code == TagDefineButton || obj.def->code == TagDefineButton2)
            obj.sprite = NewButton(*obj.def, inst->nesting + 1, reuse, depth);
    }
    auto placed = inst->list.insert_or_assign(depth, std::move(obj)).first;
    // When a frame is entered, a new sprite starts at frame 0 at once; during replay it waits for
    // Goto's catch-up loop after the target frame.
    if (mode == Mode::Enter && placed->second.sprite && placed->second.sprite->frame < 0)
        Goto(placed->second.sprite, 0, false);
}

// Runs blocks first in, first out, including blocks queued by the gotos they perform; the step
// counter is reset on each call.
void SwfStage::RunActions() {
    actionStepsThisTick_ = 0;
    while (!actions_.empty()) {
        PendingActions next = actions_.front();
        actions_.pop_front();
        // A block whose instance is gone is skipped.
        auto inst = next.inst.lock();
        if (!inst)
            continue;
        RunActionBlock(inst, next.code);
        if (actionStepsThisTick_ > MaxActionsPerTick) {
            Guard("the movie's actions run without end; they were stopped");
            actions_.clear();
        }
    }
}

namespace {

// Finds a sprite instance by a target path ("name", "/a/b", "_root.a", "_parent").
std::shared_ptr<SwfStage::Instance> FindTarget(const std::shared_ptr<SwfStage::Instance>& root,
                                               const std::shared_ptr<SwfStage::Instance>& self,
                                               const std::string& path) {
    // An empty path or "this" means the block's own instance.
    if (path.empty() || path == "this")
        return self;
    std::string rest = path;
    auto current = self;
    // "/a/b" starts from the root; "_root.a" leaves ".a", and the empty part before the dot is
    // skipped.
    if (rest[0] == '/') {
        current = root;
        rest.erase(0, 1);
    } else if (rest.rfind("_root", 0) == 0) {
        current = root;
        rest.erase(0, 5);
    } else if (rest.rfind("_level0", 0) == 0) {
        current = root;
        rest.erase(0, 7);
    }
    size_t pos = 0;
    while (pos < rest.size() && current) {
        // Path parts are separated by '/' or '.'.
        size_t end = rest.find_first_of("/.", pos);
        if (end == std::string::npos)
            end = rest.size();
        std::string part = rest.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue;
        std::shared_ptr<SwfStage::Instance> found;
        // Among sprites with the same name, the last one in depth order wins.
        for (auto& [depth, obj] : current->list)
            if (obj.sprite && obj.name == part)
                found = obj.sprite;
        // If no child matches, the result is null and the loop stops.
        current = found;
    }
    return current;
}

} // namespace

// Each block has its own stack and constant pool; the target starts as the block's instance and
// persists until a SetTarget.
void SwfStage::RunActionBlock(const std::shared_ptr<Instance>& self,
                              std::span<const uint8_t> code) {
    std::vector<Value> stack;
    std::vector<std::string> constants;
    auto target = self;
    auto pop = [&stack]() -> Value {
        // Popping an empty stack yields an empty string.
        if (stack.empty())
            return std::string();
        Value v = std::move(stack.back());
        stack.pop_back();
        return v;
    };
    auto push = [&stack](Value v) {
        if (stack.size() < MaxStack)
            stack.push_back(std::move(v));
    };
    // Sets the play state, then jumps; the jump counts as sequential only when it lands on the
    // next frame.
    auto gotoFrame = [this, &target](int frame, bool play) {
        if (!target)
            return;
        target->playing = play;
        Goto(target, frame, target->frame >= 0 && frame == target->frame + 1);
    };
    // Numbers are 1-based frames plus a bias: value 3 with bias 0 goes to frame index 2. Strings
    // may be "path:frame" or "path:label"; the target is switched only for this jump and then
    // restored.
    auto gotoValue = [&](const Value& v, int bias, bool play) {
        if (!target)
            return;
        if (!v.isString) {
            // Non-finite numbers do nothing.
            if (std::isfinite(v.number))
                gotoFrame(static_cast<int>(std::clamp(v.number, -1e6, 1e6)) - 1 + bias, play);
            return;
        }
        std::string s = v.text;
        auto colon = s.rfind(':');
        auto saved = target;
        if (colon != std::string::npos) {
            target = FindTarget(root_, self, s.substr(0, colon));
            s = s.substr(colon + 1);
        }
        if (target) {
            char* end = nullptr;
            long n = std::strtol(s.c_str(), &end, 10);
            // The whole string must parse as a number; otherwise it is looked up as a label, e.g.
            // "/menu:5" goes to index 4 of the sprite named menu.
            if (!s.empty() && end && *end == 0)
                gotoFrame(static_cast<int>(std::clamp<long>(n, -1000000, 1000000)) - 1 + bias,
                          play);
            else if (int f = target->timeline->FindLabel(s); f >= 0)
                gotoFrame(f, play);
        }
        target = saved;
    };

    size_t pc = 0;
    while (pc < code.size()) {
        // The step counter is shared by every block run in the tick.
        if (++actionStepsThisTick_ > MaxActionsPerTick)
            return;
        // A failed decode ends the block.
        std::optional<SwfAction> action = DecodeAction(code, pc);
        if (!action)
            break;
        size_t next = action->next;
        switch (action->code) {
        case SwfActionCode::NextFrame:
            if (target)
                gotoFrame(target->frame + 1, false);
            break;
        case SwfActionCode::PreviousFrame:
            if (target)
                gotoFrame(target->frame - 1, false);
            break;
        case SwfActionCode::Play:
            if (target)
                target->playing = true;
            break;
        case SwfActionCode::Stop:
            if (target)
                target->playing = false;
            break;
        case SwfActionCode::GotoFrame:
            // The decoded frame is used as is, without the -1 applied to values from the stack.
            gotoFrame(action->frame, false);
            break;
        case SwfActionCode::GotoLabel:
            if (target)
                if (int f = target->timeline->FindLabel(action->text); f >= 0)
                    gotoFrame(f, false);
            break;
        case SwfActionCode::GotoFrame2:
            gotoValue(pop(), action->bias, action->play);
            break;
        case SwfActionCode::SetTarget:
            target = FindTarget(root_, self, action->text);
            break;
        case SwfActionCode::SetTarget2: {
            Value v = pop();
            // A non-string value gives an empty path, which means the block's own instance.
            target = FindTarget(root_, self, v.isString ? v.text : std::string());
            break;
        }
        case SwfActionCode::ConstantPool:
            constants = std::move(action->constants);
            break;
        case SwfActionCode::Push:
            for (auto& value : action->values) {
                switch (value.kind) {
                case SwfPushValue::Kind::Number:
                    push(value.number);
                    break;
                case SwfPushValue::Kind::String:
                    push(std::move(value.string));
                    break;
                case SwfPushValue::Kind::Constant:
                    // An out-of-range constant index pushes an empty string.
                    push(value.constant < constants.size() ? constants[value.constant]
                                                           : std::string());
                    break;
                }
            }
            break;
        case SwfActionCode::Pop:
            pop();
            break;
        case SwfActionCode::Not:
            // Pushes 1 or 0.
            push(static_cast<double>(!Truthy(pop())));
            break;
        case SwfActionCode::Jump:
        case SwfActionCode::If: {
            // If pops its condition; Jump pops nothing.
            bool jump = action->code == SwfActionCode::Jump || Truthy(pop());
            if (jump) {
                // Branches are relative to the end of the action: next 20 with branch -15 lands at
                // 5. A destination equal to the code size ends the loop; anything outside the code
                // ends the block.
                auto dest = static_cast<int64_t>(next) + action->branch;
                if (dest < 0 || dest > static_cast<int64_t>(code.size()))
                    return;
                next = static_cast<size_t>(dest);
            }
            break;
        }
        default:
            break; // every other action is not part of the timeline's control
        }
        pc = next;
    }
}

} // namespace omm::swf
