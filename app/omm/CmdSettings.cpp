// omm settings: the settings file in use and every setting with its effective value.

#include "CliSettings.h"
#include "CommandRegistry.h"
#include "core/PublicUnit.h"
#include "settings/SystemParameterUnit.h"

#include <filesystem>
#include <iostream>

namespace omm::cli {
namespace {

// Only the config option is accepted; the first other argument ends the command with a usage error
// instead of being skipped.
int runSettings(const std::vector<std::string>& args) {
    std::string configFile;
    // The loop never advances i by itself: a true result from takeConfigOption has to move i past
    // what it took, and any other argument returns at once.
    for (size_t i = 0; i < args.size();) {
        if (takeConfigOption(args, i, configFile))
            continue;
        return usageError(unknownArgument("settings", args[i]));
    }
    try {
        const std::unique_ptr<TPublic> root = openRoot(configFile);
        const TSystemParameter& system = *root->PublicConst->SystemParameter;
        std::error_code ec;
        // The error_code overload keeps a failed existence check, such as a folder that cannot be
        // read, from throwing; the file is then reported as not present.
        const bool present = std::filesystem::exists(system.IniFileName, ec);
        std::cout << Tr((present ? QCoreApplication::translate("omm settings", "settings file: %1")
                                 : QCoreApplication::translate(
                                       "omm settings",
                                       "settings file: %1 (not present: defaults shown)"))
                            .arg(Q(system.IniFileName)))
                  << "\n";
        // A [section] line is written each time an entry's section differs from the one before it,
        // so a section whose entries are not consecutive gets headed more than once.
        std::string section;
        for (const TIniEntry& entry : system.EffectiveEntries()) {
            if (entry.Section != section) {
                section = entry.Section;
                std::cout << "[" << section << "]\n";
            }
            std::cout << entry.Key << "=" << entry.Value << "\n";
        }
        return ExitOk;
    } catch (const std::exception& e) {
        std::cerr << "omm: " << e.what() << "\n";
        return ExitFailed;
    }
}

const OmmCommand command({"settings", runSettings});

} // namespace
} // namespace omm::cli
