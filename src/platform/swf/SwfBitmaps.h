#pragma once
// Decoding the bitmaps a movie defines into images ready to draw.

#include "platform/swf/SwfMovie.h"

#include <QImage>

#include <span>
#include <string>

namespace omm::swf {

// Decodes DefineBits (with the movie's JPEGTables), DefineBitsJPEG2/3/4 and
// DefineBitsLossless/2 into a premultiplied ARGB image; null image on damaged data.
QImage DecodeBitmap(const SwfTag& tag, std::span<const uint8_t> jpegTables,
                    std::string* error = nullptr);

// Limit on decoded bitmap sizes (pixels) so a hostile header cannot ask for gigabytes.
constexpr int64_t MaxBitmapPixels = 8192LL * 8192LL;

} // namespace omm::swf
