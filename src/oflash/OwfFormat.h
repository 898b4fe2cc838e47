#pragma once
// The compiled OFlash courseware (".owf"), written by the ScriptBuild compiler beside its
// script and read by `omm inspect`. docs/owf-format.md describes every byte; in short:
//
//   header   16 bytes: magic 89 "OWF" 0D 0A 1A 0A, version major and minor (uint16
//            each), the size of the whole file (uint32)
//   chunks   back to back: a four-letter tag, the payload size (uint32), the payload.
//            Version 1.0 writes, in this order (the page's reader policy says what a
//            later minor version may add):
//            "HEAD" model, courseware name, course code, screen
//            "RSRC" one fixed-size row per resource: kind, format, offset and size of
//                   its bytes, SHA-256, picture size and depth or sound facts
//            "BLCK" one entry per frame block: frame number, sound, each picture with
//                   its place and when it shows and for how long
//            "DATA" the resources' bytes (each picture and sound file as it was read),
//                   copied through in pieces by WriteOwf
//            "SCRT" the script itself (GBK, CR LF)
//            "CRC " always last: CRC-32 of every byte before this chunk
//
// All numbers are little-endian. The magic's CR LF and 1A bytes show a file mangled by a
// text-mode transfer at once, as in PNG.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace owf {

constexpr std::array<uint8_t, 8> Magic{0x89, 'O', 'W', 'F', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint16_t VersionMajor = 1;
constexpr uint16_t VersionMinor = 0;

constexpr size_t FileHeaderSize = 16;
constexpr size_t ChunkHeaderSize = 8;
constexpr size_t ResourceRowSize = 64;
constexpr size_t BlockEntryHeadSize = 16;
constexpr size_t PictureEntrySize = 20;
constexpr size_t CrcChunkSize = ChunkHeaderSize + 4;

constexpr char TagHead[] = "HEAD";
constexpr char TagResources[] = "RSRC";
constexpr char TagBlocks[] = "BLCK";
constexpr char TagData[] = "DATA";
constexpr char TagScript[] = "SCRT";
constexpr char TagCrc[] = "CRC ";

// HEAD: the course code of a script whose MCCdef line is empty.
constexpr int32_t NoCourseCode = -1;

enum class TResourceKind : uint8_t { Picture = 1, Sound = 2 };
enum class TPictureFormat : uint8_t { Bmp = 1 };
enum class TSoundFormat : uint8_t { Mp3 = 1, Wav = 2 };

struct THead {
    std::string Model; // as in the script's LMset line
    std::string Name;  // courseware name, GBK bytes
    int32_t CourseCode = NoCourseCode;
    uint16_t ScreenWidth = 0;
    uint16_t ScreenHeight = 0;
    TSoundFormat ModelSound = TSoundFormat::Mp3; // the sound format the model plays

    bool operator==(const THead&) const = default;
};

struct TResource {
    uint32_t Id = 0; // the number of the script's IDn
    TResourceKind Kind = TResourceKind::Picture;
    uint8_t Format = 0;  // TPictureFormat or TSoundFormat by Kind
    uint32_t Offset = 0; // of its bytes in the file
    uint32_t Size = 0;
    std::array<uint8_t, 32> Sha256{};
    // Pictures
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint16_t BitsPerPixel = 0;
    // Sounds
    uint32_t SampleRate = 0;
    uint16_t Channels = 0;
    uint16_t BitsPerSample = 0; // 16 for PCM, 0 for a compressed sound
    uint32_t BitRate = 0;       // bits per second
    uint32_t DurationMs = 0;

    bool operator==(const TResource&) const = default;
};

struct TPictureShow {
    uint32_t Id = 0;
    int32_t X = 0; // place on the device screen
    int32_t Y = 0;
    uint32_t StartMs = 0; // from the start of the block's sound
    uint32_t DurationMs = 0;

    bool operator==(const TPictureShow&) const = default;
};

struct TBlock {
    uint32_t Frame = 0; // the frame number of the block's Rem line
    uint32_t SoundId = 0;
    uint32_t DurationMs = 0; // of its sound
    std::vector<TPictureShow> Pictures;

    bool operator==(const TBlock&) const = default;
};

struct TCourseware {
    THead Head;
    std::vector<TResource> Resources; // in Id order
    std::vector<TBlock> Blocks;       // in script order
    std::string Script;               // the script's bytes
};

// A file that breaks a rule of the format. Offset is the byte the fault was found at
// (counted from the start of the file) when there is one.
class TOwfError : public std::runtime_error {
public:
    explicit TOwfError(const std::string& Text) : std::runtime_error(Text) {}
    // "NAME: offset N: RULE"
    TOwfError(const std::string& Name, uint64_t At, const std::string& Rule);

    std::optional<uint64_t> Offset;
};

// The largest file the format can describe (sizes and offsets are u32).
constexpr uint64_t MaxFileSize = 0xFFFFFFFFu;

// When each of Count pictures of a block lasting DurationMs shows: evenly spread over the
// sound, picture I from I x Duration / Count (rounded down) to the next one's start.
uint32_t PictureStartMs(uint32_t DurationMs, size_t Count, size_t Index);

// The sound format and screen of a model, by its spelling in "HEAD" (one of the ten
// models); false for any other name.
bool ModelFacts(const std::string& Model, TSoundFormat& Sound, uint16_t& Width, uint16_t& Height);

// True when Data starts as an MP3 file of a courseware must: an ID3v2 tag or a frame
// header (11 bits set).
bool IsMp3Start(const uint8_t* Data, size_t Size);

// The offset of the first byte of Text that starts no GBK character (glibc's GBK: 0x80
// alone is accepted, the user-defined areas are not), or npos when all of it is GBK.
size_t FirstNonGbkByte(const char* Text, size_t Size);

// Writing in pieces: the head, tables and script are small and made in memory; the
// resources' bytes are asked for one after the other and copied through as they come, so
// a courseware of any size needs little memory. Every row of Courseware.Resources must
// have its Size and Sha256 set; the offsets are set here.
using TPut = std::function<void(const uint8_t* Data, size_t Size)>;
// Puts the bytes of resource Index (exactly its Size bytes, in any number of pieces).
using TResourceBytes = std::function<void(size_t Index, const TPut& Put)>;
// The size of the whole file; throws TOwfError when it would be larger than MaxFileSize
// or a text of the head longer than 65535 bytes.
uint64_t OwfFileSize(const TCourseware& Courseware);
void WriteOwf(TCourseware& Courseware, const TResourceBytes& Resources, const TPut& Out);

// Reads and checks a whole file against every rule of docs/owf-format.md: the layout
// (magic, version, size, chunk walk, chunk order, the reader policy for unknown chunks and
// extra bytes), the CRC, the head values, each resource row against its bytes (inside
// DATA, in table order, SHA-256, a picture's BMP header, a WAV's format), and each block
// against the table (IDs, kinds, durations, timing, one picture size, inside the screen).
// Throws TOwfError naming Name, the offset and the rule broken.
TCourseware ReadOwf(const uint8_t* Data, size_t Size, const std::string& Name);
TCourseware ReadOwf(const std::vector<uint8_t>& Bytes, const std::string& Name);

// The bytes of the file FileName, read safely: opened without blocking (a FIFO never
// hangs), only a regular file, at most MaxFileSize bytes, and the 16-byte header checked
// (magic, size) before the rest is read. Throws TOwfError naming the file.
std::vector<uint8_t> ReadOwfFile(const std::string& FileName);

// CRC-32 (the one of zlib, PNG and ZIP).
uint32_t Crc32(const uint8_t* Data, size_t Size);
uint32_t Crc32Update(uint32_t Crc, const uint8_t* Data, size_t Size);
std::array<uint8_t, 32> Sha256(const uint8_t* Data, size_t Size);

// SHA-256 of bytes that come in pieces.
class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;
    void Add(const uint8_t* Data, size_t Size);
    std::array<uint8_t, 32> Result();

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl_;
};

} // namespace owf

// NAME.owf beside the script NAME.os (the last extension replaced, or ".owf" added).
std::string CoursewareFileNameOf(const std::string& ScriptFileName);
