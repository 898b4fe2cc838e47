#pragma once
// "MultiAutoUpgrader.ini", the update check's own settings file: section "DownSection"
// with "AutoDown" (Boolean, default False) and "LastVersion" (default: the installed
// version). It lives in $XDG_CONFIG_HOME/OndrelMediaMaker/ (default ~/.config), beside the
// main settings file.

#include <string>

struct TUpGraderState;

inline constexpr const char* UpGraderIniFileName = "MultiAutoUpgrader.ini";
inline constexpr const char* UpGraderSection = "DownSection";

// The user's update settings file.
std::string DefaultUpGraderIniFile();

// Reads AutoDown and LastVersion into State (CurrentVersion must be set). A missing file
// gives the defaults; an unreadable one raises EIniFileError naming it.
void ReadUpGraderSettings(const std::string& FileName, TUpGraderState& State);

// Writes both keys back, keeping every other key of the file, through a temporary file
// beside it that replaces it only when complete. Raises EIniFileError naming the file.
void WriteUpGraderSettings(const std::string& FileName, const TUpGraderState& State);
