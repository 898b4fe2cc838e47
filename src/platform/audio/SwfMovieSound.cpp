/*
 * Decodes a movie's event sounds and timeline stream sounds into PCM and caches each result by id.
 * A lookup therefore decodes at most once, and a failure is cached too, as null. Sound parses a
 * DefineSound tag and converts it to MixFormat. SoundIdOfClass builds a class-name map from
 * SymbolClass tags on first use. Stream gathers a timeline's first valid stream head and its
 * per-frame blocks, then hands them to BuildStreamTrack. BuildStreamTrack decodes them in order
 * with one StreamBlockDecoder, so codec state carries across blocks, and records where each
 * timeline frame starts in the decoded samples.
 */
#include "platform/audio/SwfMovieSound.h"

#include "platform/audio/PcmConverter.h"
#include "platform/audio/SwfCompressedSound.h"
#include "platform/swf/SwfMovie.h"

#include <algorithm>
#include <cmath>

namespace omm::audio {

namespace {

// Frame rate used when a movie states 0, as the player does.
constexpr double FallbackFrameRate = 12.0;

// Decodes stream blocks one after the other with the state a codec carries across
// blocks (MP3's bit reservoir lives in the decoder).
class StreamBlockDecoder {
public:
    // The header's rate and channels are only a starting point; for MP3 they are replaced by what
    // the decoder reports once it has decoded a block.
    explicit StreamBlockDecoder(const SwfSoundFormat& format) : format_(format) {
        pcm_.format = PcmFormat{format.EffectiveRate(), format.Channels()};
    }

    // Appends the block's interleaved samples to out. It returns false only for a decode failure
    // or an unsupported codec. An MP3 block under 4 bytes succeeds with nothing added, so
    // BuildStreamTrack skips it as empty.
    bool Decode(std::span<const uint8_t> block, std::vector<int16_t>& out, std::string& error) {
        switch (format_.codec) {
        case SwfSoundCodec::PcmNative:
        case SwfSoundCodec::PcmLittleEndian:
            DecodePcm(block, format_, out);
            return true;
        case SwfSoundCodec::Adpcm:
            DecodeSwfAdpcm(block, format_.Channels(), out);
            return true;
        case SwfSoundCodec::Mp3: {
            // SampleCount and SeekSamples precede the frames.
            if (block.size() < 4)
                return true;
            // pcm_ is reused for every block; clearing only its samples drops the previous block's
            // output but keeps the format the decoder set.
            pcm_.samples.clear();
            if (!mp3_.Decode(block.subspan(4), pcm_, error))
                return false;
            out.insert(out.end(), pcm_.samples.begin(), pcm_.samples.end());
            return true;
        }
        case SwfSoundCodec::Nellymoser16k:
        case SwfSoundCodec::Nellymoser8k:
        case SwfSoundCodec::Nellymoser: {
            // Each Nellymoser block gets a fresh buffer and its format is discarded, so Format()
            // keeps reporting the header's rate and channels.
            PcmBuffer part;
            if (!DecodeNellymoser(block, format_.EffectiveRate(), part, error))
                return false;
            out.insert(out.end(), part.samples.begin(), part.samples.end());
            return true;
        }
        default:
            error = "stream sound uses an unsupported codec (" +
                    std::to_string(static_cast<int>(format_.codec)) + ")";
            return false;
        }
    }

    // The format of what Decode produced: MP3 tells its own rate and channels.
    PcmFormat Format() const { return pcm_.format; }

private:
    SwfSoundFormat format_;
    Mp3Decoder mp3_;
    PcmBuffer pcm_; // keeps the MP3 format once known
};

} // namespace

SwfMovieSound::SwfMovieSound(std::shared_ptr<const swf::SwfMovie> movie)
    : movie_(std::move(movie)) {}

// Returns the sound converted to MixFormat, or null when the id is no DefineSound, fails to parse
// or decode, or decodes to zero frames. Null is cached as well, so a broken id is tried once and
// later calls return null without setting lastError_ again.
std::shared_ptr<const PcmBuffer> SwfMovieSound::Sound(uint16_t id) {
    if (auto it = sounds_.find(id); it != sounds_.end())
        return it->second;
    std::shared_ptr<const PcmBuffer> result;
    const swf::SwfTag* tag = movie_->DefinitionTag(id);
    if (tag == nullptr || tag->code != swf::TagDefineSound) {
        lastError_ = "no sound with id " + std::to_string(id);
    } else {
        SwfDefinedSound sound;
        PcmBuffer pcm;
        std::string error;
        if (ParseDefineSound(tag->body, sound, error) && DecodeDefinedSound(sound, pcm, error)) {
            // An empty or formatless result becomes null without any error text.
            if (pcm.frames() > 0 && pcm.format.valid())
                result = std::make_shared<const PcmBuffer>(convertBuffer(pcm, MixFormat));
        } else {
            lastError_ = "sound " + std::to_string(id) + ": " + error;
        }
    }
    sounds_[id] = result;
    return result;
}

// On the first call the map is filled from every SymbolClass tag of the root timeline; later calls
// only look up. For a class name listed twice, emplace keeps the first id met.
std::optional<uint16_t> SwfMovieSound::SoundIdOfClass(const std::string& className) {
    if (!classes_) {
        classes_.emplace();
        for (const swf::SwfTag& tag : movie_->Root().tags) {
            if (tag.code != swf::TagSymbolClass || tag.body.size() < 2)
                continue;
            const auto& b = tag.body;
            // The body is a 16-bit little-endian count, then per entry a 16-bit id and a
            // zero-terminated name. For example, bytes 01 00 05 00 53 00 map the one-letter name
            // "S" to id 5.
            size_t pos = 2;
            const int count = b[0] | (b[1] << 8);
            // The loop needs the id and at least one more byte. A name with no terminating zero
            // ends parsing of the whole tag.
            for (int i = 0; i < count && pos + 2 < b.size(); ++i) {
                const uint16_t id = static_cast<uint16_t>(b[pos] | (b[pos + 1] << 8));
                pos += 2;
                const size_t end =
                    std::find(b.begin() + static_cast<std::ptrdiff_t>(pos), b.end(), 0) - b.begin();
                if (end >= b.size())
                    break;
                classes_->emplace(std::string(b.begin() + static_cast<std::ptrdiff_t>(pos),
                                              b.begin() + static_cast<std::ptrdiff_t>(end)),
                                  id);
                pos = end + 1;
            }
        }
    }
    auto it = classes_->find(className);
    if (it == classes_->end())
        return std::nullopt;
    return it->second;
}

// Id 0 selects the root timeline. The result is cached in streams_, which owns it, and may be
// null: for a missing timeline, no parsable head, or an empty track.
const SwfStreamTrack* SwfMovieSound::Stream(uint16_t spriteId) {
    if (auto it = streams_.find(spriteId); it != streams_.end())
        return it->second.get();
    const swf::SwfTimeline* timeline = spriteId == 0 ? &movie_->Root() : movie_->Sprite(spriteId);
    std::unique_ptr<SwfStreamTrack> track;
    if (timeline != nullptr) {
        std::optional<SwfStreamHead> head;
        // One list per timeline frame; the spans point into tag bodies owned by the movie, which
        // movie_ keeps alive.
        std::vector<std::vector<std::span<const uint8_t>>> blocks(timeline->FrameCount());
        for (uint32_t f = 0; f < timeline->FrameCount(); ++f) {
            for (const swf::SwfTag* tag : timeline->SoundTagsOfFrame(f)) {
                // Only the first head that parses is used. A head that fails to parse sets
                // lastError_ and leaves room for a later one.
                if ((tag->code == swf::TagSoundStreamHead ||
                     tag->code == swf::TagSoundStreamHead2) &&
                    !head) {
                    SwfStreamHead parsed;
                    std::string error;
                    if (ParseStreamHead(tag->body, parsed, error))
                        head = parsed;
                    else
                        lastError_ = error;
                } else if (tag->code == swf::TagSoundStreamBlock) {
                    blocks[f].push_back(tag->body);
                }
            }
        }
        if (head) {
            // The movie's frame rate maps timeline frames to sample positions.
            double rate = movie_->Header().FrameRate();
            if (rate <= 0)
                rate = FallbackFrameRate;
            std::string error;
            auto built =
                std::make_unique<SwfStreamTrack>(BuildStreamTrack(*head, rate, blocks, error));
            // On a decode failure BuildStreamTrack returns an empty track, so only the error is
            // kept and null is cached.
            if (!error.empty())
                lastError_ = error;
            if (!built->empty())
                track = std::move(built);
        }
    }
    return (streams_[spriteId] = std::move(track)).get();
}

// Decodes every block in frame order into one interleaved buffer, padding with silence where sound
// falls behind the timeline. It then trims MP3 latency and fills frameStart with each timeline
// frame's start, counted in decoded sample frames. Any decode failure returns an empty track.
SwfStreamTrack SwfMovieSound::BuildStreamTrack(
    const SwfStreamHead& head, double frameRate,
    const std::vector<std::vector<std::span<const uint8_t>>>& blocksPerFrame, std::string& error) {
    SwfStreamTrack track;
    StreamBlockDecoder decoder(head.stream);
    std::vector<int16_t> pcm;
    // Where each frame's first block landed, in frames of the decoded format (known once
    // the first block is decoded: MP3 may differ from the header).
    std::vector<size_t> placed(blocksPerFrame.size(), SIZE_MAX);
    PcmFormat format{};
    for (size_t f = 0; f < blocksPerFrame.size(); ++f) {
        for (const auto& block : blocksPerFrame[f]) {
            std::vector<int16_t> part;
            if (!decoder.Decode(block, part, error))
                return track;
            if (part.empty())
                continue;
            // format is taken after each non-empty block, so the last block's format describes the
            // whole buffer.
            format = decoder.Format();
            const size_t channels = static_cast<size_t>(format.channels);
            const size_t have = pcm.size() / channels;
            const double frameSeconds = 1.0 / frameRate;
            // At 12 fps and 44100 Hz, timeline frame 24 is due at 24 × 3675 = 88200 sample frames.
            const auto due = static_cast<size_t>(
                std::llround(static_cast<double>(f) * frameSeconds * format.sampleRate));
            // Blocks hold whole codec frames, so consecutive blocks wander around their
            // frame's time by up to a frame; only a real gap (a frame or more without
            // sound) is filled with silence so the next block starts on its frame.
            const auto slack = static_cast<size_t>(frameSeconds * format.sampleRate * 1.5);
            // The slack at 12 fps and 44100 Hz is 3675 × 1.5 = 5512. If 60000 frames are held when
            // frame 24 (due 88200) decodes, 88200 > 65512, so silence pads the buffer to 88200
            // first.
            if (due > have + slack)
                pcm.resize(due * channels, 0);
            // Only a frame's first block fixes its place; later blocks of the same frame just
            // follow it.
            if (placed[f] == SIZE_MAX)
                placed[f] = pcm.size() / channels;
            pcm.insert(pcm.end(), part.begin(), part.end());
        }
    }
    if (pcm.empty() || !format.valid())
        return track;

    size_t skip = 0;
    // latencySeek counts sample frames to drop, capped at what was decoded; it applies to MP3
    // only.
    if (head.stream.codec == SwfSoundCodec::Mp3 && head.latencySeek > 0)
        skip = std::min(static_cast<size_t>(head.latencySeek),
                        pcm.size() / static_cast<size_t>(format.channels));
    auto source = std::make_shared<PcmBuffer>();
    source->format = format;
    // The decoder's delay is cut off in place: a long stream is never held twice.
    pcm.erase(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(skip * format.channels));
    source->samples = std::move(pcm);
    track.frameStart.resize(blocksPerFrame.size());
    for (size_t f = 0; f < blocksPerFrame.size(); ++f) {
        // A frame without blocks gets its nominal time. Every start is shifted back by skip and
        // clamped to [0, frames()]; for example, placed 1000 with skip 1105 gives 0.
        double at = placed[f] != SIZE_MAX ? static_cast<double>(placed[f])
                                          : static_cast<double>(f) / frameRate * format.sampleRate;
        at = std::max(0.0, at - static_cast<double>(skip));
        track.frameStart[f] = std::min(static_cast<size_t>(std::llround(at)), source->frames());
    }
    track.pcm = std::move(source);
    return track;
}

} // namespace omm::audio
