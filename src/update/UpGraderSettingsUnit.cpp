/*
 * Locates, reads and writes the update check's INI settings through TIniFile.
 * DefaultUpGraderIniFile puts the file in the user's configuration folder. When that folder is
 * unknown it gives the bare file name, which then resolves against the current working directory.
 */
#include "update/UpGraderSettingsUnit.h"

#include "settings/IniFileUnit.h"
#include "settings/SettingsLocationUnit.h"
#include "update/UpGraderDecisionUnit.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string DefaultUpGraderIniFile() {
    const std::string folder = UserFolder(TUserFolder::Config);
    return folder.empty() ? std::string(UpGraderIniFileName)
                          : (fs::path(folder) / UpGraderIniFileName).string();
}

void ReadUpGraderSettings(const std::string& FileName, TUpGraderState& State) {
    const TIniFile ini(FileName);
    State.AutoDown = ini.ReadBool(UpGraderSection, "AutoDown", false);
    // The installed version is the default, so a first run sees no version as already offered.
    State.LastVersion = ini.ReadString(UpGraderSection, "LastVersion", State.CurrentVersion);
}

void WriteUpGraderSettings(const std::string& FileName, const TUpGraderState& State) {
    TIniFile ini(FileName);
    ini.WriteBool(UpGraderSection, "AutoDown", State.AutoDown);
    ini.WriteString(UpGraderSection, "LastVersion", State.LastVersion);
    ini.UpdateFile();
}
