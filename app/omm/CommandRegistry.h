#pragma once
// The commands of `omm`. Each command lives in its own CmdXxx.cpp and registers itself
// with a static OmmCommand object, so commands are added without touching main.cpp.

#include "base/Translate.h"

#include <functional>
#include <string>
#include <vector>

namespace omm::cli {

// Exit statuses shared by every command.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// A command's arguments and help are in the help table of main.cpp.
struct Command {
    std::string name;
    // Runs the command with the arguments after its name; returns the exit status.
    std::function<int(const std::vector<std::string>& args)> run;
};

std::vector<Command>& commands();

struct OmmCommand {
    explicit OmmCommand(Command command) { commands().push_back(std::move(command)); }
};

// Prints "omm: MESSAGE" and the usage text on stderr; returns ExitUsage.
int usageError(const std::string& message);

// Takes "--name VALUE" or "--name=VALUE" at args[i]; advances i past what it used.
// Returns false when args[i] is not that option. A missing value raises UsageError.
bool takeOption(const std::vector<std::string>& args, size_t& i, const std::string& name,
                std::string& value);

// Takes a file argument at args[i] (anything not starting with "-", "-" itself, and
// everything after "--"); "--" itself is used up and switches FilesOnly on.
bool takeFileArgument(const std::vector<std::string>& args, size_t& i, bool& FilesOnly,
                      std::vector<std::string>& files);

// Messages of wrong usage shared by the commands, in the user's language.
inline std::string unknownOption(const std::string& command, const std::string& option) {
    return Tr(
        QCoreApplication::translate("omm", "%1: unknown option '%2'").arg(Q(command), Q(option)));
}
inline std::string unknownArgument(const std::string& command, const std::string& argument) {
    return Tr(QCoreApplication::translate("omm", "%1: unknown argument '%2'")
                  .arg(Q(command), Q(argument)));
}
inline std::string unknownModel(const std::string& model) {
    return Tr(QCoreApplication::translate("omm", "unknown model '%1'").arg(Q(model)));
}
// "usage: SYNOPSIS" (SYNOPSIS as it stands: names of commands, options and arguments).
inline std::string usageOf(const std::string& synopsis) {
    return Tr(QCoreApplication::translate("omm help", "usage: %1").arg(Q(synopsis)));
}

// Takes "--model NAME"; a name that is no device model is a UsageError.
bool takeModelOption(const std::vector<std::string>& args, size_t& i, std::string& model);

// FILE as an absolute, normalised path (unchanged when that cannot be formed), so that
// messages and the files made beside it name it the same way whatever the current folder.
std::string absolutePath(const std::string& file);

struct UsageError {
    std::string message;
};

} // namespace omm::cli
