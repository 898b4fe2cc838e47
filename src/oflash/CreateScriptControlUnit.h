#pragma once
// Writes the OFlash script of a run: the head, then the frame blocks and the resource
// table, built whole in memory and written under a temporary name beside the script,
// which replaces the script only once it is complete.

#include "oflash/CreateSamplingCodeUnit.h"

class TFlashResObjectList;
class TScriptParameter;

class TCreateScriptControl {
public:
    std::string ScriptFileName;

    // The script's bytes for the list; X and Y are the target area's left and top.
    static std::string BuildScript(const TScriptParameter& Params, const TFlashResObjectList& List,
                                   int X, int Y);
    // Builds and writes the script; EScriptError naming the file when it cannot be
    // written (the earlier script, if any, is then left as it was).
    void CreateScript(const TScriptParameter& Params, const TFlashResObjectList& List, int X,
                      int Y);
};
