// The conversion job of one source: the whole run decoded back, what it reports, and
// what it leaves on disk whether it succeeds or fails.

#include "acquire/OaviConvertJob.h"
#include "acquire/AviFixtures.h"
#include "base/ProgressSink.h"
#include "container/uVideoDecode.h"
#include "settings/LMSetConstUnit.h"

#include <QTimer>

#include <fcntl.h>
#include <functional>
#include <map>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

// Records the counted progress the job reports.
class TCountingSink : public TNullProgressSink {
public:
    void SetCount(long Done, long Total, const std::string& Unit) override {
        // Only the latest Done and Total per unit are kept, so after a run each entry holds the
        // final report, e.g. "frames" -> {20, 20}.
        Last[Unit] = {Done, Total};
    }
    std::map<std::string, std::pair<long, long>> Last;
};

class OaviConvertJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A private program folder and job folder, so parallel tests never share files.
        fs::create_symlink(builtProgram("vdub"), program / "vdub");
        fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
        fs::create_directories(program / "DistillSound");
    }
    TOaviJobResult convert(const fs::path& source, const std::string& model = "LM52",
                           const std::atomic<bool>* cancel = nullptr) {
        // Subtitles are switched on only for LM63. The cancel flag is optional and null by
        // default.
        TOaviJobParams params;
        params.Source = source.string();
        params.Model = model;
        params.Subtitles = model == "LM63";
        TOaviConvertJob job(params, program.path().string());
        job.SetDistillFolder((program / "DistillSound").string());
        job.SetCancelFlag(cancel);
        // These cases are about the path through vdub's bitmaps (tests/direct covers the
        // in-process decoding the job takes by default).
        job.SetFrameSource(std::make_unique<TVdubFrameSource>(program.path().string()));
        return job.Run(sink);
    }
    // The job looks in this folder for vdub and its library; videos holds the sources and the .omv
    // outputs.
    TempDir program;
    TempDir videos;
    TCountingSink sink;
};

TEST_F(OaviConvertJobTest, OneCallMakesTheDeviceVideoAndReportsIt) {
    const fs::path src = videos / "lesson one.avi";
    ASSERT_TRUE(makeAvi(src, "25", 2, AviSound::Mp3));
    // A 2-second source at 25 fps becomes about 20 device frames at 10 per second. The output is
    // written beside the source with the same stem and the .omv extension.
    const TOaviJobResult r = convert(src);
    ASSERT_TRUE(r.Ok) << r.Reason;
    EXPECT_EQ(r.File, src.string());
    EXPECT_EQ(r.Output, (videos / "lesson one.omv").string());
    EXPECT_NEAR(int(r.Frames), 20, 1); // the sound can make the video a frame longer
    EXPECT_NEAR(r.DurationMs, 2000, 150);
    EXPECT_EQ(r.Bytes, fs::file_size(r.Output));
    EXPECT_TRUE(r.Warnings.empty()) << r.Warnings.front();
    // Opening the output again checks that the stored frame count agrees with the reported one and
    // that a sound part was written.
    TVideoFile file = TVideoDecode::Open(r.Output);
    EXPECT_EQ(file.Head.FrameCount, r.Frames);
    EXPECT_GT(file.SoundLength, 1000u);
    // Progress came in frames: the extraction's source frames, the encoding's kept ones.
    ASSERT_TRUE(sink.Last.count("frames"));
    // The last frames report is (Frames, Frames): done equals total, and both equal the frames
    // written.
    EXPECT_EQ(sink.Last["frames"], std::make_pair(long(r.Frames), long(r.Frames)));
    EXPECT_EQ(filesIn(videos.path()),
              (std::vector<std::string>{"lesson one.avi", "lesson one.omv"}))
        << "no working folder, no extracted sound left";
}

} // namespace

namespace {

// Hostile sources and surroundings, one case per fault: each checks the result, its
// reason or warning, and exactly what is left in the folder of the source.
TEST_F(OaviConvertJobTest, HostileCasesFailCleanlyOrWarnAndLeaveOnlyWhatTheUserHad) {
    // setUp alters the fresh clip or its surroundings and returns the path to convert. says is
    // searched in the reason when ok is false and in the warnings when ok is true; an empty text
    // skips the check. left is the expected listing of the source folder afterwards.
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& clip)> setUp; // returns the source to convert
        bool ok;
        const char* says; // in the reason (failure) or in a warning (success)
        std::vector<std::string> left;
    };
    // Writes value little-endian into a chunk's data. In a standard AVI, avih data starts at byte
    // 32: a 12-byte RIFF head, a 12-byte hdrl LIST head and an 8-byte chunk head. Other chunks are
    // found by the first occurrence of their id, skipping its 8 bytes of id and size.
    auto patch32 = [](const fs::path& file, const char* id, size_t offset, uint32_t value) {
        auto bytes = readFile(file);
        std::string text(bytes.begin(), bytes.end());
        size_t at = std::string(id) == "avih" ? 32 + offset : text.find(id) + 8 + offset;
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
        writeFile(file, bytes);
    };
    const std::vector<Case> cases = {
        {"a folder of the working name with the user's files",
         [](const fs::path& clip) {
             // This folder has the working name of clip.avi but no work mark, so the job must
             // refuse rather than use or delete it.
             fs::create_directories(clip.parent_path() / "clip" / "Image");
             writeText(clip.parent_path() / "clip" / "Image" / "000000.bmp", "my picture");
             writeText(clip.parent_path() / "clip" / "notes.txt", "mine");
             return clip;
         },
         false,
         "the folder",
         {"clip", "clip.avi"}},
        {"a working folder left by an interrupted run",
         [](const fs::path& clip) {
             fs::create_directories(clip.parent_path() / "clip" / "Image");
             // With the work mark present the folder counts as left by an earlier run. The
             // conversion succeeds, and the folder is gone afterwards.
             writeText(clip.parent_path() / "clip" / TOaviConvertJob::WorkMarkName, "");
             writeText(clip.parent_path() / "clip" / "Image" / "000000.bmp", "stale picture");
             return clip;
         },
         true,
         "",
         {"clip.avi", "clip.omv"}},
        {"a text file named like the sound beside the video",
         [](const fs::path& clip) {
             // 4000 bytes of text have the right name but are not MP3. The job warns, still
             // converts, and keeps the file.
             writeText(clip.parent_path() / "clip.mp3", std::string(4000, 't'));
             return clip;
         },
         true,
         "clip.mp3 is not an MP3 file",
         {"clip.avi", "clip.mp3", "clip.omv"}},
        {"a WAV file named like the sound beside the video",
         [](const fs::path& clip) {
             // A real WAV under the .mp3 name must also be told apart by its content, not its
             // extension.
             EXPECT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine", "-t", "1", "-f", "wav",
                                 (clip.parent_path() / "clip.mp3").string()}));
             return clip;
         },
         true,
         "clip.mp3 is not an MP3 file",
         {"clip.avi", "clip.mp3", "clip.omv"}},
        {"an MP3 beside the video is used and kept",
         [](const fs::path& clip) {
             // A genuine MP3 with the video's stem is taken as the sound, named in a warning, and
             // left in place.
             EXPECT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine", "-t", "1", "-c:a", "libmp3lame",
                                 (clip.parent_path() / "clip.mp3").string()}));
             return clip;
         },
         true,
         "the sound is taken from",
         {"clip.avi", "clip.mp3", "clip.omv"}},
        {"a damaged index leaves 1 of the frames",
         [patch32](const fs::path& clip) {
             auto bytes = readFile(clip);
             std::string text(bytes.begin(), bytes.end());
             const size_t idx = text.rfind("idx1");
             // The idx1 size divided by 16 bytes per entry gives the entry count. Entry k begins
             // at idx + 8 + 16k, and its offset field lies 8 bytes further in.
             const uint32_t entries = le32(bytes, idx + 4) / 16;
             // Every entry but the first gets offset 0x7f7f7f7f, so only one frame stays readable
             // and the job refuses the source with "only 1 of its" frames.
             for (uint32_t k = 1; k < entries; ++k) // offsets far past the end
                 for (int i = 0; i < 4; ++i)
                     bytes[idx + 8 + 16 * k + 8 + size_t(i)] = 0x7f;
             writeFile(clip, bytes);
             (void)patch32;
             return clip;
         },
         false,
         "only 1 of its",
         {"clip.avi"}},
        {"a header claiming 10^9 frames",
         [patch32](const fs::path& clip) {
             // Offset 16 in avih and offset 32 in strh are the total-frame and stream-length
             // fields of the AVI headers. A claim of 10^9 frames draws a warning quoting the
             // number, and the real frames are still converted.
             patch32(clip, "avih", 16, 1000000000);
             patch32(clip, "strh", 32, 1000000000);
             return clip;
         },
         true,
         "header announces 1000000000",
         {"clip.avi", "clip.omv"}},
        {"vdub failing partway",
         [this](const fs::path& clip) {
             // The wrapper runs the real vdub, so bitmaps get written, then prints an error and
             // exits with 1. The job must report that as a failure and remove what was extracted.
             fs::remove(program / "vdub");
             writeText(program / "vdub", "#!/bin/sh\n'" + builtProgram("vdub").string() +
                                             "' \"$@\"\necho 'vdub: the disk is full' >&2\n"
                                             "exit 1\n");
             fs::permissions(program / "vdub", fs::perms::owner_all);
             return clip;
         },
         false,
         "the frame extraction failed partway",
         {"clip.avi"}},
        {"a folder named like a video",
         [](const fs::path& clip) {
             fs::remove(clip);
             fs::create_directories(clip);
             return clip;
         },
         false,
         "this is a folder",
         {"clip.avi"}},
        {"a named pipe named like a video",
         [](const fs::path& clip) {
             fs::remove(clip);
             // mkfifo with mode 0600 puts a pipe where the clip was; the reason must name that
             // file type.
             EXPECT_EQ(::mkfifo(clip.c_str(), 0600), 0);
             return clip;
         },
         false,
         "named pipe (FIFO)",
         {"clip.avi"}},
        {"a device",
         [](const fs::path&) { return fs::path("/dev/null"); },
         false,
         "this is a device",
         {"clip.avi"}},
        {"a name with a line break",
         [](const fs::path& clip) {
             const fs::path odd = clip.parent_path() / "two\nlines.avi";
             // The clip is renamed to a name holding '\n', and it must be refused and still listed
             // under that name afterwards.
             fs::rename(clip, odd);
             return odd;
         },
         false,
         "line break",
         {"two\nlines.avi"}},
        {"a name at the length limit",
         [](const fs::path& clip) {
             // 251 characters plus ".avi" make a 255-byte name, the usual limit for one file name
             // on Linux. The .omv output has the same length and must still be written.
             const fs::path longest = clip.parent_path() / (std::string(251, 'n') + ".avi");
             fs::rename(clip, longest);
             return longest;
         },
         true,
         "",
         {std::string(251, 'n') + ".avi", std::string(251, 'n') + ".omv"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const fs::path clip = folder / "clip.avi";
        // Each case gets its own folder and a 4-second 10 fps clip with PCM sound at 64x48.
        ASSERT_TRUE(makeAvi(clip, "10", 4, AviSound::Pcm, "64x48"));
        const fs::path source = c.setUp(clip);
        const TOaviJobResult r = convert(source);
        EXPECT_EQ(r.Ok, c.ok) << r.Reason;
        EXPECT_EQ(r.File, source.string());
        if (!c.ok) {
            EXPECT_NE(r.Reason.find(c.says), std::string::npos) << r.Reason;
        } else if (*c.says) {
            bool found = false;
            for (const auto& w : r.Warnings)
                found = found || w.find(c.says) != std::string::npos;
            EXPECT_TRUE(found) << (r.Warnings.empty() ? "no warning" : r.Warnings.front());
        }
        EXPECT_EQ(filesIn(folder.path()), c.left);
        // Whatever the user had stays as it was.
        if (fs::exists(folder / "clip" / "notes.txt")) {
            EXPECT_EQ(filesIn(folder / "clip"), (std::vector<std::string>{"Image", "notes.txt"}));
            auto mine = readFile(folder / "clip" / "Image" / "000000.bmp");
            EXPECT_EQ(std::string(mine.begin(), mine.end()), "my picture");
        }
        // Any clip.mp3 the user had must still hold more than 1000 bytes after the run.
        if (fs::is_regular_file(folder / "clip.mp3")) {
            EXPECT_GT(fs::file_size(folder / "clip.mp3"), 1000u);
        }
        // Removing the link or the wrapper script and linking again gives the next case the real
        // vdub.
        fs::remove(program / "vdub");
        fs::create_symlink(builtProgram("vdub"), program / "vdub");
    }
}

// The second run of a source while the first holds it fails at once and touches
// nothing of the first one's.
TEST_F(OaviConvertJobTest, ASecondRunOfTheSameSourceIsRefused) {
    const fs::path src = videos / "clip.avi";
    ASSERT_TRUE(makeAvi(src, "10", 1, AviSound::None, "64x48"));
    // O_CLOEXEC keeps this descriptor, and with it the lock, out of any process the job starts.
    const int held = ::open(src.c_str(), O_RDONLY | O_CLOEXEC); // what a running job holds
    ASSERT_GE(held, 0);
    // LOCK_NB makes the test fail at once instead of blocking. The job finds the lock held, must
    // refuse, and must leave the marked working folder alone; after close the same source
    // converts.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    fs::create_directories(videos / "clip");
    writeText(videos / "clip" / TOaviConvertJob::WorkMarkName, "");
    const TOaviJobResult r = convert(src);
    ::close(held);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Reason.find("another conversion of this video is running"), std::string::npos)
        << r.Reason;
    EXPECT_TRUE(fs::exists(videos / "clip" / TOaviConvertJob::WorkMarkName))
        << "the first run's working folder stays";
    EXPECT_TRUE(convert(src).Ok) << "converts once the first run is over";
}

// "a.1.avi" and "a.2.avi" both work in the folder "a": while one runs, the other is
// refused at once and leaves the running one's folder alone; afterwards it converts.
TEST_F(OaviConvertJobTest, SourcesSharingAWorkingFolderNeverRunInEachOther) {
    const fs::path first = videos / "a.1.avi", second = videos / "a.2.avi";
    ASSERT_TRUE(makeAvi(first, "10", 2, AviSound::Mp3, "64x48"));
    ASSERT_TRUE(makeAvi(second, "10", 1, AviSound::Mp3, "64x48"));
    // Start is taken out with std::exchange, so it runs only once, on the first counted report of
    // the first job. The nested convert reports to the fixture's sink, not this one.
    class TStartSecondWhileRunning : public TNullProgressSink {
    public:
        std::function<void()> Start;
        void SetCount(long, long, const std::string&) override {
            if (auto start = std::exchange(Start, nullptr))
                start();
        }
    } firstSink;
    TOaviJobResult secondResult;
    bool folderWasThere = false, folderStayed = false;
    firstSink.Start = [&] {
        // Checks the first job's work mark before the second run starts, then again after the
        // second run, which runs inside the first job's report call.
        folderWasThere = fs::exists(videos / "a" / TOaviConvertJob::WorkMarkName);
        secondResult = convert(second);
        folderStayed = fs::exists(videos / "a" / TOaviConvertJob::WorkMarkName);
    };
    TOaviJobParams params;
    params.Source = first.string();
    params.Model = "LM52";
    // The first job keeps the default in-process frame source; only the second run goes through
    // vdub.
    TOaviConvertJob job(params, program.path().string());
    job.SetDistillFolder((program / "DistillSound").string());
    const TOaviJobResult firstResult = job.Run(firstSink);
    ASSERT_TRUE(folderWasThere) << "the second run did not start while the first one ran";
    EXPECT_TRUE(firstResult.Ok) << firstResult.Reason;
    EXPECT_FALSE(secondResult.Ok);
    EXPECT_NE(secondResult.Reason.find("another conversion is working in the folder " +
                                       (videos / "a").string()),
              std::string::npos)
        << secondResult.Reason;
    EXPECT_TRUE(folderStayed) << "the refused run removed the running one's folder";
    EXPECT_EQ(filesIn(videos.path()), (std::vector<std::string>{"a.1.avi", "a.1.omv", "a.2.avi"}));
    const TOaviJobResult again = convert(second);
    EXPECT_TRUE(again.Ok) << again.Reason;
    EXPECT_EQ(filesIn(videos.path()),
              (std::vector<std::string>{"a.1.avi", "a.1.omv", "a.2.avi", "a.2.omv"}));
}

// A cancel during the frame extraction stops vdub and removes everything the run made.
TEST_F(OaviConvertJobTest, ACancelledRunLeavesNothingBehind) {
    const fs::path src = videos / "clip.avi";
    ASSERT_TRUE(makeAvi(src, "10", 2, AviSound::Pcm, "64x48"));
    fs::remove(program / "vdub");
    // A vdub that never ends by itself; it tells its process id.
    writeText(program / "vdub",
              "#!/bin/sh\necho $$ > '" + (videos / "vdub.pid").string() + "'\nexec sleep 60\n");
    fs::permissions(program / "vdub", fs::perms::owner_all);
    std::atomic<bool> cancel{false};
    // The 20 ms timer raises the cancel flag once the id file has content, which means vdub is
    // running. Being a QTimer, it fires only while Qt events are processed during the run.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (fs::exists(videos / "vdub.pid") && fs::file_size(videos / "vdub.pid") > 0)
            cancel = true;
    });
    poll.start(20);
    const TOaviJobResult r = convert(src, "LM52", &cancel);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Cancelled);
    const auto pidText = readFile(videos / "vdub.pid");
    const pid_t pid = std::stoi(std::string(pidText.begin(), pidText.end()));
    // kill with signal 0 only tests whether the process exists; a nonzero result means it is gone.
    EXPECT_NE(::kill(pid, 0), 0) << "vdub still runs";
    // The id file lies in the source folder, so it is removed before the listing is compared.
    fs::remove(videos / "vdub.pid");
    EXPECT_EQ(filesIn(videos.path()), std::vector<std::string>{"clip.avi"});
}

// A cancel during the encoding with a hard stop: the files go first, then the stop.
TEST_F(OaviConvertJobTest, ACancelWhileEncodingRemovesTheFilesBeforeTheHardStop) {
    const fs::path src = videos / "clip.avi";
    ASSERT_TRUE(makeAvi(src, "10", 2, AviSound::Pcm, "64x48"));
    std::atomic<bool> cancel{false};
    class TCancelWhileEncoding : public TNullProgressSink {
    public:
        explicit TCancelWhileEncoding(std::atomic<bool>& Flag) : Flag_(Flag) {}
        // The flag is raised when the encoding stage announces itself by this progress text.
        void SetProgress(int, const std::string& Text) override {
            if (Text == "正在进行视频编码......")
                Flag_ = true;
        }

    private:
        std::atomic<bool>& Flag_;
    } sink(cancel);
    TOaviJobParams params;
    params.Source = src.string();
    params.Model = "LM63";
    TOaviConvertJob job(params, program.path().string());
    job.SetDistillFolder((program / "DistillSound").string());
    // The encoding of the bitmap path cannot stop midway, hence the hard stop; the direct
    // path stops between frames (tests/direct).
    job.SetFrameSource(std::make_unique<TVdubFrameSource>(program.path().string()));
    std::vector<std::string> leftAtStop;
    // The second argument runs at the hard stop. It records the folder listing then, which must
    // already be down to the source alone.
    job.SetCancelFlag(&cancel, [&] { leftAtStop = filesIn(videos.path()); });
    const TOaviJobResult r = job.Run(sink);
    EXPECT_EQ(leftAtStop, std::vector<std::string>{"clip.avi"}) << "removed before the stop";
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(filesIn(videos.path()), std::vector<std::string>{"clip.avi"});
}

} // namespace

namespace {

// The job's fit comes from the model's profile (the settings), and an option overrides it.
TEST(OaviJobParamsFit, TheSettingsGiveTheFitAndAnOptionOverridesIt) {
    // For each fit stored in the LM63 profile, OaviJobParams copies it when no overrides are given
    // and takes overrides.Fit when one is set, covering all nine stored and chosen pairs.
    for (TPictureFit stored : {TPictureFit::Stretch, TPictureFit::Letterbox, TPictureFit::Crop}) {
        std::unique_ptr<TLMSetConst> set = CreateModelSet("LM63");
        ASSERT_TRUE(set && set->VideoInfo);
        set->VideoInfo->Fit = stored;
        EXPECT_EQ(OaviJobParams(*set, "/v/a.mp4").Fit, stored);
        for (TPictureFit chosen :
             {TPictureFit::Stretch, TPictureFit::Letterbox, TPictureFit::Crop}) {
            TOaviJobOverrides overrides;
            overrides.Fit = chosen;
            EXPECT_EQ(OaviJobParams(*set, "/v/a.mp4", overrides).Fit, chosen);
        }
    }
    // A default-constructed TOaviJobParams uses Stretch.
    EXPECT_EQ(TOaviJobParams{}.Fit, TPictureFit::Stretch) << "the default keeps today's bytes";
}

} // namespace
