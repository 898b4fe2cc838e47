// Videos in the containers people have (MP4, MOV, MKV, WebM, WMV, FLV, MPEG, TS, 3GP),
// made with ffmpeg, convert on the direct path for LM63 and LM52: the device video reads
// back, lasts as long as the source (one device frame either way), carries the source's
// sound, and a portrait phone video's display matrix is applied.

#include "acquire/OaviConvertJob.h"
#include "codec/uBitmap.h"
#include "container/uVideoDecode.h"
#include "base/ProgressSink.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

// Each case describes one generated source: what ffmpeg makes and how the test names it.
struct TContainerCase {
    const char* Name;
    const char* File; // the source's name (its extension picks nothing: the bytes do)
    std::vector<std::string> Encode; // ffmpeg output options
    // Size is the "WxH" text placed into the testsrc source.
    const char* Size;
    // Rate is frame-rate text for testsrc and may be a fraction, such as "30000/1001".
    const char* Rate;
    // Seconds is passed to ffmpeg's -t as the output length.
    double Seconds;
    // Sound adds a 440 Hz sine input at 44100 Hz. When it is false the source has no audio stream,
    // and the device video must then have no sound section.
    bool Sound;
    const char* Filter = ""; // a video filter for the source
};

// gtest uses this to print a case by its name instead of its bytes.
std::ostream& operator<<(std::ostream& out, const TContainerCase& c) {
    return out << c.Name;
}

// atof gives 0 for empty or non-numeric output, which probeSeconds treats as "no duration".
double seconds(const std::string& text) {
    return std::atof(text.c_str());
}

// This asks ffprobe for the chosen stream's duration. When that is not a positive number, it falls
// back to the container's duration for the whole file.
double probeSeconds(const fs::path& file, const char* stream) {
    const RunResult r =
        run("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries",
                        "stream=duration", "-of", "default=nw=1:nk=1", file.string()});
    double s = seconds(r.out);
    if (s > 0)
        return s;
    const RunResult f = run("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                                        "default=nw=1:nk=1", file.string()});
    return seconds(f.out);
}

// Each test gets a fresh program folder holding libAudioPrep.so and an empty DistillSound folder,
// plus a separate folder for sources. copy_file would fail if the target already existed, and the
// fresh TempDir rules that out.
class ContainerSource : public ::testing::TestWithParam<TContainerCase> {
protected:
    void SetUp() override {
        fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
        fs::create_directories(program / "DistillSound");
    }
    // This runs one conversion of src for Model with the program folder and its DistillSound
    // folder. ViaFrames swaps in the TVdubFrameSource, and the result is returned as the job gives
    // it.
    TOaviJobResult convert(const fs::path& src, const std::string& Model, bool ViaFrames = false) {
        TOaviJobParams params;
        params.Source = src.string();
        params.Model = Model;
        TOaviConvertJob job(params, program.path().string());
        job.SetDistillFolder((program / "DistillSound").string());
        if (ViaFrames)
            job.SetFrameSource(std::make_unique<TVdubFrameSource>(program.path().string()));
        TNullProgressSink sink;
        return job.Run(sink);
    }
    // The argument order matters to ffmpeg: the inputs come first, then -t and the optional -vf
    // for the output, then the encoder options and the output file last. std::to_string(3.0) gives
    // "3.000000", which ffmpeg reads as 3 seconds.
    bool make(const fs::path& file, const TContainerCase& c) {
        std::vector<std::string> args = {"-f", "lavfi", "-i",
                                         std::string("testsrc=size=") + c.Size + ":rate=" + c.Rate};
        if (c.Sound)
            args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100"});
        args.insert(args.end(), {"-t", std::to_string(c.Seconds)});
        if (*c.Filter)
            args.insert(args.end(), {"-vf", c.Filter});
        args.insert(args.end(), c.Encode.begin(), c.Encode.end());
        args.push_back(file.string());
        return ffmpeg(args);
    }
    TempDir program;
    TempDir dir;
};

// Each container case is generated once and then converted for both models. A source shorter than
// half a second would make the length tolerances meaningless, so it is refused first.
TEST_P(ContainerSource, ConvertsForLM63AndLM52) {
    const TContainerCase& c = GetParam();
    const fs::path src = dir / c.File;
    ASSERT_TRUE(make(src, c));
    const double sourceSeconds = probeSeconds(src, "v:0");
    ASSERT_GT(sourceSeconds, 0.5);
    for (const char* model : {"LM63", "LM52"}) {
        SCOPED_TRACE(model);
        const TOaviJobResult r = convert(src, model);
        ASSERT_TRUE(r.Ok) << r.Reason;
        // The device plays 10 frames a second: the length is the source's, one frame either way.
        EXPECT_NEAR(double(r.Frames), sourceSeconds * 10, 1.01);
        // The duration is allowed one device frame either way: a 3 s source must give 3000 ms plus
        // or minus 101.
        EXPECT_NEAR(r.DurationMs, sourceSeconds * 1000, 101);
        // The built omm tool's inspect command must accept the output and exit with 0.
        const RunResult inspect = run(builtProgram("omm").string(), {"inspect", r.Output});
        EXPECT_EQ(inspect.exitCode, 0) << inspect.out << inspect.err;
        const TVideoFile file = TVideoDecode::Open(r.Output);
        EXPECT_EQ(size_t(file.Head.FrameCount), r.Frames);
        // The sound section is cut out of the file bytes by its offset and length, written as an
        // MP3, and probed. Its length must match the source's audio stream to within 0.1 s.
        if (c.Sound) {
            ASSERT_GT(file.SoundLength, 1000u);
            const std::vector<uint8_t> mp3(file.Bytes.begin() + file.SoundOffset,
                                           file.Bytes.begin() + file.SoundOffset +
                                               file.SoundLength);
            writeFile(dir / "sound.mp3", mp3);
            EXPECT_NEAR(probeSeconds(dir / "sound.mp3", "a:0"), probeSeconds(src, "a:0"), 0.1);
        } else {
            EXPECT_EQ(file.SoundLength, 0u);
        }
        // Each model's output is removed before the next model runs.
        fs::remove(r.Output);
    }
}

// These are H.264 with AAC sound, and yuv420p, which is shared by the cases that need nothing
// special.
const std::vector<std::string> H264Aac = {"-c:v",     "libx264", "-preset", "ultrafast",
                                          "-pix_fmt", "yuv420p", "-c:a",    "aac"};

// MOV uses a portrait-sized 240 x 320 picture with a fractional rate and no rotation tag. The
// variable-rate filter keeps frames 0 to 59 (2 s at 30 fps) and then every second frame, giving 15
// fps for the last 2 s. MpegTsNamedAvi puts MPEG-TS bytes under an .avi name. The lambda turns
// each Name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Containers, ContainerSource,
    ::testing::Values(
        TContainerCase{"Mp4", "clip.mp4", H264Aac, "320x240", "25", 3, true},
        TContainerCase{"M4v",
                       "clip.m4v",
                       {"-f", "mp4", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                        "yuv420p", "-c:a", "aac"},
                       "320x180",
                       "30",
                       2,
                       true},
        TContainerCase{"Mov", "clip.mov", H264Aac, "240x320", "30000/1001", 3, true},
        TContainerCase{"Mkv",
                       "clip.mkv",
                       {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "libopus"},
                       "320x240",
                       "24",
                       3,
                       true},
        TContainerCase{"WebM",
                       "clip.webm",
                       {"-c:v", "libvpx", "-b:v", "300k", "-c:a", "libvorbis"},
                       "320x240",
                       "25",
                       2,
                       true},
        TContainerCase{
            "Wmv", "clip.wmv", {"-c:v", "wmv2", "-c:a", "wmav2"}, "320x240", "25", 3, true},
        TContainerCase{"Flv",
                       "clip.flv",
                       {"-c:v", "flv", "-c:a", "libmp3lame", "-ar", "44100"},
                       "320x240",
                       "25",
                       3,
                       true},
        TContainerCase{
            "Mpg", "clip.mpg", {"-c:v", "mpeg2video", "-c:a", "mp2"}, "352x288", "25", 3, true},
        TContainerCase{
            "Ts", "clip.ts", {"-c:v", "mpeg2video", "-c:a", "mp2"}, "320x240", "25", 3, true},
        TContainerCase{"ThreeGp",
                       "clip.3gp",
                       {"-c:v", "h263", "-c:a", "aac", "-ar", "16000", "-ac", "1"},
                       "176x144",
                       "15",
                       3,
                       true},
        TContainerCase{"Mp4WithoutSound",
                       "silent.mp4",
                       {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"},
                       "320x240",
                       "25",
                       2,
                       false},
        // A phone's variable frame rate: 30 frames a second, then 15.
        TContainerCase{"VariableRate",
                       "phone.mp4",
                       {"-fps_mode", "vfr", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                        "yuv420p", "-c:a", "aac"},
                       "320x240",
                       "30",
                       4,
                       true,
                       "select='lt(n\\,60)+not(mod(n\\,2))'"},
        TContainerCase{"MpegTsNamedAvi",
                       "renamed.avi",
                       {"-f", "mpegts", "-c:v", "mpeg2video", "-c:a", "mp2"},
                       "320x240",
                       "25",
                       2,
                       true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A portrait phone video stores landscape pictures with a display matrix that turns them
// upright: the device video shows them as a player does. The source shows red above blue;
// ffmpeg's own player-like decoding (which applies the matrix) pins what upright is.
TEST(ContainerSourceRotation, ADisplayMatrixTurnsThePicturesUpright) {
    // This test builds its own folders because it is not part of the fixture.
    TempDir program, dir;
    fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
    fs::create_directories(program / "DistillSound");
    const fs::path lying = dir / "lying.mp4", src = dir / "portrait.mp4";
    // A 240 x 160 red picture is padded to 240 x 320 with blue below, then turned clockwise, so
    // the stored frames are 320 x 240 landscape with red on the right.
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "color=red:size=240x160:rate=10", "-t", "2", "-vf",
                        "pad=240:320:0:0:blue,transpose=clock", "-c:v", "libx264", "-preset",
                        "ultrafast", "-pix_fmt", "yuv444p", lying.string()}));
    // The stream is copied without re-encoding, and the rotate tag is added so that the container
    // carries the matrix.
    ASSERT_TRUE(
        ffmpeg({"-i", lying.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90", src.string()}));
    // The first frame is decoded by ffmpeg to raw RGB with the matrix applied, which fixes what
    // upright means.
    ASSERT_TRUE(ffmpeg({"-i", src.string(), "-frames:v", "1", "-pix_fmt", "rgb24", "-f", "rawvideo",
                        (dir / "shown.rgb").string()}));
    const std::vector<unsigned char> shown = readFile(dir / "shown.rgb");
    // Upright is 240 wide and 320 high at 3 bytes per pixel: 230400 bytes.
    ASSERT_EQ(shown.size(), size_t(240 * 320 * 3)) << "a player shows it 240 x 320";
    // This checks the red byte of pixel (120, 10) near the top and, on the next check, the blue
    // byte (offset 2) of pixel (120, 310) near the bottom.
    EXPECT_GT(shown[(10 * 240 + 120) * 3], 180) << "a player shows red above";
    EXPECT_GT(shown[(310 * 240 + 120) * 3 + 2], 180) << "and blue below";
    TOaviJobParams params;
    params.Source = src.string();
    params.Model = "LM63";
    TOaviConvertJob job(params, program.path().string());
    job.SetDistillFolder((program / "DistillSound").string());
    TNullProgressSink sink;
    const TOaviJobResult r = job.Run(sink);
    ASSERT_TRUE(r.Ok) << r.Reason;
    const TVideoFile file = TVideoDecode::Open(r.Output);
    bool checked = false;
    // Only frame 5 is checked, one frame well inside the 2 s source.
    TVideoDecode::DecodeFrames(file, [&](size_t index, const TBitmap& picture) {
        if (index != 5)
            return;
        checked = true;
        TBitmap copy = picture;
        // After conversion to 24 bits each row is 3 bytes per pixel in blue, green, red order,
        // which the lambda below relies on.
        copy.ConvertTo24();
        const int w = copy.Width(), h = copy.Height();
        auto pixel = [&](int x, int y) {
            const uint8_t* p = copy.ScanLine(y) + size_t(x) * 3; // blue, green, red
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        // Three columns at a quarter, a half and three quarters of the width are sampled, at 1/8
        // and 7/8 of the height.
        for (int x : {w / 4, w / 2, 3 * w / 4}) {
            const auto top = pixel(x, h / 8), bottom = pixel(x, 7 * h / 8);
            EXPECT_GT(top[2], 180) << "red above, at x " << x;
            EXPECT_LT(top[0], 80) << "red above, at x " << x;
            EXPECT_GT(bottom[0], 180) << "blue below, at x " << x;
            EXPECT_LT(bottom[2], 80) << "blue below, at x " << x;
        }
    });
    // Without this, a decode that never reached frame 5 would pass with no pixel checks at all.
    EXPECT_TRUE(checked);
}

// Without an ".srt" beside it, a video's own first text subtitle stream gives the
// subtitles (an MKV's SubRip, an MP4's timed text); tags are removed, lines kept.
TEST(ContainerSourceSubtitles, TheVideosOwnTextSubtitlesAreUsedWithoutAnSrtBeside) {
    TempDir program, dir;
    fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
    fs::create_directories(program / "DistillSound");
    // The first cue wraps its text in italic tags, which must be removed. The second cue has two
    // lines, which must land in the two line fields.
    writeText(dir / "subs.srt", "1\n00:00:00,500 --> 00:00:01,500\n<i>Hello</i>\n\n2\n"
                                "00:00:02,000 --> 00:00:02,800\nTwo\nLines\n\n");
    // Each container is paired with the text subtitle codec it stores.
    for (const auto& [name, codec] : std::vector<std::pair<std::string, std::string>>{
             {"clip.mkv", "srt"}, {"clip.mp4", "mov_text"}}) {
        SCOPED_TRACE(name);
        const fs::path src = dir / "v" / name;
        fs::create_directories(src.parent_path());
        // The video comes from testsrc and the subtitle stream from subs.srt. Because the source
        // sits in dir/v, there is no .srt beside it.
        ASSERT_TRUE(ffmpeg({"-f",        "lavfi",
                            "-i",        "testsrc=size=160x120:rate=10",
                            "-i",        (dir / "subs.srt").string(),
                            "-t",        "3",
                            "-map",      "0:v",
                            "-map",      "1:s",
                            "-c:v",      "libx264",
                            "-preset",   "ultrafast",
                            "-pix_fmt",  "yuv420p",
                            "-c:s",      codec,
                            src.string()}));
        TOaviJobParams params;
        params.Source = src.string();
        params.Model = "LM63";
        params.Subtitles = true;
        TOaviConvertJob job(params, program.path().string());
        job.SetDistillFolder((program / "DistillSound").string());
        TNullProgressSink sink;
        const TOaviJobResult r = job.Run(sink);
        ASSERT_TRUE(r.Ok) << r.Reason;
        const TVideoFile file = TVideoDecode::Open(r.Output);
        ASSERT_EQ(file.Subtitles.size(), 2u);
        // Start and end times come back in milliseconds: 00:00:00,500 gives 500.
        EXPECT_EQ(file.Subtitles[0].Start, 500u);
        EXPECT_EQ(file.Subtitles[0].End, 1500u);
        EXPECT_EQ(file.Subtitles[0].FirstLine, "Hello");
        EXPECT_EQ(file.Subtitles[0].SecondLine, "");
        EXPECT_EQ(file.Subtitles[1].Start, 2000u);
        EXPECT_EQ(file.Subtitles[1].End, 2800u);
        EXPECT_EQ(file.Subtitles[1].FirstLine, "Two");
        EXPECT_EQ(file.Subtitles[1].SecondLine, "Lines");
        // Clearing dir/v removes the source and the output, so the MP4 pass starts empty.
        fs::remove_all(dir / "v");
    }
}

// Files that are no video fail with the reason, whatever their name says, and leave
// nothing behind.
TEST(ContainerSourceRefused, FilesWithoutAVideoFailWithTheReason) {
    TempDir program, dir;
    fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
    fs::create_directories(program / "DistillSound");
    // This is a real MP4 holding only sound, so the container reads but has no video stream.
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050", "-t", "1",
                        "-c:a", "aac", (dir / "sound.mp4").string()}));
    // This is plain text under an .mkv name.
    writeText(dir / "notes.mkv", "these are my notes, not a video\n");
    struct TCase {
        const char* File;
        const char* Says;
    };
    // Each case lists a part of the reason that the failure must contain.
    for (const TCase& c : {TCase{"sound.mp4", "it holds no video stream"},
                           TCase{"notes.mkv", "not a video file that can be read"}}) {
        SCOPED_TRACE(c.File);
        TOaviJobParams params;
        params.Source = (dir / c.File).string();
        params.Model = "LM63";
        TOaviConvertJob job(params, program.path().string());
        job.SetDistillFolder((program / "DistillSound").string());
        TNullProgressSink sink;
        const TOaviJobResult r = job.Run(sink);
        EXPECT_FALSE(r.Ok);
        // The failed result still names the source it was given.
        EXPECT_EQ(r.File, params.Source);
        EXPECT_NE(r.Reason.find(c.Says), std::string::npos) << r.Reason;
    }
    // After both failures, only the two sources remain: neither an output nor any other file is
    // left in the folder.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path()))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notes.mkv", "sound.mp4"}));
}

// The path through bitmap files takes AVI files only and says so.
TEST(ContainerSourceViaFrames, OtherContainersAreRefusedWithTheReason) {
    TempDir program, dir;
    // vdub is linked into the program folder for the frame path. libAudioPrep.so is not copied
    // because the job is expected to stop before any sound work.
    fs::create_symlink(builtProgram("vdub"), program / "vdub");
    fs::create_directories(program / "DistillSound");
    const fs::path src = dir / "clip.mp4";
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-t", "1", "-c:v",
                        "libx264", "-preset", "ultrafast", src.string()}));
    TOaviJobParams params;
    params.Source = src.string();
    params.Model = "LM52";
    TOaviConvertJob job(params, program.path().string());
    job.SetDistillFolder((program / "DistillSound").string());
    // The frame source is set before Run, so the job takes the path through bitmap files.
    job.SetFrameSource(std::make_unique<TVdubFrameSource>(program.path().string()));
    TNullProgressSink sink;
    const TOaviJobResult r = job.Run(sink);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Reason.find("takes AVI files only"), std::string::npos) << r.Reason;
    // The refusal leaves only the source in the folder.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path()))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"clip.mp4"});
}

} // namespace
