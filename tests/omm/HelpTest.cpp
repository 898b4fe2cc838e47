// `omm --help`, `omm COMMAND --help` and the common options --quiet and --verbose.

#include "acquire/AviFixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

std::string Omm() {
    return builtProgram("omm").string();
}

bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

// Every command and every option it takes.
struct CommandCase {
    std::string name;
    std::vector<std::string> options;
};
const std::vector<CommandCase>& Commands() {
    static const std::vector<CommandCase> list = {
        {"check-update", {"--manual", "--url", "--config"}},
        {"compile", {}},
        {"convert",
         {"--model", "--quality", "--fps", "--subtitles", "--fit", "--via-frames", "--config"}},
        {"decode", {"-o", "--output"}},
        {"inspect", {"--json"}},
        {"models", {}},
        {"oflash", {"--model", "--config", "--real-time", "--no-compile"}},
        {"settings", {"--config"}},
        {"swf", {"--frames", "-o", "--output", "--audio"}},
        {"thumbnail", {}},
    };
    return list;
}

TEST(OmmHelp, EveryCommandPrintsItsUsageAndEachOptionAndExitsZero) {
    for (const auto& c : Commands()) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{c.name, "--help"}, {c.name, "-h"}, {"help", c.name}}) {
            SCOPED_TRACE(args[0] + " " + args[1]);
            const RunResult r = run(Omm(), args);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(Contains(r.out, "usage: omm " + c.name)) << r.out;
            for (const auto& option : c.options)
                EXPECT_TRUE(Contains(r.out, option)) << option << " missing in\n" << r.out;
            EXPECT_TRUE(Contains(r.out, "--quiet")) << r.out;
            EXPECT_TRUE(Contains(r.out, "--verbose")) << r.out;
        }
    }
}

// The overview lists exactly the commands above, each with its arguments and summary.
TEST(OmmHelp, TheOverviewListsEveryCommand) {
    const RunResult r = run(Omm(), {"--help"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    bool inCommands = false;
    std::set<std::string> listed;
    while (std::getline(lines, line)) {
        if (line == "commands:") {
            inCommands = true;
        } else if (inCommands && line.empty()) {
            break;
        } else if (inCommands && line.rfind("  ", 0) == 0 && line[2] != ' ') {
            std::istringstream words(line);
            std::string name;
            words >> name;
            listed.insert(name);
        }
    }
    std::set<std::string> expected;
    for (const auto& c : Commands())
        expected.insert(c.name);
    EXPECT_EQ(listed, expected) << r.out;
    EXPECT_TRUE(Contains(r.out, ".owf")) << "inspect takes courseware too:\n" << r.out;
    EXPECT_TRUE(Contains(r.out, "exit status")) << r.out;
    EXPECT_EQ(run(Omm(), {"-h"}).out, r.out);
    EXPECT_EQ(run(Omm(), {"help"}).out, r.out);
}

TEST(OmmHelp, HelpComesBeforeCheckingTheOtherArgumentsButNotAfterDoubleDash) {
    const RunResult help = run(Omm(), {"convert", "--model", "LM99", "--bogus", "--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_TRUE(Contains(help.out, "usage: omm convert")) << help.out;

    // After "--", "--help" is a file name like any other (none such in the test's folder).
    ASSERT_FALSE(fs::exists("--help"));
    const RunResult file = run(Omm(), {"inspect", "--", "--help"});
    EXPECT_EQ(file.exitCode, 1) << file.out;
    EXPECT_TRUE(Contains(file.err, "--help")) << file.err;
}

TEST(OmmHelp, WrongUsageExitsTwoWithTheOverviewOnStderr) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"nosuch"},
                                                 {"convert", "--bogus", "a.avi"},
                                                 {"inspect", "--yaml", "a.ovi"},
                                                 {"thumbnail", "a.ovi"},
                                                 {"thumbnail", "a.ovi", "b.png", "0"}}) {
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const RunResult r = run(Omm(), args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(Contains(r.err, "usage: omm")) << r.err;
    }
}

TEST(OmmVerbosity, QuietKeepsErrorsAndResultsAndDropsReports) {
    TempDir dir;
    // A report command: the summary line goes, the errors stay.
    const std::string ini = (dir / "s.ini").string();
    const std::string missing = (dir / "missing.avi").string(), gone = (dir / "gone.avi").string();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--quiet", "convert", "--config", ini, missing, gone},
          {"convert", "-q", "--config", ini, missing, gone}}) {
        const RunResult r = run(Omm(), args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(Contains(r.err, "missing.avi")) << r.err;
        EXPECT_TRUE(Contains(r.err, "gone.avi")) << r.err;
    }
    const RunResult loud = run(Omm(), {"convert", "--config", ini, missing, gone});
    EXPECT_TRUE(Contains(loud.out, "0 of 2 files converted")) << loud.out;
    // A result command keeps its result.
    const RunResult models = run(Omm(), {"--quiet", "models"});
    EXPECT_EQ(models.exitCode, 0);
    EXPECT_EQ(models.out, run(Omm(), {"models"}).out);
    EXPECT_TRUE(Contains(models.out, "LM63"));
}

// FFmpeg says "Estimating duration from bitrate" on an MP3 without a Xing header; that is
// for --verbose only.
TEST(OmmVerbosity, FfmpegsOwnMessagesOnlyWithVerbose) {
    TempDir dir;
    ASSERT_TRUE(makeAvi(dir / "clip.avi", "10", 1, AviSound::None));
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050", "-t", "2",
                        "-c:a", "libmp3lame", "-b:a", "64k", "-ac", "2", "-write_xing", "0",
                        (dir / "clip.mp3").string()}));
    const std::vector<std::string> convert = {"convert", "--config", (dir / "s.ini").string(),
                                              "--model", "LM41",     (dir / "clip.avi").string()};
    const RunResult plain = run(Omm(), convert, 300000);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_FALSE(Contains(plain.err, "Estimating duration")) << plain.err;

    std::vector<std::string> verbose = convert;
    verbose.insert(verbose.begin(), "--verbose");
    const RunResult loud = run(Omm(), verbose, 300000);
    ASSERT_EQ(loud.exitCode, 0) << loud.err;
    EXPECT_TRUE(Contains(loud.err, "Estimating duration")) << loud.err;
}

} // namespace
