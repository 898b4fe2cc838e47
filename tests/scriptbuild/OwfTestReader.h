/*
 * Parses a courseware file into plain structs without validating it, so tests can inspect what the
 * program wrote. read() checks the signature and a minimum size, then walks the chunks until the
 * bytes run out; each chunk is a 4-byte tag, a 32-bit size and a payload. It then decodes HEAD,
 * RSRC, BLCK and SCRT at fixed offsets and takes the last chunk as the stored CRC. A layout
 * problem stops the walk with a short word in error. The u16 and u32 helpers use at(), which
 * throws std::out_of_range past the end.
 */
#pragma once
// A reader of ".owf" files written for the tests from docs/owf-format.md alone, sharing
// nothing with the program's own reader or writer, so a mistake in those shows here.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace owftest {

struct Chunk {
    std::string tag;
    size_t offset = 0; // of the payload
    uint32_t size = 0;
};

struct Resource {
    uint32_t id = 0;
    uint8_t kind = 0, format = 0;
    uint32_t offset = 0, size = 0;
    std::vector<uint8_t> sha256;
    uint32_t a = 0; // width | sample rate
    uint32_t b = 0; // height | channels (low 16) and bits per sample (high 16)
    uint32_t c = 0; // bits per pixel | bit rate
    uint32_t d = 0; // 0 | duration ms
};

struct Picture {
    uint32_t id = 0;
    int32_t x = 0, y = 0;
    uint32_t start = 0, duration = 0;
};

struct Block {
    uint32_t frame = 0, sound = 0, duration = 0;
    std::vector<Picture> pictures;
};

struct File {
    uint16_t major = 0, minor = 0;
    uint32_t declaredSize = 0;
    std::vector<Chunk> chunks;
    uint16_t screenW = 0, screenH = 0;
    int32_t courseCode = 0;
    uint8_t modelSound = 0;
    std::string model, name;
    uint32_t rowSize = 0;
    std::vector<Resource> resources;
    std::vector<Block> blocks;
    std::string script;
    uint32_t storedCrc = 0, computedCrc = 0;
    std::string error; // empty when the layout was read completely
};

inline uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
    // Little-endian: the byte at the given position is the low one.
    return uint16_t(b.at(at) | b.at(at + 1) << 8);
}
inline uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
           uint32_t(b.at(at + 3)) << 24;
}

// Bitwise CRC-32 straight from its definition (reflected 0xEDB88320).
inline uint32_t crc32(const uint8_t* p, size_t n) {
    // Starts from all ones and inverts at the end, the common CRC-32 also computed by zlib's
    // crc32, so the two results can be compared.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

inline File read(const std::vector<uint8_t>& b) {
    File f;
    const uint8_t magic[8] = {0x89, 'O', 'W', 'F', 0x0D, 0x0A, 0x1A, 0x0A};
    // 28 bytes is the 16-byte header plus a 12-byte CRC chunk, the least a file can hold.
    if (b.size() < 28 || !std::equal(magic, magic + 8, b.begin())) {
        f.error = "magic";
        return f;
    }
    f.major = u16(b, 8);
    f.minor = u16(b, 10);
    f.declaredSize = u32(b, 12);
    size_t pos = 16;
    // Chunks run back to back from byte 16; a tail of fewer than 8 bytes ends the walk and is
    // caught below as trailing bytes.
    while (pos + 8 <= b.size()) {
        Chunk c;
        c.tag.assign(reinterpret_cast<const char*>(&b[pos]), 4);
        c.size = u32(b, pos + 4);
        c.offset = pos + 8;
        if (c.offset + c.size > b.size()) {
            f.error = "chunk past end";
            return f;
        }
        f.chunks.push_back(c);
        pos = c.offset + c.size;
    }
    if (pos != b.size()) {
        f.error = "trailing bytes";
        return f;
    }
    // At least one chunk was found, since 16 + 8 <= 28; its first 4 payload bytes are taken as the
    // stored CRC, whatever its tag.
    const Chunk& last = f.chunks.back();
    f.storedCrc = u32(b, last.offset);
    // The computed CRC covers every byte before the last chunk's 8-byte header.
    f.computedCrc = crc32(b.data(), last.offset - 8);
    for (const Chunk& c : f.chunks) {
        size_t p = c.offset;
        if (c.tag == "HEAD") {
            f.screenW = u16(b, p);
            f.screenH = u16(b, p + 2);
            f.courseCode = int32_t(u32(b, p + 4));
            f.modelSound = b.at(p + 8);
            const uint16_t m = u16(b, p + 10);
            f.model.assign(reinterpret_cast<const char*>(&b[p + 12]), m);
            const uint16_t k = u16(b, p + 12 + m);
            f.name.assign(reinterpret_cast<const char*>(&b[p + 14 + m]), k);
        } else if (c.tag == "RSRC") {
            const uint32_t n = u32(b, p);
            f.rowSize = u32(b, p + 4);
            for (uint32_t i = 0; i < n; ++i) {
                // Rows are stepped by the size the file states, so any bytes beyond the 64 read
                // here are skipped.
                const size_t r = p + 8 + size_t(i) * f.rowSize;
                Resource res;
                res.id = u32(b, r);
                res.kind = b.at(r + 4);
                res.format = b.at(r + 5);
                res.offset = u32(b, r + 8);
                res.size = u32(b, r + 12);
                res.sha256.assign(b.begin() + long(r + 16), b.begin() + long(r + 48));
                res.a = u32(b, r + 48);
                res.b = u32(b, r + 52);
                res.c = u32(b, r + 56);
                res.d = u32(b, r + 60);
                f.resources.push_back(res);
            }
        } else if (c.tag == "BLCK") {
            const uint32_t n = u32(b, p);
            // After the count, each block is 16 bytes of frame, sound, duration and picture count,
            // followed by 20 bytes per picture.
            p += 4;
            for (uint32_t i = 0; i < n; ++i) {
                Block blk;
                blk.frame = u32(b, p);
                blk.sound = u32(b, p + 4);
                blk.duration = u32(b, p + 8);
                const uint32_t k = u32(b, p + 12);
                p += 16;
                for (uint32_t j = 0; j < k; ++j, p += 20)
                    blk.pictures.push_back({u32(b, p), int32_t(u32(b, p + 4)),
                                            int32_t(u32(b, p + 8)), u32(b, p + 12),
                                            u32(b, p + 16)});
                f.blocks.push_back(blk);
            }
        } else if (c.tag == "SCRT") {
            // A second SCRT chunk overwrites the script taken from the first.
            f.script.assign(reinterpret_cast<const char*>(&b[p]), c.size);
        }
    }
    return f;
}

} // namespace owftest
