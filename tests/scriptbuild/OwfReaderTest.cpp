// The program's courseware reader on files assembled byte by byte from the tables of
// docs/owf-format.md: what a later minor version may add (an unknown chunk, longer rows),
// what the reader policy refuses in a version 1.0 file, and every rule of the page, each
// refused with its rule and the offset of the faulty byte.

#include "oflash/OwfFormat.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

namespace {

// Builds courseware files byte by byte and feeds them to owf::ReadOwf and owf::ReadOwfFile. Bytes
// appends little-endian fields and tagged chunks, and Bmp and Wav make small media payloads.
// HandFile assembles a whole file from editable fields, sets the declared size and the trailing
// CRC, and records the offsets of its chunks as it goes. Each test changes one field or one byte.
// It then checks either the decoded values or the thrown TOwfError: its text, the offset it names,
// and the "name: offset N: " prefix. Resealed restores the CRC after byte damage, so only the rule
// under test can fail.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // Little-endian, low byte first: u32(0x11223344) appends 44 33 22 11.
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
    // A chunk is its 4-byte tag, then the payload length as u32, then the payload.
    Bytes& chunk(const std::string& tag, const Bytes& payload) {
        return raw(tag).u32(uint32_t(payload.b.size())).raw(payload.b);
    }
    std::string str() const { return std::string(b.begin(), b.end()); }
};

// SHA-256 of the bytes as 32 raw bytes, the form a resource row stores.
std::vector<uint8_t> Sha(const std::string& s) {
    const QByteArray h =
        QCryptographicHash::hash(QByteArray::fromStdString(s), QCryptographicHash::Sha256);
    return std::vector<uint8_t>(h.begin(), h.end());
}

// A 24-bit Windows bitmap of Width x Height, by hand: file header, BITMAPINFOHEADER, rows
// of 3 bytes a pixel padded to 4.
std::string Bmp(uint32_t width, uint32_t height) {
    // Each pixel row is padded up to a multiple of 4: a width of 4 gives 12 bytes, and a width of
    // 5 gives 15, rounded up to 16.
    const uint32_t stride = (width * 3 + 3) / 4 * 4;
    Bytes b;
    // 54 is the 14-byte file header plus the 40-byte info header, so the pixels start right after
    // them; 4 x 2 makes 54 + 12 * 2 = 78 bytes.
    b.raw("BM").u32(54 + stride * height).u32(0).u32(54);
    b.u32(40).u32(width).u32(height).u16(1).u16(24).u32(0).u32(stride * height).u32(2835).u32(2835);
    b.u32(0).u32(0);
    for (uint32_t i = 0; i < stride * height; ++i)
        b.u8(uint8_t(i * 7));
    return b.str();
}

// A PCM WAV of Samples samples of 8000 Hz mono 16-bit, by hand.
std::string Wav(uint32_t samples) {
    Bytes b;
    // The RIFF size counts everything after its own 8 bytes: 4 for WAVE, 24 for the fmt chunk, and
    // 8 plus 2 per sample for data.
    b.raw("RIFF").u32(36 + 2 * samples).raw("WAVE");
    // PCM, one channel, 8000 Hz, 16000 bytes a second, 2 bytes a frame, 16 bits; so 80 samples
    // last 10 ms.
    b.raw("fmt ").u32(16).u16(1).u16(1).u32(8000).u32(16000).u16(2).u16(16);
    b.raw("data").u32(2 * samples);
    for (uint32_t i = 0; i < samples; ++i)
        b.u16(uint16_t(i * 300));
    return b.str();
}

// One courseware with one block of one picture, made from its fields; the cases change
// a field and the file is assembled again with every offset, size and CRC right.
struct HandFile {
    // Written after the major version 1; 0 makes a version 1.0 file.
    uint16_t minor = 0;
    // Length of each resource row, stored at offset 4 of the RSRC payload; rows whose fields take
    // less than this are padded with 0xEE.
    uint32_t rowSize = 64;
    bool extraChunk = false; // "XTRA" between HEAD and RSRC
    std::string headExtra;   // bytes after the head's fields
    std::string blocksExtra; // bytes after the last block
    std::string dataExtra;   // bytes in DATA after the last resource
    bool rsrcAfterBlck = false;
    bool scriptTwice = false;
    bool noBlocks = false;
    uint16_t width = 320, height = 240;
    // Written as 32 bits; the accepted-file test reads -1 back as owf::NoCourseCode.
    int32_t course = -1;
    uint8_t modelSound = 1;
    uint8_t reserved = 0;
    std::string model = "LM41";
    std::string name = "\xC3\xFB";
    std::string picture = Bmp(4, 2);
    std::string sound = "ID3-sound-bytes";
    uint8_t soundFormat = 1; // MP3
    uint32_t soundRate = 22050, soundBitRate = 32000, soundDuration = 1500;
    uint16_t soundChannels = 2, soundBits = 0;
    // The size and depth written in the picture's row, kept apart from the bitmap bytes so the two
    // can disagree.
    uint32_t picW = 4, picH = 2;
    uint16_t picBits = 24;
    uint32_t picId = 1, soundId = 2;
    // blockSound names the sound row and shownId the picture row; they must equal soundId and
    // picId for the file to be accepted.
    uint32_t frame = 7, blockSound = 2, blockDuration = 1500, shownId = 1;
    int32_t x = 0, y = 40;
    uint32_t start = 0, length = 1500;
    std::string script = "LMset LM41\r\n";

    // Where things are, after make().
    mutable size_t headAt = 0, xtraAt = 0, rsrcPayload = 0, blckPayload = 0, dataPayload = 0,
                   scrtPayload = 0, secondScrtAt = 0;

    // Builds the payloads first, then lays out the chunks: HEAD, optional XTRA, RSRC and BLCK in
    // either order, DATA, SCRT once or twice, and the CRC chunk. The position fields are filled on
    // the way, which is why they are mutable and why callers read them only after make().
    std::vector<uint8_t> make() const {
        Bytes head;
        // With the defaults the head is 20 bytes: screen at 0, course code at 4, sound format at
        // 8, reserved byte at 9, model length at 10 with the model at 12, and name length at 16
        // with the name at 18.
        head.u16(width).u16(height).u32(uint32_t(course)).u8(modelSound).u8(reserved);
        head.u16(uint16_t(model.size())).raw(model).u16(uint16_t(name.size())).raw(name);
        head.raw(headExtra);
        Bytes extra;
        extra.raw("something new");
        Bytes blocks;
        if (noBlocks) {
            blocks.u32(0);
        } else {
            // One block: frame, sound ID, duration and a picture count of 1, then one 20-byte
            // entry of picture ID, x, y, start and length; with the leading count that is 40
            // bytes.
            blocks.u32(1).u32(frame).u32(blockSound).u32(blockDuration).u32(1);
            blocks.u32(shownId).u32(uint32_t(x)).u32(uint32_t(y)).u32(start).u32(length);
        }
        blocks.raw(blocksExtra);

        // Two rows after the 8 bytes of count and row size: 8 + 2 * 64 = 136 bytes with the
        // defaults.
        const uint32_t rsrcSize = 8 + 2 * rowSize;
        // The absolute offset of the DATA payload, needed by the rows before any chunk is laid
        // out. It is 16 bytes of file header, each earlier chunk's 8-byte header and payload, and
        // DATA's own header: 16 + 28 + 144 + 48 + 8 = 244 with the defaults. Swapping RSRC and
        // BLCK does not change the sum, and SCRT comes after DATA.
        uint32_t before = 16 + (8 + uint32_t(head.b.size())) + (8 + rsrcSize) +
                          (8 + uint32_t(blocks.b.size())) + 8;
        if (extraChunk)
            before += 8 + uint32_t(extra.b.size());
        const uint32_t dataAt = before;
        Bytes rows;
        rows.u32(2).u32(rowSize);
        // Fills a row with 0xEE from its start up to rowSize; the fields already take 64 bytes, so
        // only longer rows get padding.
        auto pad = [&](size_t from) {
            while (rows.b.size() - from < rowSize)
                rows.u8(0xEE);
        };
        size_t from = rows.b.size();
        // Picture row: ID, kind 1, format 1, two zero bytes, then offset and size in the file,
        // SHA-256 at 16, width at 48, height at 52, depth at 56 and zeros up to 64.
        rows.u32(picId).u8(1).u8(1).u16(0).u32(dataAt).u32(uint32_t(picture.size()));
        rows.raw(Sha(picture)).u32(picW).u32(picH).u16(picBits).u16(0).u32(0);
        pad(from);
        from = rows.b.size();
        // Sound row: kind 2, with its bytes right after the picture's; after the hash it holds
        // sample rate at 48, channels at 52, bits at 54, bit rate at 56 and duration at 60.
        rows.u32(soundId).u8(2).u8(soundFormat).u16(0).u32(dataAt + uint32_t(picture.size()));
        rows.u32(uint32_t(sound.size())).raw(Sha(sound));
        rows.u32(soundRate).u16(soundChannels).u16(soundBits).u32(soundBitRate).u32(soundDuration);
        pad(from);
        Bytes data;
        data.raw(picture).raw(sound).raw(dataExtra);
        Bytes scr;
        scr.raw(script);

        Bytes f;
        // 16-byte file header: the 8-byte signature, major 1, minor, and a size left 0 until the
        // end.
        f.raw(std::string("\x89OWF\r\n\x1A\n", 8)).u16(1).u16(minor).u32(0);
        headAt = f.b.size();
        f.chunk("HEAD", head);
        if (extraChunk) {
            xtraAt = f.b.size();
            f.chunk("XTRA", extra);
        }
        if (rsrcAfterBlck) {
            // A payload starts 8 bytes past its chunk, after the tag and size.
            blckPayload = f.b.size() + 8;
            f.chunk("BLCK", blocks);
            rsrcPayload = f.b.size() + 8;
            f.chunk("RSRC", rows);
        } else {
            rsrcPayload = f.b.size() + 8;
            f.chunk("RSRC", rows);
            blckPayload = f.b.size() + 8;
            f.chunk("BLCK", blocks);
        }
        dataPayload = f.b.size() + 8;
        f.chunk("DATA", data);
        scrtPayload = f.b.size() + 8;
        f.chunk("SCRT", scr);
        if (scriptTwice) {
            secondScrtAt = f.b.size();
            f.chunk("SCRT", scr);
        }
        // The declared size counts the 12-byte CRC chunk appended afterwards; it is written at
        // bytes 12 to 15 before the CRC is taken, so the CRC covers it.
        const uint32_t total = uint32_t(f.b.size()) + 12;
        for (int i = 0; i < 4; ++i)
            f.b[12 + size_t(i)] = uint8_t(total >> (8 * i));
        // zlib's crc32 over every byte before the CRC chunk.
        const uint32_t crc = uint32_t(crc32(0, f.b.data(), uInt(f.b.size())));
        f.raw("CRC ").u32(4).u32(crc);
        return f.b;
    }
};

// A file of version 1.3 (a newer minor version): an unknown chunk, rows of 72 bytes, and
// bytes after the fields of HEAD and BLCK, all of which a 1.0 reader skips.
HandFile Newer() {
    HandFile h;
    h.minor = 3;
    h.rowSize = 72;
    h.extraChunk = true;
    h.headExtra = "++";
    h.blocksExtra = "+++";
    return h;
}

TEST(OwfReaderTest, ReadsAHandMadeFileOfVersion10) {
    const owf::TCourseware c = owf::ReadOwf(HandFile().make(), "hand.owf");
    EXPECT_EQ(c.Head.Model, "LM41");
    EXPECT_EQ(c.Head.ScreenWidth, 320);
    ASSERT_EQ(c.Resources.size(), 2u);
    EXPECT_EQ(c.Resources[0].Width, 4u);
    ASSERT_EQ(c.Blocks.size(), 1u);
    EXPECT_EQ(c.Blocks[0].Pictures[0], (owf::TPictureShow{1, 0, 40, 0, 1500}));
}

TEST(OwfReaderTest, ReadsANewerMinorVersionSkippingWhatItDoesNotKnow) {
    const owf::TCourseware c = owf::ReadOwf(Newer().make(), "hand.owf");
    EXPECT_EQ(c.Head.ScreenWidth, 320);
    EXPECT_EQ(c.Head.ScreenHeight, 240);
    EXPECT_EQ(c.Head.CourseCode, owf::NoCourseCode);
    EXPECT_EQ(c.Head.ModelSound, owf::TSoundFormat::Mp3);
    EXPECT_EQ(c.Head.Model, "LM41");
    EXPECT_EQ(c.Head.Name, "\xC3\xFB");
    ASSERT_EQ(c.Resources.size(), 2u);
    EXPECT_EQ(c.Resources[0].Kind, owf::TResourceKind::Picture);
    EXPECT_EQ(c.Resources[0].Width, 4u);
    EXPECT_EQ(c.Resources[0].Height, 2u);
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

TEST(OwfReaderTest, ReadsAWavSoundWhoseRowAgreesWithItsHeader) {
    HandFile h;
    // Model, screen and model sound format change together, so the head stays consistent with a
    // WAV sound.
    h.model = "LM17";
    h.width = 240;
    h.height = 120;
    h.modelSound = 2;
    h.y = 0;
    h.sound = Wav(80); // 10 ms
    h.soundFormat = 2;
    h.soundRate = 8000;
    h.soundChannels = 1;
    h.soundBits = 16;
    h.soundBitRate = 128000;
    // Sound, block and picture length move together, so only the row-against-WAV check can differ:
    // 80 samples at 8000 Hz is exactly 10 ms.
    h.soundDuration = h.blockDuration = h.length = 10;
    EXPECT_NO_THROW(owf::ReadOwf(h.make(), "wav.owf"));
    // One millisecond more than the WAV holds must be refused.
    h.soundDuration = h.blockDuration = h.length = 11;
    try {
        owf::ReadOwf(h.make(), "wav.owf");
        ADD_FAILURE() << "accepted";
    } catch (const owf::TOwfError& e) {
        EXPECT_NE(std::string(e.what()).find("the row of ID2 gives 11 ms but its WAV holds 80 "
                                             "samples, 10 ms"),
                  std::string::npos)
            << e.what();
        // The duration field of the second row: RSRC payload, 8 bytes of count and row size, 64
        // bytes of the first row, then 60 into the second.
        EXPECT_EQ(e.Offset.value_or(0), uint64_t(h.rsrcPayload + 8 + 64 + 60));
    }
}

// Damage with a valid CRC (recomputed), so each check of the layout shows on its own.
std::vector<uint8_t> Resealed(std::vector<uint8_t> b) {
    // The stored CRC is the last 4 bytes and covers everything before the 12-byte CRC chunk, so
    // this still works after damage changed the file's length.
    const uint32_t crc = uint32_t(crc32(0, b.data(), uInt(b.size() - 12)));
    for (int i = 0; i < 4; ++i)
        b[b.size() - 4 + size_t(i)] = uint8_t(crc >> (8 * i));
    return b;
}

// One broken rule. change alters a HandFile field before make(), or damage edits the assembled
// bytes. message is a piece expected in the error text, and offset computes the expected byte from
// the positions make() recorded.
struct Rule {
    const char* what;
    std::function<void(HandFile&)> change;             // a field changed before assembling
    std::function<void(std::vector<uint8_t>&)> damage; // bytes changed after it (resealed)
    std::string message;
    std::function<size_t(const HandFile&)> offset;
};

TEST(OwfReaderTest, RefusesEachBrokenRuleWithItsOffset) {
    // Offsets inside a payload: rows start after the RSRC count and row size, the block after the
    // BLCK count, and its picture after the block's 16 bytes of frame, sound, duration and count.
    const size_t row1 = 8;       // the first row in the RSRC payload
    const size_t row2 = 8 + 64;  // the second
    const size_t block = 4;      // the block entry in the BLCK payload
    const size_t shown = 4 + 16; // its picture
    const std::vector<Rule> rules{
        {"magic", nullptr, [](auto& b) { b[1] = 'X'; }, "not an OFlash courseware file",
         [](auto&) { return 0; }},
        {"major version", nullptr, [](auto& b) { b[8] = 2; },
         "courseware format version 2 is not supported", [](auto&) { return 8; }},
        {"file size", nullptr, [](auto& b) { b.insert(b.end() - 12, 0); }, "its header says",
         [](auto&) { return 12; }},
        {"chunk size", nullptr, [](auto& b) { b[16 + 7] = 0x7F; },
         "chunk \"HEAD\" runs past the end of the file", [](auto&) { return 16; }},
        {"crc", nullptr, nullptr, "CRC-32 mismatch",
         [](const HandFile& h) { return h.make().size() - 4; }},
        // The reader policy of version 1.0.
        {"unknown chunk in 1.0", [](HandFile& h) { h.extraChunk = true; }, nullptr,
         "unknown chunk \"XTRA\": a version 1.0 file holds only", [](auto& h) { return h.xtraAt; }},
        {"longer rows in 1.0", [](HandFile& h) { h.rowSize = 72; }, nullptr,
         "resource rows are 72 bytes long; version 1.0 rows are 64 bytes",
         [](auto& h) { return h.rsrcPayload + 4; }},
        {"shorter rows", [](HandFile& h) { h.rowSize = 60; }, nullptr,
         "resource rows are 60 bytes long", [](auto& h) { return h.rsrcPayload + 4; }},
        {"bytes after the head in 1.0", [](HandFile& h) { h.headExtra = "++"; }, nullptr,
         "chunk \"HEAD\" has 2 bytes after its fields (a version 1.0 file has none)",
         [](auto& h) { return h.rsrcPayload - 8 - 2; }},
        {"bytes after the blocks in 1.0", [](HandFile& h) { h.blocksExtra = "+++"; }, nullptr,
         "chunk \"BLCK\" has 3 bytes after its fields",
         [](auto& h) { return h.dataPayload - 8 - 3; }},
        {"a chunk twice", [](HandFile& h) { h.scriptTwice = true; }, nullptr,
         "a second chunk \"SCRT\"", [](auto& h) { return h.secondScrtAt; }},
        {"a chunk twice in a newer version",
         [](HandFile& h) {
             // Starts from the newer-version file, so the duplicate-chunk rule is shown to hold
             // even where unknown chunks and extra bytes are accepted.
             h = Newer();
             h.scriptTwice = true;
         },
         nullptr, "a second chunk \"SCRT\"", [](auto& h) { return h.secondScrtAt; }},
        {"chunks out of order", [](HandFile& h) { h.rsrcAfterBlck = true; }, nullptr,
         "chunk \"RSRC\" comes after \"BLCK\"", [](auto& h) { return h.rsrcPayload - 8; }},
        // HEAD
        {"unknown model", [](HandFile& h) { h.model = "LM99"; }, nullptr,
         "the model \"LM99\" is none of", [](auto& h) { return h.headAt + 8 + 10; }},
        {"screen of another model", [](HandFile& h) { h.width = 240; }, nullptr,
         "the screen 240 x 240 is not the LM41's 320 x 240", [](auto& h) { return h.headAt + 8; }},
        {"course code", [](HandFile& h) { h.course = 5; }, nullptr,
         "the course code 5 is none of 256, 0, 1, 2 and -1",
         [](auto& h) { return h.headAt + 8 + 4; }},
        {"sound format of the model", [](HandFile& h) { h.modelSound = 2; }, nullptr,
         "the sound format 2 is not the one LM41 plays", [](auto& h) { return h.headAt + 8 + 8; }},
        {"reserved head byte", [](HandFile& h) { h.reserved = 1; }, nullptr,
         "HEAD byte 9 is reserved and must be 0", [](auto& h) { return h.headAt + 8 + 9; }},
        {"name not GBK", [](HandFile& h) { h.name = "a\xFF"; }, nullptr,
         "the courseware name is not GBK text", [](auto& h) { return h.headAt + 8 + 18 + 1; }},
        // RSRC
        {"two rows with one ID",
         [](HandFile& h) { h.picId = h.soundId = h.shownId = h.blockSound = 2; }, nullptr,
         "resource ID2 follows ID2: rows are in increasing ID order, each ID once",
         [=](auto& h) { return h.rsrcPayload + row2; }},
        {"picture size disagrees with its bitmap", [](HandFile& h) { h.picW = 5; }, nullptr,
         "the row of ID1 gives 5 x 2 but its bitmap is 4 x 2",
         [=](auto& h) { return h.rsrcPayload + row1 + 48; }},
        {"picture depth", [](HandFile& h) { h.picBits = 16; }, nullptr,
         "the row of ID1 gives 16 bits per pixel; pictures have 24",
         [=](auto& h) { return h.rsrcPayload + row1 + 56; }},
        {"bitmap without all its pixels",
         [](HandFile& h) { h.picture.resize(h.picture.size() - 1); }, nullptr,
         "the bytes of picture ID1 do not hold all 4 x 2 pixels",
         [](auto& h) { return h.dataPayload + 10; }},
        {"picture that is no bitmap", [](HandFile& h) { h.picture = std::string(60, 'x'); },
         nullptr, "the bytes of picture ID1 are no Windows bitmap",
         [](auto& h) { return h.dataPayload; }},
        {"sound that is no MP3", [](HandFile& h) { h.sound = "RIFF-or-anything"; }, nullptr,
         "the bytes of sound ID2 are no MP3", [](auto& h) { return h.dataPayload + 78; }},
        {"MP3 with bits per sample", [](HandFile& h) { h.soundBits = 16; }, nullptr,
         "the row of ID2 gives 16 bits per sample; an MP3 sound has 0",
         [=](auto& h) { return h.rsrcPayload + row2 + 54; }},
        {"sound of no duration",
         [](HandFile& h) { h.soundDuration = h.blockDuration = h.length = 0; }, nullptr,
         "the row of ID2 gives a sound of 0 ms",
         [=](auto& h) { return h.rsrcPayload + row2 + 60; }},
        {"unknown kind", nullptr,
         [=](auto& b) {
             // The lambda sees only bytes, so a default HandFile is assembled again to learn where
             // the rows lie; the loop's file is also a default one here, so the positions agree.
             HandFile h;
             h.make();
             b[h.rsrcPayload + row1 + 4] = 3;
         },
         "the row of ID1 has the unknown kind 3",
         [=](auto& h) { return h.rsrcPayload + row1 + 4; }},
        {"resource bytes", nullptr,
         [](auto& b) {
             HandFile h;
             h.make();
             // Flips one bit inside the picture's pixel bytes, which occupy 54 to 77 of DATA; the
             // error points at the row's SHA-256 field, 16 bytes into the row.
             b[h.dataPayload + 60] ^= 1;
         },
         "the bytes of resource ID1 do not match their SHA-256",
         [=](auto& h) { return h.rsrcPayload + row1 + 16; }},
        {"row offset not where its bytes start", nullptr,
         [=](auto& b) {
             HandFile h;
             h.make();
             // Moves the second row's offset one byte past where the sound really starts, 78 bytes
             // into DATA.
             b[h.rsrcPayload + row2 + 8] += 1;
         },
         "the row of ID2 gives offset", [=](auto& h) { return h.rsrcPayload + row2 + 8; }},
        {"bytes in DATA that belong to no row", [](HandFile& h) { h.dataExtra = "abc"; }, nullptr,
         "the \"DATA\" chunk holds 3 bytes after the last resource",
         [](auto& h) { return h.scrtPayload - 8 - 3; }},
        // BLCK
        {"zero blocks", [](HandFile& h) { h.noBlocks = true; }, nullptr,
         "the courseware has no frame block", [](auto& h) { return h.blckPayload; }},
        {"block naming a missing resource", [](HandFile& h) { h.shownId = 5; }, nullptr,
         "picture ID5 of the block of frame 7 has no row in the table",
         [=](auto& h) { return h.blckPayload + shown; }},
        {"block naming a missing sound", [](HandFile& h) { h.blockSound = 9; }, nullptr,
         "the block of frame 7 names the sound ID9, which has no row in the table",
         [=](auto& h) { return h.blckPayload + block + 4; }},
        {"picture as the sound", [](HandFile& h) { h.blockSound = 1; }, nullptr,
         "the block of frame 7 names ID1 as its sound, but its row is a picture",
         [=](auto& h) { return h.blckPayload + block + 4; }},
        {"sound as a picture", [](HandFile& h) { h.shownId = 2; }, nullptr,
         "picture ID2 of the block of frame 7: its row is a sound",
         [=](auto& h) { return h.blckPayload + shown; }},
        {"block longer than its sound", [](HandFile& h) { h.blockDuration = h.length = 1400; },
         nullptr, "the block of frame 7 lasts 1400 ms; its sound ID2 lasts 1500 ms",
         [=](auto& h) { return h.blckPayload + block + 8; }},
        {"timing off the even spread", [](HandFile& h) { h.length = 1000; }, nullptr,
         "shows from 0 ms for 1000 ms; the even spread gives 0 ms for 1500 ms",
         [=](auto& h) { return h.blckPayload + shown + 12; }},
        {"picture outside the screen", [](HandFile& h) { h.x = 317; }, nullptr,
         "picture ID1 of the block of frame 7 at (317, 40) of 4 x 2 does not lie inside the "
         "screen of 320 x 240",
         [=](auto& h) { return h.blckPayload + shown + 4; }},
        {"negative place", [](HandFile& h) { h.y = -1; }, nullptr, "does not lie inside the screen",
         [=](auto& h) { return h.blckPayload + shown + 4; }},
        // SCRT
        {"script line ends", [](HandFile& h) { h.script = "LMset LM41\n"; }, nullptr,
         "a line of the script ends with LF alone", [](auto& h) { return h.scrtPayload + 10; }},
        {"script not GBK", [](HandFile& h) { h.script = "LMset \x81\r\n"; }, nullptr,
         "the script is not GBK text", [](auto& h) { return h.scrtPayload + 6; }},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.what);
        HandFile h;
        if (r.change)
            r.change(h);
        std::vector<uint8_t> b = h.make();
        if (r.damage) {
            r.damage(b);
            // Byte damage is resealed so the CRC stays valid and only the intended rule fires; the
            // magic case is left unsealed.
            if (std::string(r.what) != "magic")
                b = Resealed(b);
        }
        // The CRC case has neither change nor damage: one DATA byte is flipped after assembling
        // and not resealed. Only the stored CRC then disagrees, and the expected offset is that
        // value, 4 bytes before the end.
        if (std::string(r.what) == "crc")
            b[h.dataPayload] ^= 1;
        try {
            owf::ReadOwf(b, "hand.owf");
            ADD_FAILURE() << "accepted";
        } catch (const owf::TOwfError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(r.message), std::string::npos) << text;
            // The positions are read from h after make() filled them; the CRC case calls make()
            // again, which yields the same layout.
            const size_t at = r.offset(h);
            // A missing offset becomes all ones, so it can never match the magic case's expected
            // 0.
            EXPECT_EQ(e.Offset.value_or(~uint64_t(0)), uint64_t(at)) << text;
            // The text must begin with the name given to ReadOwf and the same offset.
            EXPECT_EQ(text.rfind("hand.owf: offset " + std::to_string(at) + ": ", 0), 0u) << text;
        }
    }
}

// The reader takes only a regular file of a size the format can describe, and checks the
// header before it reads the rest: a FIFO, a device or a huge file never hangs or fills
// the memory.
TEST(OwfReaderTest, ReadsOnlyRegularFilesOfAPossibleSize) {
    omm::test::TempDir dir;
    const std::string fifo = (dir / "fifo.owf").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = (dir / "huge.owf").string();
    {
        // A sparse file of 5 GB starting with a courseware header.
        std::vector<uint8_t> head = HandFile().make();
        // Only the 16-byte file header is kept, and its declared size is the small file's own.
        head.resize(16);
        omm::test::writeFile(huge, std::vector<unsigned char>(head.begin(), head.end()));
        // resize_file extends the file without writing its bytes; 5,000,000,000 is above
        // 4,294,967,295, the largest size the 32-bit header field can give.
        std::filesystem::resize_file(huge, 5'000'000'000ULL);
    }
    const std::string big = (dir / "big.owf").string();
    {
        // 3 GB (sparse) whose header gives another size: refused after 16 bytes.
        std::vector<uint8_t> head = HandFile().make();
        head.resize(16);
        omm::test::writeFile(big, std::vector<unsigned char>(head.begin(), head.end()));
        // 3,000,000,000 fits in 32 bits, so this file passes the size limit and is refused only by
        // the header's size field at offset 12.
        std::filesystem::resize_file(big, 3'000'000'000ULL);
    }
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {fifo, "this is not a regular file (a pipe or a device)"},
        {"/dev/zero", "this is not a regular file (a pipe or a device)"},
        {dir.path().string(), "this is a folder"},
        {huge, "the file is 5000000000 bytes long, more than a courseware can be"},
        {big, "offset 12: the file is 3000000000 bytes long, its header says"},
        {(dir / "missing.owf").string(), "cannot open the file (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto begin = std::chrono::steady_clock::now();
        try {
            owf::ReadOwfFile(c.file);
            ADD_FAILURE() << "accepted";
        } catch (const owf::TOwfError& e) {
            EXPECT_NE(std::string(e.what()).find(c.file + ": "), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Each refusal must come within 5 seconds, so the reader is neither reading the whole file
        // nor waiting on the pipe.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    }
    const std::string good = (dir / "good.owf").string();
    const std::vector<uint8_t> bytes = HandFile().make();
    omm::test::writeFile(good, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    // When ReadOwfFile accepts a file, it returns the file's bytes unchanged.
    EXPECT_EQ(owf::ReadOwfFile(good), bytes);
}

} // namespace
