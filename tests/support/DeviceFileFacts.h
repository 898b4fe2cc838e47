#pragma once
// Facts of a written device video read straight from its bytes at the offsets of the
// file layout (not through our decoder), for tests that check what a setting changed.
//
//   offset  0  "OAVI"-style magic (4 bytes)     offset 24  u16 picture height
//   offset  4  u32 format word                  offset 26  u16 picture width
//   offset 16  u32 frame count                  offset 28  u16 frames per second
//   offset 20  u32 duration (ms)                offset 34  u32 sound offset
//   offset 40  the chapter table (8 bytes per chapter; one chapter), then at 48 the
//              base-frame table: per entry a u32 record offset and a u32 time in ms.

#include "support/TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace omm::test {

struct DeviceFileFacts {
    std::vector<unsigned char> bytes;

    explicit DeviceFileFacts(const std::filesystem::path& file) : bytes(readFile(file)) {}

    uint32_t u32(size_t at) const {
        return at + 4 > bytes.size()
                   ? 0
                   : uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
                         uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
    }
    uint16_t u16(size_t at) const {
        return at + 2 > bytes.size() ? 0 : uint16_t(bytes[at] | bytes[at + 1] << 8);
    }
    uint32_t formatWord() const { return u32(4); }
    uint32_t frameCount() const { return u32(16); }
    int height() const { return u16(24); }
    int width() const { return u16(26); }
    int frameRate() const { return u16(28); }
    uint32_t soundOffset() const { return u32(34); }
    // The time of base-frame entry i, as written (two's complement for negative values).
    uint32_t baseFrameTime(size_t i) const { return u32(48 + 8 * i + 4); }

    // The first value of the first quantisation table of the first JPEG inside the file
    // (LM63 frames are baseline JPEG): 16 scaled by libjpeg's quality rule.
    int firstJpegQuantValue() const {
        for (size_t i = 0; i + 5 < bytes.size(); ++i) {
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xD8 && bytes[i + 2] == 0xFF) {
                for (size_t j = i + 2; j + 5 < bytes.size(); ++j)
                    if (bytes[j] == 0xFF && bytes[j + 1] == 0xDB)
                        return bytes[j + 5]; // length (2), precision/id (1), then the table
            }
        }
        return -1;
    }
};

} // namespace omm::test
