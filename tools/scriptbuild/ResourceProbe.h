#pragma once
// What the compiler learns from the files a script's SetID lines name: the facts of a
// picture (a 24-bit Windows bitmap) and of a sound (decoded once with FFmpeg to be sure
// it plays and to count its samples).

#include "oflash/OwfFormat.h"

#include <cstdint>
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

// Reads the whole file. False with Error ("cannot read: ...", "not a regular file").
bool ReadResourceFile(const std::string& Path, std::vector<uint8_t>& Bytes, std::string& Error);

// Checks that Bytes are an uncompressed 24-bit Windows bitmap that holds all its pixels.
// False with Error saying what it is instead.
bool ProbePicture(const std::vector<uint8_t>& Bytes, TPictureFacts& Facts, std::string& Error);

// Decodes the whole sound of the file Path. False with Error when FFmpeg cannot open or
// decode it, it has no sound or no samples, or it is neither MP3 nor PCM WAV.
bool ProbeSound(const std::string& Path, TSoundFacts& Facts, std::string& Error);

} // namespace scriptbuild
