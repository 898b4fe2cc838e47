/*
 * Writes the chapter table as pairs of 32-bit words and later fills in byte offsets once frame
 * positions are known. Prepare sets the table position and the entry count, and Write emits each
 * entry as a zero word followed by a time. PatchEntry and PatchKeyFrames seek back into the table
 * and overwrite the zero words with offsets. PatchKeyFrames uses SkipRecord to walk a segment's
 * frame records and find where each base frame starts.
 */
#include "container/uWriteChapter.h"

#include "base/Translate.h"
#include "container/uOaviFormat.h"
#include "settings/LMSetVideoInfoUnit.h"

#include <array>

TWriteChapter::TWriteChapter(TOutStream* Stream, TLMSetVideoInfo& Profile, std::string ModelName)
    : TWriteData(Stream), Profile_(Profile), ModelName_(std::move(ModelName)) {}

void TWriteChapter::Prepare() {
    Entries = Profile_.GetChapters();
    TablePos = oavi::ChapterTableStart;
    // EntryCount bounds both Write and PatchKeyFrames. Write reads Entries[0], so GetChapters must
    // return at least one time.
    EntryCount = 1;
}

void TWriteChapter::Write() {
    Prepare();
    TOutStream& out = Out();
    // The delay is unsigned, so the subtraction below is modulo 2^32: a time of 100 with a delay
    // of 150 gives 4294967246.
    const uint32_t delay = static_cast<uint32_t>(Profile_.DelayTime);
    for (int i = 0; i < EntryCount; ++i) {
        // This placeholder offset word is overwritten later by PatchEntry or PatchKeyFrames.
        out.WriteU32(0);
        const uint32_t value = Entries[static_cast<size_t>(i)];
        // Every base-frame time but the first is moved earlier by the delay setting;
        // a time below the delay wraps, as the device's unsigned field does.
        out.WriteU32(i == 0 ? value : value - delay);
    }
}

void TWriteChapter::PatchEntry(uint16_t Index, uint32_t Value) {
    TOutStream& out = Out();
    // Entries lie TableEntrySize bytes apart from TablePos, and the offset is each entry's first
    // word.
    out.Seek(TablePos + uint64_t(oavi::TableEntrySize) * Index);
    out.WriteU32(Value);
    // The stream is left just past the entry's time word, not at the end, so a caller that appends
    // must seek to the end itself.
    out.Seek(out.Position() + 4);
}

namespace {

// The value is little-endian: bytes 01 00 00 00 give 1. On a short read ok is false, and the
// unread bytes count as zero.
uint32_t ReadU32(std::istream& in, bool& ok) {
    std::array<unsigned char, 4> b{};
    in.read(reinterpret_cast<char*>(b.data()), 4);
    ok = in.gcount() == 4;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

} // namespace

// Each record stores its total length at a model-dependent offset from its start. The stream moves
// to start + length, e.g. from 0 to 1000 when that field holds 1000.
void TWriteChapter::SkipRecord(std::istream& Segment, const std::string& SegmentName) const {
    const uint32_t lengthAt = oavi::RecordLengthOffset(ModelName_);
    const std::streamoff start = Segment.tellg();
    Segment.seekg(lengthAt, std::ios::cur);
    bool ok = false;
    const uint32_t length = ReadU32(Segment, ok);
    // A length that ends before the length field itself would not move the stream forward, so it
    // is treated as damage.
    if (!ok || length < lengthAt + 4)
        throw TEncodeError(
            Tr(QCoreApplication::translate(
                   "Convert", "%1: damaged frame record at offset %2 (its length cannot be read)")
                   .arg(Q(SegmentName), QString::number(start))));
    Segment.seekg(start + std::streamoff(length));
    if (!Segment)
        throw TEncodeError(
            Tr(QCoreApplication::translate(
                   "Convert", "%1: frame record at offset %2 runs past the end of the segment")
                   .arg(Q(SegmentName), QString::number(start))));
}

// First and Last are frame indices across the whole video, and Base is where the segment's first
// byte lands in the output.
void TWriteChapter::PatchKeyFrames(int First, int Last, std::istream& Segment, uint64_t Base,
                                   const std::string& SegmentName) {
    TOutStream& out = Out();
    const int k = Profile_.GetKeyFrameInterval();
    if (k < 1)
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "base-frame interval below 1")));
    // The first entry to patch is First / k, e.g. k 30 and First 90 give entry 3.
    int e = First / k;
    out.Seek(TablePos + uint64_t(oavi::TableEntrySize) * uint64_t(e));
    Segment.clear();
    // Rewinding clears any end-of-file state left by an earlier read.
    Segment.seekg(0);
    for (int i = First; i <= Last; ++i) {
        // Frame i is a base frame when i is a multiple of k. Its output offset is its position in
        // the segment plus Base, checked by Offset32.
        if (i % k == 0 && e < EntryCount) {
            const uint64_t offset = uint64_t(Segment.tellg()) + Base;
            out.WriteU32(Offset32(offset));
            out.Seek(out.Position() + 4);
            ++e;
        }
        // Past the table, or past the last base frame of this segment: nothing left.
        if (e >= EntryCount || int64_t(k) * e > Last)
            break;
        // Skipping frame i's record puts tellg at frame i+1's start for the next pass.
        SkipRecord(Segment, SegmentName);
    }
    // The stream goes back to the end of the output.
    out.Seek(out.Size());
}
