// `omm oflash` as a user runs it: a whole conversion with its summary, bad use, a batch
// that goes on past a bad file, and Ctrl-C ending the sampling as the stop command does.

#include "LessonSupport.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace oflashrun;
using omm::test::TempDir;

namespace {

std::string Omm() {
    return omm::test::builtProgram("omm").string();
}

bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

} // namespace

TEST(OflashCli, ConvertsTheLessonAndGoesOnPastABadFile) {
    TempDir Dir;
    ASSERT_TRUE(MakeLesson(Dir / "lesson.swf"));
    WriteIni(Dir / "t.ini", Settings{});
    omm::test::writeText(Dir / "broken.swf", "not a movie");
    const auto R =
        omm::test::run(Omm(), {"oflash", "--config", (Dir / "t.ini").string(), "--no-compile",
                               (Dir / "broken.swf").string(), (Dir / "lesson.swf").string()});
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

TEST(OflashCli, CtrlCEndsTheSamplingAsStopDoes) {
    TempDir Dir;
    ASSERT_TRUE(MakeLesson(Dir / "lesson.swf"));
    WriteIni(Dir / "t.ini", Settings{});
    QProcess Process;
    Process.start(QString::fromStdString(Omm()),
                  {"oflash", "--real-time", "--no-compile", "--config",
                   QString::fromStdString((Dir / "t.ini").string()),
                   QString::fromStdString((Dir / "lesson.swf").string())});
    ASSERT_TRUE(Process.waitForStarted());
    QThread::msleep(1500);
    ::kill(pid_t(Process.processId()), SIGINT);
    ASSERT_TRUE(Process.waitForFinished(20000));
    const std::string Err = Process.readAllStandardError().toStdString();
    EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Process.exitCode(), 1) << Err;
    EXPECT_TRUE(Contains(Err, "ended at a stop request")) << Err;
    // The part sampled so far is in the script; its one clip is complete.
    EXPECT_TRUE(fs::is_regular_file(Dir / "lesson" / "lesson.os"));
    EXPECT_TRUE(fs::is_regular_file(Dir / "lesson" / "Sound" / "0_0.Mp3"));
}
