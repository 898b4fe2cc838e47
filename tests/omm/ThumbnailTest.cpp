// `omm thumbnail` (what file managers run through the .thumbnailer file) and
// `omm inspect --json` on device videos and courseware made by the programs themselves
// from videos and movies FFmpeg made.

#include "acquire/AviFixtures.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>

#include <gtest/gtest.h>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

// Path of the freshly built `omm` program; every run in this file starts it through here, so each
// check goes through the real command line.
std::string Omm() {
    return builtProgram("omm").string();
}

// Plain substring test; error texts are only checked for a file name or phrase they contain, not
// for their exact wording.
bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

// One blue LM63 video (.ovi), one LM41 video (.omv) and one red courseware (.owf), made
// once for the suite.
class ThumbnailTest : public ::testing::Test {
protected:
    // Builds every input once for the whole suite. An ASSERT here returns from this function at
    // once, leaving the later files unmade, which is why each test starts by checking
    // HasFatalFailure.
    static void SetUpTestSuite() {
        // Kept in a static pointer so the files outlive each test; TearDownTestSuite deletes it.
        dir_ = new TempDir;
        const fs::path& d = dir_->path();
        // One config path is shared by both convert runs below.
        const std::string ini = (d / "s.ini").string();
        // A one-second, 320 x 240 solid blue clip; converting it for LM63 should leave blue.ovi
        // beside it, whose middle pixel the size test expects to stay blue.
        ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "color=c=blue:s=320x240:r=10", "-t", "1", "-c:v",
                            "mpeg4", "-q:v", "3", (d / "blue.avi").string()}));
        ASSERT_TRUE(makeAvi(d / "pattern.avi", "10", 1, AviSound::None));
        // The last argument is a generous time limit, because a conversion runs the whole encoder.
        RunResult r = run(
            Omm(),
            {"--quiet", "convert", "--config", ini, "--model", "LM63", (d / "blue.avi").string()},
            300000);
        // Streaming r.err into the assertion puts the program's own message in the failure report.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        r = run(Omm(),
                {"--quiet", "convert", "--config", ini, "--model", "LM41",
                 (d / "pattern.avi").string()},
                300000);
        ASSERT_EQ(r.exitCode, 0) << r.err;

        // Two seconds of red picture plus a 500 Hz tone, muxed as SWF, so the courseware gets both
        // a picture and a sound resource; InspectJsonDescribesCourseware looks for both kinds.
        ASSERT_TRUE(
            ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=320x240:r=12:d=2", "-f", "lavfi", "-i",
                    "sine=f=500:d=2", "-c:v", "mjpeg", "-q:v", "3", "-c:a", "libmp3lame", "-ar",
                    "22050", "-f", "swf", (d / "lesson.swf").string()}));
        // Samples the whole 320 x 240 frame into a 160 x 120 target for LM63; the tests check both
        // numbers as the picture size and the model of lesson/lesson.owf.
        writeText(d / "lesson.ini", "[SamplingParameter]\nImageSimplingTimeSpace=250\n"
                                    "SoundSimplingTimeSpace=1000\n[SimplingArea]\nLeft=0\nTop=0\n"
                                    "Height=240\nWidth=320\n[TargetArea]\nLeft=0\nTop=0\n"
                                    "Height=120\nWidth=160\n[LMSet]\nLMSet=LM63\n");
        // oflash writes into a `lesson` subfolder next to the SWF; the tests read
        // lesson/lesson.owf and lesson/lesson.os from there.
        r = run(Omm(),
                {"--quiet", "oflash", "--config", (d / "lesson.ini").string(),
                 (d / "lesson.swf").string()},
                300000);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Resolves a name inside the suite's shared folder, subfolder paths such as
    // "lesson/lesson.owf" included.
    static fs::path File(const std::string& Name) { return dir_->path() / Name; }

    // Uses EXPECT and not ASSERT, because gtest's fatal assertions need a void function. On a
    // failed run or bad JSON it still returns, giving an empty object whose fields then fail the
    // caller's checks.
    static QJsonObject InspectJson(const fs::path& File) {
        const RunResult r = run(Omm(), {"inspect", "--json", File.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out;
        return doc.object();
    }

    static TempDir* dir_;
    // Per-test scratch folder; the fixture is built anew for each test, so outputs never leak
    // between tests.
    TempDir out;
};
TempDir* ThumbnailTest::dir_ = nullptr;

TEST_F(ThumbnailTest, EveryKindGivesAPngOfTheAskedSizeInTheFilesShape) {
    struct Case {
        const char* file;
        int width, height; // of the picture the thumbnail shows
        QColor colour;     // of its middle (invalid: not checked)
    } cases[] = {
        {"blue.ovi", 320, 240, QColor(Qt::blue)},
        {"pattern.omv", 144, 112, QColor()},
        {"lesson/lesson.owf", 160, 120, QColor(Qt::red)},
    };
    // Stops here if SetUpTestSuite failed, instead of failing on files that were never made.
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& c : cases) {
        // 400 is larger than every source picture, so enlarging is checked as well as shrinking.
        for (int size : {48, 128, 400}) {
            SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(size));
            // One output name is reused and removed at the end of each pass, so a later pass
            // cannot pass on a picture left by an earlier one.
            const fs::path png = out / "thumb.png";
            const RunResult r = run(
                Omm(), {"thumbnail", File(c.file).string(), png.string(), std::to_string(size)});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            // A thumbnailer must print nothing on success; only the PNG counts.
            EXPECT_EQ(r.out, "");
            QImage image;
            ASSERT_TRUE(image.load(QString::fromStdString(png.string()), "PNG"));
            EXPECT_EQ(std::max(image.width(), image.height()), size);
            // The expected shorter side, rounded to nearest by adding half the divisor: 144 x 112
            // at 48 gives (112*48 + 72)/144 = 5448/144 = 37. EXPECT_NEAR allows one pixel for the
            // program's own rounding.
            const int shorter =
                (std::min(c.width, c.height) * size + std::max(c.width, c.height) / 2) /
                std::max(c.width, c.height);
            EXPECT_NEAR(std::min(image.width(), image.height()), shorter, 1);
            if (c.colour.isValid()) {
                // Only the middle is sampled; 40 per channel leaves room for codec loss while
                // still telling blue from red.
                const QColor mid = image.pixelColor(image.width() / 2, image.height() / 2);
                EXPECT_NEAR(mid.red(), c.colour.red(), 40) << mid.name().toStdString();
                EXPECT_NEAR(mid.green(), c.colour.green(), 40) << mid.name().toStdString();
                EXPECT_NEAR(mid.blue(), c.colour.blue(), 40) << mid.name().toStdString();
            }
            fs::remove(png);
        }
    }
    // Without SIZE: 256.
    const RunResult r =
        run(Omm(), {"thumbnail", File("blue.ovi").string(), (out / "d.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString((out / "d.png").string()), "PNG"));
    // 320 x 240 scaled so its longer side is 256 gives 240*256/320 = 192.
    EXPECT_EQ(image.size(), QSize(256, 192));
}

TEST_F(ThumbnailTest, BadFilesFailNamingTheFileAndWriteNothing) {
    ASSERT_FALSE(HasFatalFailure());
    // Text under a video extension is rejected with a message that doesn't name the file, hence
    // the phrase checked below.
    writeText(out / "text.ovi", "not a video at all");
    std::vector<unsigned char> cut = readFile(File("blue.ovi"));
    // Half of a valid device video, so the header reads but the data ends early.
    cut.resize(cut.size() / 2);
    writeFile(out / "cut.ovi", cut);
    std::vector<unsigned char> owf = readFile(File("lesson/lesson.owf"));
    owf[owf.size() / 2] ^= 0xFF; // caught by the CRC
    writeFile(out / "flipped.owf", owf);
    struct Case {
        fs::path input;
        const char* says;
    } cases[] = {
        {out / "text.ovi", "neither a device video"},
        {out / "cut.ovi", "cut.ovi"},
        {out / "flipped.owf", "flipped.owf"},
        {out / "missing.owf", "missing.owf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.string());
        const RunResult r =
            run(Omm(), {"thumbnail", c.input.string(), (out / "t.png").string(), "64"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(Contains(r.err, c.says)) << r.err;
        // A failed run must leave no picture, not even a partial one.
        EXPECT_FALSE(fs::exists(out / "t.png"));
    }
    // An existing picture is kept when the new one cannot be made.
    writeText(out / "keep.png", "old");
    EXPECT_EQ(run(Omm(), {"thumbnail", (out / "text.ovi").string(), (out / "keep.png").string()})
                  .exitCode,
              1);
    // Still the three bytes of "old": the failed run did not truncate it.
    EXPECT_EQ(readFile(out / "keep.png").size(), 3u);
    // A folder that does not exist.
    const RunResult r =
        run(Omm(), {"thumbnail", File("blue.ovi").string(), (out / "none" / "t.png").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Contains(r.err, "t.png")) << r.err;
}

TEST_F(ThumbnailTest, InspectJsonDescribesDeviceVideos) {
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const char* file;
        const char* model;
        int width, height;
    } cases[] = {{"blue.ovi", "LM63", 320, 240}, {"pattern.omv", "LM41", 144, 112}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QJsonObject json = InspectJson(File(c.file));
        EXPECT_EQ(json["type"].toString(), "device video");
        EXPECT_EQ(json["model"].toString(), c.model);
        EXPECT_EQ(json["width"].toInt(), c.width);
        EXPECT_EQ(json["height"].toInt(), c.height);
        // The reported size must match the size on disk to the byte.
        EXPECT_EQ(json["fileSize"].toInteger(), qint64(fs::file_size(File(c.file))));
        const QJsonArray frames = json["frames"].toArray();
        EXPECT_EQ(frames.size(), json["frameCount"].toInt());
        ASSERT_FALSE(frames.isEmpty());
        // A delta has no earlier frame to build on, so the first frame is checked not to be one.
        EXPECT_NE(frames[0].toObject()["type"].toString(), "delta");
        // The text report says the same.
        const RunResult text = run(Omm(), {"inspect", File(c.file).string()});
        // Binds the text report to the JSON one through the frame count.
        EXPECT_TRUE(
            Contains(text.out, "FrameCount: " + std::to_string(json["frameCount"].toInt())));
    }
}

TEST_F(ThumbnailTest, InspectJsonDescribesCourseware) {
    ASSERT_FALSE(HasFatalFailure());
    const QJsonObject json = InspectJson(File("lesson/lesson.owf"));
    EXPECT_EQ(json["type"].toString(), "courseware");
    EXPECT_EQ(json["model"].toString(), "LM63");
    EXPECT_EQ(json["fileSize"].toInteger(), qint64(fs::file_size(File("lesson/lesson.owf"))));
    const QJsonArray resources = json["resources"].toArray();
    const QJsonArray blocks = json["blocks"].toArray();
    ASSERT_FALSE(resources.isEmpty());
    ASSERT_FALSE(blocks.isEmpty());
    bool picture = false, sound = false;
    for (const auto& r : resources) {
        const QJsonObject row = r.toObject();
        if (row["kind"] == "picture") {
            picture = true;
            // 160 x 120 is the TargetArea written into lesson.ini in SetUpTestSuite.
            EXPECT_EQ(row["width"].toInt(), 160);
            EXPECT_EQ(row["height"].toInt(), 120);
        }
        sound = sound || row["kind"] == "sound";
        // A SHA-256 digest written in hex is 64 characters.
        EXPECT_EQ(row["sha256"].toString().size(), 64);
    }
    EXPECT_TRUE(picture);
    EXPECT_TRUE(sound);
    EXPECT_FALSE(blocks[0].toObject()["pictures"].toArray().isEmpty());

    // A damaged file: an error naming it, and no half JSON on stdout.
    std::vector<unsigned char> owf = readFile(File("lesson/lesson.owf"));
    // Cutting ten bytes off the end leaves a file whose start still parses, so this checks that
    // nothing is printed before the damage is found.
    owf.resize(owf.size() - 10);
    writeFile(out / "short.owf", owf);
    const RunResult r = run(Omm(), {"inspect", "--json", (out / "short.owf").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Contains(r.err, "short.owf")) << r.err;
}

// The shared-mime-info types of the package: told by the first bytes alone (the files
// renamed), and by the name alone.
TEST_F(ThumbnailTest, FileTypesAreKnownByContentAndByName) {
    ASSERT_FALSE(HasFatalFailure());
    // A private XDG data folder that holds only the package's mime definitions.
    fs::create_directories(out / "data" / "mime" / "packages");
    fs::copy_file(fs::path(OMM_SOURCE_DIR) / "dist" / "ondrelmediamaker-mime.xml",
                  out / "data" / "mime" / "packages" / "ondrelmediamaker.xml");
    // Read once, by the first QMimeDatabase of this process.
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString((out / "data").string()));
    // Points the user's data folder at a path that doesn't exist, so the user's own mime types
    // cannot change the answers.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((out / "nothing").string()));
    struct Case {
        const char* file;
        const char* type;
    } cases[] = {
        {"blue.ovi", "application/x-ondrel-ovi"},
        {"pattern.omv", "application/x-ondrel-omv"},
        {"lesson/lesson.owf", "application/x-ondrel-owf"},
        {"lesson/lesson.os", "text/x-ondrel-oflash-script"},
    };
    QMimeDatabase db;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = QString::fromStdString(File(c.file).string());
        // By extension alone, so the name decides even where the content would not.
        EXPECT_EQ(db.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toStdString(),
                  c.type);
        if (std::string(c.type).rfind("text/", 0) == 0)
            continue; // a script has no mark of its own
        // `.bin` gives no hint, so only the file's first bytes can give the type; the name is
        // reused for each case, hence overwrite_existing.
        const fs::path renamed = out / "renamed.bin";
        fs::copy_file(File(c.file), renamed, fs::copy_options::overwrite_existing);
        EXPECT_EQ(db.mimeTypeForFile(QString::fromStdString(renamed.string()),
                                     QMimeDatabase::MatchContent)
                      .name()
                      .toStdString(),
                  c.type);
    }
    // Scripts fall back to text/plain handling because their type inherits from it.
    EXPECT_TRUE(db.mimeTypeForName("text/x-ondrel-oflash-script").inherits("text/plain"));
}

} // namespace
