/*
 * Builds the program's compile step by wrapping a TCompileControl that reports back to the step
 * itself as its window port. Each port call goes on to the given port; without one, lines and
 * warnings go to OnLine, and status, refresh and clearing are dropped. Compile sets the script
 * name on the control and turns a refused start into an error text. The control's result reaches
 * OnFinished as a success flag and its message.
 */
#include "oflash/ScriptCompileFactoryUnit.h"

#include "oflash/CompileControlUnit.h"

namespace {

class TCompileControlStep : public TScriptCompileStep, private TCompileWindowPort {
public:
    // Port_ is declared before Control_, so it is set by the time the control is built with this
    // object as its port.
    TCompileControlStep(const std::string& ProgramFolder, TCompileWindowPort* Port)
        : Port_(Port), Control_(*this, ProgramFolder) {
        // OnFinished is read only when the compile ends, so it may be assigned after construction.
        Control_.OnFinished = [this](const TCompileResult& Result) {
            if (OnFinished)
                OnFinished(Result.Succeeded(), Result.Message);
        };
    }

    void KillCompiler() override { Control_.KillCompiler(); }
    void ClearLines() override {
        if (Port_)
            Port_->ClearLines();
    }
    bool Compile(const std::string& ScriptFileName, std::string& Error) override {
        Control_.ScriptFileName = ScriptFileName;
        if (Control_.Compile())
            return true;
        // Any false from the control is reported with this fixed text.
        Error = ScriptFileName + ": a compile is still running";
        return false;
    }

private:
    // What the compile control shows, passed on: to the window's list when there is one,
    // else to whoever listens; never to both, so each line reaches the user once.
    void AddLine(const std::string& Text) override {
        if (Port_)
            Port_->AddLine(Text);
        else if (OnLine)
            OnLine(Text);
    }
    void ShowWarning(const std::string& Text, const std::string& Caption) override {
        if (Port_)
            Port_->ShowWarning(Text, Caption);
        else if (OnLine)
            OnLine(Caption + ": " + Text);
    }
    void Refresh() override {
        if (Port_)
            Port_->Refresh();
    }
    void ShowStatus(const std::string& Text) override {
        if (Port_)
            Port_->ShowStatus(Text);
    }

    TCompileWindowPort* Port_;
    TCompileControl Control_;
};

} // namespace

std::unique_ptr<TScriptCompileStep> NewScriptCompileStep(const std::string& ProgramFolder,
                                                         TCompileWindowPort* Port) {
    return std::make_unique<TCompileControlStep>(ProgramFolder, Port);
}
