/*
 * Reads an AVI file's RIFF tree for its video stream's frame time, picture size and frame count.
 * Every read is bounded by the file's size and a small buffer, never by a header field alone. Read
 * checks the signature, then walks the chunks recursively. The walk gathers the main header, the
 * first video stream's header and format, the extended frame count and the number of video data
 * chunks. Reconcile prefers the stream's values where they disagree with the main header and
 * warns. PlannedFrames and FillVideoInfo then turn the result into a TVideoInfo.
 */
#include "acquire/uAviProbe.h"
#include "base/Translate.h"

#include "settings/VideoInfoUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace {

// Little-endian, as RIFF stores its integers.
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool isId(const unsigned char* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

// Bounded reads from the file: a header field never decides how much is read.
class TReader {
public:
    explicit TReader(const std::string& File) : In_(File, std::ios::binary) {
        if (!In_)
            throw std::runtime_error(
                Tr(QCoreApplication::translate("Media", "the file cannot be opened")));
        In_.seekg(0, std::ios::end);
        Size_ = uint64_t(In_.tellg());
        In_.seekg(0);
    }
    uint64_t Size() const { return Size_; }
    // Reads Count bytes at Pos; false when the file ends first.
    bool Read(uint64_t Pos, unsigned char* Out, size_t Count) {
        // Size_ - Pos is used instead of Pos + Count, which could overflow.
        if (Pos > Size_ || Size_ - Pos < Count)
            return false;
        // Clears the end-of-file state a previous short read may have left, so the seek works.
        In_.clear();
        In_.seekg(std::streamoff(Pos));
        In_.read(reinterpret_cast<char*>(Out), std::streamsize(Count));
        return size_t(In_.gcount()) == Count;
    }

private:
    std::ifstream In_;
    uint64_t Size_ = 0;
};

// The longest field read here is the avih header's height at offset 36..39.
constexpr size_t SmallChunkBytes = 64; // the header chunks read here are shorter

struct TWalker {
    TReader& File;
    TAviProbe& Probe;
    int StreamCount = 0;
    int VideoStream = -1;
    bool InVideoStrl = false;
    int CurrentStream = -1;

    bool IsVideoChunk(const unsigned char* id) const {
        // Data chunk ids carry the stream number as two decimal digits: stream 3 gives "03dc" or
        // "03db". Only streams 0 to 99 can be named so.
        if (VideoStream < 0 || VideoStream > 99)
            return false;
        const char tens = char('0' + VideoStream / 10), ones = char('0' + VideoStream % 10);
        return id[0] == tens && id[1] == ones && id[2] == 'd' && (id[3] == 'c' || id[3] == 'b');
    }

    void HeaderChunk(const unsigned char* id, uint64_t Pos, uint32_t Size) {
        unsigned char b[SmallChunkBytes] = {};
        // At most 64 bytes are read whatever the declared size; each branch checks that n covers
        // the fields it reads.
        const size_t n = std::min<size_t>(Size, sizeof b);
        if (!File.Read(Pos, b, n))
            return;
        if (isId(id, "avih") && n >= 40) {
            // The avih fields: microseconds per frame at 0, total frames at 16, width at 32 and
            // height at 36. The clamps keep them within int.
            Probe.HeaderMicroSecPerFrame = int(std::min<uint32_t>(le32(b), INT32_MAX));
            Probe.HeaderFrames = le32(b + 16);
            Probe.HeaderWidth = int(std::min<uint32_t>(le32(b + 32), INT32_MAX));
            Probe.HeaderHeight = int(std::min<uint32_t>(le32(b + 36), INT32_MAX));
        } else if (isId(id, "strh") && n >= 36) {
            // Only the first "vids" stream header inside a stream list counts; later video streams
            // are ignored.
            if (isId(b, "vids") && VideoStream < 0 && CurrentStream >= 0) {
                VideoStream = CurrentStream;
                // Scale 1001 and rate 30000 give 1e6 * 1001 / 30000 = 33366.67 microseconds a
                // frame.
                const uint32_t scale = le32(b + 20), rate = le32(b + 24);
                Probe.StreamLength = le32(b + 32);
                if (scale > 0 && rate > 0)
                    Probe.StreamMicroSecPerFrame = 1e6 * scale / rate;
            }
        } else if (isId(id, "strf") && n >= 12 && CurrentStream >= 0 &&
                   CurrentStream == VideoStream) {
            // BITMAPINFOHEADER: biWidth at 4, biHeight at 8 (negative for top-down rows).
            const int64_t width = int32_t(le32(b + 4));
            const int64_t height = int32_t(le32(b + 8));
            Probe.StreamWidth = int(std::clamp<int64_t>(width, 0, INT32_MAX));
            Probe.StreamHeight =
                int(std::clamp<int64_t>(height < 0 ? -height : height, 0, INT32_MAX));
        } else if (isId(id, "dmlh") && n >= 4) {
            // The OpenDML header's total frame count, which covers every RIFF part.
            Probe.ExtendedFrames = le32(b);
        }
    }

    // Walks the chunks in [Pos, End) of a list of type ListType.
    void Walk(uint64_t Pos, uint64_t End, const unsigned char* ListType, int Depth) {
        // Chunks inside a movi or rec list are frame data, only counted, never read.
        const bool inMovi = ListType && (isId(ListType, "movi") || isId(ListType, "rec "));
        unsigned char head[12];
        // The loop runs only while a whole 8-byte chunk header fits before End.
        while (Pos + 8 <= End) {
            if (!File.Read(Pos, head, 8)) {
                Probe.CutShort = true;
                return;
            }
            const uint32_t size = le32(head + 4);
            const uint64_t body = Pos + 8;
            // A list cut by the file's end is still entered, with its end bounded by the file, so
            // the frames before the cut are counted. Any other cut chunk ends this walk.
            if (body + size > File.Size()) {
                // A chunk cut by the end of the file: the frames before it are all there.
                Probe.CutShort = true;
                if (!isId(head, "LIST") && !isId(head, "RIFF"))
                    return;
            }
            // Lists nested 8 deep or more are treated as plain chunks, so a crafted nesting cannot
            // recurse without bound.
            if ((isId(head, "LIST") || isId(head, "RIFF")) && Depth < 8) {
                if (!File.Read(body, head + 8, 4))
                    return;
                unsigned char type[4];
                std::memcpy(type, head + 8, 4);
                if (isId(head, "RIFF"))
                    ++Probe.RiffParts;
                if (isId(type, "strl"))
                    CurrentStream = StreamCount++;
                const uint64_t listEnd = std::min<uint64_t>(body + size, File.Size());
                Walk(body + 4, listEnd, type, Depth + 1);
            } else if (inMovi) {
                // A frame chunk counts only when its whole body lies in the file.
                if (IsVideoChunk(head) && body + size <= File.Size())
                    ++Probe.ChunkFrames;
            } else {
                HeaderChunk(head, body, size);
            }
            // RIFF pads each chunk body to an even length: a 5-byte body is followed by 1 pad
            // byte.
            Pos = body + size + (size & 1);
        }
    }
};

} // namespace

TAviProbe TAviProbe::Read(const std::string& File) {
    TReader file(File);
    unsigned char head[12];
    if (!file.Read(0, head, 12))
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "the file is too short for an AVI header")));
    if (!isId(head, "RIFF") || !isId(head + 8, "AVI "))
        throw std::runtime_error(Tr(QCoreApplication::translate("Media", "not an AVI file")));
    TAviProbe probe;
    TWalker walker{file, probe};
    walker.Walk(0, file.Size(), nullptr, 0);
    // Checked before Reconcile: without a video stream there are no stream values to compare.
    if (walker.VideoStream < 0)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "the AVI file holds no video stream")));
    probe.Reconcile();
    if (probe.MicroSecPerFrame <= 0 || probe.Width <= 0 || probe.Height <= 0)
        throw std::runtime_error(Tr(QCoreApplication::translate(
            "Media", "the AVI header holds no usable frame duration or size")));
    return probe;
}

namespace {

std::string rateText(double MicroSec) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f microseconds a frame (%.4g frames per second)", MicroSec,
                  1e6 / MicroSec);
    return text;
}

} // namespace

void TAviProbe::Reconcile() {
    // The frame time: the stream's rate sets the time of every frame (a decoder counts
    // them so); the main header's value is kept when it is that rate rounded to whole
    // microseconds, as writers store it.
    MicroSecPerFrame = HeaderMicroSecPerFrame;
    const double stream = StreamMicroSecPerFrame;
    // The stream's rate wins only when it differs from the header by more than 1 microsecond. With
    // header 33367 and stream 33366.67 the header is kept. With header 40000, 33367 is used with a
    // warning. With header 0, the stream's rate is used without a warning.
    if (stream >= 0.5 && stream <= double(INT32_MAX) &&
        (HeaderMicroSecPerFrame <= 0 || std::fabs(HeaderMicroSecPerFrame - stream) > 1.0)) {
        MicroSecPerFrame = int(std::lround(stream));
        if (HeaderMicroSecPerFrame > 0)
            Warnings.push_back("the AVI main header gives " + rateText(HeaderMicroSecPerFrame) +
                               ", its video stream " + rateText(stream) +
                               "; the video stream's rate is used");
    }
    // The picture size: the stream's format is what the decoder is set up with.
    Width = HeaderWidth;
    Height = HeaderHeight;
    // The stream size is used only when both of its sides are set; a header with no size at all
    // gets no warning.
    if (StreamWidth > 0 && StreamHeight > 0 &&
        (StreamWidth != HeaderWidth || StreamHeight != HeaderHeight)) {
        if (HeaderWidth > 0 || HeaderHeight > 0)
            Warnings.push_back("the AVI main header gives a picture size of " +
                               std::to_string(HeaderWidth) + " x " + std::to_string(HeaderHeight) +
                               ", its video stream " + std::to_string(StreamWidth) + " x " +
                               std::to_string(StreamHeight) + "; the video stream's size is used");
        Width = StreamWidth;
        Height = StreamHeight;
    }
}

int64_t TAviProbe::PlannedFrames(uint64_t FileBytes) const {
    // The chunk count is preferred because it counts frames really present in the file.
    if (ChunkFrames > 0)
        return ChunkFrames;
    // No chunk found where expected (an unusual layout): trust the headers no further
    // than an 8-byte chunk per frame allows.
    const int64_t claimed = std::max({HeaderFrames, ExtendedFrames, StreamLength, int64_t(0)});
    // A file of 4,000,000 bytes whose headers claim 1,000,000 frames is planned as 500,000.
    return std::min<int64_t>(claimed, int64_t(FileBytes / 8));
}

void TAviProbe::FillInfo(TVideoInfo& Info, const std::string& File, uint64_t FileBytes) const {
    FillVideoInfo(Info, File, PlannedFrames(FileBytes), MicroSecPerFrame, Width, Height);
}

void TAviProbe::FillVideoInfo(TVideoInfo& Info, const std::string& File, int64_t Frames,
                              int MicroSecPerFrame, int Width, int Height) {
    Info.Reset();
    Info.FileName = File;
    Info.LastError.clear();
    const int64_t frames = std::min<int64_t>(Frames, INT32_MAX);
    const double durationMs = double(frames) * MicroSecPerFrame / 1000.0;
    // 100,000 frames at 40,000 microseconds give 4,000,000 ms, within range. The check keeps
    // DurationMs within int.
    if (durationMs > double(std::numeric_limits<int>::max()))
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "the video lasts longer than can be handled")));
    Info.MicroSecPerFrame = MicroSecPerFrame;
    Info.TotalFrames = int(frames);
    Info.Width = Width;
    Info.Height = Height;
    Info.DurationMs = int(durationMs);
    Info.DurationSec = int(durationMs / 1000.0);
    // Truncated: 33367 microseconds give 29.97, stored as 29.
    Info.FramesPerSecond = int(1000000.0 / MicroSecPerFrame);
}
