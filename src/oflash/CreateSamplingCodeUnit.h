#pragma once
// The body of an OFlash script: one frame block of four lines per segment with pictures,
// then the resource table, one SetID line per distinct path in order of first use.

#include "oflash/CreateIntegralCodeUnit.h"

#include <string>
#include <vector>

class TFlashResObjectList;

class TCreateSamplingCode {
public:
    std::string ScriptFileName;
    std::vector<std::string> IdPaths;    // UTF-8, in order of first use
    std::vector<std::string> SetIdLines; // GBK

    // "ID<n>" for Path, numbering it and queueing its SetID line on first use. Paths are
    // looked up without regard to letter case.
    std::string GetResourceId(const std::string& Path);
    // GBK path bytes in double quotes with every backslash doubled; a GBK trail byte
    // that equals the backslash byte belongs to its character and stays single.
    static std::string QuotePath(const std::string& GbkPath);
    // A path the script cannot carry (a double quote, CR or LF would break its line; a
    // character without a GBK form would name another file): EScriptError naming it.
    static std::string CheckedGbkPath(const std::string& Path);
    // Frame blocks and resource table, GBK; X and Y place every picture on the screen.
    std::string WriteBody(const TFlashResObjectList& List, int X, int Y);
};
