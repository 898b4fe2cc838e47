#pragma once
// The compiler behind ScriptBuild: reads an OFlash script, checks it and every resource
// it names, and writes the courseware NAME.owf beside it (oflash/OwfFormat.h) through a
// temporary name, renamed only when complete. Nothing is written when anything is wrong;
// every problem is reported with the script's file name and line.

#include <cstdint>
#include <functional>
#include <string>

namespace scriptbuild {

// Where the compiler's messages go (UTF-8 texts).
class TMessageSink {
public:
    virtual ~TMessageSink() = default;
    virtual void Info(const std::string& Text) = 0;
    virtual void Warning(const std::string& Text) = 0;
    virtual void Error(const std::string& Text) = 0;
    // A moment to repaint (long checks call it now and then).
    virtual void Refresh() = 0;
};

struct TCompileSummary {
    bool Written = false;
    std::string CoursewareFileName;
    size_t Blocks = 0;
    size_t Resources = 0;
    uint64_t FileSize = 0;
    int Errors = 0;
    int Warnings = 0;
};

struct TCompileOptions {
    // Told the temporary file's name before it is created, and "" once it is renamed or
    // removed; lets the program remove it when it is killed.
    std::function<void(const std::string&)> OnTemporaryFile;
    // At most this many errors are listed one by one.
    int MaxListedErrors = 100;
};

TCompileSummary CompileScript(const std::string& ScriptFileName, TMessageSink& Sink,
                              const TCompileOptions& Options = {});

} // namespace scriptbuild
