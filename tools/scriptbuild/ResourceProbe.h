#pragma once
// What the compiler learns from the files a script's SetID lines name: the facts of a
// picture (a 24-bit Windows bitmap) and of a sound (decoded once with FFmpeg to be sure
// it plays and to count its samples).

#include "oflash/OwfFormat.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scriptbuild {

struct TPictureFacts {
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint16_t BitsPerPixel = 0;
};

struct TSoundFacts {
    owf::TSoundFormat Format = owf::TSoundFormat::Mp3;
    std::string Codec; // FFmpeg's codec name, e.g. "mp3", "pcm_s16le"
    uint32_t SampleRate = 0;
    uint16_t Channels = 0;
    uint16_t BitsPerSample = 0; // PCM only
    uint32_t BitRate = 0;
    uint64_t Samples = 0; // per channel
    uint32_t DurationMs = 0;
};

// A resource file opened for reading: without blocking (a FIFO or device named by a
// script never stalls the compiler), a regular file only, its size taken once.
class TResourceFile {
public:
    TResourceFile() = default;
    ~TResourceFile();
    TResourceFile(const TResourceFile&) = delete;
    TResourceFile& operator=(const TResourceFile&) = delete;

    // False with Error ("cannot read PATH (...)", "PATH is not a regular file").
    bool Open(const std::string& Path, std::string& Error);
    uint64_t Size() const { return Size_; }
    // Reads the whole file from its start in pieces of at most PieceSize bytes, handing
    // each to Piece. False with Error when it cannot be read or its size changed.
    bool ReadPieces(const std::function<void(const uint8_t*, size_t)>& Piece, std::string& Error);

    static constexpr size_t PieceSize = 1 << 20;

private:
    std::string Path_;
    int Fd_ = -1;
    uint64_t Size_ = 0;
};

// The largest picture file taken: far more than a 24-bit bitmap of the largest device
// screen needs, so a huge file is refused before it is read.
constexpr uint64_t MaxPictureFileBytes = 4 * 1024 * 1024;
// The largest script taken.
constexpr uint64_t MaxScriptFileBytes = 64 * 1024 * 1024;

// Reads a whole file of at most Limit bytes. False with Error.
bool ReadSmallFile(const std::string& Path, uint64_t Limit, std::vector<uint8_t>& Bytes,
                   std::string& Error);

// Checks that Bytes are an uncompressed 24-bit Windows bitmap that holds all its pixels.
// False with Error saying what it is instead.
bool ProbePicture(const std::vector<uint8_t>& Bytes, TPictureFacts& Facts, std::string& Error);

// Decodes the whole sound of the file Path (an absolute path). FFmpeg opens it only as a
// local file: through its "file:" protocol, with no other protocol allowed, so a name
// that looks like an address ("http://...", "concat:...") is never fetched or joined.
// False with Error when FFmpeg cannot open or decode it, it has no sound or no samples, or
// it is neither MP3 nor 8- or 16-bit PCM WAV.
bool ProbeSound(const std::string& Path, TSoundFacts& Facts, std::string& Error);

} // namespace scriptbuild
