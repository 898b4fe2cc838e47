/*
 * Turns bitmap-defining tags into premultiplied ARGB QImages. JPEG-family tags go through
 * LoadEncoded, which joins the movie's table stream to the image stream and strips the marker
 * pairs that stop ordinary decoders before Qt decodes them. JPEG3 and JPEG4 then write a zlib
 * alpha plane into a straight-alpha copy before the final premultiply. Lossless tags are inflated
 * to their exact expected size and expanded row by row into an image that is already
 * premultiplied. Every path checks MaxBitmapPixels, and the optional error string is only written
 * when decoding fails.
 */
#include "platform/swf/SwfBitmaps.h"

#include "platform/swf/SwfBits.h"

#include <zlib.h>

#include <algorithm>
#include <optional>

namespace omm::swf {

namespace {

// DefineBitsLossless's format byte.
enum class LosslessFormat : uint8_t { Colormapped8 = 3, Rgb15 = 4, Rgb24 = 5 };

// The output is sized to expected up front, and avail_out stops inflate there, so extra compressed
// data is ignored and the result is always exactly expected bytes long.
std::optional<std::vector<uint8_t>> InflateAll(std::span<const uint8_t> in, size_t expected) {
    std::vector<uint8_t> out(expected);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return std::nullopt;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(std::min<size_t>(in.size(), UINT32_MAX));
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(expected);
    // A single call with Z_FINISH. Z_BUF_ERROR, meaning the input ran out or the output was
    // filled, is accepted like success, so truncated data still yields a buffer.
    int rc = inflate(&zs, Z_FINISH);
    size_t produced = expected - zs.avail_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END && rc != Z_OK && rc != Z_BUF_ERROR)
        return std::nullopt;
    // Short output is padded with zeros. In a lossless bitmap the missing rows then become black,
    // or transparent when alpha is read.
    if (produced < expected)
        std::fill(out.begin() + static_cast<ptrdiff_t>(produced), out.end(), 0);
    return out;
}

// Joins the table and image streams of Flash JPEG data into one JFIF stream: Flash
// writes an end-of-image/start-of-image pair between them (and older encoders put one
// at the very start), which ordinary decoders stop at.
std::vector<uint8_t> CleanJpeg(std::span<const uint8_t> tables, std::span<const uint8_t> image) {
    std::vector<uint8_t> joined(tables.begin(), tables.end());
    joined.insert(joined.end(), image.begin(), image.end());
    std::vector<uint8_t> out;
    out.reserve(joined.size());
    // Each FF D9 FF D8 run is dropped whole. For example, tables ending FF D9 followed by an image
    // starting FF D8 become one stream that has a single start marker and a single end marker.
    for (size_t i = 0; i < joined.size(); ++i) {
        if (i + 3 < joined.size() && joined[i] == 0xFF && joined[i + 1] == 0xD9 &&
            joined[i + 2] == 0xFF && joined[i + 3] == 0xD8) {
            i += 3;
            continue;
        }
        out.push_back(joined[i]);
    }
    // A stream that began with the pair lost its start-of-image marker above.
    if (out.size() >= 2 && !(out[0] == 0xFF && out[1] == 0xD8)) {
        static const uint8_t soi[] = {0xFF, 0xD8};
        out.insert(out.begin(), soi, soi + 2);
    }
    return out;
}

// FF D9 is accepted as a start too, because some streams open with the end/start pair instead of a
// plain start marker.
bool IsJpeg(std::span<const uint8_t> d) {
    return d.size() >= 2 && ((d[0] == 0xFF && d[1] == 0xD8) || (d[0] == 0xFF && d[1] == 0xD9));
}

QImage LoadEncoded(std::span<const uint8_t> tables, std::span<const uint8_t> data) {
    QImage image;
    // Any data that comes with tables is taken as JPEG and decoded as JPEG explicitly.
    if (IsJpeg(data) || !tables.empty()) {
        std::vector<uint8_t> jpeg = CleanJpeg(tables, data);
        image.loadFromData(jpeg.data(), static_cast<int>(jpeg.size()), "JPEG");
    } else {
        // Without a JPEG signature or tables, Qt detects the format from the bytes. The length is
        // clamped to what an int can hold.
        image.loadFromData(data.data(), static_cast<int>(std::min<size_t>(data.size(), INT32_MAX)));
    }
    // The size limit is checked only after decoding, so an oversized image is decoded and then
    // dropped as a null image.
    if (!image.isNull() && static_cast<int64_t>(image.width()) * image.height() > MaxBitmapPixels)
        return {};
    return image;
}

QImage DecodeLossless(const SwfTag& tag, bool alpha, std::string* error) {
    SwfBitReader r(tag.body);
    // Skips the 16-bit character id at the start of the body.
    r.U16();
    uint8_t formatByte = r.U8();
    auto format = static_cast<LosslessFormat>(formatByte);
    int width = r.U16(), height = r.U16();
    if (r.Overrun() || width == 0 || height == 0) {
        if (error)
            *error = "the lossless bitmap header is cut short or empty";
        return {};
    }
    if (static_cast<int64_t>(width) * height > MaxBitmapPixels) {
        if (error)
            *error = "the lossless bitmap is too large";
        return {};
    }
    // Only colour-mapped data has a table, and its stored byte is the entry count minus one, so
    // 255 means 256 entries.
    int tableSize = 0;
    if (format == LosslessFormat::Colormapped8)
        tableSize = r.U8() + 1;
    size_t rowBytes = 0, tableBytes = 0;
    if (format == LosslessFormat::Colormapped8) {
        // Colour-mapped rows are padded to four bytes: width 5 gives (5 + 3) & ~3 = 8 bytes per
        // row.
        rowBytes = (static_cast<size_t>(width) + 3) & ~size_t(3);
        tableBytes = static_cast<size_t>(tableSize) * (alpha ? 4 : 3);
    } else if (format == LosslessFormat::Rgb15) {
        // Two bytes per pixel, also padded to four: width 3 gives (6 + 3) & ~3 = 8 bytes per row.
        rowBytes = (static_cast<size_t>(width) * 2 + 3) & ~size_t(3);
    } else if (format == LosslessFormat::Rgb24) {
        rowBytes = static_cast<size_t>(width) * 4;
    } else {
        if (error)
            *error = "unknown lossless bitmap format " + std::to_string(formatByte);
        return {};
    }
    // The table and all rows are inflated as one block; table entries are 3 bytes each, or 4 with
    // alpha.
    auto raw = InflateAll(r.Rest(), tableBytes + rowBytes * height);
    if (!raw) {
        if (error)
            *error = "the lossless bitmap's zlib data is damaged";
        return {};
    }
    const uint8_t* d = raw->data();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    std::vector<QRgb> palette(static_cast<size_t>(tableSize));
    for (int i = 0; i < tableSize; ++i) {
        const uint8_t* p = d + static_cast<size_t>(i) * (alpha ? 4 : 3);
        // Each colour channel is capped at alpha so the entry is a valid premultiplied value for
        // the target format.
        palette[static_cast<size_t>(i)] =
            alpha ? qRgba(std::min(p[0], p[3]), std::min(p[1], p[3]), std::min(p[2], p[3]), p[3])
                  : qRgb(p[0], p[1], p[2]);
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uint8_t* row = d + tableBytes + rowBytes * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) {
            if (format == LosslessFormat::Colormapped8) {
                line[x] = palette[row[x]];
            } else if (format == LosslessFormat::Rgb15) {
                // Big-endian 5:5:5 pixel; each 5-bit channel is scaled to 0–255, so 31 becomes 255
                // and 16 becomes 131.
                uint16_t v = static_cast<uint16_t>((row[2 * x] << 8) | row[2 * x + 1]);
                int rr = (v >> 10) & 31, gg = (v >> 5) & 31, bb = v & 31;
                line[x] = qRgb(rr * 255 / 31, gg * 255 / 31, bb * 255 / 31);
            } else {
                // Pixels are stored A, R, G, B. Without alpha the first byte is skipped and the
                // pixel is opaque; with alpha the colours are capped at alpha as in the palette.
                const uint8_t* p = row + 4 * x;
                if (alpha)
                    line[x] = qRgba(std::min(p[1], p[0]), std::min(p[2], p[0]),
                                    std::min(p[3], p[0]), p[0]);
                else
                    line[x] = qRgb(p[1], p[2], p[3]);
            }
        }
    }
    return image;
}

} // namespace

QImage DecodeBitmap(const SwfTag& tag, std::span<const uint8_t> jpegTables, std::string* error) {
    if (tag.body.size() < 2)
        return {};
    // rest starts after the character id; a body too short to hold the id gives a null image and
    // sets no error.
    std::span<const uint8_t> rest = tag.body.subspan(2);
    QImage image;
    switch (tag.code) {
    case TagDefineBits:
        image = LoadEncoded(jpegTables, rest);
        break;
    case TagDefineBitsJPEG2:
        image = LoadEncoded({}, rest);
        break;
    case TagDefineBitsJPEG3:
    case TagDefineBitsJPEG4: {
        SwfBitReader r(rest);
        // alphaOffset is the byte length of the encoded colour image; the alpha plane follows it.
        // JPEG4 has one more 16-bit field before the data, which is skipped.
        uint32_t alphaOffset = r.U32();
        if (tag.code == TagDefineBitsJPEG4)
            r.U16();
        std::span<const uint8_t> data = r.Rest();
        if (r.Overrun() || alphaOffset > data.size()) {
            if (error)
                *error = "the JPEG data length runs past the tag";
            return {};
        }
        image = LoadEncoded({}, data.subspan(0, alphaOffset));
        if (image.isNull())
            break;
        // Converted to straight alpha first, so the alpha bytes below can be written without
        // touching the colour values.
        image = image.convertToFormat(QImage::Format_ARGB32);
        std::span<const uint8_t> alphaData = data.subspan(alphaOffset);
        // The alpha plane is applied only when the colour data is a JPEG stream. It holds one
        // zlib-compressed byte per pixel; if inflating fails the image stays opaque.
        if (!alphaData.empty() && IsJpeg(data)) {
            size_t pixels = static_cast<size_t>(image.width()) * image.height();
            if (auto alpha = InflateAll(alphaData, pixels)) {
                for (int y = 0; y < image.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                    const uint8_t* a = alpha->data() + static_cast<size_t>(y) * image.width();
                    for (int x = 0; x < image.width(); ++x)
                        line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), a[x]);
                }
            }
        }
        break;
    }
    case TagDefineBitsLossless:
        return DecodeLossless(tag, false, error);
    case TagDefineBitsLossless2:
        return DecodeLossless(tag, true, error);
    default:
        return {};
    }
    if (image.isNull()) {
        if (error && error->empty())
            *error = "the " + TagName(tag.code) + " image data cannot be decoded";
        return {};
    }
    // Lossless results returned directly above are already premultiplied; only the encoded paths
    // need this final conversion.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace omm::swf
