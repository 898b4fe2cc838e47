// omm: the command-line face of OndrelMediaMaker.

#include "CliSettings.h"
#include "CommandRegistry.h"
#include "TerminalProgress.h"

#include "base/FileError.h"
#include "base/Translate.h"
#include "settings/LMSetConstUnit.h"
#include "settings/LanguageUnit.h"

#include <QDir>
#include <QGuiApplication>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

namespace omm::cli {

// A function-local static is built on first call, so the static OmmCommand objects of other files
// can register during static initialization, whatever order the files are initialized in.
std::vector<Command>& commands() {
    static std::vector<Command> list;
    return list;
}

namespace {

// What a command's standard output is: the result asked for (kept under --quiet) or a
// report of work done (silenced by --quiet; errors and warnings still go to stderr).
enum class TOutputKind { Result, Report };

// The texts of the help are marked for translation where they stand and translated when
// printed (context "omm help"); option names, command names and the arguments' names
// (FILE, DIR, N) stay as they are in every language.
struct OptionHelp {
    // Shown as it stands in every language, e.g. "--model M".
    std::string_view option;
    // Source text in the "omm help" context, translated only when printed.
    const char* text;
};

// One row per command: `omm --help`, `omm COMMAND --help`, the manual page and the shell
// completion are written from the same facts.
struct CommandHelp {
    std::string_view name;
    // Empty for a command without arguments; then nothing follows the name.
    std::string_view arguments; // after "omm NAME "
    const char* summary;
    std::vector<OptionHelp> options;
    // Decides whether --quiet drops the command's stdout; rows that do not say otherwise count as
    // reports.
    TOutputKind output = TOutputKind::Report;
};

// Built once on first use; the order of the rows does not matter to the listing, which sorts
// registered names itself.
const std::vector<CommandHelp>& usageTable() {
    static const std::vector<CommandHelp> table = {
        {"check-update",
         "[--manual] [--url URL] [--config FILE]",
         QT_TRANSLATE_NOOP("omm help",
                           "ask the update server for a newer release and print the offer"),
         {{"--manual",
           QT_TRANSLATE_NOOP(
               "omm help", "check as the window's menu does (even when automatic checks are off)")},
          {"--url URL",
           QT_TRANSLATE_NOOP("omm help",
                             "the release information to read instead of the update server's")},
          {"--config FILE",
           QT_TRANSLATE_NOOP(
               "omm help",
               "the update settings file (default: the user's MultiAutoUpgrader.ini)")}},
         TOutputKind::Result},
        {"compile",
         "FILE.os...",
         QT_TRANSLATE_NOOP(
             "omm help",
             "compile OFlash scripts into courseware (.owf beside each script) with ScriptBuild"),
         {}},
        {"convert",
         "[--model LM63|LM52|LM41] [--quality N] [--fps N] [--subtitles] "
         "[--fit stretch|letterbox|crop] [--via-frames] [--config FILE] FILE...",
         QT_TRANSLATE_NOOP(
             "omm help",
             "convert video files into device videos (.ovi for LM63, .omv for LM52 and LM41)\n"
             "beside them: any video FFmpeg opens (avi, mp4, m4v, mov, mkv, webm, wmv/asf,\n"
             "flv, mpg, ts, 3gp)"),
         {{"--model M", QT_TRANSLATE_NOOP(
                            "omm help", "the device model (default: the one last used for video)")},
          {"--quality N",
           QT_TRANSLATE_NOOP("omm help",
                             "picture quality from 1 to 100 (default: from the settings)")},
          {"--fps N",
           QT_TRANSLATE_NOOP("omm help",
                             "frames per second from 1 to 30 (default: from the settings)")},
          {"--subtitles",
           QT_TRANSLATE_NOOP("omm help", "take NAME.srt beside each video as its subtitles")},
          {"--fit F",
           QT_TRANSLATE_NOOP(
               "omm help",
               "a picture of another shape: stretch (fill the screen, the default), letterbox\n"
               "(keep its shape, black bars) or crop (keep its shape, fill\n"
               "the screen, cut the overflow); default: from the settings")},
          {"--via-frames",
           QT_TRANSLATE_NOOP(
               "omm help",
               "read the frames of an AVI file through vdub's bitmaps instead of decoding here")},
          {"--config FILE",
           QT_TRANSLATE_NOOP("omm help",
                             "the settings file (default: the user's OndrelMediaMaker.ini)")}}},
        {"decode",
         "FILE -o DIR",
         QT_TRANSLATE_NOOP(
             "omm help",
             "write every frame of a device video (.omv, .ovi) as a PNG picture into DIR"),
         {{"-o DIR, --output DIR",
           QT_TRANSLATE_NOOP("omm help", "the folder for the pictures (made when missing)")}}},
        {"inspect",
         "[--json] FILE",
         QT_TRANSLATE_NOOP(
             "omm help",
             "check a device video (.omv, .ovi) or a courseware (.owf) and show what it holds"),
         {{"--json",
           QT_TRANSLATE_NOOP("omm help", "print the facts as one JSON object, for scripts")}},
         TOutputKind::Result},
        {"models",
         "",
         QT_TRANSLATE_NOOP("omm help", "list the device models and their video profiles"),
         {},
         TOutputKind::Result},
        {"oflash",
         "[--model M] [--config FILE] [--real-time] [--no-compile] FILE.swf...",
         QT_TRANSLATE_NOOP(
             "omm help",
             "convert Flash movies into OFlash courseware (NAME/NAME.os and NAME.owf beside them)"),
         {{"--model M",
           QT_TRANSLATE_NOOP("omm help", "the device model (default: from the settings)")},
          {"--config FILE",
           QT_TRANSLATE_NOOP("omm help",
                             "the settings file (default: the user's OndrelMediaMaker.ini)")},
          {"--real-time",
           QT_TRANSLATE_NOOP("omm help", "play the movie at its own speed while sampling")},
          {"--no-compile",
           QT_TRANSLATE_NOOP("omm help", "write the script and its resources, but no .owf")}}},
        {"settings",
         "[--config FILE]",
         QT_TRANSLATE_NOOP("omm help", "show the settings file in use and every value"),
         {{"--config FILE",
           QT_TRANSLATE_NOOP("omm help",
                             "the settings file (default: the user's OndrelMediaMaker.ini)")}},
         TOutputKind::Result},
        {"swf",
         "FILE.swf [--frames A-B -o DIR] [--audio OUT.wav]",
         QT_TRANSLATE_NOOP(
             "omm help",
             "show a Flash movie's header and tags, draw frames as PNG or write its sound"),
         {{"--frames A-B",
           QT_TRANSLATE_NOOP("omm help", "draw frames A to B (numbered from 0) as PNG pictures")},
          {"-o DIR, --output DIR", QT_TRANSLATE_NOOP("omm help", "the folder for the frames")},
          {"--audio OUT.wav",
           QT_TRANSLATE_NOOP("omm help", "write the movie's sound as a WAV file")}},
         TOutputKind::Result},
        {"thumbnail",
         "FILE OUT.png [SIZE]",
         QT_TRANSLATE_NOOP(
             "omm help",
             "write a preview: a device video's first key frame or a courseware's first picture,\n"
             "SIZE pixels on its longer side (default 256)"),
         {},
         TOutputKind::Result},
    };
    return table;
}

// Linear search by name; null when a command is registered without a row, and callers then print
// only its name.
const CommandHelp* helpFor(const std::string& name) {
    for (const auto& row : usageTable())
        if (row.name == name)
            return &row;
    return nullptr;
}

// Looks up the translation of a text marked with QT_TRANSLATE_NOOP in the same context.
QString helpText(const char* text) {
    return QCoreApplication::translate("omm help", text);
}

// Columns a terminal gives Text: two for a wide (CJK, full-width) character.
size_t displayWidth(const QString& Text) {
    // Counts UTF-16 code units, so a character outside the Basic Multilingual Plane counts once
    // for each of its two surrogates.
    size_t width = 0;
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        // The ranges cover Hangul Jamo, CJK radicals through Yi, Hangul syllables, compatibility
        // ideographs and forms, and full-width forms and signs; two CJK ideographs count four
        // columns.
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}

// Text (lines parted by "\n") with every line after the first indented by Indent blanks.
std::string indented(const QString& Text, size_t Indent) {
    // Copies Text first, since QString::replace changes its object; with Indent 6, "a\nb" becomes
    // "a\n      b".
    return Tr(QString(Text).replace("\n", "\n" + QString(qsizetype(Indent), ' ')));
}

// Rows of an option column and its texts, the texts beginning at column Column (or two
// blanks after a longer option).
void printOptionRows(std::ostream& out, const std::vector<OptionHelp>& rows, size_t Column) {
    for (const auto& o : rows) {
        // Two blanks before the option name indent the column under its heading.
        std::string line = "  " + std::string(o.option);
        // Pads to Column but always leaves two blanks at least: at Column 24 the 22-character "
        // -o DIR, --output DIR" becomes 24 wide, a 30-character one 32.
        line.resize(std::max<size_t>(line.size() + 2, Column), ' ');
        // Further lines of the text are indented by Column, so they line up with the first only
        // when the option fit inside the column.
        out << line << indented(helpText(o.text), Column) << "\n";
    }
}

void printCommonOptions(std::ostream& out) {
    // Column 18 leaves room after the longest common option, "  -v, --verbose" of 15 characters.
    printOptionRows(out,
                    {{"-q, --quiet",
                      QT_TRANSLATE_NOOP("omm help", "print only errors and the result asked for")},
                     {"-v, --verbose",
                      QT_TRANSLATE_NOOP("omm help", "also print FFmpeg's and Qt's own messages")},
                     {"-h, --help", QT_TRANSLATE_NOOP("omm help", "print this help and exit")}},
                    18);
}

// "usage: FIRST" and the further lines beneath FIRST.
void printUsageLines(std::ostream& out, const std::vector<std::string>& lines) {
    // The translated pattern decides the indent: the width of its text before %1 is where further
    // lines start, 7 columns for "usage: ".
    const QString head = QCoreApplication::translate("omm help", "usage: %1");
    // displayWidth rather than the length, so a pattern with wide characters still aligns in a
    // terminal.
    const size_t indent = displayWidth(head.left(head.indexOf("%1")));
    // Only the first line goes through the "usage:" pattern; the rest are indented plain.
    for (size_t i = 0; i < lines.size(); ++i)
        out << (i == 0 ? Tr(QString(head).arg(Q(lines[i]))) : std::string(indent, ' ') + lines[i])
            << "\n";
}

void printUsage(std::ostream& out) {
    printUsageLines(out, {"omm [--quiet | --verbose] COMMAND [OPTIONS] [FILES]",
                          "omm COMMAND --help", "omm --help | --version"});
    out << "\n" << Tr(QCoreApplication::translate("omm help", "commands:")) << "\n";
    // The listing comes from the registry, not the help table, so it shows exactly the registered
    // commands, sorted by name.
    std::vector<std::string> names;
    for (const auto& c : commands())
        names.push_back(c.name);
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        out << "  " << name;
        // A registered command without a help row is listed by name alone.
        if (const CommandHelp* row = helpFor(name)) {
            if (!row->arguments.empty())
                out << " " << row->arguments;
            // The summary goes on its own line six blanks in, and its further lines keep that
            // indent.
            out << "\n      " << indented(helpText(row->summary), 6);
        }
        out << "\n";
    }
    out << "\n" << Tr(QCoreApplication::translate("omm help", "options of every command:")) << "\n";
    printCommonOptions(out);
    out << "\n"
        << Tr(QCoreApplication::translate("omm help",
                                          "exit status: 0 done, 1 a file failed, 2 wrong usage."))
        << "\n"
        << Tr(QCoreApplication::translate("omm help", "Settings: %1 (default %2).")
                  .arg("$XDG_CONFIG_HOME/OndrelMediaMaker/OndrelMediaMaker.ini", "~/.config/..."))
        << "\n";
}

// The help of one command: synopsis, summary, its own options at column 24, then the common
// options.
void printCommandUsage(const Command& command, std::ostream& out) {
    const CommandHelp* row = helpFor(command.name);
    // Without a help row only "usage: omm NAME" is printed.
    if (!row) {
        printUsageLines(out, {"omm " + command.name});
        return;
    }
    std::string first = "omm " + std::string(row->name);
    if (!row->arguments.empty())
        first += " " + std::string(row->arguments);
    printUsageLines(out, {first});
    out << "\n" << indented(helpText(row->summary), 0) << "\n";
    if (!row->options.empty()) {
        out << "\n" << Tr(QCoreApplication::translate("omm help", "options:")) << "\n";
        printOptionRows(out, row->options, 24);
    }
    out << "\n" << Tr(QCoreApplication::translate("omm help", "common options:")) << "\n";
    printCommonOptions(out);
}

// --help or -h among a command's arguments (before "--").
bool asksForHelp(const std::vector<std::string>& args) {
    // Stops at "--", after which everything is a file, so "omm inspect -- --help" does not ask for
    // help.
    for (const auto& a : args) {
        if (a == "--")
            return false;
        if (a == "--help" || a == "-h")
            return true;
    }
    return false;
}

enum class TVerbosity { Quiet, Normal, Verbose };

// Takes --quiet/-q and --verbose/-v out of the arguments (before "--"); they may stand
// before or after the command name.
TVerbosity takeVerbosity(std::vector<std::string>& args) {
    // The last of several flags wins: "-q -v" gives Verbose.
    TVerbosity verbosity = TVerbosity::Normal;
    for (size_t i = 0; i < args.size();) {
        if (args[i] == "--")
            break;
        if (args[i] == "--quiet" || args[i] == "-q") {
            verbosity = TVerbosity::Quiet;
        } else if (args[i] == "--verbose" || args[i] == "-v") {
            verbosity = TVerbosity::Verbose;
        } else {
            // Only other arguments advance i; a matching one is erased below and the next argument
            // slides into position i.
            ++i;
            continue;
        }
        // Erasing leaves the command name at args[0] whether the flags stood before or after it.
        args.erase(args.begin() + std::ptrdiff_t(i));
    }
    return verbosity;
}

// The handler in place before quietQtMessages, kept so critical messages still reach it.
QtMessageHandler qtDefaultHandler = nullptr;

// Qt's own messages (the sound server's "PulseAudioService: ...", font and platform
// notes) are for --verbose; criticals still show.
void quietQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Debug, info and warning messages are dropped; critical and fatal ones go on.
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
    // Without a previous handler the text goes to stderr in the local encoding.
    if (qtDefaultHandler)
        qtDefaultHandler(type, context, text);
    else
        std::cerr << text.toLocal8Bit().constData() << "\n";
}

} // namespace

int usageError(const std::string& message) {
    // The message comes first, then the full usage, both on stderr, so stdout stays empty on wrong
    // usage.
    std::cerr << "omm: " << message << "\n";
    printUsage(std::cerr);
    return ExitUsage;
}

bool takeOption(const std::vector<std::string>& args, size_t& i, const std::string& name,
                std::string& value) {
    const std::string& arg = args[i];
    // Separate form: "--model LM63" takes the next argument as the value and moves i past both.
    if (arg == name) {
        // The option as the last argument has no value: wrong usage, not an unknown option.
        if (i + 1 >= args.size())
            throw UsageError{
                Tr(QCoreApplication::translate("omm", "option %1 needs a value").arg(Q(name)))};
        value = args[i + 1];
        i += 2;
        return true;
    }
    // Joined form: "--model=LM63" gives "LM63" and moves i by one; "--model=" gives an empty
    // value.
    if (arg.rfind(name + "=", 0) == 0) {
        value = arg.substr(name.size() + 1);
        i += 1;
        return true;
    }
    // Leaves i unchanged so the caller can try another option on the same argument.
    return false;
}

bool takeFileArgument(const std::vector<std::string>& args, size_t& i, bool& FilesOnly,
                      std::vector<std::string>& files) {
    const std::string& arg = args[i];
    // After "--" everything is a file; so are an empty argument, one not starting with '-' and a
    // lone "-".
    if (FilesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
        files.push_back(arg);
        ++i;
        return true;
    }
    // "--" itself is consumed without adding a file.
    if (arg == "--") {
        FilesOnly = true;
        ++i;
        return true;
    }
    // Any other argument starting with '-' is left to the caller to take or report; i does not
    // move.
    return false;
}

bool takeModelOption(const std::vector<std::string>& args, size_t& i, std::string& model) {
    std::string value;
    // Anything but --model returns false with i unchanged.
    if (!takeOption(args, i, "--model", value))
        return false;
    // The name must be one CreateModelSet accepts; otherwise the command ends as wrong usage.
    if (!CreateModelSet(value))
        throw UsageError{unknownModel(value)};
    model = value;
    return true;
}

std::string absolutePath(const std::string& file) {
    std::error_code ec;
    // The error_code overload reports a failure instead of throwing; on failure the name is
    // returned as given.
    std::filesystem::path p = std::filesystem::absolute(file, ec);
    // lexically_normal removes "." and ".." without touching the disk: "a/../b.owf" run in /tmp
    // gives "/tmp/b.owf".
    return ec ? file : p.lexically_normal().string();
}

} // namespace omm::cli

int main(int argc, char** argv) {
    using namespace omm::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    // Taking the flags first leaves args[0] as the command name for everything below.
    const TVerbosity verbosity = takeVerbosity(args);
    // FFmpeg's own lines ("Estimating duration from bitrate...") and Qt's are noise next
    // to the program's messages; --verbose shows them, vdub's included.
    av_log_set_level(verbosity == TVerbosity::Verbose ? AV_LOG_VERBOSE : AV_LOG_QUIET);
    // --verbose also asks vdub for its own messages through the environment; otherwise Qt's
    // messages are filtered and the previous handler saved.
    if (verbosity == TVerbosity::Verbose)
        qputenv("VDUB_VERBOSE", "1");
    else
        qtDefaultHandler = qInstallMessageHandler(quietQtMessages);
    // Drawing Flash text needs a GUI application (fonts); without a display the
    // offscreen platform serves, so omm runs the same on a server or in a terminal.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set only when the environment gives no runtime folder; an existing setting is left alone.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt would choose the same folder, but with a warning on every run.
        QByteArray runtimeDir =
            QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(uint(getuid()));
        // The folder is made private to the user; an existing entry of that name is accepted, and
        // on any other failure the variable stays unset.
        if (::mkdir(runtimeDir.constData(), 0700) == 0 || errno == EEXIST)
            qputenv("XDG_RUNTIME_DIR", runtimeDir);
    }
    // Created only after the environment variables above are set, since the platform and the
    // runtime folder are read when the application starts.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("omm");
    // Messages follow the locale (Chinese for a Chinese locale, else English) unless the
    // settings file's [Option] Language says otherwise.
    {
        // An empty configFile means the default settings file.
        std::string configFile;
        try {
            // The first --config found decides the language; the scan stops there.
            for (size_t i = 0; i < args.size(); ++i)
                if (takeConfigOption(args, i, configFile))
                    break;
        } catch (const UsageError&) {
            // The command reports the option itself.
        }
        // The language is installed before any message is printed, so even "no command given" is
        // translated.
        InstallUiTranslators(
            app,
            ChooseUiLanguageFromEnvironment(TUiProgram::CommandLine,
                                            ReadLanguageSetting(settingsFilePath(configFile))),
            false);
    }

    // With no arguments left, perhaps only -q or -v, the result is wrong usage and status 2.
    if (args.empty())
        return usageError(Tr(QCoreApplication::translate("omm", "no command given")));
    // Global help and version are recognised only as the first argument.
    if (args[0] == "--help" || args[0] == "-h") {
        printUsage(std::cout);
        return ExitOk;
    }
    if (args[0] == "--version") {
        std::cout << "omm (OndrelMediaMaker) " << OMM_VERSION_TEXT << "\n";
        return ExitOk;
    }
    // "omm help convert" is rewritten as "convert --help" and then handled like any command; words
    // after the command name are dropped.
    if (args[0] == "help") {
        if (args.size() == 1) {
            printUsage(std::cout);
            return ExitOk;
        }
        args = {args[1], "--help"};
    }
    // Registered commands are compared by exact name; the first match runs.
    for (const auto& command : commands()) {
        if (command.name != args[0])
            continue;
        // The command sees only its own arguments, without its name.
        const std::vector<std::string> commandArgs(args.begin() + 1, args.end());
        // Help is checked before the command runs, so "--help" works even beside otherwise wrong
        // arguments.
        if (asksForHelp(commandArgs)) {
            printCommandUsage(command, std::cout);
            return ExitOk;
        }
        const CommandHelp* row = helpFor(command.name);
        // The real buffer is kept to be restored after the command, whatever happened.
        std::streambuf* const out = std::cout.rdbuf();
        if (verbosity == TVerbosity::Quiet) {
            TerminalProgress::SetQuiet(true);
            // Commands whose stdout is a report, and commands without a row, lose it: writes to a
            // stream with no buffer are discarded.
            if (!row || row->output == TOutputKind::Report)
                std::cout.rdbuf(nullptr); // what is written is dropped
        }
        // One policy for every command: a failure is one line "omm: FILE: reason"
        // on stderr and exit status 1; nothing escapes to abort the process.
        int status = ExitFailed;
        // status starts as ExitFailed, so every exception path below ends with 1, except wrong
        // usage, which gives 2.
        try {
            status = command.run(commandArgs);
        } catch (const UsageError& e) {
            status = usageError(e.message);
        } catch (const TFileError& e) {
            // A file error names its file and its reason, as "omm: FILE: reason".
            std::cerr << "omm: " << e.File << ": " << e.Reason << "\n";
        } catch (const std::exception& e) {
            std::cerr << "omm: " << e.what() << "\n";
        } catch (...) {
            // Anything else thrown is reported under the command's name.
            std::cerr << "omm: " << args[0] << ": "
                      << Tr(QCoreApplication::translate("omm",
                                                        "an unexpected error stopped the command"))
                      << "\n";
        }
        // Writing with no buffer sets badbit on std::cout; clear resets it so later output works.
        std::cout.clear();
        std::cout.rdbuf(out);
        // Flushes what the command wrote before the process exits.
        std::cout.flush();
        return status;
    }
    // A first argument that names no command, an unknown option included, is wrong usage.
    return usageError(
        Tr(QCoreApplication::translate("omm", "unknown command '%1'").arg(Q(args[0]))));
}
