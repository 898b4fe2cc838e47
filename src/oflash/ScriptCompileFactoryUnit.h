#pragma once
// The program's compile step: the ScriptBuild compiler beside this program, driven by
// the compile control. Its lines go to OnLine (and to Port when one is given, as the
// window shows them in its information list); a warning goes to the port's box, or
// becomes a line when there is no port.

#include "oflash/ScriptCompileStepUnit.h"

#include <memory>
#include <string>

class TCompileWindowPort;

// ProgramFolder: where ScriptBuild sits; empty means beside the running program.
std::unique_ptr<TScriptCompileStep> NewScriptCompileStep(const std::string& ProgramFolder = {},
                                                         TCompileWindowPort* Port = nullptr);
