// Every setting that changes what `omm convert` writes, one row each: the settings file
// holds the value, omm converts, and the row checks the written file's bytes.

#include "acquire/AviFixtures.h"
#include "container/uVideoDecode.h"
#include "support/DeviceFileFacts.h"

#include <functional>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

// One row per setting: the settings text is written to omm.ini, the extra options go between the
// settings file and the source, and check receives the written file and the temporary folder once
// omm has exited with 0.
struct Row {
    const char* setting;
    std::string ini;                // the settings file
    std::vector<std::string> extra; // options after the settings
    const char* output;             // the file written beside the source
    std::function<void(const fs::path& Output, const fs::path& Dir)> check;
};

// The sound track inside a device video, as ffprobe sees it.
std::string SoundFact(const fs::path& Output, const fs::path& Dir, const char* Entry) {
    // Decodes the whole device video again on every call, so each probed entry costs a full read;
    // the sound bytes are the SoundLength bytes starting at SoundOffset.
    const TVideoFile File = TVideoDecode::Open(Output.string());
    std::vector<unsigned char> Sound(File.Bytes.begin() + File.SoundOffset,
                                     File.Bytes.begin() + File.SoundOffset + File.SoundLength);
    // Every call writes to the same inside.mp3, so each call overwrites the previous copy before
    // ffprobe reads it.
    writeFile(Dir / "inside.mp3", Sound);
    return probe(Dir / "inside.mp3", "a", Entry);
}

TEST(SettingsReachTheFile, EachSettingChangesTheWrittenDeviceVideo) {
    TempDir Dir;
    const fs::path Source = Dir / "lesson.avi";
    // 6 s at 25 fps with PCM sound (so the sound is extracted in the settings' format).
    ASSERT_TRUE(makeAvi(Source, "25", 6, AviSound::Pcm, "320x240"));
    // The subtitle file sits beside the source under the same stem. Its first block has no timing
    // line, and the Srt=1 row expects only the second block to arrive, starting at 500 ms with
    // first line hello.
    writeText(Dir / "lesson.srt",
              "1\n0\n0\nheader\n1\n00:00:00,500 --> 00:00:01,500\nhello\nworld\n\n");
    const std::vector<Row> Rows = {
        {"VideoLMSet picks the model",
         "[SamplingParameter]\nVideoLMSet=LM52\n",
         {},
         "lesson.omv",
         [](const fs::path& Out, const fs::path&) {
             DeviceFileFacts F(Out);
             EXPECT_EQ(F.formatWord(), 0x00820101u);
             EXPECT_EQ(F.width(), 144);
             EXPECT_EQ(F.height(), 112);
         }},
        {"CompressGrade sets the JPEG quality",
         "[SamplingParameter]\nVideoLMSet=LM63\n[CompressParams]\nCompressGrade=20\n",
         {},
         "lesson.ovi",
         [](const fs::path& Out, const fs::path&) {
             // libjpeg: quality 20 scales the base 16 by 5000/20 % to 40.
             EXPECT_EQ(DeviceFileFacts(Out).firstJpegQuantValue(), 40);
         }},
        {"PlaySpeed sets the device frame rate",
         "[SamplingParameter]\nVideoLMSet=LM63\n[CompressParams]\nPlaySpeed=5\n",
         {},
         "lesson.ovi",
         [](const fs::path& Out, const fs::path&) {
             DeviceFileFacts F(Out);
             EXPECT_EQ(F.frameRate(), 5);
             // 6 s of source at 5 device frames per second gives about 30 frames; the tolerance of
             // one allows for rounding at the end.
             EXPECT_NEAR(double(F.frameCount()), 30.0, 1.0);
         }},
        {"DelayTime moves every base frame but the first",
         "[SamplingParameter]\nVideoLMSet=LM63\n[CompressParams]\nDelayTime=200\n",
         {},
         "lesson.ovi",
         [](const fs::path& Out, const fs::path&) {
             // LM63 at 10 frames per second: a base frame every 20 frames (2000 ms).
             DeviceFileFacts F(Out);
             EXPECT_EQ(F.baseFrameTime(0), 0u);
             // Base frames fall every 2000 ms, and each one after the first is moved earlier by
             // DelayTime 200: 2000 - 200 = 1800 and 4000 - 200 = 3800, while frame 0 stays at 0.
             EXPECT_EQ(F.baseFrameTime(1), 1800u);
             EXPECT_EQ(F.baseFrameTime(2), 3800u);
         }},
        {"VideoType 2 sets the type byte of the format word",
         "[SamplingParameter]\nVideoLMSet=LM63\n[CompressParams]\nVideoType=2\n",
         {},
         "lesson.ovi",
         [](const fs::path& Out, const fs::path&) {
             EXPECT_EQ(DeviceFileFacts(Out).formatWord(), 0x82820781u);
         }},
        {"Srt=0 leaves the subtitles out",
         "[SamplingParameter]\nVideoLMSet=LM63\n[CompressParams]\nSrt=0\n",
         {},
         "lesson.ovi",
         [](const fs::path& Out, const fs::path&) {
             EXPECT_TRUE(TVideoDecode::Open(Out.string()).Subtitles.empty());
         }},
        {"Srt=1 takes the subtitle file",
         "[SamplingParameter]\nVideoLMSet=LM63\n[CompressParams]\nSrt=1\n",
         {},
         "lesson.ovi",
         [](const fs::path& Out, const fs::path&) {
             const TVideoFile File = TVideoDecode::Open(Out.string());
             ASSERT_EQ(File.Subtitles.size(), 1u);
             EXPECT_EQ(File.Subtitles[0].FirstLine, "hello");
             EXPECT_EQ(File.Subtitles[0].Start, 500u);
         }},
        {"[SoundInfo] sets the extracted sound's channels and rate",
         "[SamplingParameter]\nVideoLMSet=LM52\n[SoundInfo]\nChannels=1\nSampleRate=16000\n",
         {},
         "lesson.omv",
         [](const fs::path& Out, const fs::path& D) {
             EXPECT_EQ(SoundFact(Out, D, "channels"), "1");
             EXPECT_EQ(SoundFact(Out, D, "sample_rate"), "16000");
         }},
        {"an option wins over the settings",
         "[SamplingParameter]\nVideoLMSet=LM63\n[CompressParams]\nCompressGrade=20\n",
         {"--quality", "90"},
         "lesson.ovi",
         [](const fs::path& Out, const fs::path&) {
             // quality 90: (16 * 20 + 50) / 100 = 3.
             EXPECT_EQ(DeviceFileFacts(Out).firstJpegQuantValue(), 3);
         }},
    };
    // Rows run in order against the same source and the same omm.ini, which each row rewrites.
    for (const Row& R : Rows) {
        SCOPED_TRACE(R.setting);
        const fs::path Ini = Dir / "omm.ini";
        writeText(Ini, R.ini);
        std::vector<std::string> Args = {"convert", "--config", Ini.string()};
        Args.insert(Args.end(), R.extra.begin(), R.extra.end());
        Args.push_back(Source.string());
        // omm is given convert, then --config with the row's settings file, then the row's extra
        // options, and the source last.
        const RunResult Run = run(builtProgram("omm").string(), Args, 300000);
        ASSERT_EQ(Run.exitCode, 0) << Run.err;
        const fs::path Out = Dir / R.output;
        // When the output is missing, the program's standard output is printed to show what it did
        // write.
        ASSERT_TRUE(fs::exists(Out)) << Run.out;
        R.check(Out, Dir.path());
        // Several rows write the same lesson.ovi, so removing it keeps a later row's existence
        // check from passing on an earlier row's file.
        fs::remove(Out);
    }
}

} // namespace
