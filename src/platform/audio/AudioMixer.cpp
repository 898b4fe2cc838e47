/*
 * Mixes every playing sound into one 16-bit stream at MixFormat, one block at a time, and keeps
 * the mixer's clock as the count of frames mixed. Three kinds of voice feed each block: ClipVoice
 * plays a whole sound that was converted up front, with loops, an envelope and an absolute start
 * frame; SourceVoice converts a long sound chunk by chunk as it plays; StreamVoice plays what
 * another thread pushes into it under its own lock. mixBlock sums them into a 32-bit accumulator
 * under voiceMutex_, saturates the sum to 16 bits and then advances position_. deliver then hands
 * the block to the captures under the separate captureMutex_. Blocks are driven either by
 * clockLoop on its own thread (real-time) or by advance (manual); clockLoop also writes each block
 * to the output device when one is open.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/audio/AudioOutputDevice.h"
#include "platform/audio/PcmConverter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace omm::audio {

namespace {

// Small blocks keep a voice started between two blocks late by at most this much.
constexpr size_t MaxBlockFrames = 512;
// The tick only sets how often the clock thread wakes up; the number of frames it mixes comes from
// the elapsed time, so a late wakeup just mixes more frames.
constexpr auto ClockTick = std::chrono::milliseconds(5);
// Stride of every interleaved mix buffer; one frame is this many int16 or int32 samples.
constexpr int Channels = MixFormat.channels;

// Saturates the 32-bit sum of all voices, e.g. two voices at 30000 sum to 60000 and come out as
// 32767 rather than wrapping.
int16_t clip16(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Whole sounds

struct AudioMixer::ClipVoice {
    std::shared_ptr<const PcmBuffer> sound;
    VoiceOptions options;
    size_t inFrame = 0;
    size_t outFrame = 0;
    int loopsLeft = 1;
    size_t frame = 0;    // next frame of the sound to play
    int64_t startAt = 0; // absolute mixer frame of the voice's first frame
    uint64_t played = 0; // frames played since the start, for the envelope

    // A range emptied by clamping (inFrame >= outFrame) also counts as done, so such a voice ends
    // at once.
    bool done() const { return loopsLeft <= 0 || inFrame >= outFrame; }

    // Moves on by one frame of the sound, wrapping at the out point while loops remain.
    void step() {
        // played keeps counting across loops, so the envelope spans the voice's whole life, not
        // each pass. E.g. in 100, out 300, two loops: a step from frame 299 wraps to 100 and
        // leaves one loop.
        ++played;
        if (++frame >= outFrame) {
            frame = inFrame;
            --loopsLeft;
        }
    }

    // Uses the first point with position > played: before the first point its levels hold, after
    // the last the last ones hold, otherwise the level is interpolated. E.g. points (0, 32768) and
    // (1000, 0) at played 250 give t = 0.25 and l = 24576, so left = gain * 0.75.
    void levels(float& left, float& right) const {
        left = right = options.gain;
        const auto& env = options.envelope;
        if (env.empty())
            return;
        auto next = std::find_if(env.begin(), env.end(),
                                 [&](const EnvelopePoint& p) { return p.position > played; });
        float l, r;
        if (next == env.begin()) {
            l = next->left;
            r = next->right;
        } else if (next == env.end()) {
            l = env.back().left;
            r = env.back().right;
        } else {
            const auto& prev = *(next - 1);
            const double t = static_cast<double>(played - prev.position) /
                             static_cast<double>(next->position - prev.position);
            l = static_cast<float>(prev.left + (next->left - prev.left) * t);
            r = static_cast<float>(prev.right + (next->right - prev.right) * t);
        }
        left *= l / 32768.0f;
        right *= r / 32768.0f;
    }

    void mixInto(int32_t* mix, size_t frames) {
        const int16_t* src = sound->samples.data();
        // Stops when the voice is done; the rest of the block gets nothing from this voice.
        for (size_t i = 0; i < frames && !done(); ++i) {
            float left, right;
            levels(left, right);
            const int16_t* f = src + frame * Channels;
            // At unity the samples are added exactly, skipping the float multiply and rounding.
            if (left == 1.0f && right == 1.0f) {
                mix[i * Channels] += f[0];
                mix[i * Channels + 1] += f[1];
            } else {
                mix[i * Channels] += static_cast<int32_t>(std::lround(f[0] * left));
                mix[i * Channels + 1] += static_cast<int32_t>(std::lround(f[1] * right));
            }
            step();
        }
    }
};

// ---------------------------------------------------------------------------------------
// Long sounds converted as they play

struct AudioMixer::SourceVoice {
    static constexpr size_t ChunkFrames = 1024; // of the source, per conversion step

    std::shared_ptr<const PcmBuffer> sound;
    std::unique_ptr<PcmConverter> converter;
    uint64_t owner = 0;
    size_t startFrame = 0;       // of the source
    size_t next = 0;             // next source frame to convert
    size_t end = 0;              // source frame to stop converting at
    uint64_t mixed = 0;          // mix frames played
    // Set only by endAt; counted in mix frames, not source frames.
    uint64_t limit = UINT64_MAX; // mix frames to play at most
    bool flushed = false;
    // Converted MixFormat samples waiting to be mixed; readPos marks what has already been mixed.
    std::vector<int16_t> ready;
    size_t readPos = 0; // in samples

    size_t readyFrames() const { return (ready.size() - readPos) / Channels; }
    bool done() const { return mixed >= limit || (flushed && readyFrames() == 0); }

    void fill(size_t frames) {
        // Compacts only once at least half of the buffer has been consumed, so the erase does not
        // run on every block.
        if (readPos > 0 && readPos * 2 >= ready.size()) {
            ready.erase(ready.begin(), ready.begin() + static_cast<std::ptrdiff_t>(readPos));
            readPos = 0;
        }
        const size_t channels = static_cast<size_t>(sound->format.channels);
        // A chunk may yield fewer frames than asked, or none, so conversion repeats until enough
        // is ready. The converter's held-back tail is flushed exactly once, after the last source
        // frame.
        while (readyFrames() < frames && !flushed) {
            if (next < end) {
                const size_t n = std::min(ChunkFrames, end - next);
                converter->convert(sound->samples.data() + next * channels, n, ready);
                next += n;
            } else {
                converter->flush(ready);
                flushed = true;
            }
        }
    }

    void mixInto(int32_t* mix, size_t frames) {
        fill(frames);
        // n is the smallest of the frames asked for, the frames ready and the frames limit still
        // allows. Source voices have no start frame and always mix from the block's first frame.
        const uint64_t allowed = limit - mixed;
        const size_t n =
            static_cast<size_t>(std::min<uint64_t>(std::min(frames, readyFrames()), allowed));
        const int16_t* src = ready.data() + readPos;
        for (size_t i = 0; i < n * Channels; ++i)
            mix[i] += src[i];
        readPos += n * Channels;
        mixed += n;
    }

    // Mix frames that correspond to `frames` frames of the source.
    uint64_t toMix(size_t frames) const {
        // Scales by the ratio of the two rates and truncates, e.g. 22050 source frames at 22050 Hz
        // into a 44100 Hz mix give 44100.
        return static_cast<uint64_t>(static_cast<double>(frames) * MixFormat.sampleRate /
                                     sound->format.sampleRate);
    }
};

// ---------------------------------------------------------------------------------------
// Fed voices

StreamVoice::StreamVoice(PcmFormat format, uint64_t owner)
    : converter_(std::make_unique<PcmConverter>(format, MixFormat)), owner_(owner) {}

StreamVoice::~StreamVoice() = default;

void StreamVoice::push(const int16_t* samples, size_t frames) {
    std::lock_guard lock(mutex_);
    // Pushes after finish are dropped, so the flushed tail stays last in the queue.
    if (finished_)
        return;
    // Reclaim what has been played before the queue grows.
    if (readPos_ > 0 && readPos_ >= queue_.size() / 2) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(readPos_));
        readPos_ = 0;
    }
    converter_->convert(samples, frames, queue_);
}

void StreamVoice::finish() {
    std::lock_guard lock(mutex_);
    // Flushes the converter once; further calls only keep finished_ set.
    if (!finished_)
        converter_->flush(queue_);
    finished_ = true;
}

size_t StreamVoice::queuedFrames() const {
    std::lock_guard lock(mutex_);
    return (queue_.size() - readPos_) / Channels;
}

void StreamVoice::setGain(float gain) {
    std::lock_guard lock(mutex_);
    gain_ = gain;
}

// If the queue runs dry this voice just adds nothing for the rest of the block and stays. The
// false return, given only once the voice is finished and drained, is what makes mixBlock drop it.
bool StreamVoice::mixInto(int32_t* mix, size_t frames) {
    std::lock_guard lock(mutex_);
    const size_t available = (queue_.size() - readPos_) / Channels;
    const size_t n = std::min(frames, available);
    const int16_t* src = queue_.data() + readPos_;
    for (size_t i = 0; i < n * Channels; ++i)
        mix[i] += gain_ == 1.0f ? src[i] : static_cast<int32_t>(std::lround(src[i] * gain_));
    readPos_ += n * Channels;
    return !(finished_ && readPos_ >= queue_.size());
}

// ---------------------------------------------------------------------------------------
// Captures

struct AudioMixer::Capture {
    PcmFormat format;
    std::unique_ptr<PcmConverter> converter;
    CaptureCallback callback;
    std::vector<int16_t> scratch;

    void take(const std::vector<int16_t>& block) {
        if (!converter) {
            // Without a converter the block is already in the capture's format.
            callback(block.data(), block.size() / Channels);
            return;
        }
        scratch.clear();
        converter->convert(block.data(), block.size() / Channels, scratch);
        // A converter may hold back a whole block's output; the callback is skipped then, and
        // frames are counted in the capture's own channel count.
        if (!scratch.empty())
            callback(scratch.data(), scratch.size() / static_cast<size_t>(format.channels));
    }
};

// ---------------------------------------------------------------------------------------

AudioMixer::AudioMixer(Options options) : options_(options) {
    // The manual clock has no thread and no device; only advance mixes.
    if (options_.clock != Clock::RealTime)
        return;
    if (options_.useOutputDevice)
        output_ = MixerOutputDevice::openDefault(MixFormat);
    // clockLoop writes to output_ only when it is non-null, so a missing device still leaves the
    // clock running.
    clockThread_ = std::thread([this] { clockLoop(); });
}

AudioMixer::~AudioMixer() {
    {
        // quit_ is set under clockMutex_ so the wait predicate in clockLoop sees it. The join
        // comes before output_ is reset because the thread writes to output_.
        std::lock_guard lock(clockMutex_);
        quit_ = true;
    }
    clockWake_.notify_all();
    if (clockThread_.joinable())
        clockThread_.join();
    output_.reset();
}

AudioMixer& AudioMixer::instance() {
    // Never destroyed: players and recorders may still talk to it while the program's
    // static objects are torn down.
    static AudioMixer* mixer = new AudioMixer(Options{});
    return *mixer;
}

uint64_t AudioMixer::newOwnerId() {
    // Starts at 1, so the default owner 0 is never handed out; the atomic keeps ids distinct
    // across threads.
    static std::atomic<uint64_t> next{1};
    return next++;
}

int64_t AudioMixer::clampFrame(int64_t value) {
    return value < 0 ? 0 : value;
}

AudioMixer::VoiceId AudioMixer::play(std::shared_ptr<const PcmBuffer> sound, VoiceOptions options) {
    // 0 means "no voice"; it is never a real id because nextVoice_ starts at 1.
    if (!sound || sound->frames() == 0)
        return 0;
    if (!(sound->format == MixFormat))
        sound = std::make_shared<const PcmBuffer>(convertBuffer(*sound, MixFormat));

    auto voice = std::make_unique<ClipVoice>();
    voice->sound = sound;
    const size_t total = sound->frames();
    voice->inFrame = std::min(options.inFrame, total);
    voice->outFrame = options.outFrame == 0 ? total : std::min(options.outFrame, total);
    voice->loopsLeft = std::max(1, options.loops);
    voice->frame = voice->inFrame;
    voice->options = std::move(options);

    std::lock_guard lock(voiceMutex_);
    // position_ only changes in mixBlock under this same lock, so now cannot move while the voice
    // is placed.
    const int64_t now = position_.load();
    int64_t startAt = voice->options.startAt < 0 ? now : voice->options.startAt;
    // E.g. now 1000 and startAt 900: 100 frames are stepped over (advancing played, so the
    // envelope stays in time) and the voice starts at 1000. If the skip uses up every loop the
    // voice is dropped and 0 is returned.
    if (startAt < now) {
        // Whatever should already have sounded is skipped, so the rest stays in time.
        for (int64_t skip = now - startAt; skip > 0 && !voice->done(); --skip)
            voice->step();
        startAt = now;
    }
    voice->startAt = startAt;
    if (voice->done())
        return 0;
    const VoiceId id = nextVoice_++;
    clips_.emplace(id, std::move(voice));
    return id;
}

// Takes no start frame: the voice begins with the next mixed block. Returns 0 for a null sound or
// when fromFrame is past its end.
AudioMixer::VoiceId AudioMixer::playFrom(std::shared_ptr<const PcmBuffer> sound, size_t fromFrame,
                                         uint64_t owner) {
    if (!sound || fromFrame >= sound->frames())
        return 0;
    auto voice = std::make_unique<SourceVoice>();
    voice->converter = std::make_unique<PcmConverter>(sound->format, MixFormat);
    voice->owner = owner;
    voice->startFrame = fromFrame;
    voice->next = fromFrame;
    voice->end = sound->frames();
    voice->sound = std::move(sound);
    std::lock_guard lock(voiceMutex_);
    const VoiceId id = nextVoice_++;
    sources_.emplace(id, std::move(voice));
    return id;
}

std::shared_ptr<StreamVoice> AudioMixer::openStream(PcmFormat format, uint64_t owner) {
    // Shared with the caller, who keeps pushing; the mixer drops its own reference once the voice
    // has drained, or in stopOwner.
    auto voice = std::make_shared<StreamVoice>(format, owner);
    std::lock_guard lock(voiceMutex_);
    streams_.push_back(voice);
    return voice;
}

void AudioMixer::stop(VoiceId voice) {
    std::lock_guard lock(voiceMutex_);
    // Fed voices have no id, so stop cannot reach them.
    clips_.erase(voice);
    sources_.erase(voice);
}

void AudioMixer::endAt(VoiceId voice, size_t outFrame) {
    std::lock_guard lock(voiceMutex_);
    if (auto src = sources_.find(voice); src != sources_.end()) {
        SourceVoice& v = *src->second;
        // E.g. startFrame 1000 and outFrame 3000 with a mix rate twice the source rate give a
        // limit of 4000 mix frames; min keeps an earlier limit, and an outFrame before startFrame
        // gives 0.
        const size_t stopAt = std::max(outFrame, v.startFrame);
        v.limit = std::min(v.limit, v.toMix(stopAt - v.startFrame));
        if (v.done())
            sources_.erase(src);
        return;
    }
    auto it = clips_.find(voice);
    if (it == clips_.end())
        return;
    ClipVoice& v = *it->second;
    // One loop left makes the current pass the last; the out point only moves earlier. A voice
    // already at or past the new end is removed now rather than mixed again.
    v.loopsLeft = std::min(v.loopsLeft, 1);
    v.outFrame = std::min(v.outFrame, outFrame);
    if (v.frame >= v.outFrame || v.done())
        clips_.erase(it);
}

void AudioMixer::stopOwner(uint64_t owner, int sound) {
    std::lock_guard lock(voiceMutex_);
    std::erase_if(clips_, [&](const auto& entry) {
        return entry.second->options.owner == owner &&
               (sound < 0 || entry.second->options.sound == sound);
    });
    // Source and fed voices carry no sound id, so they go only when all of the owner's sounds are
    // stopped.
    if (sound < 0) {
        std::erase_if(sources_, [&](const auto& entry) { return entry.second->owner == owner; });
        std::erase_if(streams_, [&](const auto& s) { return s->owner() == owner; });
    }
}

bool AudioMixer::isPlaying(VoiceId voice) const {
    std::lock_guard lock(voiceMutex_);
    return clips_.count(voice) != 0 || sources_.count(voice) != 0;
}

bool AudioMixer::isSoundPlaying(uint64_t owner, int sound) const {
    std::lock_guard lock(voiceMutex_);
    return std::any_of(clips_.begin(), clips_.end(), [&](const auto& entry) {
        return entry.second->options.owner == owner && entry.second->options.sound == sound;
    });
}

int64_t AudioMixer::clipMsLeftInPass(uint64_t owner) const {
    std::lock_guard lock(voiceMutex_);
    const int64_t now = position_.load();
    int64_t frames = 0;
    for (const auto& [id, clip] : clips_) {
        if (clip->options.owner != owner || clip->done())
            continue;
        // For each clip this is its wait until the start plus the frames left in its current pass;
        // the largest wins. The division rounds up, e.g. 442 frames at 44100 Hz give 11 ms, and no
        // clips give 0.
        const int64_t wait = clip->startAt > now ? clip->startAt - now : 0;
        frames = std::max(frames, wait + int64_t(clip->outFrame - clip->frame));
    }
    return (frames * 1000 + MixFormat.sampleRate - 1) / MixFormat.sampleRate;
}

size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(voiceMutex_);
    return clips_.size() + sources_.size() + streams_.size();
}

void AudioMixer::mixBlock(size_t frames, std::vector<int16_t>& out) {
    std::lock_guard lock(voiceMutex_);
    // Zeroed every block; voices only add into it.
    accumulator_.assign(frames * Channels, 0);
    const int64_t blockStart = position_.load();
    const int64_t blockEnd = blockStart + static_cast<int64_t>(frames);
    for (auto it = clips_.begin(); it != clips_.end();) {
        ClipVoice& voice = *it->second;
        if (voice.startAt < blockEnd) {
            // E.g. blockStart 1000, 512 frames and startAt 1200 give offset 200 and 312 mixed
            // frames; a voice starting at or after blockEnd waits for a later block.
            const size_t offset = static_cast<size_t>(clampFrame(voice.startAt - blockStart));
            voice.mixInto(accumulator_.data() + offset * Channels, frames - offset);
        }
        it = voice.done() ? clips_.erase(it) : std::next(it);
    }
    for (auto it = sources_.begin(); it != sources_.end();) {
        it->second->mixInto(accumulator_.data(), frames);
        it = it->second->done() ? sources_.erase(it) : std::next(it);
    }
    std::erase_if(streams_,
                  [&](const auto& s) { return !s->mixInto(accumulator_.data(), frames); });
    out.resize(accumulator_.size());
    std::transform(accumulator_.begin(), accumulator_.end(), out.begin(), clip16);
    // Advanced last, inside the lock, so play never sees a position whose block is half mixed.
    position_ = blockEnd;
}

void AudioMixer::deliver(const std::vector<int16_t>& block) {
    // Runs outside voiceMutex_, so voices can be started while captures work. A callback runs with
    // captureMutex_ held, so adding or removing a capture from it would lock that mutex again.
    std::lock_guard lock(captureMutex_);
    for (auto& [id, capture] : captures_)
        capture->take(block);
}

void AudioMixer::advance(size_t frames) {
    // Ignored on the real-time clock. E.g. 1200 frames are mixed as blocks of 512, 512 and 176,
    // and nothing goes to a device.
    if (options_.clock != Clock::Manual)
        return;
    std::vector<int16_t> block;
    while (frames > 0) {
        const size_t n = std::min(frames, MaxBlockFrames);
        mixBlock(n, block);
        deliver(block);
        frames -= n;
    }
}

AudioMixer::CaptureId AudioMixer::addCapture(PcmFormat format, CaptureCallback callback) {
    auto capture = std::make_unique<Capture>();
    capture->format = format;
    // A converter is made only when the capture's format differs from the mix; a new capture sees
    // only blocks mixed after it is added.
    if (!(format == MixFormat))
        capture->converter = std::make_unique<PcmConverter>(MixFormat, format);
    capture->callback = std::move(callback);
    std::lock_guard lock(captureMutex_);
    const CaptureId id = nextCapture_++;
    captures_.emplace(id, std::move(capture));
    return id;
}

void AudioMixer::removeCapture(CaptureId id) {
    std::lock_guard lock(captureMutex_);
    auto it = captures_.find(id);
    if (it == captures_.end())
        return;
    Capture& capture = *it->second;
    // Holding captureMutex_ here means deliver cannot be inside this callback, and the converter's
    // tail goes out before the entry is erased.
    if (capture.converter) {
        capture.scratch.clear();
        capture.converter->flush(capture.scratch);
        if (!capture.scratch.empty())
            capture.callback(capture.scratch.data(),
                             capture.scratch.size() / static_cast<size_t>(capture.format.channels));
    }
    captures_.erase(it);
}

void AudioMixer::clockLoop() {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    int64_t produced = 0;
    std::vector<int16_t> block;
    std::unique_lock lock(clockMutex_);
    while (!quit_) {
        // The predicate returns at once on quit_ instead of waiting out the tick.
        clockWake_.wait_for(lock, ClockTick, [this] { return quit_; });
        if (quit_)
            break;
        // Unlocked while mixing so the destructor can set quit_ without waiting through a long
        // catch-up.
        lock.unlock();
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - start).count();
        // Derived from the total elapsed time, not by counting ticks, so timer drift never builds
        // up. E.g. 12345 µs at 48000 Hz give 592 frames; with 240 produced, one block of 352 is
        // mixed.
        const int64_t target = elapsed * MixFormat.sampleRate / 1000000;
        while (produced < target) {
            const size_t n =
                static_cast<size_t>(std::min<int64_t>(target - produced, MaxBlockFrames));
            mixBlock(n, block);
            deliver(block);
            if (output_)
                output_->write(block);
            produced += static_cast<int64_t>(n);
        }
        lock.lock();
    }
}

} // namespace omm::audio
