// Pictures of another shape than the device screen, converted from files made with
// ffmpeg: letterbox keeps the shape between black bars, crop keeps it and fills the
// screen, stretch fills the screen as it always did. Checked on the decoded device
// video: a grey picture holding a white square (square as shown, whatever the pixels'
// own shape) must show a square again, and the picture the shape of the source.

#include "acquire/OaviConvertJob.h"
#include "base/ProgressSink.h"
#include "codec/uBitmap.h"
#include "container/uVideoDecode.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

constexpr int Grey = 0x60;

struct TShapeCase {
    const char* Name;
    int ShownWidth, ShownHeight; // the picture as a player shows it
    const char* Stored;          // filters turning the drawn picture into the stored one
    bool Rotated;                // a display matrix turns it back upright
};

const TShapeCase Shapes[] = {
    {"FourThree", 640, 480, "", false},
    {"Wide", 640, 360, "", false},
    {"Portrait", 480, 640, "", false},
    {"RotatedPhone", 480, 640, "transpose=clock", true},
    // Square stored pixels of shape 16:9: 480 x 480 shown as 16:9.
    {"Anamorphic", 640, 360, "scale=480:480,setsar=16/9", false},
};

struct TFitCase {
    TShapeCase Shape;
    TPictureFit Fit;
    const char* Model;
};

std::string caseName(const TFitCase& c) {
    return std::string(c.Shape.Name) + "_" + PictureFitName(c.Fit) + "_" + c.Model;
}

void PrintTo(const TFitCase& c, std::ostream* out) {
    *out << caseName(c);
}

// Makes the source: grey, a white square of 0.6 of the shorter side in its centre.
bool makeSource(const fs::path& File, const TShapeCase& c, const fs::path& Work) {
    const int side = int(0.6 * std::min(c.ShownWidth, c.ShownHeight)) / 2 * 2;
    std::string filter = "drawbox=x=" + std::to_string((c.ShownWidth - side) / 2) +
                         ":y=" + std::to_string((c.ShownHeight - side) / 2) +
                         ":w=" + std::to_string(side) + ":h=" + std::to_string(side) +
                         ":color=white:t=fill";
    if (*c.Stored)
        filter += std::string(",") + c.Stored;
    const fs::path drawn = c.Rotated ? Work / "lying.mp4" : File;
    if (!ffmpeg({"-f", "lavfi", "-i",
                 "color=c=0x606060:size=" + std::to_string(c.ShownWidth) + "x" +
                     std::to_string(c.ShownHeight) + ":rate=10",
                 "-t", "1", "-vf", filter, "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                 "yuv444p", drawn.string()}))
        return false;
    if (!c.Rotated)
        return true;
    return ffmpeg(
        {"-i", drawn.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90", File.string()});
}

// What the decoded picture shows.
struct TMeasure {
    TBitmap Picture;
    int Width() const { return Picture.Width(); }
    int Height() const { return Picture.Height(); }
    int Level(int X, int Y) const { return Picture.ScanLine(Y)[size_t(X) * 3 + 1]; } // green
    int Brightest(int X, int Y) const {
        const uint8_t* p = Picture.ScanLine(Y) + size_t(X) * 3;
        return std::max({p[0], p[1], p[2]});
    }
    // The grey of the picture as the codec left it (15-bit colour is a little darker):
    // the middle of the levels along the middle row that are neither black nor white.
    int GreyLevel() const {
        std::vector<int> levels;
        for (int x = 0; x < Width(); ++x)
            if (const int v = Level(x, Height() / 2); v > 40 && v < 200)
                levels.push_back(v);
        if (levels.empty())
            return Grey;
        std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
        return levels[levels.size() / 2];
    }
    // The length of the picture (not black: whole pixels, the bars end on a pixel) or of
    // the square (white: to a fraction of a pixel, each pixel counting by how far it is
    // from grey to white) along the middle row or column.
    double Along(bool Row, bool Square) const {
        const int grey = GreyLevel();
        double sum = 0;
        const int n = Row ? Width() : Height();
        for (int i = 0; i < n; ++i) {
            const int v = Row ? Level(i, Height() / 2) : Level(Width() / 2, i);
            if (Square)
                sum += std::clamp(double(v - grey) / double(255 - grey), 0.0, 1.0);
            else
                sum += v > grey / 2 ? 1 : 0;
        }
        return sum;
    }
    // The first and last rows (or columns) along the middle that are not black.
    std::pair<int, int> Extent(bool Row) const {
        const int n = Row ? Width() : Height();
        int first = -1, last = -1;
        for (int i = 0; i < n; ++i)
            if ((Row ? Level(i, Height() / 2) : Level(Width() / 2, i)) > Grey / 2) {
                if (first < 0)
                    first = i;
                last = i;
            }
        return {first, last};
    }
};

class PictureFitConvert : public ::testing::TestWithParam<TFitCase> {
protected:
    void SetUp() override {
        fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
        fs::create_directories(program / "DistillSound");
    }
    TOaviJobResult convert(const fs::path& Source, const std::string& Model, TPictureFit Fit) {
        TOaviJobParams params;
        params.Source = Source.string();
        params.Model = Model;
        params.Fit = Fit;
        TOaviConvertJob job(params, program.path().string());
        job.SetDistillFolder((program / "DistillSound").string());
        TNullProgressSink sink;
        return job.Run(sink);
    }
    TempDir program, dir;
};

TMeasure frameOf(const std::string& File, size_t Index) {
    TMeasure m;
    const TVideoFile file = TVideoDecode::Open(File);
    TVideoDecode::DecodeFrames(file, [&](size_t i, const TBitmap& picture) {
        if (i == Index)
            m.Picture = picture;
    });
    m.Picture.ConvertTo24();
    return m;
}

TEST_P(PictureFitConvert, TheDeviceVideoShowsThePictureInItsShape) {
    const TFitCase& c = GetParam();
    const fs::path src = dir / "clip.mp4";
    ASSERT_TRUE(makeSource(src, c.Shape, dir.path()));
    const TOaviJobResult r = convert(src, c.Model, c.Fit);
    ASSERT_TRUE(r.Ok) << r.Reason;
    const TMeasure m = frameOf(r.Output, 5);
    ASSERT_FALSE(m.Picture.Empty());
    const int w = m.Width(), h = m.Height();
    const double screen = double(w) / h;
    const double shown = double(c.Shape.ShownWidth) / c.Shape.ShownHeight;
    const double square = m.Along(true, true) / m.Along(false, true);
    const double picture = m.Along(true, false) / m.Along(false, false);

    if (c.Fit == TPictureFit::Stretch) {
        // The whole screen, the square drawn out to the screen's shape.
        EXPECT_NEAR(picture / screen, 1.0, 0.01);
        EXPECT_NEAR(square, screen / shown, 0.01 * screen / shown);
        return;
    }
    EXPECT_NEAR(square, 1.0, 0.01) << "the square stays square";
    if (c.Fit == TPictureFit::Crop) {
        EXPECT_NEAR(picture / screen, 1.0, 0.01) << "the screen is filled";
        for (auto [x, y] : {std::pair{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}})
            EXPECT_NEAR(m.Level(x, y), Grey, 24) << "no bar at " << x << "," << y;
        return;
    }
    // Letterbox: the picture in its own shape, centred between black bars.
    EXPECT_NEAR(picture / shown, 1.0, 0.01)
        << "picture " << m.Along(true, false) << " x " << m.Along(false, false);
    const bool barsAboveAndBelow = shown > screen + 1e-9;
    const bool barsAtTheSides = shown < screen - 1e-9;
    const auto [first, last] = m.Extent(!barsAboveAndBelow);
    const int size = barsAboveAndBelow ? h : w;
    EXPECT_LE(std::abs(first - (size - 1 - last)), 1) << "centred: " << first << " to " << last;
    int brightestBar = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int along = barsAboveAndBelow ? y : x;
            if ((barsAboveAndBelow || barsAtTheSides) && (along < first - 1 || along > last + 1))
                brightestBar = std::max(brightestBar, m.Brightest(x, y));
        }
    EXPECT_LE(brightestBar, 8) << "the bars are black";
    if (barsAboveAndBelow || barsAtTheSides)
        EXPECT_GT(first, 2) << "there are bars";
    else
        EXPECT_LE(first, 0) << "the source has the screen's shape: no bars";
}

std::vector<TFitCase> fitCases() {
    std::vector<TFitCase> cases;
    for (const TShapeCase& shape : Shapes)
        for (TPictureFit fit : {TPictureFit::Stretch, TPictureFit::Letterbox, TPictureFit::Crop})
            cases.push_back({shape, fit, "LM63"});
    // The small screen and 15-bit colour of LM52.
    cases.push_back({Shapes[1], TPictureFit::Letterbox, "LM52"});
    cases.push_back({Shapes[2], TPictureFit::Crop, "LM52"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, PictureFitConvert, ::testing::ValuesIn(fitCases()),
                         [](const auto& info) { return caseName(info.param); });

// An AVI takes either frame path: the bitmaps of vdub and the in-process decoding give
// the same device video for every fit.
TEST(PictureFitFramePaths, BothPathsGiveTheSameBytesForEveryFit) {
    TempDir program, dir;
    fs::create_symlink(builtProgram("vdub"), program / "vdub");
    fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
    fs::create_directories(program / "DistillSound");
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x180:rate=10", "-t", "1.5", "-c:v",
                        "mjpeg", "-q:v", "3", (dir / "a" / "wide.avi").string()}));
    fs::copy_file(dir / "a" / "wide.avi", dir / "b" / "wide.avi");
    for (const char* model : {"LM63", "LM52"})
        for (TPictureFit fit : {TPictureFit::Stretch, TPictureFit::Letterbox, TPictureFit::Crop}) {
            SCOPED_TRACE(std::string(model) + " " + PictureFitName(fit));
            std::vector<unsigned char> written[2];
            for (int viaFrames = 0; viaFrames < 2; ++viaFrames) {
                TOaviJobParams params;
                params.Source = (dir / (viaFrames ? "a" : "b") / "wide.avi").string();
                params.Model = model;
                params.Fit = fit;
                TOaviConvertJob job(params, program.path().string());
                job.SetDistillFolder((program / "DistillSound").string());
                if (viaFrames)
                    job.SetFrameSource(std::make_unique<TVdubFrameSource>(program.path().string()));
                TNullProgressSink sink;
                const TOaviJobResult r = job.Run(sink);
                ASSERT_TRUE(r.Ok) << r.Reason;
                written[viaFrames] = readFile(r.Output);
                fs::remove(r.Output);
            }
            ASSERT_GT(written[0].size(), 1000u);
            EXPECT_TRUE(written[0] == written[1]) << "the two paths differ";
        }
}

// The command's --fit chooses the fit over the settings; a wrong value is wrong usage.
TEST(PictureFitCommand, FitOptionLetterboxesAndAWrongValueIsRefused) {
    TempDir dir;
    const fs::path src = dir / "wide.mp4";
    ASSERT_TRUE(makeSource(src, Shapes[1], dir.path()));
    const std::string ini = (dir / "omm.ini").string();
    writeText(ini, "[CompressParams]\nFit=crop\n");
    const RunResult bad =
        run(builtProgram("omm").string(),
            {"convert", "--config", ini, "--model", "LM63", "--fit", "zoom", src.string()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--fit takes stretch, letterbox or crop (got 'zoom')"),
              std::string::npos)
        << bad.err;
    EXPECT_FALSE(fs::exists(dir / "wide.ovi"));

    const RunResult ok = run(
        builtProgram("omm").string(),
        {"convert", "--config", ini, "--model", "LM63", "--fit=letterbox", src.string()}, 300000);
    ASSERT_EQ(ok.exitCode, 0) << ok.err;
    const TMeasure letterboxed = frameOf((dir / "wide.ovi").string(), 5);
    EXPECT_NEAR(letterboxed.Along(true, false) / letterboxed.Along(false, false), 16.0 / 9, 0.02);
    fs::remove(dir / "wide.ovi");

    // Without the option, the settings' fit: crop fills the screen.
    const RunResult fromSettings =
        run(builtProgram("omm").string(),
            {"convert", "--config", ini, "--model", "LM63", src.string()}, 300000);
    ASSERT_EQ(fromSettings.exitCode, 0) << fromSettings.err;
    const TMeasure cropped = frameOf((dir / "wide.ovi").string(), 5);
    EXPECT_NEAR(cropped.Along(true, false) / cropped.Along(false, false), 4.0 / 3, 0.02);
    EXPECT_NEAR(cropped.Along(true, true) / cropped.Along(false, true), 1.0, 0.01);
}

} // namespace
