#pragma once
// The largest source pictures a device video is made from. Every picture is decoded and
// converted at the source's size before it is scaled to the device's screen (a few
// hundred pixels a side), and the bitmap path writes each one as a file: an 8000 x 8000
// source would take 192 MB per frame for nothing. Sources up to 4096 pixels a side
// (4K and DCI 4K, upright or portrait) are taken.

#include <cstdint>
#include <string>

namespace omm::source {

constexpr int MaxSide = 4096;
constexpr int64_t MaxPixels = int64_t(4096) * 2304;

inline bool SizeTooLarge(int64_t Width, int64_t Height) {
    return Width > MaxSide || Height > MaxSide || Width * Height > MaxPixels;
}

// Why a source of Width x Height is refused (without the file's name).
inline std::string SizeTooLargeReason(int64_t Width, int64_t Height) {
    return "its pictures are " + std::to_string(Width) + " x " + std::to_string(Height) +
           " pixels, larger than a device video is made from (at most " + std::to_string(MaxSide) +
           " pixels a side and " + std::to_string(MaxPixels) +
           " pixels in all, as 4096 x 2304); scale it down first, for example with "
           "ffmpeg -vf scale=1280:-2";
}

} // namespace omm::source
