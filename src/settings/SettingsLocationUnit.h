#pragma once
// Where the programs find their helpers and where they keep the user's files.
//
// Helpers (vdub, ScriptBuild, PowerOff, libAudioPrep.so) sit beside the running program in
// a build tree (build/<configuration>/bin). An installed program in PREFIX/bin finds them
// in PREFIX/lib/ondrelmediamaker/.
//
// The programs never write beside themselves: the settings file "OndrelMediaMaker.ini"
// (shared by the window and the command line) and the update check's file live in
// $XDG_CONFIG_HOME/OndrelMediaMaker/ (default ~/.config/OndrelMediaMaker/), working files
// in $XDG_CACHE_HOME/OndrelMediaMaker/ (default ~/.cache/OndrelMediaMaker/).

#include <string>

inline constexpr const char* SettingsFileName = "OndrelMediaMaker.ini";
// The installed helpers' folder, relative to the folder of the installed programs.
inline constexpr const char* InstalledHelperFolder = "../lib/ondrelmediamaker";

// The folder of the running executable (from /proc/self/exe), without a final "/".
std::string ExecutableFolder();

// The folder holding the helper programs for programs in ExeFolder: ExeFolder itself,
// unless it is an installed "bin" folder with the helper folder beside it.
std::string HelperFolderFor(const std::string& ExeFolder);

// The folder holding the helper programs of the running program, without a final "/".
std::string ProgramFolder();

enum class TUserFolder { Config, Cache };

// $XDG_CONFIG_HOME/OndrelMediaMaker or $XDG_CACHE_HOME/OndrelMediaMaker; a relative or
// empty variable is ignored (as the XDG rules say) for $HOME/.config or $HOME/.cache.
// Empty without either variable. The folder is not created here.
std::string UserFolder(TUserFolder Kind);

// The settings file the programs use when no other is named.
std::string DefaultIniFileName();
