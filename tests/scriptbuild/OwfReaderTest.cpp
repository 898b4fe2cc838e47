// The program's courseware reader on a file assembled byte by byte from the tables of
// docs/owf-format.md, with what a later minor version may add (an unknown chunk, longer
// rows), and on the damage it must refuse.

#include "oflash/OwfFormat.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    Bytes& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    Bytes& raw(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& raw(const std::vector<uint8_t>& v) {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }
    Bytes& chunk(const std::string& tag, const Bytes& payload) {
        return raw(tag).u32(uint32_t(payload.b.size())).raw(payload.b);
    }
};

std::vector<uint8_t> Sha(const std::string& s) {
    const QByteArray h =
        QCryptographicHash::hash(QByteArray::fromStdString(s), QCryptographicHash::Sha256);
    return std::vector<uint8_t>(h.begin(), h.end());
}

// A file of version 1.3 (a newer minor version) with one picture and one sound.
std::vector<uint8_t> HandMadeFile() {
    const std::string picture = "BM-picture-bytes";
    const std::string sound = "ID3-sound-bytes";
    const std::string script = "LMset LM41\r\n";
    constexpr uint32_t rowSize = 72; // 8 bytes more than version 1.0 writes

    Bytes head;
    head.u16(320).u16(240).u32(uint32_t(-1)).u8(1).u8(0).u16(4).raw("LM41").u16(2).raw("\xC3\xFB");
    Bytes extra;
    extra.raw("something new");
    Bytes blocks;
    blocks.u32(1).u32(7).u32(2).u32(1500).u32(1).u32(1).u32(0).u32(40).u32(0).u32(1500);

    // Offsets: 16 header + HEAD + XTRA + RSRC + BLCK + DATA header.
    const uint32_t rsrcSize = 8 + 2 * rowSize;
    const uint32_t dataAt = 16 + (8 + uint32_t(head.b.size())) + (8 + uint32_t(extra.b.size())) +
                            (8 + rsrcSize) + (8 + uint32_t(blocks.b.size())) + 8;
    Bytes rows;
    rows.u32(2).u32(rowSize);
    rows.u32(1).u8(1).u8(1).u16(0).u32(dataAt).u32(uint32_t(picture.size())).raw(Sha(picture));
    rows.u32(240).u32(120).u16(24).u16(0).u32(0).u32(0xAAAAAAAA).u32(0xBBBBBBBB);
    rows.u32(2).u8(2).u8(1).u16(0).u32(dataAt + uint32_t(picture.size()));
    rows.u32(uint32_t(sound.size())).raw(Sha(sound));
    rows.u32(22050).u16(2).u16(0).u32(32000).u32(1500).u32(0xCCCCCCCC).u32(0xDDDDDDDD);
    Bytes data;
    data.raw(picture).raw(sound);
    Bytes scr;
    scr.raw(script);

    Bytes f;
    f.raw(std::string("\x89OWF\r\n\x1A\n", 8)).u16(1).u16(3).u32(0);
    f.chunk("HEAD", head).chunk("XTRA", extra).chunk("RSRC", rows).chunk("BLCK", blocks);
    f.chunk("DATA", data).chunk("SCRT", scr);
    const uint32_t total = uint32_t(f.b.size()) + 12;
    for (int i = 0; i < 4; ++i)
        f.b[12 + size_t(i)] = uint8_t(total >> (8 * i));
    const uint32_t crc = uint32_t(crc32(0, f.b.data(), uInt(f.b.size())));
    f.raw("CRC ").u32(4).u32(crc);
    return f.b;
}

TEST(OwfReaderTest, ReadsAHandMadeFileSkippingWhatItDoesNotKnow) {
    const owf::TCourseware c = owf::ReadOwf(HandMadeFile(), "hand.owf");
    EXPECT_EQ(c.Head.ScreenWidth, 320);
    EXPECT_EQ(c.Head.ScreenHeight, 240);
    EXPECT_EQ(c.Head.CourseCode, owf::NoCourseCode);
    EXPECT_EQ(c.Head.ModelSound, owf::TSoundFormat::Mp3);
    EXPECT_EQ(c.Head.Model, "LM41");
    EXPECT_EQ(c.Head.Name, "\xC3\xFB");
    ASSERT_EQ(c.Resources.size(), 2u);
    EXPECT_EQ(c.Resources[0].Kind, owf::TResourceKind::Picture);
    EXPECT_EQ(c.Resources[0].Width, 240u);
    EXPECT_EQ(c.Resources[0].Height, 120u);
    EXPECT_EQ(c.Resources[0].BitsPerPixel, 24);
    EXPECT_EQ(c.Resources[1].Kind, owf::TResourceKind::Sound);
    EXPECT_EQ(c.Resources[1].Format, uint8_t(owf::TSoundFormat::Mp3));
    EXPECT_EQ(c.Resources[1].SampleRate, 22050u);
    EXPECT_EQ(c.Resources[1].Channels, 2);
    EXPECT_EQ(c.Resources[1].BitRate, 32000u);
    EXPECT_EQ(c.Resources[1].DurationMs, 1500u);
    ASSERT_EQ(c.Blocks.size(), 1u);
    EXPECT_EQ(c.Blocks[0].Frame, 7u);
    EXPECT_EQ(c.Blocks[0].SoundId, 2u);
    EXPECT_EQ(c.Blocks[0].DurationMs, 1500u);
    ASSERT_EQ(c.Blocks[0].Pictures.size(), 1u);
    EXPECT_EQ(c.Blocks[0].Pictures[0], (owf::TPictureShow{1, 0, 40, 0, 1500}));
    EXPECT_EQ(c.Script, "LMset LM41\r\n");
}

// Damage with a valid CRC (recomputed), so each check of the layout shows on its own.
std::vector<uint8_t> Resealed(std::vector<uint8_t> b) {
    const uint32_t crc = uint32_t(crc32(0, b.data(), uInt(b.size() - 12)));
    for (int i = 0; i < 4; ++i)
        b[b.size() - 4 + size_t(i)] = uint8_t(crc >> (8 * i));
    return b;
}

TEST(OwfReaderTest, RefusesDamagedFilesNamingTheFault) {
    const std::vector<uint8_t> good = HandMadeFile();
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> make;
        std::string message;
    };
    const size_t dataAt = [&] {
        const owf::TCourseware c = owf::ReadOwf(good, "x");
        return size_t(c.Resources[0].Offset);
    }();
    const std::vector<Case> cases{
        {"magic",
         [&] {
             auto b = good;
             b[1] = 'X';
             return b;
         },
         "not an OFlash courseware file"},
        {"major version",
         [&] {
             auto b = good;
             b[8] = 2;
             return Resealed(b);
         },
         "courseware format version 2 is not supported"},
        {"size",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         },
         "the file is 345 bytes long, its header says 344 (truncated or extended)"},
        {"crc",
         [&] {
             auto b = good;
             b[dataAt] ^= 1;
             return b;
         },
         "CRC-32 mismatch"},
        {"resource bytes",
         [&] {
             auto b = good;
             b[dataAt] ^= 1;
             return Resealed(b);
         },
         "the bytes of resource ID1 do not match their SHA-256"},
        {"chunk size",
         [&] {
             auto b = good;
             b[16 + 7] = 0x7F; // HEAD claims more bytes than the file has
             return Resealed(b);
         },
         "chunk \"HEAD\" at offset 16 runs past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            owf::ReadOwf(c.make(), "hand.owf");
            ADD_FAILURE() << "accepted";
        } catch (const owf::TOwfError& e) {
            EXPECT_NE(std::string(e.what()).find("hand.owf: " + c.message), std::string::npos)
                << e.what();
        }
    }
}

} // namespace
