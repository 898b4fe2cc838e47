#include "oflash/OwfFormat.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <zlib.h>

namespace owf {
namespace {

// ---- Writing -----------------------------------------------------------------------------

class TOut {
public:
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
    void I32(int32_t V) { U32(uint32_t(V)); }
    void Raw(const void* Data, size_t Size) {
        const auto* P = static_cast<const uint8_t*>(Data);
        Bytes.insert(Bytes.end(), P, P + Size);
    }
    void Text16(const std::string& Text) {
        if (Text.size() > 0xFFFF)
            throw TOwfError("a text of the head is longer than 65535 bytes");
        U16(uint16_t(Text.size()));
        Raw(Text.data(), Text.size());
    }
    // Starts a chunk; returns where its size goes.
    size_t BeginChunk(const char* Tag) {
        Raw(Tag, 4);
        const size_t SizeAt = Bytes.size();
        U32(0);
        return SizeAt;
    }
    void EndChunk(size_t SizeAt) {
        const size_t Size = Bytes.size() - SizeAt - 4;
        PatchU32(SizeAt, Checked32(Size));
    }
    void PatchU32(size_t At, uint32_t V) {
        for (int I = 0; I < 4; ++I)
            Bytes[At + size_t(I)] = uint8_t(V >> (8 * I));
    }
    static uint32_t Checked32(size_t V) {
        if (V > std::numeric_limits<uint32_t>::max())
            throw TOwfError("the courseware would be larger than 4 GiB");
        return uint32_t(V);
    }
};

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

void WriteResourceRow(TOut& Out, const TResource& R) {
    const size_t Start = Out.Bytes.size();
    Out.U32(R.Id);
    Out.U8(uint8_t(R.Kind));
    Out.U8(R.Format);
    Out.U16(0);
    Out.U32(R.Offset);
    Out.U32(R.Size);
    Out.Raw(R.Sha256.data(), R.Sha256.size());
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
    if (Out.Bytes.size() - Start != ResourceRowSize)
        throw std::logic_error("resource row size");
}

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

class TIn {
public:
    TIn(const uint8_t* Data, size_t Size, const std::string& Where)
        : P_(Data), Size_(Size), Where_(Where) {}

    size_t Left() const { return Size_ - Pos_; }
    size_t Pos() const { return Pos_; }
    void Need(size_t N) const {
        if (Left() < N)
            throw TOwfError(Where_ + " ends too early");
    }
    uint8_t U8() {
        Need(1);
        return P_[Pos_++];
    }
    uint16_t U16() {
        Need(2);
        const uint16_t V = uint16_t(P_[Pos_] | (P_[Pos_ + 1] << 8));
        Pos_ += 2;
        return V;
    }
    uint32_t U32() {
        Need(4);
        uint32_t V = 0;
        for (int I = 3; I >= 0; --I)
            V = (V << 8) | P_[Pos_ + size_t(I)];
        Pos_ += 4;
        return V;
    }
    int32_t I32() { return int32_t(U32()); }
    void Raw(void* Out, size_t N) {
        Need(N);
        std::memcpy(Out, P_ + Pos_, N);
        Pos_ += N;
    }
    std::string Text16() {
        const uint16_t N = U16();
        Need(N);
        std::string T(reinterpret_cast<const char*>(P_ + Pos_), N);
        Pos_ += N;
        return T;
    }
    void Skip(size_t N) {
        Need(N);
        Pos_ += N;
    }

private:
    const uint8_t* P_;
    size_t Size_;
    size_t Pos_ = 0;
    std::string Where_;
};

struct TChunk {
    std::string Tag;
    size_t Offset = 0; // of the payload
    size_t Size = 0;
};

THead ReadHead(TIn In) {
    THead H;
    H.ScreenWidth = In.U16();
    H.ScreenHeight = In.U16();
    H.CourseCode = In.I32();
    H.ModelSound = TSoundFormat(In.U8());
    In.U8();
    H.Model = In.Text16();
    H.Name = In.Text16();
    return H;
}

std::vector<TResource> ReadResources(TIn In, const std::string& Name) {
    const uint32_t Count = In.U32();
    const uint32_t RowSize = In.U32();
    if (RowSize < ResourceRowSize)
        throw TOwfError(Name + ": resource rows of " + std::to_string(RowSize) +
                        " bytes are too short");
    if (uint64_t(Count) * RowSize > In.Left())
        throw TOwfError(Name + ": the resource table ends too early");
    std::vector<TResource> Rows(Count);
    for (TResource& R : Rows) {
        const size_t Start = In.Pos();
        R.Id = In.U32();
        R.Kind = TResourceKind(In.U8());
        R.Format = In.U8();
        In.U16();
        R.Offset = In.U32();
        R.Size = In.U32();
        In.Raw(R.Sha256.data(), R.Sha256.size());
        if (R.Kind == TResourceKind::Picture) {
            R.Width = In.U32();
            R.Height = In.U32();
            R.BitsPerPixel = In.U16();
            In.U16();
            In.U32();
        } else if (R.Kind == TResourceKind::Sound) {
            R.SampleRate = In.U32();
            R.Channels = In.U16();
            R.BitsPerSample = In.U16();
            R.BitRate = In.U32();
            R.DurationMs = In.U32();
        } else {
            throw TOwfError(Name + ": resource ID" + std::to_string(R.Id) +
                            " has the unknown kind " + std::to_string(unsigned(R.Kind)));
        }
        In.Skip(RowSize - (In.Pos() - Start));
    }
    return Rows;
}

std::vector<TBlock> ReadBlocks(TIn In, const std::string& Name) {
    const uint32_t Count = In.U32();
    if (uint64_t(Count) * BlockEntryHeadSize > In.Left())
        throw TOwfError(Name + ": the block table ends too early");
    std::vector<TBlock> Blocks(Count);
    for (TBlock& B : Blocks) {
        B.Frame = In.U32();
        B.SoundId = In.U32();
        B.DurationMs = In.U32();
        const uint32_t Pictures = In.U32();
        if (uint64_t(Pictures) * PictureEntrySize > In.Left())
            throw TOwfError(Name + ": the block of frame " + std::to_string(B.Frame) +
                            " ends too early");
        B.Pictures.resize(Pictures);
        for (TPictureShow& P : B.Pictures) {
            P.Id = In.U32();
            P.X = In.I32();
            P.Y = In.I32();
            P.StartMs = In.U32();
            P.DurationMs = In.U32();
        }
    }
    return Blocks;
}

} // namespace

uint32_t Crc32(const uint8_t* Data, size_t Size) {
    uLong Crc = crc32(0L, Z_NULL, 0);
    while (Size > 0) {
        const uInt Piece = uInt(std::min<size_t>(Size, 1u << 30));
        Crc = crc32(Crc, Data, Piece);
        Data += Piece;
        Size -= Piece;
    }
    return uint32_t(Crc);
}

std::array<uint8_t, 32> Sha256(const uint8_t* Data, size_t Size) {
    const QByteArray Hash = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(Data), qsizetype(Size)),
        QCryptographicHash::Sha256);
    std::array<uint8_t, 32> Out{};
    std::memcpy(Out.data(), Hash.constData(), Out.size());
    return Out;
}

uint32_t PictureStartMs(uint32_t DurationMs, size_t Count, size_t Index) {
    if (Count == 0)
        return 0;
    return uint32_t(uint64_t(DurationMs) * Index / Count);
}

std::vector<uint8_t> BuildOwf(TCourseware& C,
                              const std::vector<const std::vector<uint8_t>*>& ResourceBytes) {
    if (ResourceBytes.size() != C.Resources.size())
        throw std::logic_error("BuildOwf: one byte buffer per resource");
    TOut Out;
    Out.Raw(Magic.data(), Magic.size());
    Out.U16(VersionMajor);
    Out.U16(VersionMinor);
    Out.U32(0); // the file size, patched at the end

    WriteHead(Out, C.Head);

    // The table comes before the bytes it points at: its size is known, so the offsets
    // are computed first and the rows written once.
    size_t TableAt = Out.Bytes.size();
    const size_t TableSize = 8 + C.Resources.size() * ResourceRowSize;
    size_t BlocksSize = 4;
    for (const TBlock& B : C.Blocks)
        BlocksSize += BlockEntryHeadSize + B.Pictures.size() * PictureEntrySize;
    size_t DataAt =
        TableAt + ChunkHeaderSize + TableSize + ChunkHeaderSize + BlocksSize + ChunkHeaderSize;
    size_t Total = 0;
    for (size_t I = 0; I < C.Resources.size(); ++I) {
        TResource& R = C.Resources[I];
        R.Offset = TOut::Checked32(DataAt + Total);
        R.Size = TOut::Checked32(ResourceBytes[I]->size());
        Total += R.Size;
    }
    TOut::Checked32(DataAt + Total + ChunkHeaderSize + C.Script.size() + CrcChunkSize);
    Out.Bytes.reserve(DataAt + Total + C.Script.size() + 64);

    size_t At = Out.BeginChunk(TagResources);
    Out.U32(TOut::Checked32(C.Resources.size()));
    Out.U32(uint32_t(ResourceRowSize));
    for (const TResource& R : C.Resources)
        WriteResourceRow(Out, R);
    Out.EndChunk(At);

    WriteBlocks(Out, C.Blocks);

    At = Out.BeginChunk(TagData);
    if (Out.Bytes.size() != DataAt)
        throw std::logic_error("BuildOwf: data offset");
    for (const auto* Bytes : ResourceBytes)
        Out.Raw(Bytes->data(), Bytes->size());
    Out.EndChunk(At);

    At = Out.BeginChunk(TagScript);
    Out.Raw(C.Script.data(), C.Script.size());
    Out.EndChunk(At);

    Out.PatchU32(12, TOut::Checked32(Out.Bytes.size() + CrcChunkSize));
    const uint32_t Crc = Crc32(Out.Bytes.data(), Out.Bytes.size());
    Out.Raw(TagCrc, 4);
    Out.U32(4);
    Out.U32(Crc);
    return std::move(Out.Bytes);
}

TCourseware ReadOwf(const std::vector<uint8_t>& Bytes, const std::string& Name) {
    if (Bytes.size() < FileHeaderSize + CrcChunkSize ||
        !std::equal(Magic.begin(), Magic.end(), Bytes.begin()))
        throw TOwfError(Name + ": not an OFlash courseware file (no OWF header)");
    TIn Header(Bytes.data() + Magic.size(), FileHeaderSize - Magic.size(), Name);
    const uint16_t Major = Header.U16();
    Header.U16();
    const uint32_t FileSize = Header.U32();
    if (Major != VersionMajor)
        throw TOwfError(Name + ": courseware format version " + std::to_string(Major) +
                        " is not supported (this program reads version " +
                        std::to_string(VersionMajor) + ")");
    if (FileSize != Bytes.size())
        throw TOwfError(Name + ": the file is " + std::to_string(Bytes.size()) +
                        " bytes long, its header says " + std::to_string(FileSize) +
                        " (truncated or extended)");

    std::vector<TChunk> Chunks;
    size_t Pos = FileHeaderSize;
    while (Pos < Bytes.size()) {
        if (Bytes.size() - Pos < ChunkHeaderSize)
            throw TOwfError(Name + ": a chunk header at offset " + std::to_string(Pos) +
                            " is cut off");
        TChunk Chunk;
        Chunk.Tag.assign(reinterpret_cast<const char*>(Bytes.data() + Pos), 4);
        TIn SizeField(Bytes.data() + Pos + 4, 4, Name);
        Chunk.Size = SizeField.U32();
        Chunk.Offset = Pos + ChunkHeaderSize;
        if (Chunk.Size > Bytes.size() - Chunk.Offset)
            throw TOwfError(Name + ": chunk \"" + Chunk.Tag + "\" at offset " +
                            std::to_string(Pos) + " runs past the end of the file");
        Chunks.push_back(Chunk);
        Pos = Chunk.Offset + Chunk.Size;
    }
    const TChunk& Last = Chunks.back();
    if (Last.Tag != TagCrc || Last.Size != 4)
        throw TOwfError(Name + ": the file does not end with its CRC chunk");
    const size_t CrcAt = Last.Offset - ChunkHeaderSize;
    TIn CrcField(Bytes.data() + Last.Offset, 4, Name);
    const uint32_t Stored = CrcField.U32();
    const uint32_t Computed = Crc32(Bytes.data(), CrcAt);
    if (Stored != Computed)
        throw TOwfError(Name + ": CRC-32 mismatch (stored " + std::to_string(Stored) +
                        ", computed " + std::to_string(Computed) + "): the file is damaged");

    auto Find = [&](const char* Tag) -> const TChunk& {
        for (const TChunk& C : Chunks)
            if (C.Tag == Tag)
                return C;
        throw TOwfError(Name + ": the chunk \"" + std::string(Tag) + "\" is missing");
    };
    auto Reader = [&](const TChunk& C) {
        return TIn(Bytes.data() + C.Offset, C.Size, Name + " chunk \"" + C.Tag + "\"");
    };
    TCourseware Out;
    Out.Head = ReadHead(Reader(Find(TagHead)));
    Out.Resources = ReadResources(Reader(Find(TagResources)), Name);
    Out.Blocks = ReadBlocks(Reader(Find(TagBlocks)), Name);
    const TChunk& Data = Find(TagData);
    const TChunk& Script = Find(TagScript);
    Out.Script.assign(reinterpret_cast<const char*>(Bytes.data() + Script.Offset), Script.Size);
    for (const TResource& R : Out.Resources) {
        if (R.Offset < Data.Offset || uint64_t(R.Offset) + R.Size > Data.Offset + Data.Size)
            throw TOwfError(Name + ": the bytes of resource ID" + std::to_string(R.Id) +
                            " lie outside the data chunk");
        if (Sha256(Bytes.data() + R.Offset, R.Size) != R.Sha256)
            throw TOwfError(Name + ": the bytes of resource ID" + std::to_string(R.Id) +
                            " do not match their SHA-256");
    }
    return Out;
}

} // namespace owf

std::string CoursewareFileNameOf(const std::string& ScriptFileName) {
    std::filesystem::path P(ScriptFileName);
    P.replace_extension(".owf");
    return P.string();
}
