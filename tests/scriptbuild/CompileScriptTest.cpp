// ScriptBuild on hand-written scripts: the courseware it writes, decoded by the tests'
// own reader and compared with every source byte and every row, and the scripts it
// refuses, each with its message and without a file.

#include "OwfTestReader.h"
#include "ScriptFixtures.h"
#include "container/uGbkText.h"
#include "oflash/OwfFormat.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QProcess>
#include <gtest/gtest.h>

using namespace omm::test;
using namespace sbtest;

namespace {

// Runs the built ScriptBuild program on scripts written into a fresh temporary folder, then checks
// what it produced. The courseware is read back with the tests' owftest::read, which exposes
// chunks, rows, blocks and both the stored and computed CRC, and with the program's own
// owf::ReadOwf. Each resource row is compared with its source file by size, by bytes at the row's
// offset, and by a SHA-256 from the Sha helper here (Qt's hash returned as a byte vector). Refused
// scripts are checked for their exit code, their message, and the absence of any new or changed
// file. CompileHere runs the program from the script's folder on a relative name, which is what
// lets the SetID path tests resolve names against that folder.
std::vector<uint8_t> Sha(const std::vector<unsigned char>& bytes) {
    const QByteArray h = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
        QCryptographicHash::Sha256);
    return std::vector<uint8_t>(h.begin(), h.end());
}

// Each test gets its own TempDir, so lesson.owf and copied media never carry over from one test to
// another; media is a reference to whatever SharedMedia() returns.
class CompileScriptTest : public ::testing::Test {
protected:
    TempDir dir;
    const Media& media = SharedMedia();

    // Copies a shared fixture into the test's folder (so the script names files there).
    std::string Copy(const fs::path& from, const std::string& name) {
        // Creating the parent folders first lets names such as "Sound/0_0.mp3" or a GBK-named
        // folder land in subfolders. overwrite_existing is needed because the loop cases copy to
        // the same name again, for example "Image/0.bmp" and the two ".wav" clips.
        const fs::path to = dir / name;
        fs::create_directories(to.parent_path());
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        return to.string();
    }
    fs::path WriteScript(const std::string& bytes, const std::string& name = "lesson.os") {
        // The default name lesson.os makes the output lesson.owf, which is the file every test
        // reads back.
        writeText(dir / name, bytes);
        return dir / name;
    }
    RunResult Compile(const fs::path& script) {
        // The first argument "0" is accepted. BadArgumentsAreAUsageError shows that a missing,
        // non-numeric or negative first argument gives exit code 2.
        return run(builtProgram("ScriptBuild").string(), {"0", script.string()});
    }
    // Only the script, the resources and (when compiled) the courseware: no temporary.
    std::vector<std::string> LeftOvers() {
        // Matches ".tmp" anywhere in a file name under the folder, so an empty result means the
        // compiler left no temporary behind, whether it succeeded or refused.
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.path().filename().string().find(".tmp") != std::string::npos)
                names.push_back(e.path().string());
        return names;
    }
};

TEST_F(CompileScriptTest, Lm63CoursewareHoldsEveryRowAndByteOfItsScript) {
    const std::string clip1 = Copy(media.mp3, "Sound/0_0.mp3");
    const std::string clip2 = Copy(media.mp3Long, "Sound/2_0.mp3");
    const std::string p1 = Copy(media.small[0], "Image/0_0.bmp");
    const std::string p2 = Copy(media.small[1], "Image/0_1.bmp");
    const std::string p3 = Copy(media.small[2], "Image/2_1.bmp");
    // Each sound or picture ID is bound to a file only by the SetID lines at the end. The rows
    // come out ID1..ID5, matching the files vector below. The number after BGCarton equals the
    // count of pictures listed on that line.
    const std::string script = Join({
        "LMset LM63",
        "SetOFlashName " + MyCourseware,
        "MCCdef 256",
        RemLine(1),
        "PlaySound ID1 1 1",
        "BGCarton 2 0 ID2 0 0 0 0 1 ID3 10 20 0 0 1",
        "WaitBgFinish 0",
        RemLine(3), // frame 2 had no pictures: numbers may have gaps
        "PlaySound ID4 1 1",
        "BGCarton 3 0 ID2 40 60 0 0 1 ID5 40 60 0 0 1 ID3 40 60 0 0 1",
        "WaitBgFinish 0",
        "SetID ID1 " + QuotePath(clip1),
        "SetID ID2 " + QuotePath(p1),
        "SetID ID3 " + QuotePath(p2),
        "SetID ID4 " + QuotePath(clip2),
        "SetID ID5 " + QuotePath(p3),
    });
    const fs::path os = WriteScript(script);
    const RunResult r = Compile(os);
    // Everything below reads lesson.owf, so a failed compile must stop the test here; its stdout
    // and stderr are printed with the failure.
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Compiled lesson.os into lesson.owf"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
    EXPECT_TRUE(LeftOvers().empty());

    const auto bytes = readFile(dir / "lesson.owf");
    const owftest::File f = owftest::read(bytes);
    ASSERT_TRUE(f.error.empty()) << f.error;
    EXPECT_EQ(f.major, 1);
    EXPECT_EQ(f.minor, 0);
    // The size declared inside the file must equal the real length. AFlippedByteIsCaughtByTheCrc
    // relies on this when it cuts the file short.
    EXPECT_EQ(f.declaredSize, bytes.size());
    std::vector<std::string> tags;
    for (const auto& c : f.chunks)
        tags.push_back(c.tag);
    // The order is fixed, which is why chunks[3] is DATA and chunks[4] is SCRT further down. The
    // trailing "CRC " chunk holds exactly one 4-byte value.
    EXPECT_EQ(tags, (std::vector<std::string>{"HEAD", "RSRC", "BLCK", "DATA", "SCRT", "CRC "}));
    EXPECT_EQ(f.chunks.back().size, 4u);
    EXPECT_EQ(f.storedCrc, f.computedCrc);

    // None of these values are written in the script except MCCdef 256. The screen size and
    // modelSound follow from the model: LM17 in the next test gives 240x120 and 2. The script text
    // is stored unchanged.
    EXPECT_EQ(f.screenW, 320);
    EXPECT_EQ(f.screenH, 240);
    EXPECT_EQ(f.courseCode, 256);
    EXPECT_EQ(f.modelSound, 1);
    EXPECT_EQ(f.model, "LM63");
    EXPECT_EQ(f.name, MyCourseware);
    EXPECT_EQ(f.script, script);

    // Rows in ID order, bytes one after the other inside DATA, each equal to its file.
    const std::vector<std::string> files{clip1, p1, p2, clip2, p3};
    ASSERT_EQ(f.resources.size(), 5u);
    EXPECT_EQ(f.rowSize, 64u);
    const owftest::Chunk& data = f.chunks[3];
    // The rows must lie back to back in ID order, starting at DATA's offset. The check after the
    // loop then shows the last row ends exactly at the end of DATA, so there is no padding.
    size_t expectedOffset = data.offset;
    for (size_t i = 0; i < files.size(); ++i) {
        const owftest::Resource& row = f.resources[i];
        const auto source = readFile(files[i]);
        SCOPED_TRACE("ID" + std::to_string(row.id));
        EXPECT_EQ(row.id, i + 1);
        EXPECT_EQ(row.offset, expectedOffset);
        ASSERT_EQ(row.size, source.size());
        EXPECT_TRUE(std::equal(source.begin(), source.end(), bytes.begin() + row.offset));
        EXPECT_EQ(row.sha256, Sha(source));
        expectedOffset += row.size;
        // IDs 1 and 4 are the two sounds (i = 0 and 3); the other three rows are pictures.
        const bool sound = i == 0 || i == 3;
        EXPECT_EQ(row.kind, sound ? 2 : 1);
        EXPECT_EQ(row.format, 1); // MP3 or BMP
        if (sound) {
            // For a sound, b packs the channel count into its low 16 bits and the bits per sample
            // into its high 16 bits, as the WAV row in the next test shows. d is the clip length
            // in ms: 1000 for mp3 and 2000 for mp3Long.
            EXPECT_EQ(row.a, 22050u);
            EXPECT_EQ(row.b, 2u); // 2 channels, 0 bits per sample
            EXPECT_EQ(row.c, 32000u);
            EXPECT_EQ(row.d, i == 0 ? 1000u : 2000u);
        } else {
            // Every picture is a copy from the small fixture set, so all three rows share these
            // values, and a picture's d is always 0.
            EXPECT_EQ(row.a, 240u);
            EXPECT_EQ(row.b, 120u);
            EXPECT_EQ(row.c, 24u);
            EXPECT_EQ(row.d, 0u);
        }
    }
    EXPECT_EQ(expectedOffset, data.offset + data.size);

    // Block frame numbers come from RemLine(1) and RemLine(3). Each block's duration is its
    // sound's length in ms (ID1 = 1000, ID4 = 2000). The pictures split that time in order: two
    // pictures in 1000 ms give 500 each, starting at 0 and 500.
    ASSERT_EQ(f.blocks.size(), 2u);
    EXPECT_EQ(f.blocks[0].frame, 1u);
    EXPECT_EQ(f.blocks[0].sound, 1u);
    EXPECT_EQ(f.blocks[0].duration, 1000u);
    ASSERT_EQ(f.blocks[0].pictures.size(), 2u);
    const auto& a = f.blocks[0].pictures;
    EXPECT_EQ(std::make_tuple(a[0].id, a[0].x, a[0].y, a[0].start, a[0].duration),
              std::make_tuple(2u, 0, 0, 0u, 500u));
    EXPECT_EQ(std::make_tuple(a[1].id, a[1].x, a[1].y, a[1].start, a[1].duration),
              std::make_tuple(3u, 10, 20, 500u, 500u));
    EXPECT_EQ(f.blocks[1].frame, 3u);
    EXPECT_EQ(f.blocks[1].sound, 4u);
    EXPECT_EQ(f.blocks[1].duration, 2000u);
    ASSERT_EQ(f.blocks[1].pictures.size(), 3u);
    const auto& b = f.blocks[1].pictures;
    // 2000 ms over three pictures: 0-666, 666-1333, 1333-2000.
    EXPECT_EQ(std::make_tuple(b[0].id, b[0].x, b[0].y, b[0].start, b[0].duration),
              std::make_tuple(2u, 40, 60, 0u, 666u));
    EXPECT_EQ(std::make_tuple(b[1].id, b[1].start, b[1].duration), std::make_tuple(5u, 666u, 667u));
    EXPECT_EQ(std::make_tuple(b[2].id, b[2].start, b[2].duration),
              std::make_tuple(3u, 1333u, 667u));

    // The program's own reader sees the same file.
    const owf::TCourseware c = owf::ReadOwf(bytes, "lesson.owf");
    EXPECT_EQ(c.Head.Model, "LM63");
    EXPECT_EQ(c.Head.Name, MyCourseware);
    ASSERT_EQ(c.Resources.size(), f.resources.size());
    for (size_t i = 0; i < c.Resources.size(); ++i) {
        EXPECT_EQ(c.Resources[i].Offset, f.resources[i].offset);
        EXPECT_EQ(c.Resources[i].Size, f.resources[i].size);
    }
    ASSERT_EQ(c.Blocks.size(), 2u);
    EXPECT_EQ(c.Blocks[1].Pictures[2].StartMs, 1333u);
    EXPECT_EQ(c.Script, script);
}

TEST_F(CompileScriptTest, Lm17WavCoursewareWithGbkPathsAndItsWarnings) {
    // A folder whose GBK name has 0x5C as its second byte (乗 = 81 5C), and a file name
    // holding a real backslash: only the latter is doubled in the script.
    const std::string folderUtf8 = "\xE4\xB9\x97";
    const std::string wav = Copy(media.wav, "Sound/0_0.wav");
    const std::string pic = Copy(media.small[0], folderUtf8 + "/pic\\1.bmp");
    const std::string unused = Copy(media.mp3, "Sound/spare.mp3");
    const std::string picGbk = Utf8ToGbk(pic);
    // Guards the fixture itself: if the conversion ever stopped producing the 81 5C pair, the
    // check for an undoubled 0x5C would pass without testing anything.
    ASSERT_NE(picGbk.find("\x81\x5C"), std::string::npos);
    const std::string quoted = QuotePath(picGbk);
    ASSERT_NE(quoted.find("\x81\x5C/"), std::string::npos); // not doubled
    ASSERT_NE(quoted.find("pic\\\\1.bmp"), std::string::npos);
    // The empty name and empty course code are accepted with a warning only. The added "\r\n"
    // gives the last line a CRLF ending.
    const std::string script =
        Join({
            "LMset lm17", // models are compared without regard to letter case
            "SetOFlashName ",
            "MCCdef ",
            RemLine(1),
            "PlaySound ID1 1 1",
            "BGCarton 1 0 ID2 0 0 0 0 1",
            "WaitBgFinish 0",
            "SetID ID1 " + QuotePath(wav),
            "SetID ID2 " + quoted,
            "SetID ID3 " + QuotePath(unused),
        }) +
        "\r\n";
    const RunResult r = Compile(WriteScript(script));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("warning: lesson.os line 3: the course code is empty"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("warning: lesson.os line 10: ID3 is not used by any frame block"),
              std::string::npos)
        << r.out;

    const auto bytes = readFile(dir / "lesson.owf");
    const owftest::File f = owftest::read(bytes);
    ASSERT_TRUE(f.error.empty()) << f.error;
    EXPECT_EQ(f.storedCrc, f.computedCrc);
    // The model is stored in upper case even though the script wrote "lm17". The empty course code
    // is stored as -1.
    EXPECT_EQ(f.model, "LM17");
    EXPECT_EQ(f.name, "");
    EXPECT_EQ(f.courseCode, -1);
    EXPECT_EQ(f.screenW, 240);
    EXPECT_EQ(f.screenH, 120);
    EXPECT_EQ(f.modelSound, 2);
    ASSERT_EQ(f.resources.size(), 2u); // the unused ID3 is left out
    const owftest::Resource& s = f.resources[0];
    EXPECT_EQ(s.kind, 2);
    EXPECT_EQ(s.format, 2); // WAV
    // Worked example for the WAV row: c = 8000 Hz × 1 channel × 16 bits = 128000, and b = 1 | (16
    // << 16).
    EXPECT_EQ(s.a, 8000u);
    EXPECT_EQ(s.b, 1u | (16u << 16)); // mono, 16 bits per sample
    EXPECT_EQ(s.c, 128000u);
    EXPECT_EQ(s.d, 1000u);
    const auto picBytes = readFile(pic);
    ASSERT_EQ(f.resources[1].size, picBytes.size());
    EXPECT_TRUE(
        std::equal(picBytes.begin(), picBytes.end(), bytes.begin() + f.resources[1].offset));
    ASSERT_EQ(f.blocks.size(), 1u);
    // With one picture in the block, that picture takes the sound's full 1000 ms.
    EXPECT_EQ(f.blocks[0].pictures[0].duration, 1000u);
}

TEST_F(CompileScriptTest, SoundOfAnotherFormatThanTheModelsIsAWarning) {
    struct Case {
        std::string model;
        fs::path clip;
        std::string text;
    };
    const Case cases[] = {
        {"LM63", media.wav, "is WAV 8000 Hz mono 16-bit; LM63 plays MP3 22050 Hz stereo 32 kbit/s"},
        {"LM24", media.mp3, "is MP3 22050 Hz stereo 32 kbit/s; LM24 plays WAV 8000 Hz mono"},
        {"LM23", media.wav44, "is WAV 44100 Hz stereo 16-bit; LM23 plays WAV 8000 Hz mono"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const std::string clip = Copy(c.clip, "Sound/clip" + c.clip.extension().string());
        const std::string pic = Copy(media.small[0], "Image/0.bmp");
        const RunResult r = Compile(
            WriteScript(Join({"LMset " + c.model, "SetOFlashName x", "MCCdef 0", RemLine(1),
                              "PlaySound ID1 1 1", "BGCarton 1 0 ID2 0 0 0 0 1", "WaitBgFinish 0",
                              "SetID ID1 " + QuotePath(clip), "SetID ID2 " + QuotePath(pic)})));
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_NE(r.out.find("warning: lesson.os line 8: SetID ID1: " + clip + " " + c.text),
                  std::string::npos)
            << r.out;
        EXPECT_TRUE(fs::exists(dir / "lesson.owf"));
        fs::remove(dir / "lesson.owf");
    }
}

TEST_F(CompileScriptTest, AFlippedByteIsCaughtByTheCrc) {
    const std::string clip = Copy(media.mp3, "a.mp3");
    const std::string pic = Copy(media.small[0], "a.bmp");
    ASSERT_EQ(Compile(WriteScript(
                          Join({"LMset LM52", "SetOFlashName n", "MCCdef 1", RemLine(1),
                                "PlaySound ID1 1 1", "BGCarton 1 0 ID2 0 0 0 0 1", "WaitBgFinish 0",
                                "SetID ID1 " + QuotePath(clip), "SetID ID2 " + QuotePath(pic)})))
                  .exitCode,
              0);
    const auto good = readFile(dir / "lesson.owf");
    // The undamaged file must read cleanly; otherwise the failures below would prove nothing.
    EXPECT_NO_THROW(owf::ReadOwf(good, "lesson.owf"));
    // A byte of the head, of a row, of a picture's pixels and of the script.
    const owftest::File f = owftest::read(good);
    // The four bytes flipped are inside the HEAD chunk, inside RSRC, inside ID2's picture bytes
    // (the picture must be larger than 1000 bytes), and inside SCRT.
    const size_t places[] = {f.chunks[0].offset + 2, f.chunks[1].offset + 8 + 20,
                             f.resources[1].offset + 1000, f.chunks[4].offset + 3};
    for (const size_t at : places) {
        SCOPED_TRACE(at);
        auto bad = good;
        // Flipping one bit leaves every length unchanged, so only the CRC can reveal the damage.
        bad[at] ^= 0x10;
        const owftest::File g = owftest::read(bad);
        EXPECT_NE(g.storedCrc, g.computedCrc);
        try {
            owf::ReadOwf(bad, "lesson.owf");
            // Reached only if ReadOwf returned normally for a damaged file.
            ADD_FAILURE() << "the damaged file was read";
        } catch (const owf::TOwfError& e) {
            EXPECT_NE(std::string(e.what()).find("CRC-32 mismatch"), std::string::npos) << e.what();
        }
    }
    // A cut file is reported by its size, before anything else is read.
    auto cut = good;
    cut.resize(cut.size() - 100);
    EXPECT_THROW(owf::ReadOwf(cut, "lesson.owf"), owf::TOwfError);
}

// ScriptBuild run in the script's folder on its relative name, as the window runs it.
RunResult CompileHere(const fs::path& folder, const std::string& script) {
    // Blocks for up to 120 s. A timeout is recorded as a test failure, but the output read so far
    // is still returned. A crash gives exit code -1 instead of a meaningless code.
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(folder.string()));
    p.start(QString::fromStdString(builtProgram("ScriptBuild").string()),
            {"0", QString::fromStdString(script)});
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// A SetID path that reads like an address is a local file like any other: FFmpeg never
// gets it as a URL ("http://" fetched, "concat:" joining two files).
TEST_F(CompileScriptTest, SetIdPathsAreLocalFilesOnly) {
    // "http://127.0.0.1:9/clip.mp3" names the file http:/127.0.0.1:9/clip.mp3 here.
    Copy(media.mp3, "http:/127.0.0.1:9/clip.mp3");
    Copy(media.small[0], "p.bmp");
    // The sound path is quoted as given and is relative, so it resolves against CompileHere's
    // working folder.
    auto script = [](const std::string& sound) {
        return Join({"LMset LM63", "SetOFlashName x", "MCCdef 0", RemLine(1), "PlaySound ID1 1 1",
                     "BGCarton 1 0 ID2 0 0 0 0 1", "WaitBgFinish 0", "SetID ID1 \"" + sound + "\"",
                     "SetID ID2 \"p.bmp\""});
    };
    WriteScript(script("http://127.0.0.1:9/clip.mp3"));
    RunResult r = CompileHere(dir.path(), "lesson.os");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const owf::TCourseware c = owf::ReadOwf(readFile(dir / "lesson.owf"), "lesson.owf");
    const auto clip = readFile(media.mp3);
    // The stored hash equals the hash of the local MP3 bytes, which shows the row holds the copied
    // file's content.
    EXPECT_EQ(c.Resources[0].Sha256, owf::Sha256(clip.data(), clip.size()));
    fs::remove(dir / "lesson.owf");

    // Two real MP3s and a picture under the name "concat:a.mp3|b.mp3": the picture is
    // what that name holds, and it is no sound.
    Copy(media.mp3, "a.mp3");
    Copy(media.mp3Long, "b.mp3");
    Copy(media.small[1], "concat:a.mp3|b.mp3");
    WriteScript(script("concat:a.mp3|b.mp3"));
    r = CompileHere(dir.path(), "lesson.os");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(
        r.out.find("error: lesson.os line 8: SetID ID1: " + (dir / "concat:a.mp3|b.mp3").string()),
        std::string::npos)
        << r.out;
    // A refused script leaves no courseware behind.
    EXPECT_FALSE(fs::exists(dir / "lesson.owf"));
}

// Only a script is compiled: a courseware (by name or by content) is refused before
// anything is written, and stays as it was.
TEST_F(CompileScriptTest, OnlyScriptsAreCompiled) {
    const std::string clip = Copy(media.mp3, "a.mp3");
    const std::string pic = Copy(media.small[0], "a.bmp");
    ASSERT_EQ(Compile(WriteScript(
                          Join({"LMset LM52", "SetOFlashName n", "MCCdef 1", RemLine(1),
                                "PlaySound ID1 1 1", "BGCarton 1 0 ID2 0 0 0 0 1", "WaitBgFinish 0",
                                "SetID ID1 " + QuotePath(clip), "SetID ID2 " + QuotePath(pic)})))
                  .exitCode,
              0);
    // other.os gets a real courseware's bytes under a script's extension; notes.txt gets script
    // text under another extension. This tests refusal by name and refusal by content separately.
    const auto courseware = readFile(dir / "lesson.owf");
    writeFile(dir / "other.os", courseware);
    writeText(dir / "notes.txt", "LMset LM52\r\n");
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {"lesson.owf", "error: lesson.owf: not an OFlash script: a script's name ends in \".os\""},
        {"notes.txt", "error: notes.txt: not an OFlash script"},
        {"other.os", "error: other.os: this is a compiled courseware, not an OFlash script"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto before = readFile(dir / c.file);
        const RunResult r = Compile(dir / c.file);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_EQ(readFile(dir / c.file), before);
    }
    EXPECT_EQ(readFile(dir / "lesson.owf"), courseware);
    EXPECT_FALSE(fs::exists(dir / "other.owf"));
    EXPECT_FALSE(fs::exists(dir / "notes.owf"));
    EXPECT_TRUE(LeftOvers().empty());
}

TEST_F(CompileScriptTest, BadArgumentsAreAUsageError) {
    const std::string sb = builtProgram("ScriptBuild").string();
    // Exit code 2 marks a usage error: no arguments, a non-numeric first argument, or a negative
    // one. A readable call on a missing script instead gives 1 with the same error and summary
    // wording as other failed compiles.
    EXPECT_EQ(run(sb, {}).exitCode, 2);
    EXPECT_EQ(run(sb, {"12x", (dir / "a.os").string()}).exitCode, 2);
    EXPECT_EQ(run(sb, {"-1", (dir / "a.os").string()}).exitCode, 2);
    const RunResult missing = run(sb, {"0", (dir / "missing.os").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("error: missing.os: cannot read"), std::string::npos) << missing.out;
    EXPECT_NE(missing.out.find("missing.os was not compiled: 1 error"), std::string::npos);
}

} // namespace
