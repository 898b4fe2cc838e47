// omm compile FILE.os...: compiles OFlash scripts into courseware NAME.owf beside them
// with the ScriptBuild program beside omm, through the same compile control as the
// window, and prints what the compiler reports.

#include "CommandRegistry.h"
#include "oflash/CompileControlUnit.h"

#include <iostream>

namespace omm::cli {
namespace {

// The terminal stands in for the information list; a warning cannot wait for a click
// here, so it is printed and the compile goes on.
class TTerminalCompilePort : public TCompileWindowPort {
public:
    void ClearLines() override {}
    void AddLine(const std::string& Text) override { std::cout << Text << std::endl; }
    void ShowWarning(const std::string& Text, const std::string&) override {
        std::cout << Tr(QCoreApplication::translate("omm compile", "warning: %1").arg(Q(Text)))
                  << std::endl;
    }
    void Refresh() override {}
    void ShowStatus(const std::string&) override {}
};

int runCompile(const std::vector<std::string>& args) {
    if (args.empty())
        return usageError(usageOf("omm compile FILE.os..."));
    for (const auto& a : args)
        if (a.empty() || a[0] == '-')
            return usageError(unknownOption("compile", a));
    TTerminalCompilePort Port;
    TCompileControl Control(Port);
    int Status = ExitOk;
    for (const auto& Script : args) {
        Control.ScriptFileName = Script;
        const TCompileResult Result = Control.CompileAndWait();
        if (!Result.Succeeded()) {
            std::cerr << "omm: " << Script << ": " << Result.Message << "\n";
            Status = ExitFailed;
        }
    }
    return Status;
}

const OmmCommand command({"compile", runCompile});

} // namespace
} // namespace omm::cli
