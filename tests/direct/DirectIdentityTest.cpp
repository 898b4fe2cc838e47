// The direct path against the bitmap path: the same source converted both ways must
// give the same device video, byte for byte, for every model, rate, size, sources with
// empty "dropped" chunks, with and without sound, short (one run) and long (segments).

#include "acquire/OAVITranslateControlUnit.h"
#include "acquire/VideoControlUnit.h"
#include "acquire/uDirectConvert.h"
#include "container/MediaResManagerUnit.h"
#include "container/uVideoDecode.h"
#include "core/uProgressSink.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SystemParameterUnit.h"
#include "sound/uDistillSound.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

struct TSourceCase {
    const char* Name;
    const char* Rate; // ffmpeg rate
    double Seconds;
    const char* Size;
    const char* Select; // frames kept by ffmpeg's select filter; the others become empty chunks
    bool Sound;
    const char* Model;
    int PlaySpeed; // 0: the model's default
};

std::ostream& operator<<(std::ostream& out, const TSourceCase& c) {
    return out << c.Name;
}

bool makeSource(const fs::path& file, const TSourceCase& c) {
    std::vector<std::string> args = {"-f", "lavfi", "-i",
                                     std::string("testsrc=size=") + c.Size + ":rate=" + c.Rate};
    if (c.Sound)
        args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050"});
    args.insert(args.end(), {"-t", std::to_string(c.Seconds)});
    if (*c.Select)
        args.insert(args.end(),
                    {"-vf", std::string("select='") + c.Select + "'", "-fps_mode", "passthrough"});
    args.insert(args.end(), {"-c:v", "mpeg4", "-q:v", "5"});
    if (c.Sound)
        args.insert(args.end(), {"-c:a", "libmp3lame", "-b:a", "64k", "-ac", "2"});
    args.push_back(file.string());
    return ffmpeg(args);
}

class Identity : public ::testing::TestWithParam<TSourceCase> {
protected:
    void SetUp() override {
        fs::create_symlink(builtProgram("vdub"), program / "vdub");
        fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
        fs::create_directories(viaFrames / "v");
        fs::create_directories(direct / "v");
    }

    std::unique_ptr<TLMSetConst> modelSet() const {
        const TSourceCase& c = GetParam();
        std::unique_ptr<TLMSetConst> set = CreateModelSet(c.Model);
        if (c.PlaySpeed > 0)
            set->VideoInfo->PlaySpeed = c.PlaySpeed;
        return set;
    }

    // The bitmap path as the command line runs it: sound first, then vdub and encoding.
    fs::path convertViaFrames(const fs::path& src) {
        TDistillSound sound(program.path().string());
        const bool hasSound = sound.DistillToMP3(src.string());
        EXPECT_EQ(hasSound, GetParam().Sound) << sound.LastError;
        TSystemParameter system{(program / "omm.ini").string()};
        std::unique_ptr<TLMSetConst> set = modelSet();
        system.SetModelSetProvider([&] { return set.get(); });
        set->VideoInfo->SourceInfo = system.VideoInfo.get();
        set->VideoInfo->FileList.push_back(TMediaFileItem::ForFile(src.string()));
        set->VideoInfo->FileIndex = 0;
        TMediaResManager frames;
        TNullProgressSink sink;
        TVideoControl video{program.path().string()};
        TOAVITranslateControl control(video, system, frames, sink, [&] { return set.get(); });
        QEventLoop loop;
        bool finished = false;
        std::string failure;
        control.OnMediaFinished = [&] {
            finished = true;
            loop.quit();
        };
        control.OnFailed = [&](const std::string& why) {
            failure = why;
            loop.quit();
        };
        if (!control.Start()) {
            ADD_FAILURE() << control.LastError;
            return {};
        }
        QTimer::singleShot(300000, &loop, &QEventLoop::quit);
        loop.exec();
        if (!finished) {
            ADD_FAILURE() << failure;
            return {};
        }
        control.Stop();
        return set->VideoInfo->VideoFileName;
    }

    TDirectConvertResult convertDirect(const fs::path& src, const fs::path& out) {
        std::unique_ptr<TLMSetConst> set = modelSet();
        TMediaResManager frames;
        TDirectConvertRequest request;
        request.SourceFile = src.string();
        request.OutputFile = out.string();
        request.ModelName = GetParam().Model;
        request.Profile = set->VideoInfo.get();
        request.Frames = &frames;
        request.ProgramFolder = program.path().string();
        return TDirectConvert().Run(request);
    }

    TempDir program;
    TempDir viaFrames;
    TempDir direct;
};

TEST_P(Identity, DirectPathWritesTheSameDeviceVideo) {
    const TSourceCase& c = GetParam();
    const fs::path a = viaFrames / "v" / "lesson.avi";
    ASSERT_TRUE(makeSource(a, c));
    const fs::path b = direct / "v" / "lesson.avi";
    fs::copy_file(a, b);

    const fs::path reference = convertViaFrames(a);
    ASSERT_FALSE(reference.empty());
    const fs::path out = fs::path(b).replace_extension(reference.extension());
    const TDirectConvertResult r = convertDirect(b, out);

    const std::vector<unsigned char> expected = readFile(reference);
    const std::vector<unsigned char> got = readFile(out);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(got.size(), expected.size());
    const auto where = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    EXPECT_TRUE(where.first == got.end() && where.second == expected.end())
        << "first difference at byte " << (where.first - got.begin());

    TVideoFile file = TVideoDecode::Open(out.string());
    EXPECT_EQ(int64_t(file.Head.FrameCount), r.Frames);
    EXPECT_EQ(r.NoSoundTrack, !c.Sound);
    EXPECT_EQ(file.SoundLength > 0, c.Sound);
    // Nothing but the source and the device video: no bitmaps, no working folder, the
    // extracted sound consumed.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(direct / "v"))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"lesson.avi", out.filename().string()}));
}

// Dropped frames: frames 5 to 8 are left out (empty chunks in the file) and repeat
// frame 4; leading ones take the first picture.
const char* const Gaps = "not(between(n\\,5\\,8))";
const char* const LeadingGaps = "gte(n\\,3)*not(between(n\\,30\\,31))";

INSTANTIATE_TEST_SUITE_P(
    Sources, Identity,
    ::testing::Values(
        TSourceCase{"Pal25LM52", "25", 3, "160x120", "", true, "LM52", 0},
        TSourceCase{"Ntsc2997OddLM63", "30000/1001", 4, "161x121", "", true, "LM63", 0},
        TSourceCase{"Slow5LM41", "5", 4, "96x72", "", false, "LM41", 0},
        TSourceCase{"GapsLM52", "25", 3, "161x121", Gaps, false, "LM52", 0},
        TSourceCase{"GapsLM63", "25", 3, "161x121", Gaps, true, "LM63", 0},
        TSourceCase{"GapsLM41", "30000/1001", 3, "161x121", Gaps, false, "LM41", 0},
        TSourceCase{"LeadingGapsLM52", "25", 3, "97x71", LeadingGaps, false, "LM52", 0},
        TSourceCase{"SlowGaps5LM63", "5", 6, "97x71", Gaps, false, "LM63", 0},
        // Long enough for the pool's segments, at rates whose base-frame
        // interval is not the codec's key interval: the cuts must match.
        TSourceCase{"SegmentsLM52At7", "25", 32, "96x72", Gaps, false, "LM52", 7},
        TSourceCase{"SegmentsLM41At12", "25", 28, "80x60", "", false, "LM41", 12},
        TSourceCase{"SegmentsLM63", "25", 12, "96x72", "", false, "LM63", 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DirectConvert, UnreadableSourceFailsNamingItAndKeepsAnOlderOutput) {
    TempDir dir;
    writeText(dir / "bad.avi", "RIFF not really an AVI file at all, just text");
    writeText(dir / "bad.omv", "older output");
    std::unique_ptr<TLMSetConst> set = CreateModelSet("LM52");
    TMediaResManager frames;
    TDirectConvertRequest request;
    request.SourceFile = (dir / "bad.avi").string();
    request.OutputFile = (dir / "bad.omv").string();
    request.ModelName = "LM52";
    request.Profile = set->VideoInfo.get();
    request.Frames = &frames;
    request.ExtractSound = false;
    try {
        TDirectConvert().Run(request);
        FAIL() << "a text file converted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("bad.avi"), std::string::npos) << e.what();
    }
    auto older = readFile(dir / "bad.omv");
    EXPECT_EQ(std::string(older.begin(), older.end()), "older output");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path()))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left.size(), 2u);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
