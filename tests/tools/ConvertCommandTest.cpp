// omm convert as a user runs it: whole conversions decoded back, batches with failures,
// and bad usage.

#include "acquire/AviFixtures.h"
#include "container/uVideoDecode.h"

#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/stat.h>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

class ConvertCommandTest : public ::testing::Test {
protected:
    RunResult convert(std::vector<std::string> args) {
        // The prefix goes in front of the caller's arguments, so a case with no arguments at all
        // still runs "convert --config INI" and exercises the empty command line.
        args.insert(args.begin(), {"convert", "--config", (dir / "omm.ini").string()});
        return run(builtProgram("omm").string(), args, 300000);
    }
    TempDir dir;
};

TEST_F(ConvertCommandTest, EveryModelGetsItsDeviceVideoWithSound) {
    struct Case {
        const char* model;
        const char* extension;
        int width, height;
    } cases[] = {
        {"LM63", ".ovi", 320, 240}, {"LM52", ".omv", 144, 112}, {"lm41", ".omv", 144, 112}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // The name mixes CJK characters, a space and an inner dot; the output and working names
        // below keep "课程 one.v1", so only the last extension is replaced.
        const fs::path src = dir / "课程 one.v1.avi";
        ASSERT_TRUE(makeAvi(src, "25", 3, AviSound::Mp3));
        // Device frames whose nearest source frame exists (the sound can make the
        // video a frame or two longer than asked for).
        const int sourceFrames = std::stoi(probe(src, "v", "nb_frames"));
        uint32_t expected = 0;
        while (int(2.5 * expected + 0.5) < sourceFrames)
            ++expected;
        auto r = convert({"--model", c.model, src.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const fs::path out = dir / (std::string("课程 one.v1") + c.extension);
        // The summary on stdout names the written file and its frame count after a colon.
        EXPECT_NE(r.out.find(out.string()), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(": " + std::to_string(expected) + " frames"), std::string::npos)
            << r.out;
        TVideoFile file = TVideoDecode::Open(out.string());
        EXPECT_EQ(file.Head.FrameCount, expected);
        EXPECT_EQ(file.Head.Width, c.width);
        EXPECT_EQ(file.Head.Height, c.height);
        ASSERT_GT(file.SoundLength, 1000u);
        // The sound inside is an MP3 stream of the model's default format.
        std::vector<unsigned char> sound(file.Bytes.begin() + file.SoundOffset,
                                         file.Bytes.begin() + file.SoundOffset + file.SoundLength);
        writeFile(dir / "inside.mp3", sound);
        EXPECT_EQ(probe(dir / "inside.mp3", "a", "sample_rate"), "22050");
        EXPECT_NEAR(probeDuration(dir / "inside.mp3"), 3.0, 0.2);
        size_t decoded = 0;
        // The callback only counts, so this checks that every frame in the header can actually be
        // decoded.
        TVideoDecode::DecodeFrames(file, [&](size_t, const TBitmap&) { ++decoded; });
        EXPECT_EQ(decoded, expected);
        EXPECT_FALSE(fs::exists(dir / "课程 one.v1.mp3")) << "the sound is consumed";
        EXPECT_FALSE(fs::exists(dir / "课程 one")) << "the working folder is removed";
        // The outputs go before the next model, which writes into the same folder; makeAvi then
        // rewrites the same source.
        fs::remove(out);
        fs::remove(dir / "inside.mp3");
    }
}

TEST_F(ConvertCommandTest, OptionsReachTheProfile) {
    const fs::path src = dir / "clip.avi";
    ASSERT_TRUE(makeAvi(src, "25", 2, AviSound::Pcm));
    // The first block has no timing line, and only the timed cue is expected to survive, its two
    // lines landing in FirstLine and SecondLine.
    writeText(dir / "clip.srt", "1\n0\n0\nheader\n1\n00:00:00,500 --> 00:00:01,500\nhello\n"
                                "第二行\n\n");
    auto r =
        convert({"--model", "LM63", "--fps", "5", "--quality", "60", "--subtitles", src.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    TVideoFile file = TVideoDecode::Open((dir / "clip.ovi").string());
    EXPECT_EQ(file.Head.FrameCount, 10u); // 2 s at 5 device frames per second
    EXPECT_EQ(file.Head.FrameRate, 5);
    EXPECT_TRUE(file.HasSubtitleTable);
    ASSERT_EQ(file.Subtitles.size(), 1u);
    EXPECT_EQ(file.Subtitles[0].FirstLine, "hello");
    EXPECT_EQ(file.Subtitles[0].SecondLine, "第二行");
    EXPECT_EQ(file.Subtitles[0].Start, 500u);
    EXPECT_EQ(file.Subtitles[0].End, 1500u);
}

TEST_F(ConvertCommandTest, SourceWithoutSoundConvertsSilentlyWithAWarning) {
    const fs::path src = dir / "silent.avi";
    // Two seconds at 5 frames per second gives the 10 source frames the count below relies on.
    ASSERT_TRUE(makeAvi(src, "5", 2, AviSound::None));
    auto r = convert({"--model", "LM52", src.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("no sound track"), std::string::npos) << r.err;
    TVideoFile file = TVideoDecode::Open((dir / "silent.omv").string());
    EXPECT_EQ(file.SoundLength, 0u);
    EXPECT_EQ(file.Head.FrameCount, 19u); // 10 source frames, all but the first twice
    EXPECT_EQ(file.Head.Duration, 2000u);
    EXPECT_FALSE(fs::exists(dir / "silent.mp3"));
}

TEST_F(ConvertCommandTest, BadFilesFailOneByOneAndTheBatchGoesOn) {
    const fs::path good = dir / "good.avi";
    ASSERT_TRUE(makeAvi(good, "25", 2, AviSound::Mp3));
    writeText(dir / "text.avi", "I am a text file named like a video\n");
    ASSERT_TRUE(makeAvi(dir / "full.avi", "25", 4, AviSound::Mp3));
    auto bytes = readFile(dir / "full.avi");
    // Cutting the AVI in half leaves a valid start with a lost end; the full file is removed so it
    // does not show up in the folder listing below.
    bytes.resize(bytes.size() / 2);
    writeFile(dir / "cut.avi", bytes);
    fs::remove(dir / "full.avi");
    // A file with the name text.avi would convert to; since that conversion fails, its content
    // must come through unchanged.
    writeText(dir / "text.ovi", "older output stays");

    auto r = convert({"--model", "LM63", (dir / "text.avi").string(),
                      (dir / "missing.avi").string(), (dir / "cut.avi").string(), good.string()});
    // Failed files give exit status 1, unlike bad usage, which gives 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("text.avi"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("missing.avi: the file does not exist"), std::string::npos) << r.err;
    // The truncated file still yields the frames before the cut.
    EXPECT_TRUE(fs::exists(dir / "cut.ovi")) << r.err;
    EXPECT_TRUE(fs::exists(dir / "good.ovi"));
    auto older = readFile(dir / "text.ovi");
    EXPECT_EQ(std::string(older.begin(), older.end()), "older output stays");
    EXPECT_NE(r.out.find("2 of 4 files converted"), std::string::npos) << r.out;
    auto left = filesIn(dir.path());
    EXPECT_EQ(left, (std::vector<std::string>{"cut.avi", "cut.ovi", "good.avi", "good.ovi",
                                              "text.avi", "text.ovi"}))
        << "no working folder, no stray sound file";
}

TEST_F(ConvertCommandTest, BadUsageExitsWithTwo) {
    const fs::path src = dir / "clip.avi";
    // The source is not a video at all, and the folder check at the end shows every one of these
    // usages is rejected without leaving any output behind.
    writeText(src, "x");
    const std::vector<std::vector<std::string>> cases = {
        {"--model", "LM99", src.string()},
        {"--model", "LM17", src.string()},
        {"--quality", "abc", src.string()},
        {"--quality", "0", src.string()},
        {"--fps", "1000", src.string()},
        {"--frobnicate", src.string()},
        {},
    };
    for (const auto& c : cases) {
        auto r = convert(c);
        // Every non-empty case has at least two arguments, and the empty case is guarded, so c[1]
        // is never read past the end.
        EXPECT_EQ(r.exitCode, 2) << (c.empty() ? "" : c[0] + " " + c[1]) << "\n" << r.err;
        EXPECT_NE(r.err.find("omm: "), std::string::npos);
    }
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"clip.avi"}));
}

// What `omm convert` says and leaves for hostile settings and sources, one case per
// fault: the exit status, the "omm: FILE: reason" line, and the folder afterwards.
TEST_F(ConvertCommandTest, HostileSettingsAndSourcesGiveOneClearLineAndExitOne) {
    const fs::path src = dir / "clip.avi";
    ASSERT_TRUE(makeAvi(src, "10", 1, AviSound::None, "64x48"));
    const std::string ini = (dir / "omm.ini").string();
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::vector<std::string> args; // after "convert --config INI"
        int exitCode;
        std::string says; // on stderr
        std::vector<std::string> left;
    };
    // The last case leaves its folder in place on purpose; the check after the loop depends on
    // that order.
    const std::vector<Case> cases = {
        {"the model comes from the settings file",
         [&] { writeText(ini, "[SamplingParameter]\nVideoLMSet=LM41\n"); },
         {src.string()},
         0,
         "",
         {"clip.avi", "clip.omv", "omm.ini"}},
        {"a settings model without device video",
         [&] { writeText(ini, "[SamplingParameter]\nVideoLMSet=LM17\n"); },
         {src.string()},
         1,
         "omm: " + ini + ": VideoLMSet names model 'LM17'",
         {"clip.avi", "omm.ini"}},
        {"a folder as the settings file",
         [&] { fs::create_directories(ini); },
         {src.string()},
         1,
         "omm: " + ini + ": the settings file is a folder",
         {"clip.avi", "omm.ini"}},
        {"a pipe as the settings file",
         [&] { ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0); },
         {src.string()},
         1,
         "omm: " + ini + ": the settings file is not a regular file",
         {"clip.avi", "omm.ini"}},
        {"out-of-range values read as the default",
         [&] { writeText(ini, "[CompressParams]\nPlaySpeed=2147483647\n"); },
         {"--model", "LM52", src.string()},
         0,
         "omm: warning: " + ini + ": [CompressParams] PlaySpeed=2147483647 is outside 1 to 30",
         {"clip.avi", "clip.omv", "omm.ini"}},
        {"a folder named like a video",
         [&] { fs::create_directories(dir / "movie.avi"); },
         {"--model", "LM52", (dir / "movie.avi").string()},
         1,
         "omm: " + (dir / "movie.avi").string() + ": this is a folder, not a video file",
         {"clip.avi", "movie.avi"}},
        {"a folder of the working name",
         [&] {
             fs::create_directories(dir / "clip");
             // This is a user's file in a folder named like omm's working folder; it must never be
             // removed or overwritten.
             writeText(dir / "clip" / "mine.txt", "mine");
         },
         {"--model", "LM52", src.string()},
         1,
         "omm: " + src.string() + ": the folder " + (dir / "clip").string() + " is in the way",
         {"clip", "clip.avi"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything except the source is cleared before each case, so each setUp starts from the
        // same folder and left lists only what that case made, whether that is a folder, a pipe or
        // an output.
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path() != src)
                fs::remove_all(e.path());
        // An ASSERT inside a setUp lambda returns only from the lambda, so the case still runs and
        // the failure is still recorded.
        c.setUp();
        auto r = convert(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // In the successful case says is empty, and an empty string is found in any stderr.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(filesIn(dir.path()), c.left);
    }
    // The last case's folder was never cleared, so this proves omm left the user's four bytes
    // untouched.
    EXPECT_EQ(readFile(dir / "clip" / "mine.txt").size(), 4u);
}

// A full disk is said as such, whichever writer meets it first. The video sits on a
// small file system of its own (a private mount, where the machine allows one).
TEST_F(ConvertCommandTest, AFullDiskIsSaidToBeFull) {
    ASSERT_TRUE(makeAvi(dir / "clip.avi", "10", 2, AviSound::None, "64x48"));
    const fs::path small = dir / "small";
    fs::create_directories(small);
    // The script runs with $1 as the small mount point, $2 as the source, $3 as omm and $4 as the
    // settings file; the status is saved because ls would otherwise overwrite $?.
    const std::string script = "mount -t tmpfs -o size=128k tmpfs \"$1\" || exit 77\n"
                               "cp \"$2\" \"$1/clip.avi\" || exit 78\n"
                               "\"$3\" convert --model LM52 --config \"$4\" \"$1/clip.avi\"\n"
                               "status=$?\n"
                               "ls -A \"$1\"\n"
                               "exit $status\n";
    auto r =
        run("unshare", {"-m", "sh", "-c", script, "sh", small.string(), (dir / "clip.avi").string(),
                        builtProgram("omm").string(), (dir / "omm.ini").string()});
    // Exit 77 means the tmpfs could not be mounted; -1 comes from run itself, and both count as a
    // machine without private mounts.
    if (r.exitCode == 77 || r.exitCode == -1)
        GTEST_SKIP() << "no private mount here: " << r.err;
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("omm: " + (small / "clip.avi").string() + ": the disk holding " +
                         small.string() + " is full"),
              std::string::npos)
        << r.err;
    // Stdout holds omm's own output followed by the ls listing, so omm must also print nothing on
    // stdout.
    EXPECT_EQ(r.out, "clip.avi\n") << "nothing left on the full disk but the source";
}

// omm copied into a folder of its own beside a vdub that never ends by itself (it writes
// its process id and sleeps), so a run can be caught in the middle of its extraction.
class SlowExtractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // omm is run from this private folder, so the vdub script written beside it is the one it
        // calls.
        fs::copy_file(builtProgram("omm"), program / "omm");
        fs::permissions(program / "omm", fs::perms::owner_all);
        fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
        // exec keeps the shell's process id, so the id written is the one of the sleeping process
        // that must be killed later.
        writeText(program / "vdub", "#!/bin/sh\necho $$ > \"$VDUB_PID_FILE\"\nexec sleep 60\n");
        fs::permissions(program / "vdub", fs::perms::owner_all);
        ASSERT_TRUE(makeAvi(videos / "clip.avi", "10", 2, AviSound::Pcm, "64x48"));
    }
    // Starts omm convert on clip.avi; returns when its vdub runs.
    void start(QProcess& omm, const fs::path& pidFile) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VDUB_PID_FILE", QString::fromStdString(pidFile.string()));
        omm.setProcessEnvironment(env);
        omm.start(QString::fromStdString((program / "omm").string()),
                  {"convert", "--model", "LM52", "--config",
                   QString::fromStdString((program / "omm.ini").string()),
                   QString::fromStdString((videos / "clip.avi").string())});
        ASSERT_TRUE(omm.waitForStarted());
        // The loop waits up to 600 × 50 ms = 30 s, and it waits for a non-empty file because the
        // file can exist before echo has written to it.
        for (int i = 0; i < 600 && !(fs::exists(pidFile) && fs::file_size(pidFile) > 0); ++i)
            QThread::msleep(50);
        ASSERT_TRUE(fs::exists(pidFile)) << omm.readAllStandardError().toStdString();
    }
    static pid_t pidIn(const fs::path& file) {
        auto text = readFile(file);
        // std::stoi stops at the trailing newline that echo writes.
        return pid_t(std::stoi(std::string(text.begin(), text.end())));
    }
    TempDir program;
    TempDir videos;
};

TEST_F(SlowExtractionTest, ASecondRunOfTheSameVideoIsRefusedWhileTheFirstRuns) {
    QProcess first;
    // The first run is left blocked in vdub's sleep, so the second run meets it mid-extraction.
    start(first, program / "vdub.pid");
    auto second = run((program / "omm").string(),
                      {"convert", "--model", "LM52", "--config", (program / "omm.ini").string(),
                       (videos / "clip.avi").string()});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("omm: " + (videos / "clip.avi").string() +
                              ": another conversion of this video is running"),
              std::string::npos)
        << second.err;
    // The refusal must not clean up the running conversion's folder; the first run is then stopped
    // and reaped.
    EXPECT_TRUE(fs::exists(videos / "clip")) << "the first run's working folder stays";
    ::kill(pid_t(first.processId()), SIGTERM);
    EXPECT_TRUE(first.waitForFinished(30000));
}

TEST_F(SlowExtractionTest, SignalsStopTheRunAndRemoveEverythingItMade) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        // Each signal uses its own pid file, so a file left from an earlier signal is never read.
        const fs::path pidFile = program / ("vdub" + std::to_string(signal) + ".pid");
        QProcess omm;
        start(omm, pidFile);
        ::kill(pid_t(omm.processId()), signal);
        ASSERT_TRUE(omm.waitForFinished(30000));
        // A normal exit with status 128 + signal means omm handled the signal and exited by itself
        // rather than being killed by it.
        EXPECT_EQ(omm.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(omm.exitCode(), 128 + signal);
        const std::string err = omm.readAllStandardError().toStdString();
        EXPECT_NE(err.find("omm: " + (videos / "clip.avi").string() + ": interrupted"),
                  std::string::npos)
            << err;
        const pid_t vdub = pidIn(pidFile);
        // kill with signal 0 only tests whether the process exists; the loop allows vdub up to 100
        // × 20 ms = 2 s to go.
        for (int i = 0; i < 100 && ::kill(vdub, 0) == 0; ++i)
            QThread::msleep(20);
        EXPECT_NE(::kill(vdub, 0), 0) << "vdub still runs";
        // This runs before the next signal, so each round starts with only the source in the
        // videos folder.
        EXPECT_EQ(filesIn(videos.path()), std::vector<std::string>{"clip.avi"})
            << "no working folder, no sound, no partial video";
    }
}

} // namespace

OMM_TEST_MAIN_WITH_APP
