#pragma once
// The compile step of a Flash conversion as the conversion controller sees it: end an
// earlier compiler, empty the information list, compile a script, and hear the
// compiler's lines and its end. The compile control of the program implements it over
// the ScriptBuild compiler; tests put their own in its place.

#include <functional>
#include <string>

class TScriptCompileStep {
public:
    virtual ~TScriptCompileStep() = default;

    virtual void KillCompiler() = 0;
    virtual void ClearLines() = 0;
    // Starts compiling ScriptFileName. False, with Error naming the reason, when the
    // compiler cannot be started; otherwise OnFinished follows once the compiler ends.
    virtual bool Compile(const std::string& ScriptFileName, std::string& Error) = 0;

    // A line of the compiler's progress (UTF-8).
    std::function<void(const std::string& Line)> OnLine;
    // The compiler's end: Ok when it reported completion, else the reason.
    std::function<void(bool Ok, const std::string& Why)> OnFinished;
};
