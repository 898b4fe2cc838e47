#pragma once
// The direct frame source of an AVI: FFmpeg decodes the video in this process and only
// the frames the device keeps are turned into 24-bit pictures, the very pictures the
// bitmap path would have loaded from vdub's files. Nothing is written to disk.
//
// Two parts:
//  - TDirectFrameSelection says which source frame each device frame takes and at
//    which time, with the stop rules of the bitmap path's frame list: the exact source
//    rate (never the whole-number one), rounding halves up, stopping at the header's
//    frame count or at the first source frame vdub would not have written. Long sources
//    are extracted by vdub in chunks whose first frame is placed from a time in
//    milliseconds, so a source frame maps to the decoded frame the chunk's file holds,
//    which can be one earlier at a chunk boundary; the map reproduces that.
//  - TDirectFrameSource decodes like vdub does (same decoder set-up, frame numbers from
//    time stamps, a frame missing from the file, such as an empty "dropped" AVI chunk,
//    repeats the picture before it, frames missing at the start take the first picture)
//    and converts a kept frame with the same swscale conversion into the same buffer
//    layout, so the pixels are the same bytes.

#include "codec/uBitmap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TLMSetVideoInfo;
class TMediaResManager;
class TVideoInfo;

class TDirectFrameSelection {
public:
    // TotalFrames, MicroSecPerFrame and DurationMs: the AVI header values (TVideoInfo).
    // PlaySpeed: device frames per second (0 means 10, as in the bitmap path).
    // ChunkFrames: source frames per extraction chunk.
    TDirectFrameSelection(int TotalFrames, int MicroSecPerFrame, int DurationMs, int PlaySpeed,
                          int ChunkFrames = 25000);

    // The source frame device frame C takes: C x step rounded half up.
    int64_t SourceFrame(int64_t C) const;
    // The time of source frame S in milliseconds (truncated).
    int TimeOf(int64_t S) const;
    // True when device frame C lies past the source (its source frame reaches the
    // header's frame count); the list ends before it.
    bool PastEnd(int64_t C) const;

    // The chunk ranges vdub extracts (start, end trim) in milliseconds.
    std::vector<std::pair<int, int>> ChunkRanges() const;
    // With FramesPerSecond the decoder's exact rate and StreamFrames the decoder's frame
    // count, fixes where each chunk's files start and end in decoded frame numbers.
    void PlaceChunks(double FramesPerSecond, int64_t StreamFrames);
    // The decoded frame whose picture the file of source frame S holds, or -1 when the
    // chunks hold no file for S (with Written decoded frames available in all).
    int64_t DecodedFrame(int64_t S, int64_t Written) const;

    int TotalFrames() const { return Total_; }
    int PlaySpeed() const { return PlaySpeed_; }
    double Step() const { return Step_; }

private:
    struct TChunk {
        int64_t First = 0;       // decoded frame number of the chunk's file 0
        int64_t End = INT64_MAX; // first decoded frame past the chunk's range
    };
    int Total_;
    int MicroSecPerFrame_;
    int DurationMs_;
    int PlaySpeed_;
    int ChunkFrames_;
    double Step_;
    double FrameMs_;
    std::vector<TChunk> Chunks_;
};

class TDirectFrameSource {
public:
    TDirectFrameSource();
    ~TDirectFrameSource();
    TDirectFrameSource(const TDirectFrameSource&) = delete;
    TDirectFrameSource& operator=(const TDirectFrameSource&) = delete;

    // Opens the source and prepares the selection from Info (the header values read by
    // TVideoInfo) and Profile (PlaySpeed, set to 10 when 0, and the key-frame
    // interval). Throws std::runtime_error naming the file and what is wrong.
    void Open(const std::string& SourceFile, const TVideoInfo& Info, TLMSetVideoInfo& Profile);

    // Called once per device frame in order with its picture (source size, 24 bits).
    using TDeliver = std::function<void(int64_t DeviceFrame, const TBitmap& Picture)>;
    // Called now and then with the number of source frames decoded so far.
    using TDecoded = std::function<void(int64_t Decoded)>;

    // Decodes the whole source. Fills Frames (cleared first; items carry no file) and
    // the profile's base frames exactly as the bitmap path's frame list would be filled,
    // and sets Frames.Duration. Returns the number of device frames delivered. Throws
    // std::runtime_error when the source cannot be decoded; Stop, when it answers true,
    // ends the decoding early (what was delivered stays delivered).
    int64_t Run(TMediaResManager& Frames, const TDeliver& Deliver, const TDecoded& Decoded = {},
                const std::function<bool()>& Stop = {});

    // Source frames the decoder reported (after Open): for progress displays.
    int64_t StreamFrames() const;
    // Source frames the last Run covered: those vdub would have written (up to the last
    // decoded picture).
    int64_t FramesCovered() const { return Covered_; }
    // Pictures of the last Run the decoder found damaged, and the first one's reason: a
    // refused picture is a missing frame (the picture before it stands in), one the
    // decoder patched up is kept.
    int64_t DamagedFrames() const { return Damaged_; }
    const std::string& DamageReason() const { return FirstDamage_; }

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl_;
    int64_t Covered_ = 0;
    int64_t Damaged_ = 0;
    std::string FirstDamage_;
};
