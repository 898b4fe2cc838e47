// `omm oflash` as a user runs it: a whole conversion with its summary, bad use, a batch
// that goes on past a bad file, an interrupt ending the sampling as the stop command
// does, and one run per movie at a time.

#include "LessonSupport.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace oflashrun;
using omm::test::TempDir;

namespace {

// Every run in these tests goes through the built `omm` program, which is looked up anew on each
// call.
std::string Omm() {
    return omm::test::builtProgram("omm").string();
}

// The tests judge a run by what it wrote to standard error, so most checks are plain substring
// searches.
bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

} // namespace

// The broken file comes first on the command line, so the lesson converting after it shows that a
// batch goes on past a failed file. The summary follows from the default settings on the 12 s
// lesson: 12000 / 250 ms gives 48 pictures, and 5000 ms sound segments cut it at 5 s and 10 s into
// 3 segments.
TEST(OflashCli, ConvertsTheLessonAndGoesOnPastABadFile) {
    TempDir Dir;
    ASSERT_TRUE(MakeLesson(Dir / "lesson.swf"));
    WriteIni(Dir / "t.ini", Settings{});
    omm::test::writeText(Dir / "broken.swf", "not a movie");
    const auto R =
        omm::test::run(Omm(), {"oflash", "--config", (Dir / "t.ini").string(), "--no-compile",
                               (Dir / "broken.swf").string(), (Dir / "lesson.swf").string()});
    // One failed file makes the whole batch exit with 1, even though the lesson converted.
    EXPECT_EQ(R.exitCode, 1) << R.err;
    EXPECT_TRUE(Contains(R.err, "broken.swf")) << R.err;
    EXPECT_TRUE(Contains(R.err, "3 segments (3 with pictures), 48 pictures, sound 12000 ms"))
        << R.err;
    EXPECT_TRUE(Contains(R.err, (Dir / "lesson" / "lesson.os").string())) << R.err;
    EXPECT_TRUE(Contains(R.err, "正在生成OFlash脚本...")) << R.err;
    EXPECT_TRUE(fs::is_regular_file(Dir / "lesson" / "lesson.os"));
    EXPECT_FALSE(fs::exists(Dir / "broken")) << "a failed load creates no work folder";
    EXPECT_TRUE(fs::is_regular_file(Dir / "broken.swf"));

    // With the compiler: the courseware beside the script.
    const auto Compiled = omm::test::run(
        Omm(), {"oflash", "--config", (Dir / "t.ini").string(), (Dir / "lesson.swf").string()});
    EXPECT_EQ(Compiled.exitCode, 0) << Compiled.err;
    EXPECT_TRUE(Contains(Compiled.err, "courseware " + (Dir / "lesson" / "lesson.owf").string()))
        << Compiled.err;
    EXPECT_TRUE(Contains(Compiled.err, "编译完成!")) << Compiled.err;

    // The WAV model records WAV clips.
    const auto Wav =
        omm::test::run(Omm(), {"oflash", "--model", "LM24", "--config", (Dir / "t.ini").string(),
                               "--no-compile", (Dir / "lesson.swf").string()});
    EXPECT_EQ(Wav.exitCode, 0) << Wav.err;
    EXPECT_TRUE(fs::is_regular_file(Dir / "lesson" / "Sound" / "0_0.Wav"));
    EXPECT_FALSE(fs::exists(Dir / "lesson" / "Sound" / "0_0.Mp3"));
}

// Each argument list here is bad use and exits with 2. A movie that simply does not exist is a
// failed file instead, exiting with 1 and naming it. Args.size() in the message tells the failing
// case apart.
TEST(OflashCli, BadUse) {
    TempDir Dir;
    const std::vector<std::vector<std::string>> Cases = {
        {"oflash"},
        {"oflash", "--model", "LM99", "a.swf"},
        {"oflash", "--speed", "a.swf"},
        {"oflash", "--config"},
    };
    for (const auto& Args : Cases) {
        const auto R = omm::test::run(Omm(), Args);
        EXPECT_EQ(R.exitCode, 2) << Args.size() << ": " << R.err;
    }
    const auto Missing =
        omm::test::run(Omm(), {"oflash", "--no-compile", (Dir / "none.swf").string()});
    EXPECT_EQ(Missing.exitCode, 1);
    EXPECT_TRUE(Contains(Missing.err, "none.swf")) << Missing.err;
}

namespace {

// Starts `omm oflash --real-time` on the lesson and returns once it samples.
bool StartSampling(QProcess& Process, const fs::path& Dir, std::string& Err) {
    // Stderr is kept apart from stdout so only the progress messages are searched.
    Process.setProcessChannelMode(QProcess::SeparateChannels);
    Process.start(QString::fromStdString(Omm()),
                  {"oflash", "--real-time", "--no-compile", "--config",
                   QString::fromStdString((Dir / "t.ini").string()),
                   QString::fromStdString((Dir / "lesson.swf").string())});
    if (!Process.waitForStarted())
        return false;
    // The loop polls at most 300 times with 100 ms waits, about 30 s, appending stderr until the
    // sampling message shows. Err keeps what was read, so callers append the rest after the
    // process ends.
    for (int I = 0; I < 300 && !Contains(Err, "正在进行Flash采样..."); ++I) {
        Process.waitForReadyRead(100);
        Err += Process.readAllStandardError().toStdString();
    }
    return Contains(Err, "正在进行Flash采样...");
}

} // namespace

// A normal exit with code 128 + signal (130 for SIGINT) shows the program caught the signal and
// finished itself rather than being killed by it.
TEST(OflashCli, AnInterruptEndsTheSamplingAsStopDoesAndSaysWhatWasKept) {
    for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(Signal);
        TempDir Dir;
        ASSERT_TRUE(MakeLesson(Dir / "lesson.swf"));
        WriteIni(Dir / "t.ini", Settings{});
        QProcess Process;
        std::string Err;
        ASSERT_TRUE(StartSampling(Process, Dir.path(), Err)) << Err;
        // In real-time mode the 800 ms wait lets sampling get under way, so the interrupt cuts the
        // first segment and its clip 0_0.Mp3 is closed complete.
        QThread::msleep(800);
        ::kill(pid_t(Process.processId()), Signal);
        ASSERT_TRUE(Process.waitForFinished(20000));
        Err += Process.readAllStandardError().toStdString();
        EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Process.exitCode(), 128 + Signal) << Err;
        EXPECT_TRUE(Contains(Err, "ended at a stop request")) << Err;
        EXPECT_TRUE(Contains(Err, "interrupted; what was sampled before it is kept in " +
                                      (Dir / "lesson" / "lesson.os").string()))
            << Err;
        // The part sampled so far is in the script; its one clip is complete.
        EXPECT_TRUE(fs::is_regular_file(Dir / "lesson" / "lesson.os"));
        EXPECT_TRUE(fs::is_regular_file(Dir / "lesson" / "Sound" / "0_0.Mp3"));
    }
}

// The first run is kept sampling in real time while a second run of the same movie is tried. The
// second is refused with 1, and interrupting the first afterwards must still leave its script.
TEST(OflashCli, ASecondRunOfTheSameMovieIsRefusedWhileTheFirstRuns) {
    TempDir Dir;
    ASSERT_TRUE(MakeLesson(Dir / "lesson.swf"));
    WriteIni(Dir / "t.ini", Settings{});
    QProcess First;
    std::string Err;
    ASSERT_TRUE(StartSampling(First, Dir.path(), Err)) << Err;
    const auto Second =
        omm::test::run(Omm(), {"oflash", "--no-compile", "--config", (Dir / "t.ini").string(),
                               (Dir / "lesson.swf").string()});
    EXPECT_EQ(Second.exitCode, 1) << Second.err;
    EXPECT_TRUE(Contains(Second.err, "another conversion of this movie is running")) << Second.err;
    ::kill(pid_t(First.processId()), SIGINT);
    ASSERT_TRUE(First.waitForFinished(20000));
    Err += First.readAllStandardError().toStdString();
    EXPECT_EQ(First.exitCode(), 128 + SIGINT) << Err;
    EXPECT_TRUE(fs::is_regular_file(Dir / "lesson" / "lesson.os")) << "the first run is intact";
}
