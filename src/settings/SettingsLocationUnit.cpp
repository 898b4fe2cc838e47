/*
 * Works out folders from the process and the environment: the running executable's folder through
 * the /proc/self/exe link, the helper folder beside or under it, and the per-user config or cache
 * folder from the XDG variables, falling back to HOME. ProgramFolder chains ExecutableFolder into
 * HelperFolderFor, and DefaultIniFileName builds on UserFolder. Nothing here creates a folder or
 * keeps state.
 */
#include "settings/SettingsLocationUnit.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* UserFolderName = "OndrelMediaMaker";

std::string homeFolder() {
    // Only a non-empty absolute HOME counts; anything else gives an empty result, which callers
    // treat as having no home folder.
    if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
        return home;
    return {};
}

} // namespace

std::string ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the current folder is used instead; if that also fails, the
    // result is empty.
    if (ec || exe.empty())
        return fs::current_path(ec).string();
    return exe.parent_path().string();
}

std::string HelperFolderFor(const std::string& ExeFolder) {
    const fs::path exe(ExeFolder);
    if (exe.filename() != "bin")
        return ExeFolder;
    std::error_code ec;
    const fs::path installed = (exe / InstalledHelperFolder).lexically_normal();
    if (fs::is_directory(installed, ec))
        return installed.string();
    return ExeFolder;
}

std::string ProgramFolder() {
    return HelperFolderFor(ExecutableFolder());
}

std::string UserFolder(TUserFolder Kind) {
    const char* variable = Kind == TUserFolder::Config ? "XDG_CONFIG_HOME" : "XDG_CACHE_HOME";
    fs::path base;
    if (const char* xdg = std::getenv(variable); xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const std::string home = homeFolder();
        if (home.empty())
            return {};
        base = fs::path(home) / (Kind == TUserFolder::Config ? ".config" : ".cache");
    }
    return (base / UserFolderName).string();
}

std::string DefaultIniFileName() {
    const std::string folder = UserFolder(TUserFolder::Config);
    // Without any home folder the settings stay in the current folder, as named.
    return folder.empty() ? std::string(SettingsFileName)
                          : (fs::path(folder) / SettingsFileName).string();
}
