// The desktop program as a user starts it: its settings file, its options, its close.

#include "settings/IniFileUnit.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using omm::test::TempDir;

// Waits until the process has its SIGTERM handler in place (Linux's /proc shows the
// signals a process catches); before that a termination would end it outright.
bool waitForTermHandler(qint64 pid, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0 &&
                (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1)
                return true;
        QThread::msleep(10);
    }
    return false;
}

QString program() {
    return QString::fromStdString(omm::test::builtProgram("OndrelMediaMaker").string());
}

// Started offscreen and asked to end at once: the request waits for the window, which
// closes the ordinary way and writes every setting into the file given by --config,
// keeping the values that were there.
TEST(Program, StartsOnItsConfigAndSavesOnTermination) {
    TempDir dir;
    const std::string ini = (dir / "own.ini").string();
    omm::test::writeText(ini, "[SettingParameter]\nShowHintForm=0\n[SamplingParameter]\n"
                              "Volume=33\nVideoLMSet=LM41\n[CompressParams]\nCompressGrade=65\n");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(program(), {"--config", QString::fromStdString(ini)});
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(waitForTermHandler(process.processId(), 30000));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    TIniFile file(ini);
    EXPECT_EQ(file.ReadInteger("SamplingParameter", "Volume", 0), 33);
    EXPECT_EQ(file.ReadString("SamplingParameter", "VideoLMSet", ""), "LM41");
    EXPECT_EQ(file.ReadInteger("CompressParams", "CompressGrade", 0), 65);
    EXPECT_TRUE(file.ValueExists("SoundInfo", "SampleRate")); // every setting written
    EXPECT_FALSE(file.ReadBool("SettingParameter", "ShowHintForm", true));
}

TEST(Program, OptionsAndBadUsage) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* output; // on stdout (0) or stderr (2)
    };
    const Case cases[] = {
        {{"--version"}, 0, "OndrelMediaMaker V1.07.0711"},
        {{"--help"}, 0, "usage: OndrelMediaMaker [--config FILE]"},
        {{"--frobnicate"}, 2, "unknown argument '--frobnicate'"},
        {{"--config"}, 2, "--config needs a file name"},
        {{"--config="}, 2, "--config needs a file name"},
    };
    for (const Case& c : cases) {
        const auto result = omm::test::run(program().toStdString(), c.args, 30000);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0];
        const std::string& text = c.exitCode == 0 ? result.out : result.err;
        EXPECT_NE(text.find(c.output), std::string::npos) << c.args[0] << ": " << text;
    }
}

} // namespace
