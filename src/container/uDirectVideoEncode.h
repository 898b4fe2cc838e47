#pragma once
// The encode run of the direct path: pictures arrive in memory from a decoder instead of
// being loaded from bitmap files. While the feed decodes on the calling thread, worker
// threads scale each picture to the device size (the same scaler as the bitmap path) and
// one thread compresses them in frame order with the model's codec into segment files,
// cut exactly where the bitmap path's pool would cut them, so the device video comes out
// byte for byte the same. Once the feed has ended, the ordinary encode run writes the
// head, tables, subtitles and sound and assembles those segments.
//
// Memory stays flat in the length of the source: a few source-size pictures are in
// flight, plus, for the delta codecs whose records depend on where a segment starts,
// the device-size pictures of up to two segments whose cut is not known yet. The disk
// holds the compressed segments (about the size of the frame stream) and the output.

#include "codec/uBitmap.h"
#include "container/uWriteImage.h"
#include "container/uWriteSubtitle.h"

#include <cstdint>
#include <functional>
#include <string>

class TLMSetVideoInfo;
class TMediaResManager;
class TProgressSink;

// The acquisition side of the direct path.
class TDirectFrameFeed {
public:
    virtual ~TDirectFrameFeed() = default;
    using TDeliver = std::function<void(const TBitmap& Picture)>;
    // Delivers device frames 0, 1, 2, ... in order (any size, 24 bits) and fills the
    // frame list (one item per frame with its time, and Duration) and the profile's base
    // frames as the bitmap path would. Deliver throws when the run has failed
    // elsewhere; the feed lets that propagate.
    virtual void Feed(const TDeliver& Deliver) = 0;
};

// Where segment J of a run of N frames at base-frame interval K starts, decided while
// the frames still arrive. With Independent records (the JPEG codec: every record
// stands alone) any cut gives the same bytes, so segments are cut every segment length
// at once. Otherwise the cuts are those of the bitmap path's encoder: one segment up to
// three segments' worth of frames (or when there is no pool), else whole segments with
// the last one taking the rest; a frame's segment is known only when enough frames
// after it have arrived, or the end.
class TDirectSegmentPlan {
public:
    TDirectSegmentPlan(int K, bool Independent, bool Pool);
    // The first frame of C's segment, or -1 while that cannot be told yet. Arrived:
    // frames that exist so far; Total: the frame count once the feed has ended, or -1.
    int64_t SegmentStart(int64_t C, int64_t Arrived, int64_t Total) const;
    int SegmentLength() const { return S_; }

private:
    int S_;
    bool Independent_;
    bool Pool_;
};

class TDirectVideoEncode {
public:
    TDirectVideoEncode(TLMSetVideoInfo& Profile, std::string ModelName, TMediaResManager& Frames,
                       TProgressSink& Progress);

    // Sets the sound (".mp3") and subtitle (".srt") files to those beside SourceFile.
    void SetSource(const std::string& SourceFile);

    // Runs Feed and encodes what it delivers, then writes the device video. Throws
    // TEncodeError naming the output and what is wrong (a feed error is passed on).
    void Run(TDirectFrameFeed& Feed);

    std::string OutputFile; // empty: the profile's VideoFileName
    std::string SoundFile;  // empty or missing: a silent video
    std::string SubtitleFile;
    int ThreadCount = 3; // scaling threads
    // Called after the frames are compressed, before the file is written (the sound
    // extracted alongside is waited for here).
    std::function<void()> BeforeWrite;
    TWriteSubtitle::MessageHandler ShowMessage;

    // What the last run did.
    int64_t FrameCount = 0;
    bool LastRunParallel = false;

private:
    TLMSetVideoInfo& Profile_;
    std::string ModelName_;
    TMediaResManager& Frames_;
    TProgressSink& Progress_;
};
