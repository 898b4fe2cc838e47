// `omm --help`, `omm COMMAND --help`, the common options --quiet and --verbose, and the
// language omm speaks.

#include "acquire/AviFixtures.h"

#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

// Returns the path of the built omm program, so every test runs the binary and not library code.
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
// The list is built once, on first call. Both the help test and the overview test compare against
// it, so a new command or option must be added here.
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

// Each command is asked for help in three ways: COMMAND --help, COMMAND -h and help COMMAND.
TEST(OmmHelp, EveryCommandPrintsItsUsageAndEachOptionAndExitsZero) {
    for (const auto& c : Commands()) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{c.name, "--help"}, {c.name, "-h"}, {"help", c.name}}) {
            // For the "help COMMAND" form the trace reads "help NAME".
            SCOPED_TRACE(args[0] + " " + args[1]);
            const RunResult r = run(Omm(), args);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            // Help goes only to stdout. Anything on stderr fails the test.
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(Contains(r.out, "usage: omm " + c.name)) << r.out;
            for (const auto& option : c.options)
                EXPECT_TRUE(Contains(r.out, option)) << option << " missing in\n" << r.out;
            // The common options must appear in every command's help, not only in the overview.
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
    // After the "commands:" line, a line indented by exactly two blanks starts a command entry,
    // and its first word is taken as the name. Lines indented deeper are continuation text. The
    // first empty line ends the section. For example, "  convert FILE..." adds "convert".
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
    // -h and "help" without a command must print the same overview byte for byte.
    EXPECT_EQ(run(Omm(), {"-h"}).out, r.out);
    EXPECT_EQ(run(Omm(), {"help"}).out, r.out);
}

TEST(OmmHelp, HelpComesBeforeCheckingTheOtherArgumentsButNotAfterDoubleDash) {
    // --help is honoured even after an unknown model and an unknown option, so no usage error is
    // raised.
    const RunResult help = run(Omm(), {"convert", "--model", "LM99", "--bogus", "--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_TRUE(Contains(help.out, "usage: omm convert")) << help.out;

    // After "--", "--help" is a file name like any other (none such in the test's folder).
    ASSERT_FALSE(fs::exists("--help"));
    const RunResult file = run(Omm(), {"inspect", "--", "--help"});
    // Exit 1 is a file failure, not the usage error 2, which shows that --help was taken as a
    // path.
    EXPECT_EQ(file.exitCode, 1) << file.out;
    EXPECT_TRUE(Contains(file.err, "--help")) << file.err;
}

TEST(OmmHelp, WrongUsageExitsTwoWithTheOverviewOnStderr) {
    // Each case must exit 2, print nothing on stdout and put the usage on stderr. The cases are no
    // arguments, an unknown command, an unknown option, an unknown inspect format, and thumbnail
    // with too few or too many arguments.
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
    // Neither file exists, so every run fails on both and exits 1.
    const std::string missing = (dir / "missing.avi").string(), gone = (dir / "gone.avi").string();
    // The quiet switch is tried both as --quiet before the command and as -q after it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--quiet", "convert", "--config", ini, missing, gone},
          {"convert", "-q", "--config", ini, missing, gone}}) {
        const RunResult r = run(Omm(), args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(Contains(r.err, "missing.avi")) << r.err;
        EXPECT_TRUE(Contains(r.err, "gone.avi")) << r.err;
    }
    // Without --quiet the same run prints the count line on stdout.
    const RunResult loud = run(Omm(), {"convert", "--config", ini, missing, gone});
    EXPECT_TRUE(Contains(loud.out, "0 of 2 files converted")) << loud.out;
    // A result command keeps its result.
    const RunResult models = run(Omm(), {"--quiet", "models"});
    EXPECT_EQ(models.exitCode, 0);
    // A result command's output is the same with and without --quiet.
    EXPECT_EQ(models.out, run(Omm(), {"models"}).out);
    EXPECT_TRUE(Contains(models.out, "LM63"));
}

// FFmpeg says "Estimating duration from bitrate" on an MP3 without a Xing header; that is
// for --verbose only.
TEST(OmmVerbosity, FfmpegsOwnMessagesOnlyWithVerbose) {
    TempDir dir;
    ASSERT_TRUE(makeAvi(dir / "clip.avi", "10", 1, AviSound::None));
    // The MP3 is written without a Xing header and with the clip's base name, beside the AVI.
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050", "-t", "2",
                        "-c:a", "libmp3lame", "-b:a", "64k", "-ac", "2", "-write_xing", "0",
                        (dir / "clip.mp3").string()}));
    const std::vector<std::string> convert = {"convert", "--config", (dir / "s.ini").string(),
                                              "--model", "LM41",     (dir / "clip.avi").string()};
    const RunResult plain = run(Omm(), convert, 300000);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_FALSE(Contains(plain.err, "Estimating duration")) << plain.err;

    std::vector<std::string> verbose = convert;
    // --verbose is put before the command, where the common options go.
    verbose.insert(verbose.begin(), "--verbose");
    const RunResult loud = run(Omm(), verbose, 300000);
    ASSERT_EQ(loud.exitCode, 0) << loud.err;
    EXPECT_TRUE(Contains(loud.err, "Estimating duration")) << loud.err;
}

// What stays as it is in either language: paths and file names, option, command and
// argument names (FILE, DIR), models, formats, units and programs.
QString withoutNames(QString text) {
    // Strips tokens that keep their form in every language: anything with a slash, options with an
    // optional =value, all-caps words such as FILE or LM63, file extensions, and the fixed names
    // listed. For example, "--model=LM41 clip.avi" is left with only "clip".
    static const QRegularExpression names(
        "\\S*/\\S*|--?[A-Za-z][A-Za-z-]*(=\\S*)?|\\b[A-Z][A-Z0-9_]*\\b|\\.[a-z0-9]+\\b|"
        "\\b(omm|check-update|compile|convert|decode|inspect|models|oflash|settings|swf|"
        "thumbnail|FFmpeg|OFlash|ScriptBuild|OndrelMediaMaker|MultiAutoUpgrader|Qt|vdub|"
        "Flash|stretch|letterbox|crop|clip|missing|ms)\\b");
    return text.remove(names);
}

// A Latin-letter sentence: two words of two or more letters joined by a blank.
bool hasLatinSentence(const QString& text, QString& sentence) {
    // Runs on the stripped text. "needs at least" matches as "needs at", while "omm LM63 FILE"
    // leaves nothing to match.
    static const QRegularExpression words("[A-Za-z]{2,}[ ,;:]+[A-Za-z]{2,}");
    const QRegularExpressionMatch found = words.match(withoutNames(text));
    sentence = found.captured();
    return found.hasMatch();
}

bool hasCjk(const QString& text) {
    // Covers CJK punctuation, the unified ideographs and the fullwidth forms, which include the
    // fullwidth colon and parentheses of the Chinese texts.
    static const QRegularExpression cjk(
        "[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]");
    return cjk.match(text).hasMatch();
}

struct LocaleCase {
    const char* lang;
    bool chinese;
};

// Each command's texts (help, wrong usage, what a conversion prints, a failed file) are in
// the locale's language: Chinese under a Chinese locale, English under C and English.
TEST(OmmLanguage, EveryTextIsInTheLocalesLanguage) {
    TempDir dir;
    ASSERT_TRUE(makeAvi(dir / "clip.avi", "10", 1, AviSound::None));
    const std::string ini = (dir / "s.ini").string();
    const std::string clip = (dir / "clip.avi").string(), missing = (dir / "missing.avi").string();
    // Files the device-video reader refuses: one that is missing, a few bytes of text, and
    // a device video cut short.
    const std::string missingVideo = (dir / "missing.omv").string();
    const std::string text = (dir / "note.omv").string(), cut = (dir / "cut.omv").string();
    writeText(text, "not a video");
    // Converting with --quiet writes clip.omv beside clip.avi. The cut file is that video
    // truncated to half its size.
    const RunResult made =
        run(Omm(), {"--quiet", "convert", "--config", ini, "--model", "LM41", clip}, 300000);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    fs::copy_file(dir / "clip.omv", cut);
    fs::resize_file(cut, fs::file_size(cut) / 2);
    // A whole device video whose first frame record turns into a delta record with a change
    // before any block mark: the file reads, its first frame cannot be decoded.
    const std::string damaged = (dir / "damaged.omv").string();
    {
        std::ifstream in(dir / "clip.omv", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // More than 44 bytes are needed so the four bytes at offsets 40 to 43 can be read.
        ASSERT_GT(bytes.size(), 44u);
        uint32_t first = 0;
        // Reads offsets 40 to 43 as a little-endian offset to the first frame record. For example,
        // bytes 2C 01 00 00 give 300.
        for (int i = 3; i >= 0; --i)
            first = (first << 8) | uint8_t(bytes[size_t(40 + i)]);
        // Bytes first+8 and first+9 must lie inside the file before they are overwritten.
        ASSERT_LT(size_t(first) + 9, bytes.size());
        // The record must start with FF 02. Otherwise the edit would hit some other record.
        ASSERT_EQ(uint8_t(bytes[first]), 0xFF);
        ASSERT_EQ(uint8_t(bytes[first + 1]), 0x02);
        bytes[first + 8] = 1; // delta
        bytes[first + 9] = 0; // a change before any block mark
        std::ofstream(damaged, std::ios::binary) << bytes;
    }
    struct CommandRun {
        std::vector<std::string> args;
        int exitCode;
    };
    // Exit 0 is for help and results, 2 for usage errors, and 1 for files that fail.
    const std::vector<CommandRun> runs = {
        {{"--help"}, 0},
        {{"convert", "--help"}, 0},
        {{"oflash", "--help"}, 0},
        {{"models"}, 0},
        {{"oflash"}, 2},
        {{"nosuch"}, 2},
        {{"convert", "--quality", "500", clip}, 2},
        {{"convert", "--model"}, 2},
        {{"thumbnail", clip}, 2},
        {{"convert", "--config", ini, "--model", "LM41", clip, missing}, 1},
        {{"thumbnail", missing, (dir / "out.png").string()}, 1},
        {{"inspect", missingVideo}, 1},
        {{"inspect", text}, 1},
        {{"inspect", cut}, 1},
        {{"decode", text, "-o", (dir / "frames").string()}, 1},
        {{"decode", cut, "-o", (dir / "frames").string()}, 1},
        {{"decode", damaged, "-o", (dir / "frames").string()}, 1},
        {{"thumbnail", text, (dir / "note.png").string()}, 1},
        {{"thumbnail", cut, (dir / "cut.png").string()}, 1},
        {{"thumbnail", damaged, (dir / "damaged.png").string()}, 1},
    };
    // Both the C and en_US locales expect English.
    const LocaleCase locales[] = {{"zh_CN.UTF-8", true}, {"C", false}, {"en_US.UTF-8", false}};
    for (const CommandRun& c : runs) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        for (const LocaleCase& locale : locales) {
            SCOPED_TRACE(std::string("LANG=") + locale.lang + " omm " + joined);
            const RunResult r =
                run(Omm(), c.args, {std::string("LANG=") + locale.lang, "LC_ALL", "LC_MESSAGES"},
                    300000);
            EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
            const QString text = QString::fromStdString(r.out + r.err);
            std::istringstream lines(r.out + r.err);
            // Each line is checked on its own, so one line in the wrong language fails even when
            // the rest are right.
            for (std::string line; std::getline(lines, line);) {
                const QString shown = QString::fromStdString(line);
                QString sentence;
                if (locale.chinese)
                    EXPECT_FALSE(hasLatinSentence(shown, sentence))
                        << "English \"" << sentence.toStdString() << "\" in: " << line;
                else
                    EXPECT_FALSE(hasCjk(shown)) << "Chinese in: " << line;
            }
            // Each run says something in its own language.
            QString sentence;
            // The whole output must also contain some text in the expected language, so a run that
            // prints nothing fails.
            if (locale.chinese)
                EXPECT_TRUE(hasCjk(text)) << r.out << r.err;
            else
                EXPECT_TRUE(hasLatinSentence(text, sentence)) << r.out << r.err;
        }
    }
    // The batch's summary and the usage error, word for word.
    const auto summary = [&](const char* lang) {
        return run(Omm(), {"convert", "--config", ini, "--model", "LM41", clip, missing},
                   {std::string("LANG=") + lang, "LC_ALL", "LC_MESSAGES"}, 300000);
    };
    EXPECT_TRUE(Contains(summary("C").out, "1 of 2 files converted"));
    EXPECT_TRUE(Contains(summary("zh_CN.UTF-8").out, "已转换 1 个文件（共 2 个）"));
    const RunResult zh = run(Omm(), {"oflash"}, {"LANG=zh_CN.UTF-8", "LC_ALL", "LC_MESSAGES"});
    EXPECT_TRUE(Contains(zh.err, "omm: oflash 至少需要一个 SWF 文件")) << zh.err;
    EXPECT_TRUE(Contains(zh.err, "用法：omm [--quiet | --verbose] COMMAND")) << zh.err;
    const RunResult en = run(Omm(), {"oflash"}, {"LANG=C", "LC_ALL", "LC_MESSAGES"});
    EXPECT_TRUE(Contains(en.err, "omm: oflash needs at least one SWF file")) << en.err;
    // The reader's refusal of a file too short for a head, in both languages.
    const RunResult shortEn = run(Omm(), {"inspect", text}, {"LANG=C", "LC_ALL", "LC_MESSAGES"});
    // The text file holds 11 bytes, "not a video", which is less than the 40-byte head.
    EXPECT_TRUE(Contains(shortEn.err, text + ": offset 0: the file is 11 bytes long, shorter "
                                             "than the 40-byte head"))
        << shortEn.err;
    const RunResult shortZh =
        run(Omm(), {"inspect", text}, {"LANG=zh_CN.UTF-8", "LC_ALL", "LC_MESSAGES"});
    EXPECT_TRUE(Contains(shortZh.err, text + "：位置 0：文件只有 11 字节，比 40 字节的文件头还短"))
        << shortZh.err;
    const RunResult gone =
        run(Omm(), {"inspect", missingVideo}, {"LANG=zh_CN.UTF-8", "LC_ALL", "LC_MESSAGES"});
    EXPECT_TRUE(Contains(gone.err, missingVideo + "：位置 0：文件不存在")) << gone.err;
    // The settings key wins over the locale.
    writeText(dir / "en.ini", "[Option]\nLanguage=en\n");
    const RunResult chosen = run(Omm(), {"oflash", "--config", (dir / "en.ini").string()},
                                 {"LANG=zh_CN.UTF-8", "LC_ALL", "LC_MESSAGES"});
    EXPECT_TRUE(Contains(chosen.err, "oflash needs at least one SWF file")) << chosen.err;
}

} // namespace
