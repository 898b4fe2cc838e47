/*
 * Writes and reads OFlash courseware files. A file is a fixed header with magic, version and total
 * size, then tagged chunks (head, resource table, frame blocks, resource data, script, CRC-32),
 * each with a four-byte tag and a little-endian u32 payload size. WriteOwf lays the resources out
 * back to back in DATA and streams tables, resource bytes and script through a callback while
 * accumulating the CRC. ReadOwf checks a whole byte image strictly for version 1.0 and more
 * loosely for a later minor version; every fault throws TOwfError naming the file and the absolute
 * offset of the offending field. ReadOwfFile loads a file's bytes after checking its header.
 */
#include "oflash/OwfFormat.h"

#include "settings/LMSetConstUnit.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iconv.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace owf {
namespace {

// ---- Writing -----------------------------------------------------------------------------

class TOut {
public:
    // The file image grows here. Every integer is appended little-endian.
    std::vector<uint8_t> Bytes;

    void U8(uint8_t V) { Bytes.push_back(V); }
    void U16(uint16_t V) {
        U8(uint8_t(V));
        U8(uint8_t(V >> 8));
    }
    void U32(uint32_t V) {
        for (int I = 0; I < 4; ++I)
            U8(uint8_t(V >> (8 * I)));
    }
    // Stored as two's complement bits, so -1 is written as four 0xFF bytes.
    void I32(int32_t V) { U32(uint32_t(V)); }
    void Raw(const void* Data, size_t Size) {
        const auto* P = static_cast<const uint8_t*>(Data);
        Bytes.insert(Bytes.end(), P, P + Size);
    }
    void Text16(const std::string& Text) {
        // Texts are a u16 byte count followed by the bytes, with no terminator. A longer text
        // throws instead of writing a wrapped count.
        if (Text.size() > 0xFFFF)
            throw TOwfError("a text of the head is longer than 65535 bytes");
        U16(uint16_t(Text.size()));
        Raw(Text.data(), Text.size());
    }
    // Starts a chunk; returns where its size goes.
    size_t BeginChunk(const char* Tag) {
        // A chunk header is the 4-byte tag followed by a u32 size, written as 0 here and patched
        // by EndChunk.
        Raw(Tag, 4);
        const size_t SizeAt = Bytes.size();
        U32(0);
        return SizeAt;
    }
    void EndChunk(size_t SizeAt) {
        // The payload is everything after the 4 size bytes. For example, SizeAt 20 with 50 bytes
        // written so far gives 50 - 20 - 4 = 26.
        const size_t Size = Bytes.size() - SizeAt - 4;
        PatchU32(SizeAt, Checked32(Size));
    }
    void PatchU32(size_t At, uint32_t V) {
        for (int I = 0; I < 4; ++I)
            Bytes[At + size_t(I)] = uint8_t(V >> (8 * I));
    }
    static uint32_t Checked32(size_t V) {
        // Guards every u32 size and count field against values of 4 GiB and above.
        if (V > std::numeric_limits<uint32_t>::max())
            throw TOwfError("the courseware would be larger than 4 GiB");
        return uint32_t(V);
    }
};

// The HEAD payload is width, height, course code, sound format, one reserved zero byte, then model
// and name as texts. The reader therefore finds the reserved byte at payload offset 9.
void WriteHead(TOut& Out, const THead& H) {
    const size_t At = Out.BeginChunk(TagHead);
    Out.U16(H.ScreenWidth);
    Out.U16(H.ScreenHeight);
    Out.I32(H.CourseCode);
    Out.U8(uint8_t(H.ModelSound));
    Out.U8(0);
    Out.Text16(H.Model);
    Out.Text16(H.Name);
    Out.EndChunk(At);
}

// Writes one row of exactly ResourceRowSize bytes. There are 16 bytes of id, kind, format, two
// reserved bytes, offset and size, then 32 bytes of SHA-256, then a 16-byte tail that depends on
// the kind.
void WriteResourceRow(TOut& Out, const TResource& R) {
    const size_t Start = Out.Bytes.size();
    Out.U32(R.Id);
    Out.U8(uint8_t(R.Kind));
    Out.U8(R.Format);
    Out.U16(0);
    Out.U32(R.Offset);
    Out.U32(R.Size);
    Out.Raw(R.Sha256.data(), R.Sha256.size());
    // A picture's tail is width, height and bits per pixel plus six zero bytes. A sound's tail is
    // sample rate, channels, bits per sample, bit rate and duration.
    if (R.Kind == TResourceKind::Picture) {
        Out.U32(R.Width);
        Out.U32(R.Height);
        Out.U16(R.BitsPerPixel);
        Out.U16(0);
        Out.U32(0);
    } else {
        Out.U32(R.SampleRate);
        Out.U16(R.Channels);
        Out.U16(R.BitsPerSample);
        Out.U32(R.BitRate);
        Out.U32(R.DurationMs);
    }
    // The table header announces ResourceRowSize as the row length, so any other total is a
    // programming error, not bad input.
    if (Out.Bytes.size() - Start != ResourceRowSize)
        throw std::logic_error("resource row size");
}

// The BLCK payload is a u32 block count, then for each block its frame, sound id, duration and
// picture count, followed by five u32 fields per picture.
void WriteBlocks(TOut& Out, const std::vector<TBlock>& Blocks) {
    const size_t At = Out.BeginChunk(TagBlocks);
    Out.U32(TOut::Checked32(Blocks.size()));
    for (const TBlock& B : Blocks) {
        Out.U32(B.Frame);
        Out.U32(B.SoundId);
        Out.U32(B.DurationMs);
        Out.U32(TOut::Checked32(B.Pictures.size()));
        for (const TPictureShow& P : B.Pictures) {
            Out.U32(P.Id);
            Out.I32(P.X);
            Out.I32(P.Y);
            Out.U32(P.StartMs);
            Out.U32(P.DurationMs);
        }
    }
    Out.EndChunk(At);
}

// ---- Reading -----------------------------------------------------------------------------

uint16_t GetU16(const uint8_t* P) {
    // Little-endian decode. The caller must make sure 2 or 4 bytes are readable at P.
    return uint16_t(P[0] | P[1] << 8);
}
uint32_t GetU32(const uint8_t* P) {
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}

// Reads the fields of one chunk's payload; every fault names the absolute offset.
class TIn {
public:
    // Reads from File between Begin and End. Positions stay absolute in the whole file, so every
    // message gives a real file offset. Name is held by reference and must outlive the reader.
    TIn(const uint8_t* File, size_t Begin, size_t End, const std::string& Name,
        const std::string& What)
        : File_(File), Pos_(Begin), End_(End), Name_(Name), What_(What) {}

    size_t Left() const { return End_ - Pos_; }
    size_t Pos() const { return Pos_; }
    [[noreturn]] void Fail(size_t At, const std::string& Rule) const {
        throw TOwfError(Name_, At, Rule);
    }
    void Need(size_t N) const {
        // Every read passes this bound check, so a short chunk fails with a message instead of
        // reading past End.
        if (Left() < N)
            Fail(Pos_, What_ + " ends before its fields do (" + std::to_string(Left()) +
                           " bytes left, " + std::to_string(N) + " needed)");
    }
    uint8_t U8() {
        Need(1);
        return File_[Pos_++];
    }
    uint16_t U16() {
        Need(2);
        const uint16_t V = GetU16(File_ + Pos_);
        Pos_ += 2;
        return V;
    }
    uint32_t U32() {
        Need(4);
        const uint32_t V = GetU32(File_ + Pos_);
        Pos_ += 4;
        return V;
    }
    int32_t I32() { return int32_t(U32()); }
    void Raw(void* Out, size_t N) {
        Need(N);
        std::memcpy(Out, File_ + Pos_, N);
        Pos_ += N;
    }
    std::string Text16() {
        // The length prefix is checked against what is left of the payload before any byte is
        // copied.
        const uint16_t N = U16();
        Need(N);
        std::string T(reinterpret_cast<const char*>(File_ + Pos_), N);
        Pos_ += N;
        return T;
    }
    void Skip(size_t N) {
        Need(N);
        Pos_ += N;
    }
    // The reserved field at At must be 0.
    void Reserved(size_t At, uint64_t Value, const std::string& Field) const {
        if (Value != 0)
            Fail(At, Field + " is reserved and must be 0 (it is " + std::to_string(Value) + ")");
    }
    // Version 1.0 has no bytes after the fields; a later minor version may add some.
    void End(bool ExtraAllowed) const {
        // Trailing payload bytes are refused only when the file is not of a newer minor version.
        if (Pos_ != End_ && !ExtraAllowed)
            Fail(Pos_, What_ + " has " + std::to_string(End_ - Pos_) +
                           " bytes after its fields (a version 1.0 file has none)");
    }

private:
    const uint8_t* File_;
    size_t Pos_;
    size_t End_;
    const std::string& Name_;
    std::string What_;
};

struct TChunk {
    std::string Tag;
    size_t At = 0;     // of the chunk header
    size_t Offset = 0; // of the payload
    size_t Size = 0;
};

// Renders a tag for messages. Printable ASCII stays as is and any other byte becomes \xNN, so the
// bytes 01 41 show as \x01A.
std::string Printable(const std::string& Tag) {
    std::string Out;
    for (const unsigned char C : Tag) {
        if (C >= 0x20 && C < 0x7F) {
            Out += char(C);
        } else {
            char Hex[8];
            std::snprintf(Hex, sizeof Hex, "\\x%02X", C);
            Out += Hex;
        }
    }
    return Out;
}

// Where the fields of each table row and block entry lie, for the messages.
struct TLayout {
    std::vector<size_t> RowAt;
    std::vector<size_t> BlockAt;
    // Holds one list of picture entry offsets per block, in block order, parallel to BlockAt.
    std::vector<std::vector<size_t>> PictureAt;
    size_t HeadAt = 0;
};

// Reads all fields first, then checks them against the model's facts. The reserved byte and
// trailing bytes are checked as they are read.
THead ReadHead(TIn In, bool ExtraAllowed) {
    THead H;
    const size_t At = In.Pos();
    H.ScreenWidth = In.U16();
    H.ScreenHeight = In.U16();
    H.CourseCode = In.I32();
    const uint8_t Sound = In.U8();
    const size_t ReservedAt = In.Pos();
    const uint8_t Reserved = In.U8();
    // The sound format occupies payload offset 8, so the reserved byte is at offset 9.
    In.Reserved(ReservedAt, Reserved, "HEAD byte 9");
    const size_t ModelAt = In.Pos();
    H.Model = In.Text16();
    const size_t NameAt = In.Pos();
    H.Name = In.Text16();
    In.End(ExtraAllowed);

    TSoundFormat ModelSound{};
    uint16_t W = 0, Hh = 0;
    // Only models that ModelFacts knows are accepted. The screen size and the sound format are
    // then fixed by the model.
    if (!ModelFacts(H.Model, ModelSound, W, Hh))
        In.Fail(ModelAt, "the model \"" + Printable(H.Model) +
                             "\" is none of LM17, LM23, LM24, LM24+, LM36+, LM36T, LM75, LM52, "
                             "LM41, LM63");
    // At is the payload start, where the width and height fields begin.
    if (H.ScreenWidth != W || H.ScreenHeight != Hh)
        In.Fail(At, "the screen " + std::to_string(H.ScreenWidth) + " x " +
                        std::to_string(H.ScreenHeight) + " is not the " + H.Model + "'s " +
                        std::to_string(W) + " x " + std::to_string(Hh));
    // The course code lies at payload offset 4. Besides 256, 0, 1 and 2, only NoCourseCode is
    // allowed.
    if (H.CourseCode != 256 && H.CourseCode != 0 && H.CourseCode != 1 && H.CourseCode != 2 &&
        H.CourseCode != NoCourseCode)
        In.Fail(At + 4, "the course code " + std::to_string(H.CourseCode) +
                            " is none of 256, 0, 1, 2 and -1");
    // The sound byte at payload offset 8 must match the model: WAV or MP3 as ModelFacts gives it.
    if (Sound != uint8_t(ModelSound))
        In.Fail(At + 8, "the sound format " + std::to_string(Sound) + " is not the one " + H.Model +
                            " plays (" + std::to_string(unsigned(ModelSound)) + ")");
    H.ModelSound = ModelSound;
    // The name's bytes start 2 bytes after NameAt, past the u16 length, so that offset is added to
    // Bad.
    if (const size_t Bad = FirstNonGbkByte(H.Name.data(), H.Name.size()); Bad != std::string::npos)
        In.Fail(NameAt + 2 + Bad, "the courseware name is not GBK text");
    return H;
}

std::vector<TResource> ReadResources(TIn In, bool ExtraAllowed, TLayout& L) {
    const size_t CountAt = In.Pos();
    const uint32_t Count = In.U32();
    const uint32_t RowSize = In.U32();
    // A 1.0 file must use exactly the 64-byte row. A newer minor version may use longer rows,
    // never shorter ones.
    if (RowSize < ResourceRowSize || (RowSize != ResourceRowSize && !ExtraAllowed))
        In.Fail(CountAt + 4, "resource rows are " + std::to_string(RowSize) +
                                 " bytes long; version 1.0 rows are 64 bytes" +
                                 (ExtraAllowed ? " or more" : ""));
    // This is checked before the vector is sized, so a huge count in a damaged file fails instead
    // of allocating. The product is taken in 64 bits so count times size cannot wrap.
    if (uint64_t(Count) * RowSize > In.Left())
        In.Fail(CountAt, std::to_string(Count) + " rows of " + std::to_string(RowSize) +
                             " bytes do not fit the \"RSRC\" chunk");
    std::vector<TResource> Rows(Count);
    for (TResource& R : Rows) {
        const size_t Start = In.Pos();
        L.RowAt.push_back(Start);
        R.Id = In.U32();
        const uint8_t Kind = In.U8();
        R.Format = In.U8();
        // Row bytes 6-7 are reserved.
        In.Reserved(Start + 6, In.U16(), "row bytes 6-7");
        R.Offset = In.U32();
        R.Size = In.U32();
        In.Raw(R.Sha256.data(), R.Sha256.size());
        const std::string Row = "the row of ID" + std::to_string(R.Id);
        if (R.Id == 0)
            In.Fail(Start, "resource ID 0: IDs are 1 or more");
        // IDs must strictly increase, which the binary search in ReadOwf relies on. For example, 3
        // after 3 or 2 after 5 fails.
        if (&R != Rows.data() && R.Id <= (&R - 1)->Id)
            In.Fail(Start, "resource ID" + std::to_string(R.Id) + " follows ID" +
                               std::to_string((&R - 1)->Id) +
                               ": rows are in increasing ID order, each ID once");
        if (Kind == uint8_t(TResourceKind::Picture)) {
            R.Kind = TResourceKind::Picture;
            // Row byte 5 is the format. Picture rows accept only the BMP format.
            if (R.Format != uint8_t(TPictureFormat::Bmp))
                In.Fail(Start + 5, Row + " is a picture of the unknown format " +
                                       std::to_string(R.Format) + " (1 = BMP)");
            R.Width = In.U32();
            R.Height = In.U32();
            R.BitsPerPixel = In.U16();
            // Bytes 48-55 hold width and height, 56-57 the bits per pixel, and 58-63 must be zero.
            In.Reserved(Start + 58, In.U16(), Row + ", bytes 58-59,");
            In.Reserved(Start + 60, In.U32(), Row + ", bytes 60-63,");
            if (R.BitsPerPixel != 24)
                In.Fail(Start + 56, Row + " gives " + std::to_string(R.BitsPerPixel) +
                                        " bits per pixel; pictures have 24");
        } else if (Kind == uint8_t(TResourceKind::Sound)) {
            R.Kind = TResourceKind::Sound;
            if (R.Format != uint8_t(TSoundFormat::Mp3) && R.Format != uint8_t(TSoundFormat::Wav))
                In.Fail(Start + 5, Row + " is a sound of the unknown format " +
                                       std::to_string(R.Format) + " (1 = MP3, 2 = WAV)");
            R.SampleRate = In.U32();
            R.Channels = In.U16();
            R.BitsPerSample = In.U16();
            R.BitRate = In.U32();
            R.DurationMs = In.U32();
            // The sound tail starts at row byte 48 with the sample rate, followed by the channels
            // at 52.
            if (R.SampleRate == 0 || R.Channels == 0)
                In.Fail(Start + 48, Row + " gives a sound of " + std::to_string(R.SampleRate) +
                                        " Hz and " + std::to_string(R.Channels) + " channels");
            const bool Wav = R.Format == uint8_t(TSoundFormat::Wav);
            // WAV rows must give 8 or 16 bits per sample. MP3 rows must give 0.
            if (Wav ? (R.BitsPerSample != 8 && R.BitsPerSample != 16) : R.BitsPerSample != 0)
                In.Fail(Start + 54, Row + " gives " + std::to_string(R.BitsPerSample) +
                                        " bits per sample; " +
                                        (Wav ? "a WAV sound has 8 or 16" : "an MP3 sound has 0"));
            // The duration is at row byte 60.
            if (R.DurationMs == 0)
                In.Fail(Start + 60, Row + " gives a sound of 0 ms; every sound has samples");
        } else {
            In.Fail(Start + 4, Row + " has the unknown kind " + std::to_string(Kind) +
                                   " (1 = picture, 2 = sound)");
        }
        // Skips whatever a longer row carries past the known 64 bytes; for a 64-byte row this
        // skips nothing.
        In.Skip(RowSize - (In.Pos() - Start));
    }
    In.End(ExtraAllowed);
    return Rows;
}

std::vector<TBlock> ReadBlocks(TIn In, bool ExtraAllowed, TLayout& L) {
    const size_t CountAt = In.Pos();
    const uint32_t Count = In.U32();
    // A courseware must have at least one frame block.
    if (Count == 0)
        In.Fail(CountAt, "the courseware has no frame block; it has at least one");
    // Each block head needs BlockEntryHeadSize bytes. A count that cannot fit fails before the
    // vector is allocated.
    if (uint64_t(Count) * BlockEntryHeadSize > In.Left())
        In.Fail(CountAt, std::to_string(Count) + " blocks do not fit the \"BLCK\" chunk");
    std::vector<TBlock> Blocks(Count);
    for (TBlock& B : Blocks) {
        const size_t At = In.Pos();
        L.BlockAt.push_back(At);
        B.Frame = In.U32();
        B.SoundId = In.U32();
        B.DurationMs = In.U32();
        const uint32_t Pictures = In.U32();
        if (Pictures == 0)
            In.Fail(At + 12, "the block of frame " + std::to_string(B.Frame) +
                                 " has no picture; a block has 1 or more");
        // The same pre-allocation check, for the picture entries of one block.
        if (uint64_t(Pictures) * PictureEntrySize > In.Left())
            In.Fail(At + 12, "the " + std::to_string(Pictures) +
                                 " pictures of the block of frame " + std::to_string(B.Frame) +
                                 " do not fit the \"BLCK\" chunk");
        B.Pictures.resize(Pictures);
        L.PictureAt.emplace_back();
        for (TPictureShow& P : B.Pictures) {
            // Records each picture entry's offset so that later cross-checks can point at it.
            L.PictureAt.back().push_back(In.Pos());
            P.Id = In.U32();
            P.X = In.I32();
            P.Y = In.I32();
            P.StartMs = In.U32();
            P.DurationMs = In.U32();
        }
    }
    In.End(ExtraAllowed);
    return Blocks;
}

// The facts of a resource's own bytes, checked against its row.
void CheckBmp(const uint8_t* P, size_t Size, const TResource& R, size_t RowAt, const TIn& In) {
    const std::string Row = "the row of ID" + std::to_string(R.Id);
    auto Fail = [&](size_t At, const std::string& Why) {
        In.Fail(R.Offset + At, "the bytes of picture ID" + std::to_string(R.Id) + " " + Why);
    };
    // 54 bytes cover the 14-byte file header and a 40-byte info header, so the reads below, which
    // reach offset 34, stay inside the resource.
    if (Size < 54 || P[0] != 'B' || P[1] != 'M')
        Fail(0, "are no Windows bitmap (no \"BM\" header)");
    // These are the standard BITMAPFILEHEADER and BITMAPINFOHEADER field offsets.
    const uint32_t PixelsAt = GetU32(P + 10);
    const uint32_t InfoSize = GetU32(P + 14);
    const int32_t Width = int32_t(GetU32(P + 18));
    const int32_t Height = int32_t(GetU32(P + 22));
    const uint16_t Bits = GetU16(P + 28);
    const uint32_t Compression = GetU32(P + 30);
    if (InfoSize < 40)
        Fail(14, "have a header of " + std::to_string(InfoSize) +
                     " bytes; BITMAPINFOHEADER (40) or later is needed");
    if (Bits != 24 || Compression != 0)
        Fail(28, "are no uncompressed 24-bit bitmap (" + std::to_string(Bits) +
                     " bits, compression " + std::to_string(Compression) + ")");
    // A negative height marks a top-down bitmap and is allowed. INT32_MIN is refused outright.
    if (Width <= 0 || Height == 0 || Height == INT32_MIN)
        Fail(18, "give no picture size");
    const uint64_t AbsHeight = uint64_t(Height < 0 ? -int64_t(Height) : int64_t(Height));
    // This fault is reported at the row's width field, not in the bitmap bytes.
    if (uint32_t(Width) != R.Width || AbsHeight != R.Height)
        In.Fail(RowAt + 48, Row + " gives " + std::to_string(R.Width) + " x " +
                                std::to_string(R.Height) + " but its bitmap is " +
                                std::to_string(Width) + " x " + std::to_string(AbsHeight));
    // Rows are padded to 4 bytes. Width 10 gives 30 bytes, padded to 32.
    const uint64_t Stride = (uint64_t(Width) * 3 + 3) / 4 * 4;
    // The pixels must start after both headers, and all padded rows must fit the resource. For
    // example, 10 x 4 from offset 54 needs 54 + 32 * 4 = 182 bytes.
    if (PixelsAt < 14 + uint64_t(InfoSize) || PixelsAt + Stride * AbsHeight > Size)
        Fail(10, "do not hold all " + std::to_string(Width) + " x " + std::to_string(AbsHeight) +
                     " pixels");
}

// Walks the RIFF chunks after the 12-byte header and takes the format from "fmt ". It checks the
// row against the first "data" chunk and returns there; a walk without one fails.
void CheckWav(const uint8_t* P, size_t Size, const TResource& R, size_t RowAt, const TIn& In) {
    const std::string Row = "the row of ID" + std::to_string(R.Id);
    auto Fail = [&](size_t At, const std::string& Why) {
        In.Fail(R.Offset + At, "the bytes of sound ID" + std::to_string(R.Id) + " " + Why);
    };
    if (Size < 12 || std::memcmp(P, "RIFF", 4) != 0 || std::memcmp(P + 8, "WAVE", 4) != 0)
        Fail(0, "are no WAV file (no \"RIFF\" ... \"WAVE\" header)");
    size_t Pos = 12;
    bool HaveFormat = false;
    uint16_t Channels = 0, Bits = 0, Align = 0;
    uint32_t Rate = 0, ByteRate = 0;
    // Each iteration needs a full 8-byte chunk header inside the resource.
    while (Pos + 8 <= Size) {
        const uint32_t ChunkSize = GetU32(P + Pos + 4);
        const size_t Body = Pos + 8;
        if (std::memcmp(P + Pos, "fmt ", 4) == 0) {
            // The fmt body must hold the 16 bytes of PCM fields, both by its declared size and by
            // the bytes present.
            if (ChunkSize < 16 || Body + 16 > Size)
                Fail(Pos, "have a \"fmt \" chunk that is cut short");
            const uint16_t Tag = GetU16(P + Body);
            Channels = GetU16(P + Body + 2);
            Rate = GetU32(P + Body + 4);
            ByteRate = GetU32(P + Body + 8);
            Align = GetU16(P + Body + 12);
            Bits = GetU16(P + Body + 14);
            // Format tag 1 is plain PCM and 0xFFFE is the extensible WAVE format.
            if (Tag != 1 && Tag != 0xFFFE)
                Fail(Body, "are no PCM WAV (format tag " + std::to_string(Tag) + ")");
            HaveFormat = true;
        } else if (std::memcmp(P + Pos, "data", 4) == 0) {
            if (!HaveFormat)
                Fail(Pos, "have their \"data\" chunk before the \"fmt \" chunk");
            if (Rate != R.SampleRate || Channels != R.Channels || Bits != R.BitsPerSample)
                In.Fail(RowAt + 48, Row + " gives " + std::to_string(R.SampleRate) + " Hz, " +
                                        std::to_string(R.Channels) + " channels, " +
                                        std::to_string(R.BitsPerSample) + " bits but its WAV has " +
                                        std::to_string(Rate) + " Hz, " + std::to_string(Channels) +
                                        " channels, " + std::to_string(Bits) + " bits");
            // The row's bit rate is the byte rate times 8, cut to 32 bits as it is stored.
            if (uint32_t(uint64_t(ByteRate) * 8) != R.BitRate)
                In.Fail(RowAt + 56, Row + " gives " + std::to_string(R.BitRate) +
                                        " bit/s but its WAV's byte rate gives " +
                                        std::to_string(uint64_t(ByteRate) * 8));
            if (Align == 0 || Rate == 0)
                Fail(Pos, "give a block align or sample rate of 0");
            // A declared data size larger than what is present is cut to the bytes actually there.
            const uint64_t Bytes = std::min<uint64_t>(ChunkSize, Size - Body);
            const uint64_t Samples = Bytes / Align;
            // For 44100 Hz stereo 16-bit the block align is 4, so 176400 bytes give 44100 samples
            // and 1000 ms. Partial milliseconds are floored.
            const uint64_t Ms = Samples * 1000 / Rate;
            if (Ms != R.DurationMs)
                In.Fail(RowAt + 60, Row + " gives " + std::to_string(R.DurationMs) +
                                        " ms but its WAV holds " + std::to_string(Samples) +
                                        " samples, " + std::to_string(Ms) + " ms");
            return;
        }
        // RIFF chunks are padded to an even length, so an odd size skips one more byte.
        Pos = Body + ChunkSize + (ChunkSize & 1);
        // Stops the walk if the offset arithmetic wrapped around.
        if (Pos < Body)
            break;
    }
    Fail(0, "have no \"data\" chunk");
}

} // namespace

// Accepts an ID3v2 tag or an MPEG frame sync, that is, 0xFF followed by a byte whose top three
// bits are set.
bool IsMp3Start(const uint8_t* P, size_t Size) {
    if (Size >= 3 && std::memcmp(P, "ID3", 3) == 0)
        return true;
    return Size >= 4 && P[0] == 0xFF && (P[1] & 0xE0) == 0xE0;
}

TOwfError::TOwfError(const std::string& Name, uint64_t At, const std::string& Rule)
    : std::runtime_error(Name + ": offset " + std::to_string(At) + ": " + Rule), Offset(At) {}

// Fills Sound, Width and Height only for a known model whose constant set gives a screen size.
// Otherwise it answers false and leaves them unchanged.
bool ModelFacts(const std::string& Model, TSoundFormat& Sound, uint16_t& Width, uint16_t& Height) {
    const auto& Names = ModelNames();
    if (std::find(Names.begin(), Names.end(), Model) == Names.end())
        return false;
    const std::unique_ptr<TLMSetConst> Set = CreateModelSet(Model);
    if (!Set || !Set->ScreenSize)
        return false;
    Width = uint16_t(Set->ScreenSize->Width);
    Height = uint16_t(Set->ScreenSize->Height);
    // LM17, LM23 and LM24 play WAV; every other known model plays MP3.
    Sound = Model == "LM17" || Model == "LM23" || Model == "LM24" ? TSoundFormat::Wav
                                                                  : TSoundFormat::Mp3;
    return true;
}

// Converts through iconv only to find where conversion fails. Output goes to a scratch buffer that
// is simply reused when E2BIG says it is full. Answers npos for valid text, including empty text;
// a multibyte sequence cut off at the end counts as bad at its first byte.
size_t FirstNonGbkByte(const char* Text, size_t Size) {
    iconv_t Cd = iconv_open("UTF-8", "GBK");
    if (Cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("the GBK text conversion is not available");
    // iconv's signature takes a non-const input pointer but only reads through it.
    char* In = const_cast<char*>(Text);
    size_t InLeft = Size;
    size_t Bad = std::string::npos;
    char Buffer[1024];
    while (InLeft > 0) {
        char* Out = Buffer;
        size_t OutLeft = sizeof Buffer;
        if (iconv(Cd, &In, &InLeft, &Out, &OutLeft) == size_t(-1) && errno != E2BIG) {
            Bad = size_t(In - Text);
            break;
        }
    }
    iconv_close(Cd);
    return Bad;
}

uint32_t Crc32Update(uint32_t Crc, const uint8_t* Data, size_t Size) {
    uLong C = Crc;
    while (Size > 0) {
        // zlib takes uInt lengths, so large inputs go in pieces of at most 1 GiB. The result
        // equals one crc32 over the whole range.
        const uInt Piece = uInt(std::min<size_t>(Size, 1u << 30));
        C = crc32(C, Data, Piece);
        Data += Piece;
        Size -= Piece;
    }
    return uint32_t(C);
}

uint32_t Crc32(const uint8_t* Data, size_t Size) {
    // crc32(0, Z_NULL, 0) yields zlib's initial CRC value.
    return Crc32Update(uint32_t(crc32(0L, Z_NULL, 0)), Data, Size);
}

struct TSha256::TImpl {
    QCryptographicHash Hash{QCryptographicHash::Sha256};
};

TSha256::TSha256() : Impl_(std::make_unique<TImpl>()) {}
TSha256::~TSha256() = default;

void TSha256::Add(const uint8_t* Data, size_t Size) {
    while (Size > 0) {
        // The data is fed in pieces of at most 1 GiB to keep each length within qsizetype on any
        // platform.
        const size_t Piece = std::min<size_t>(Size, 1u << 30);
        Impl_->Hash.addData(QByteArrayView(reinterpret_cast<const char*>(Data), qsizetype(Piece)));
        Data += Piece;
        Size -= Piece;
    }
}

std::array<uint8_t, 32> TSha256::Result() {
    // SHA-256 always gives 32 bytes, so the copy fills Out exactly.
    const QByteArray Hash = Impl_->Hash.result();
    std::array<uint8_t, 32> Out{};
    std::memcpy(Out.data(), Hash.constData(), Out.size());
    return Out;
}

std::array<uint8_t, 32> Sha256(const uint8_t* Data, size_t Size) {
    TSha256 Hash;
    Hash.Add(Data, Size);
    return Hash.Result();
}

// Spreads a block's duration evenly: picture Index starts at Duration * Index / Count, floored,
// computed in 64 bits. For example, 1000 ms over 3 pictures gives starts 0, 333 and 666 and
// lengths 333, 333 and 334.
uint32_t PictureStartMs(uint32_t DurationMs, size_t Count, size_t Index) {
    if (Count == 0)
        return 0;
    return uint32_t(uint64_t(DurationMs) * Index / Count);
}

namespace {

// The head, the two tables and the DATA chunk's header: everything before the resources.
std::vector<uint8_t> TablesOf(const TCourseware& C, uint64_t TotalSize) {
    // Only the file header and the three table chunks are built here. WriteOwf appends the DATA
    // chunk header to these bytes.
    TOut Out;
    Out.Raw(Magic.data(), Magic.size());
    Out.U16(VersionMajor);
    Out.U16(VersionMinor);
    // OwfFileSize has already refused totals above MaxFileSize, so the value fits the u32.
    Out.U32(uint32_t(TotalSize));
    WriteHead(Out, C.Head);
    size_t At = Out.BeginChunk(TagResources);
    Out.U32(TOut::Checked32(C.Resources.size()));
    Out.U32(uint32_t(ResourceRowSize));
    for (const TResource& R : C.Resources)
        WriteResourceRow(Out, R);
    Out.EndChunk(At);
    WriteBlocks(Out, C.Blocks);
    return std::move(Out.Bytes);
}

// Computes the offset of the first resource byte without building the tables. WriteOwf
// cross-checks it against the real table bytes.
uint64_t DataOffsetOf(const TCourseware& C) {
    // Starts with 4 bytes for the block count.
    uint64_t Blocks = 4;
    for (const TBlock& B : C.Blocks)
        Blocks += BlockEntryHeadSize + B.Pictures.size() * PictureEntrySize;
    if (C.Head.Model.size() > 0xFFFF || C.Head.Name.size() > 0xFFFF)
        throw TOwfError("a text of the head is longer than 65535 bytes");
    // The HEAD payload is 10 fixed bytes (2 + 2 + 4 + 1 + 1) plus two length-prefixed texts.
    const uint64_t Head = 10 + 2 + C.Head.Model.size() + 2 + C.Head.Name.size();
    // File header, then HEAD, then RSRC with its 8 bytes of count and row size plus the rows, then
    // BLCK, then the DATA chunk header.
    return FileHeaderSize + ChunkHeaderSize + Head + ChunkHeaderSize + 8 +
           uint64_t(C.Resources.size()) * ResourceRowSize + ChunkHeaderSize + Blocks +
           ChunkHeaderSize;
}

} // namespace

// Adds the tables, every resource's bytes, the SCRT chunk with its header and the CRC chunk, and
// refuses totals above MaxFileSize.
uint64_t OwfFileSize(const TCourseware& C) {
    uint64_t Total = DataOffsetOf(C);
    for (const TResource& R : C.Resources)
        Total += R.Size;
    Total += ChunkHeaderSize + C.Script.size() + CrcChunkSize;
    if (Total > MaxFileSize)
        throw TOwfError("the courseware would be " + std::to_string(Total) +
                        " bytes, more than the 4 GiB - 1 a courseware can hold");
    // Each chunk's size is a u32 too; DATA is the only one that can come near it.
    return Total;
}

// C is changed: the resource offsets are rewritten here. Resources(I, Put) must deliver exactly
// C.Resources[I].Size bytes through Put, in any number of pieces.
void WriteOwf(TCourseware& C, const TResourceBytes& Resources, const TPut& Out) {
    const uint64_t Total = OwfFileSize(C);
    uint64_t At = DataOffsetOf(C);
    uint64_t DataSize = 0;
    // Offsets are assigned back to back in table order, which ReadOwf demands.
    for (TResource& R : C.Resources) {
        R.Offset = uint32_t(At);
        At += R.Size;
        DataSize += R.Size;
    }
    // The CRC covers every byte before the CRC chunk, matching ReadOwf's check over the bytes
    // before that chunk.
    uint32_t Crc = uint32_t(crc32(0L, Z_NULL, 0));
    uint64_t Written = 0;
    // Every piece passes through Put, so the CRC and the byte count follow the output exactly.
    auto Put = [&](const uint8_t* Data, size_t Size) {
        Crc = Crc32Update(Crc, Data, Size);
        Written += Size;
        Out(Data, Size);
    };
    std::vector<uint8_t> Tables = TablesOf(C, Total);
    TOut DataHead;
    DataHead.Raw(TagData, 4);
    DataHead.U32(uint32_t(DataSize));
    Tables.insert(Tables.end(), DataHead.Bytes.begin(), DataHead.Bytes.end());
    // The computed offsets written into the rows must match where the resource bytes really begin.
    if (Tables.size() != DataOffsetOf(C))
        throw std::logic_error("WriteOwf: data offset");
    Put(Tables.data(), Tables.size());
    for (size_t I = 0; I < C.Resources.size(); ++I) {
        const uint64_t Before = Written;
        Resources(I, Put);
        // A callback that gave too few or too many bytes throws here, after its bytes have already
        // gone to Out.
        if (Written - Before != C.Resources[I].Size)
            throw TOwfError("resource ID" + std::to_string(C.Resources[I].Id) + " gave " +
                            std::to_string(Written - Before) + " bytes instead of " +
                            std::to_string(C.Resources[I].Size));
    }
    TOut Tail;
    const size_t ScriptAt = Tail.BeginChunk(TagScript);
    Tail.Raw(C.Script.data(), C.Script.size());
    Tail.EndChunk(ScriptAt);
    Put(Tail.Bytes.data(), Tail.Bytes.size());
    TOut CrcChunk;
    CrcChunk.Raw(TagCrc, 4);
    CrcChunk.U32(4);
    CrcChunk.U32(Crc);
    // The CRC chunk goes straight to Out, not through Put, so it is counted in neither Written nor
    // the CRC.
    Out(CrcChunk.Bytes.data(), CrcChunk.Bytes.size());
    if (Written + CrcChunk.Bytes.size() != Total)
        throw std::logic_error("WriteOwf: file size");
}

TCourseware ReadOwf(const std::vector<uint8_t>& Bytes, const std::string& Name) {
    return ReadOwf(Bytes.data(), Bytes.size(), Name);
}

// Scans the chunks and checks their order and the CRC, then parses HEAD, RSRC and BLCK and
// cross-checks them with DATA and SCRT. The first fault throws.
TCourseware ReadOwf(const uint8_t* Bytes, size_t Size, const std::string& Name) {
    if (Size < FileHeaderSize || !std::equal(Magic.begin(), Magic.end(), Bytes))
        throw TOwfError(Name, 0, "not an OFlash courseware file (no OWF header)");
    // The version fields are at offsets 8 and 10 and the total size at 12, right after the magic.
    const uint16_t Major = GetU16(Bytes + 8);
    const uint16_t Minor = GetU16(Bytes + 10);
    const uint32_t FileSize = GetU32(Bytes + 12);
    if (Major != VersionMajor)
        throw TOwfError(Name, 8,
                        "courseware format version " + std::to_string(Major) +
                            " is not supported (this program reads version " +
                            std::to_string(VersionMajor) + ")");
    // The header's size must equal the image size exactly, so a truncated or appended file fails
    // here.
    if (FileSize != Size)
        throw TOwfError(Name, 12,
                        "the file is " + std::to_string(Size) + " bytes long, its header says " +
                            std::to_string(FileSize) + " (truncated or extended)");
    // Reader policy: a 1.0 file holds the six chunks once each, in order, and nothing else;
    // a later minor version may add chunks and bytes at the ends of payloads and rows.
    const bool Newer = Minor > VersionMinor;

    // Each tag's index in this array is also its required position in the file.
    const char* const Known[] = {TagHead, TagResources, TagBlocks, TagData, TagScript, TagCrc};
    std::vector<TChunk> Chunks;
    TChunk Found[6];
    // Holds the index of the last known chunk seen, for the order check.
    int LastKnown = -1;
    size_t Pos = FileHeaderSize;
    while (Pos < Size) {
        if (Size - Pos < ChunkHeaderSize)
            throw TOwfError(Name, Pos, "a chunk header is cut off by the end of the file");
        TChunk Chunk;
        Chunk.Tag.assign(reinterpret_cast<const char*>(Bytes + Pos), 4);
        Chunk.At = Pos;
        Chunk.Size = GetU32(Bytes + Pos + 4);
        Chunk.Offset = Pos + ChunkHeaderSize;
        // Compared as Size - Offset so a huge chunk size cannot overflow the sum.
        if (Chunk.Size > Size - Chunk.Offset)
            throw TOwfError(Name, Pos,
                            "chunk \"" + Printable(Chunk.Tag) + "\" runs past the end of the file");
        const auto* K = std::find_if(std::begin(Known), std::end(Known),
                                     [&](const char* T) { return Chunk.Tag == T; });
        // Unknown chunks are tolerated and skipped only in a newer minor version.
        if (K == std::end(Known)) {
            if (!Newer)
                throw TOwfError(Name, Pos,
                                "unknown chunk \"" + Printable(Chunk.Tag) +
                                    "\": a version 1.0 file holds only HEAD, RSRC, BLCK, DATA, "
                                    "SCRT and CRC");
        } else {
            const int Index = int(K - std::begin(Known));
            if (!Found[Index].Tag.empty())
                throw TOwfError(Name, Pos,
                                "a second chunk \"" + Chunk.Tag + "\" (the first is at offset " +
                                    std::to_string(Found[Index].At) +
                                    "); each chunk is there once");
            // Known chunks may not step back in order. Unknown chunks between them are allowed.
            if (Index < LastKnown)
                throw TOwfError(Name, Pos,
                                "chunk \"" + Chunk.Tag + "\" comes after \"" +
                                    std::string(Known[LastKnown]) +
                                    "\"; the chunks are HEAD, RSRC, BLCK, DATA, SCRT, CRC in "
                                    "this order");
            LastKnown = Index;
            Found[Index] = Chunk;
        }
        Chunks.push_back(Chunk);
        Pos = Chunk.Offset + Chunk.Size;
    }
    // The last chunk must be CRC with a 4-byte payload, so nothing may follow it.
    if (Chunks.empty() || Chunks.back().Tag != TagCrc || Chunks.back().Size != 4)
        throw TOwfError(Name, Chunks.empty() ? FileHeaderSize : Chunks.back().At,
                        "the file does not end with its CRC chunk (\"CRC \", size 4)");
    const TChunk& Last = Chunks.back();
    const uint32_t Stored = GetU32(Bytes + Last.Offset);
    // The CRC is computed over every byte before the CRC chunk's header.
    const uint32_t Computed = Crc32(Bytes, Last.At);
    if (Stored != Computed)
        throw TOwfError(Name, Last.Offset,
                        "CRC-32 mismatch (stored " + std::to_string(Stored) + ", computed " +
                            std::to_string(Computed) + "): the file is damaged");
    // Only the first five chunks are tested here; the CRC chunk was found above.
    for (int I = 0; I < 5; ++I)
        if (Found[I].Tag.empty())
            throw TOwfError(Name, Last.At,
                            "the chunk \"" + std::string(Known[I]) + "\" is missing");

    auto Reader = [&](const TChunk& C) {
        // Each reader is bounded by its chunk's payload.
        return TIn(Bytes, C.Offset, C.Offset + C.Size, Name, "chunk \"" + C.Tag + "\"");
    };
    TLayout L;
    TCourseware Out;
    Out.Head = ReadHead(Reader(Found[0]), Newer);
    Out.Resources = ReadResources(Reader(Found[1]), Newer, L);
    Out.Blocks = ReadBlocks(Reader(Found[2]), Newer, L);
    const TChunk& Data = Found[3];
    const TChunk& Script = Found[4];
    // This reader is used only to raise faults with the file name.
    const TIn Check = Reader(Data);

    // DATA holds the resources one after the other in table order, and nothing else.
    uint64_t Expected = Data.Offset;
    for (size_t I = 0; I < Out.Resources.size(); ++I) {
        const TResource& R = Out.Resources[I];
        const std::string Row = "the row of ID" + std::to_string(R.Id);
        // The rows must tile DATA: the first starts at the payload start and each next one where
        // the one before ended.
        if (R.Offset != Expected)
            Check.Fail(L.RowAt[I] + 8,
                       Row + " gives offset " + std::to_string(R.Offset) + "; its bytes start at " +
                           std::to_string(Expected) +
                           " (resources lie in DATA one after the other, in table order)");
        // The sum is taken in 64 bits so offset plus size cannot wrap.
        if (uint64_t(R.Offset) + R.Size > Data.Offset + Data.Size)
            Check.Fail(L.RowAt[I] + 12, Row + ": its " + std::to_string(R.Size) +
                                            " bytes run past the end of the \"DATA\" chunk");
        // The hash is compared before the format checks, so damaged bytes are reported as such.
        if (Sha256(Bytes + R.Offset, R.Size) != R.Sha256)
            Check.Fail(L.RowAt[I] + 16, "the bytes of resource ID" + std::to_string(R.Id) +
                                            " do not match their SHA-256");
        if (R.Kind == TResourceKind::Picture)
            CheckBmp(Bytes + R.Offset, R.Size, R, L.RowAt[I], Check);
        else if (R.Format == uint8_t(TSoundFormat::Wav))
            CheckWav(Bytes + R.Offset, R.Size, R, L.RowAt[I], Check);
        else if (!IsMp3Start(Bytes + R.Offset, R.Size))
            Check.Fail(R.Offset, "the bytes of sound ID" + std::to_string(R.Id) +
                                     " are no MP3 (neither an ID3 tag nor a frame header at "
                                     "their start)");
        Expected = uint64_t(R.Offset) + R.Size;
    }
    // DATA may hold nothing after the last resource, and with no resources it must be empty.
    if (Expected != Data.Offset + Data.Size)
        Check.Fail(Expected, "the \"DATA\" chunk holds " +
                                 std::to_string(Data.Offset + Data.Size - Expected) +
                                 " bytes after the last resource");

    // The blocks against the table.
    std::vector<bool> Used(Out.Resources.size(), false);
    // The binary search relies on the increasing IDs that ReadResources enforces. It answers -1
    // for an unknown ID.
    auto RowOf = [&](uint32_t Id) -> int {
        const auto It = std::lower_bound(Out.Resources.begin(), Out.Resources.end(), Id,
                                         [](const TResource& R, uint32_t V) { return R.Id < V; });
        return It != Out.Resources.end() && It->Id == Id ? int(It - Out.Resources.begin()) : -1;
    };
    for (size_t I = 0; I < Out.Blocks.size(); ++I) {
        const TBlock& B = Out.Blocks[I];
        const size_t At = L.BlockAt[I];
        const std::string Block = "the block of frame " + std::to_string(B.Frame);
        // Frame numbers must strictly increase from block to block.
        if (I > 0 && B.Frame <= Out.Blocks[I - 1].Frame)
            Check.Fail(At, Block + " follows frame " + std::to_string(Out.Blocks[I - 1].Frame) +
                               "; frame numbers increase from block to block");
        const int Sound = RowOf(B.SoundId);
        if (Sound < 0)
            Check.Fail(At + 4, Block + " names the sound ID" + std::to_string(B.SoundId) +
                                   ", which has no row in the table");
        // Fail never returns, so Sound is a valid index by here.
        if (Out.Resources[size_t(Sound)].Kind != TResourceKind::Sound)
            Check.Fail(At + 4, Block + " names ID" + std::to_string(B.SoundId) +
                                   " as its sound, but its row is a picture");
        Used[size_t(Sound)] = true;
        // A block lasts exactly as long as its sound.
        if (B.DurationMs != Out.Resources[size_t(Sound)].DurationMs)
            Check.Fail(At + 8, Block + " lasts " + std::to_string(B.DurationMs) +
                                   " ms; its sound ID" + std::to_string(B.SoundId) + " lasts " +
                                   std::to_string(Out.Resources[size_t(Sound)].DurationMs) + " ms");
        const TResource* First = nullptr;
        for (size_t J = 0; J < B.Pictures.size(); ++J) {
            const TPictureShow& P = B.Pictures[J];
            const size_t PAt = L.PictureAt[I][J];
            const std::string Picture = "picture ID" + std::to_string(P.Id) + " of " + Block;
            const int Row = RowOf(P.Id);
            if (Row < 0)
                Check.Fail(PAt, Picture + " has no row in the table");
            const TResource& R = Out.Resources[size_t(Row)];
            if (R.Kind != TResourceKind::Picture)
                Check.Fail(PAt, Picture + ": its row is a sound");
            Used[size_t(Row)] = true;
            // The stored timing must equal the even spread exactly; the end of picture J is the
            // start of J + 1.
            const uint32_t Start = PictureStartMs(B.DurationMs, B.Pictures.size(), J);
            const uint32_t Length = PictureStartMs(B.DurationMs, B.Pictures.size(), J + 1) - Start;
            if (P.StartMs != Start || P.DurationMs != Length)
                Check.Fail(PAt + 12, Picture + " shows from " + std::to_string(P.StartMs) +
                                         " ms for " + std::to_string(P.DurationMs) +
                                         " ms; the even spread gives " + std::to_string(Start) +
                                         " ms for " + std::to_string(Length) + " ms");
            // Every picture is compared with the block's first one.
            if (!First)
                First = &R;
            else if (R.Width != First->Width || R.Height != First->Height)
                Check.Fail(PAt, Picture + " is " + std::to_string(R.Width) + " x " +
                                    std::to_string(R.Height) + ", the block's first picture " +
                                    std::to_string(First->Width) + " x " +
                                    std::to_string(First->Height) +
                                    "; the pictures of a block have one size");
            // The sums are taken in 64 bits so X + Width cannot overflow; the picture must lie
            // fully on the screen.
            if (P.X < 0 || P.Y < 0 || int64_t(P.X) + R.Width > Out.Head.ScreenWidth ||
                int64_t(P.Y) + R.Height > Out.Head.ScreenHeight)
                Check.Fail(PAt + 4, Picture + " at (" + std::to_string(P.X) + ", " +
                                        std::to_string(P.Y) + ") of " + std::to_string(R.Width) +
                                        " x " + std::to_string(R.Height) +
                                        " does not lie inside the screen of " +
                                        std::to_string(Out.Head.ScreenWidth) + " x " +
                                        std::to_string(Out.Head.ScreenHeight));
        }
    }
    // Every row must be named by some block, as a sound or a picture.
    for (size_t I = 0; I < Used.size(); ++I)
        if (!Used[I])
            Check.Fail(L.RowAt[I], "resource ID" + std::to_string(Out.Resources[I].Id) +
                                       " is used by no block; only used resources are in the "
                                       "table");

    Out.Script.assign(reinterpret_cast<const char*>(Bytes + Script.Offset), Script.Size);
    if (const size_t Bad = FirstNonGbkByte(Out.Script.data(), Out.Script.size());
        Bad != std::string::npos)
        Check.Fail(Script.Offset + Bad, "the script is not GBK text");
    // Lines must end with CR LF. A bare LF, including one at offset 0, fails.
    for (size_t I = 0; I < Out.Script.size(); ++I)
        if (Out.Script[I] == '\n' && (I == 0 || Out.Script[I - 1] != '\r'))
            Check.Fail(Script.Offset + I, "a line of the script ends with LF alone, not CR LF");
    return Out;
}

// Reads a whole regular file with pread after checking its type, its size and its header, so only
// files that look like courseware are loaded in full.
std::vector<uint8_t> ReadOwfFile(const std::string& FileName) {
    // O_NONBLOCK: a FIFO opens without waiting for a writer (and is refused below).
    const int Fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (Fd < 0)
        throw TOwfError(FileName + ": cannot open the file (" + std::strerror(errno) + ")");
    struct TCloser {
        int Fd;
        ~TCloser() { ::close(Fd); }
    } Closer{Fd};
    struct stat St {};
    // If fstat fails, the zeroed st_mode gives the "not a regular file" message.
    if (::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode))
        throw TOwfError(FileName + (S_ISDIR(St.st_mode)
                                        ? ": this is a folder, not a courseware file"
                                        : ": this is not a regular file (a pipe or a device), not "
                                          "a courseware file"));
    const uint64_t Size = uint64_t(St.st_size);
    if (Size > MaxFileSize)
        throw TOwfError(FileName + ": the file is " + std::to_string(Size) +
                        " bytes long, more than a courseware can be (its sizes are 32-bit)");
    auto ReadAt = [&](uint8_t* Out, size_t Count, uint64_t At) {
        size_t Done = 0;
        while (Done < Count) {
            // Reads in pieces of at most 1 MiB.
            const size_t Piece = std::min<size_t>(Count - Done, 1 << 20);
            const ssize_t N = ::pread(Fd, Out + Done, Piece, off_t(At + Done));
            // A read interrupted by a signal is simply retried.
            if (N < 0 && errno == EINTR)
                continue;
            // 0 bytes means the file ended before the expected size, that is, it shrank since
            // fstat.
            if (N <= 0)
                throw TOwfError(FileName, At + Done,
                                N < 0 ? std::string("the file cannot be read (") +
                                            std::strerror(errno) + ")"
                                      : std::string("the file became shorter while it was read"));
            Done += size_t(N);
        }
    };
    // The header says how long the file is: a file that is no courseware is refused before
    // the rest of it is read.
    uint8_t Head[FileHeaderSize];
    if (Size < FileHeaderSize)
        throw TOwfError(FileName, 0, "not an OFlash courseware file (no OWF header)");
    ReadAt(Head, sizeof Head, 0);
    if (!std::equal(Magic.begin(), Magic.end(), Head))
        throw TOwfError(FileName, 0, "not an OFlash courseware file (no OWF header)");
    // The header's total must match the file size before the rest is read.
    if (GetU32(Head + 12) != Size)
        throw TOwfError(FileName, 12,
                        "the file is " + std::to_string(Size) + " bytes long, its header says " +
                            std::to_string(GetU32(Head + 12)) + " (truncated or extended)");
    std::vector<uint8_t> Bytes(Size);
    ReadAt(Bytes.data(), Bytes.size(), 0);
    return Bytes;
}

} // namespace owf

// The same path with its extension replaced by .owf, or added when there is none. For example,
// lesson.txt becomes lesson.owf.
std::string CoursewareFileNameOf(const std::string& ScriptFileName) {
    std::filesystem::path P(ScriptFileName);
    P.replace_extension(".owf");
    return P.string();
}
