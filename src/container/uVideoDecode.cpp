/*
 * Reads a device video into memory, splits it into head, chapter entry, frame records and tables,
 * and checks each part, reporting the byte offset of the first fault in a TVideoFormatError. Open
 * checks the file's kind and size and the head's stated length before reading the whole file, then
 * hands the bytes to Parse, which runs TParser over a fresh TVideoFile. TParser fills that file's
 * fields in a fixed order, because each step relies on offsets the earlier ones set. DecodeFrames
 * later walks the parsed records in stream order through a single graphic decoder.
 */
#include "container/uVideoDecode.h"

#include "base/Translate.h"
#include "container/uGbkText.h"
#include "container/uOaviFormat.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Little-endian reads with no bounds check of their own: callers make sure the bytes up to at+1 or
// at+3 exist. For example, the bytes 34 12 give 0x1234.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | (b[at + 1] << 8));
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

std::string NoMark() {
    return Tr(QCoreApplication::translate("VideoFile", "no \"OAVI\" mark: not a device video"));
}

std::string SizeMismatch(uint64_t Stated, uint64_t Size) {
    return Tr(QCoreApplication::translate("VideoFile",
                                          "the head gives a file size of %1 bytes, the file has %2")
                  .arg(Stated)
                  .arg(Size));
}

// Fills F from its own bytes; B refers into F.Bytes, so the file must outlive the parser, as it
// does inside Parse.
class TParser {
public:
    TParser(TVideoFile& File) : F(File), B(File.Bytes) {}

    // The order is required. ReadHead sets Codec and SoundOffset, ReadChapters sets
    // FrameStreamOffset, ReadRecords sets Records and TextPoolOffset, and ReadTables checks table
    // offsets against the records and the text pool.
    void Run() {
        ReadHead();
        ReadChapters();
        ReadRecords();
        ReadTables();
    }

private:
    // [[noreturn]] lets callers use Fail like a throw, with no return after it.
    [[noreturn]] void Fail(uint64_t Offset, const std::string& What) const {
        throw TVideoFormatError(F.FileName, Offset, What);
    }

    void ReadHead() {
        // Once this passes, every fixed head field read below lies inside the buffer.
        if (B.size() < oavi::HeadSize)
            Fail(0, Tr(QCoreApplication::translate(
                           "VideoFile", "the file is %1 bytes long, shorter than the 40-byte head")
                           .arg(B.size())));
        if (std::memcmp(B.data(), oavi::Magic, 4) != 0)
            Fail(oavi::OffMagic, NoMark());
        TVideoFileHead& h = F.Head;
        std::memcpy(h.Magic, B.data(), 4);
        h.FormatCode = U32(B, oavi::OffFormatCode);
        h.FileSize = U32(B, oavi::OffFileSize);
        h.HeadSize = U16(B, oavi::OffHeadSize);
        h.Version = U16(B, oavi::OffVersion);
        h.FrameCount = U32(B, oavi::OffFrameCount);
        h.Duration = U32(B, oavi::OffDuration);
        h.Height = U16(B, oavi::OffHeight);
        h.Width = U16(B, oavi::OffWidth);
        h.FrameRate = U16(B, oavi::OffFrameRate);
        h.BaseFrameInterval = U16(B, oavi::OffBaseFrameInterval);
        h.HeadOption = U16(B, oavi::OffHeadOption);
        h.SoundOffset = U32(B, oavi::OffSoundOffset);
        h.Trailer = U16(B, oavi::OffTrailer);

        F.ModelName = ModelForFormatCode(h.FormatCode);
        // An empty name means the format code matched no model.
        if (F.ModelName.empty())
            Fail(oavi::OffFormatCode,
                 Tr(QCoreApplication::translate("VideoFile", "unknown format code 0x%1")
                        .arg(Q(Hex(h.FormatCode)))));
        F.Codec = *CodecForModel(F.ModelName);
        // The stated size must equal the bytes held exactly, so trailing or missing bytes are
        // caught here.
        if (h.FileSize != B.size())
            Fail(oavi::OffFileSize, SizeMismatch(h.FileSize, B.size()));
        if (h.HeadSize != oavi::HeadSize)
            Fail(oavi::OffHeadSize,
                 Tr(QCoreApplication::translate("VideoFile", "head size %1 is not 40")
                        .arg(h.HeadSize)));
        if (h.Width == 0 || h.Height == 0)
            Fail(oavi::OffHeight,
                 Tr(QCoreApplication::translate("VideoFile", "frame size %1 x %2 is empty")
                        .arg(h.Width)
                        .arg(h.Height)));
        // The sound must start after the chapter entry. This keeps the chapter entry read in
        // ReadChapters inside the file and keeps ReadTables' region (SoundOffset minus the table
        // start) from going below zero.
        const uint32_t tablesEnd = oavi::ChapterTableStart + oavi::TableEntrySize;
        if (h.SoundOffset < tablesEnd || h.SoundOffset > B.size())
            Fail(oavi::OffSoundOffset,
                 Tr(QCoreApplication::translate("VideoFile",
                                                "sound offset %1 lies outside the file's sections")
                        .arg(h.SoundOffset)));
        F.SoundOffset = h.SoundOffset;
    }

    void ReadChapters() {
        // The single chapter entry is two 32-bit words, its frame offset first.
        TVideoTableEntry chapter{U32(B, oavi::ChapterTableStart),
                                 U32(B, oavi::ChapterTableStart + 4)};
        F.Chapters = {chapter};
        // Frames follow the sound, so the sound length is the gap between them; e.g. SoundOffset
        // 1000 and a chapter offset 5000 give SoundLength 4000.
        if (chapter.Offset < F.SoundOffset || chapter.Offset > B.size())
            Fail(oavi::ChapterTableStart,
                 Tr(QCoreApplication::translate("VideoFile",
                                                "the chapter's frame offset %1 lies before the "
                                                "sound or past the end of the file")
                        .arg(chapter.Offset)));
        F.FrameStreamOffset = chapter.Offset;
        F.SoundLength = chapter.Offset - F.SoundOffset;
    }

    void ReadRecords() {
        uint64_t pos = F.FrameStreamOffset;
        for (;;) {
            // The span runs to the end of the file, and FrameRecordLength measures one record from
            // its start.
            std::span<const uint8_t> rest(B.data() + pos, B.size() - pos);
            size_t length = 0;
            try {
                length = FrameRecordLength(F.Codec, rest);
            } catch (const TDecodeError& e) {
                // The decoder's offset is relative to the record, so pos is added to make it a
                // file offset.
                Fail(pos + e.Offset(),
                     Tr(QCoreApplication::translate("VideoFile", "frame record %1: %2")
                            .arg(QString::number(F.Records.size()), Q(e.what()))));
            }
            // A length of 0 ends the record scan; what follows is the end mark.
            if (length == 0)
                break;
            TVideoRecord record;
            record.Offset = static_cast<uint32_t>(pos);
            record.Length = static_cast<uint32_t>(length);
            // LM63 records carry no type byte and are all taken as JPEG. The other codecs must
            // hold the mark byte, 0x04 and a type of 0 to 2 at bytes 6 to 8 of the record.
            if (F.Codec == TCodecKind::LM63) {
                record.Type = TFrameType::Jpeg;
            } else {
                const uint8_t type = B[pos + 8];
                if (B[pos + 6] != oavi::MarkByte || B[pos + 7] != 0x04 || type > 2)
                    Fail(pos + 6, Tr(QCoreApplication::translate(
                                         "VideoFile", "frame record %1 has no valid frame type")
                                         .arg(F.Records.size())));
                record.Type = static_cast<TFrameType>(type);
                // Unchanged is set only for a type-1 record of exactly the minimum record length.
                record.Unchanged = type == 1 && length == oavi::RecordMinimum;
            }
            F.Records.push_back(record);
            pos += length;
        }
        // The end mark starts where the records stop, and the text pool follows it; the mark's
        // length depends on the codec.
        F.EndMarkOffset = static_cast<uint32_t>(pos);
        const size_t markLength =
            F.Codec == TCodecKind::LM63 ? sizeof oavi::EndMarkJpeg : sizeof oavi::EndMarkDelta;
        F.TextPoolOffset = static_cast<uint32_t>(pos + markLength);
        if (F.Records.size() != F.Head.FrameCount)
            Fail(oavi::OffFrameCount,
                 Tr(QCoreApplication::translate(
                        "VideoFile", "the head counts %1 frames, the frame stream holds %2")
                        .arg(F.Head.FrameCount)
                        .arg(F.Records.size())));
        // Only LM63 keeps a text pool after the end mark; for the other codecs the file must end
        // right after the mark.
        if (F.Codec != TCodecKind::LM63 && F.TextPoolOffset != B.size())
            Fail(F.TextPoolOffset, Tr(QCoreApplication::translate(
                                          "VideoFile", "%1 unexpected bytes after the end mark")
                                          .arg(B.size() - F.TextPoolOffset)));
    }

    // Base-frame offsets must be 0 (never patched) or point at a record.
    bool BaseFramesFitAt(uint32_t Start, size_t Index) const {
        // RecordAt needs Records, so this must run after ReadRecords.
        const uint32_t offset = U32(B, Start + Index * oavi::TableEntrySize);
        return offset == 0 || F.RecordAt(offset) >= 0;
    }

    void ReadBaseFrames(uint32_t Start, size_t Count) {
        for (size_t i = 0; i < Count; ++i) {
            const uint32_t at = Start + static_cast<uint32_t>(i * oavi::TableEntrySize);
            TVideoTableEntry entry{U32(B, at), U32(B, at + 4)};
            // A zero offset is accepted as a base frame that was never patched; any other offset
            // must be the exact start of a record.
            if (entry.Offset != 0 && F.RecordAt(entry.Offset) < 0)
                Fail(at, Tr(QCoreApplication::translate(
                                "VideoFile",
                                "base frame %1 points at offset %2, which is not a frame record")
                                .arg(i)
                                .arg(entry.Offset)));
            F.BaseFrames.push_back(entry);
        }
    }

    // A subtitle entry at Entry is plausible when its text offset lies in the text pool.
    bool SubtitleFitsAt(uint32_t Entry) const {
        // This is only a cheap test used to find splits; ReadSubtitles checks the offset again and
        // reads the text.
        const uint32_t text = U32(B, Entry + oavi::SubtitleTextOffsetField);
        return text >= F.TextPoolOffset && text < B.size();
    }

    std::string ReadText(uint32_t& At, uint32_t Limit) const {
        std::string text;
        // Reads up to the NUL byte; reaching Limit first means the text never ends inside the
        // file.
        while (At < Limit && B[At] != 0)
            text += static_cast<char>(B[At++]);
        if (At >= Limit)
            Fail(At, Tr(QCoreApplication::translate(
                         "VideoFile", "a subtitle text runs past the end of the file")));
        // Moving past the NUL lets the next call start at the following line.
        ++At; // its NUL byte
        return GbkToUtf8(text);
    }

    void ReadSubtitles(uint32_t Start, size_t Count) {
        F.HasSubtitleTable = true;
        // The subtitle table header is one 16-bit value and two single bytes, kept as read.
        F.SubtitleHeader0 = U16(B, Start);
        F.SubtitleHeader1 = B[Start + 2];
        F.SubtitleHeader2 = B[Start + 3];
        for (size_t i = 0; i < Count; ++i) {
            const uint32_t at =
                Start + oavi::SubtitleHeadSize + static_cast<uint32_t>(i * oavi::SubtitleEntrySize);
            TVideoSubtitle sub;
            sub.Start = U32(B, at);
            sub.End = U32(B, at + 4);
            sub.TextOffset = U32(B, at + 8);
            if (sub.TextOffset < F.TextPoolOffset || sub.TextOffset >= B.size())
                Fail(at + 8, Tr(QCoreApplication::translate(
                                    "VideoFile",
                                    "subtitle %1 has its text at offset %2, outside the text pool")
                                    .arg(i)
                                    .arg(sub.TextOffset)));
            // Two NUL-ended lines are read back to back from the text offset; e.g. "AB\0CD\0"
            // gives "AB" and "CD", each converted from GBK.
            uint32_t p = sub.TextOffset;
            const uint32_t limit = static_cast<uint32_t>(B.size());
            sub.FirstLine = ReadText(p, limit);
            sub.SecondLine = ReadText(p, limit);
            F.Subtitles.push_back(std::move(sub));
        }
    }

    void ReadTables() {
        const uint32_t start = oavi::ChapterTableStart + oavi::TableEntrySize;
        // ReadHead's sound-offset check keeps this from going below zero.
        const uint32_t region = F.SoundOffset - start;
        if (F.Codec != TCodecKind::LM63) {
            // For the delta codecs the whole region is the base-frame table, so it must be whole
            // entries.
            if (region % oavi::TableEntrySize != 0)
                Fail(start, Tr(QCoreApplication::translate(
                                   "VideoFile",
                                   "the base-frame table (%1 bytes up to the sound) is not whole "
                                   "entries")
                                   .arg(region)));
            ReadBaseFrames(start, region / oavi::TableEntrySize);
            return;
        }
        // LM63: base-frame table, then the subtitle table; try the count the head
        // suggests first, then every other split that fits. Which splits fit is known
        // from two scans: the base-frame entries that fit from the front, and the
        // subtitle entries that fit from the back (the subtitle table ends where the
        // region ends). Checking each split afresh would take the square of the region.
        const size_t maxBase = region / oavi::TableEntrySize;
        // Every split uses a prefix of base-frame entries, so b entries fit exactly when b <=
        // baseFit; the scan stops at the first entry that does not fit.
        size_t baseFit = 0; // the first baseFit entries from the front all fit
        while (baseFit < maxBase && BaseFramesFitAt(start, baseFit))
            ++baseFit;
        const size_t maxSlots = region / oavi::SubtitleEntrySize;
        size_t slotFit = 0; // the last slotFit subtitle entries all fit
        // Scans subtitle slots backwards from the end of the region, because the subtitle table
        // ends there whatever the split.
        while (slotFit < maxSlots &&
               SubtitleFitsAt(start + region - oavi::SubtitleEntrySize * uint32_t(slotFit + 1)))
            ++slotFit;
        // The max keeps an interval of 0 from dividing by zero. With FrameCount 100 and interval
        // 30, expected is (100 + 29) / 30 = 4.
        const uint32_t k = std::max<uint32_t>(1, F.Head.BaseFrameInterval);
        const size_t expected = (F.Head.FrameCount + k - 1) / k;
        // With b base entries, what is left after the subtitle header must be whole subtitle
        // entries. These are the last subCount slots, so the split fits when subCount <= slotFit.
        // subCount may be overwritten even when the split fails.
        auto fits = [&](size_t b, size_t& subCount) {
            const uint64_t tableBytes = uint64_t(b) * oavi::TableEntrySize;
            if (tableBytes + oavi::SubtitleHeadSize > region)
                return false;
            const uint64_t rest = region - tableBytes - oavi::SubtitleHeadSize;
            if (rest % oavi::SubtitleEntrySize != 0)
                return false;
            subCount = rest / oavi::SubtitleEntrySize;
            return b <= baseFit && subCount <= slotFit;
        };
        size_t subCount = 0;
        std::optional<size_t> chosen;
        // The count the head suggests wins when it fits; otherwise the smallest other count that
        // fits is taken.
        if (fits(expected, subCount))
            chosen = expected;
        for (size_t b = 0; !chosen && b <= maxBase; ++b)
            if (b != expected && fits(b, subCount))
                chosen = b;
        if (chosen) {
            const uint32_t subStart = start + static_cast<uint32_t>(*chosen * oavi::TableEntrySize);
            ReadBaseFrames(start, *chosen);
            ReadSubtitles(subStart, subCount);
            return;
        }
        Fail(start, Tr(QCoreApplication::translate(
                           "VideoFile", "the %1 bytes between the chapter table and the sound do "
                                        "not form a base-frame table and a subtitle table")
                           .arg(region)));
    }

    // Eight uppercase hex digits with leading zeros, e.g. 0x1234 gives "00001234".
    static std::string Hex(uint32_t v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08X", v);
        return buf;
    }

    TVideoFile& F;
    const std::vector<uint8_t>& B;
};

} // namespace

// The message reads "name: offset N: what", and Offset_ keeps the number apart for callers.
TVideoFormatError::TVideoFormatError(const std::string& FileName, uint64_t Offset,
                                     const std::string& What)
    : std::runtime_error(Tr(QCoreApplication::translate("VideoFile", "%1: offset %2: %3")
                                .arg(Q(FileName), QString::number(Offset), Q(What)))),
      Offset_(Offset) {}

std::string ModelForFormatCode(uint32_t FormatCode) {
    // Two models are matched on the whole code; LM63 is matched on the low 24 bits only. An empty
    // result means the code is unknown.
    if (FormatCode == 0x00020101)
        return "LM41";
    if (FormatCode == 0x00820101)
        return "LM52";
    // LM63: the top byte carries the video type.
    if ((FormatCode & 0x00FFFFFF) == 0x00820781)
        return "LM63";
    return {};
}

int TVideoFile::RecordAt(uint32_t Offset) const {
    // The binary search relies on Records being in ascending offset order, which ReadRecords gives
    // since pos only grows. Only a record's exact start matches; an offset inside a record gives
    // -1.
    auto it =
        std::lower_bound(Records.begin(), Records.end(), Offset,
                         [](const TVideoRecord& r, uint32_t value) { return r.Offset < value; });
    if (it == Records.end() || it->Offset != Offset)
        return -1;
    return static_cast<int>(it - Records.begin());
}

TVideoFile TVideoDecode::Open(const std::string& FileName) {
    // O_NONBLOCK: a FIFO opens without waiting for a writer (and is refused below).
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // errno is saved at once, before later calls can change it.
        const int error = errno;
        throw TVideoFormatError(
            FileName, 0,
            Tr(error == ENOENT || error == ENOTDIR
                   ? QCoreApplication::translate("VideoFile", "the file does not exist")
                   : QCoreApplication::translate("VideoFile", "the file cannot be opened (%1)")
                         .arg(Q(std::strerror(error)))));
    }
    // Closes the descriptor on every way out of Open, throws included.
    struct TCloser {
        int Fd;
        ~TCloser() { ::close(Fd); }
    } closer{fd};
    struct stat st {};
    // If fstat fails, st stays zeroed, so S_ISDIR is false and the "not a regular file" message is
    // used.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw TVideoFormatError(FileName, 0,
                                Tr(S_ISDIR(st.st_mode)
                                       ? QCoreApplication::translate(
                                             "VideoFile", "this is a folder, not a device video")
                                       : QCoreApplication::translate(
                                             "VideoFile", "this is not a regular file (a pipe or "
                                                          "a device), not a device video")));
    const uint64_t size = uint64_t(st.st_size);
    // Device video offsets are 32-bit, so a larger file cannot be one; this also keeps the offset
    // casts in the parser in range.
    if (size > UINT32_MAX)
        throw TVideoFormatError(FileName, 0,
                                Tr(QCoreApplication::translate(
                                       "VideoFile", "the file is %1 bytes long, more than a device "
                                                    "video can be (its offsets are 32-bit)")
                                       .arg(size)));
    // The head says how long the file is: a file that is no device video is refused
    // before the rest of it is read.
    auto readAll = [&](uint8_t* Out, size_t Count, uint64_t At) {
        // Reads in pieces of at most 1 MiB with pread at absolute offsets and retries after EINTR.
        // A return of 0, a file shorter than fstat said, throws at the offset reached.
        size_t done = 0;
        while (done < Count) {
            const size_t piece = std::min<size_t>(Count - done, 1 << 20);
            const ssize_t n = ::pread(fd, Out + done, piece, off_t(At + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw TVideoFormatError(
                    FileName, At + done,
                    Tr(QCoreApplication::translate("VideoFile", "the file cannot be read")));
            done += size_t(n);
        }
    };
    // A file shorter than the head skips this pre-check; ReadHead then reports its length.
    if (size >= oavi::HeadSize) {
        uint8_t head[oavi::HeadSize];
        readAll(head, sizeof head, 0);
        if (std::memcmp(head, oavi::Magic, 4) != 0)
            throw TVideoFormatError(FileName, oavi::OffMagic, NoMark());
        // The same little-endian decode as U32, applied to the raw head array.
        const uint32_t stated = uint32_t(head[oavi::OffFileSize]) |
                                uint32_t(head[oavi::OffFileSize + 1]) << 8 |
                                uint32_t(head[oavi::OffFileSize + 2]) << 16 |
                                uint32_t(head[oavi::OffFileSize + 3]) << 24;
        if (stated != size)
            throw TVideoFormatError(FileName, oavi::OffFileSize, SizeMismatch(stated, size));
    }
    // The full buffer is allocated only after the mark and stated size have matched.
    std::vector<uint8_t> bytes(size);
    readAll(bytes.data(), bytes.size(), 0);
    return Parse(std::move(bytes), FileName);
}

TVideoFile TVideoDecode::Parse(std::vector<uint8_t> Bytes, const std::string& Name) {
    TVideoFile file;
    file.FileName = Name;
    file.Bytes = std::move(Bytes);
    TParser(file).Run();
    return file;
}

void TVideoDecode::DecodeFrames(const TVideoFile& File,
                                const std::function<void(size_t, const TBitmap&)>& OnFrame) {
    // One decoder serves every record, fed in stream order because its state carries from frame to
    // frame; its size comes from the head.
    TGraphicDecoder decoder(File.Codec, File.Head.Width, File.Head.Height);
    for (size_t i = 0; i < File.Records.size(); ++i) {
        const TVideoRecord& r = File.Records[i];
        try {
            decoder.DecodeNext(std::span<const uint8_t>(File.Bytes.data() + r.Offset, r.Length));
        } catch (const TDecodeError& e) {
            // The decoder's offset is made absolute by adding the record's offset, and the frame
            // index is named.
            throw TVideoFormatError(File.FileName, uint64_t(r.Offset) + e.Offset(),
                                    Tr(QCoreApplication::translate("VideoFile", "frame %1: %2")
                                           .arg(QString::number(i), Q(e.what()))));
        }
        // OnFrame gets the frame index and the decoder's current picture after each record.
        OnFrame(i, decoder.Current());
    }
}
