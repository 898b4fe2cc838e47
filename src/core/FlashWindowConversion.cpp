/*
 * Runs one OFlash conversion at a time through a fresh TTranslateFlashControl built from the
 * context that Context_ supplies. The controller's finish is forwarded to OnFinished together with
 * the caller's token. Pause, Continue and Stop pass through to the controller, and Cancel also
 * kills the compiler. LastOutput names the courseware of the latest run.
 */
#include "core/FlashWindowConversion.h"
#include "base/Translate.h"

#include "oflash/ScriptCompileStepUnit.h"

#include <filesystem>

TFlashWindowConversion::TFlashWindowConversion(TContextFn Context, TProgressSink& Progress,
                                               TFlashWindowPort& Port, TScriptCompileStep* Compiler)
    : Context_(std::move(Context)), Progress_(Progress), Port_(Port), Compiler_(Compiler) {}

// Cancelling stops a running controller and kills the compiler before the members they report to
// are destroyed.
TFlashWindowConversion::~TFlashWindowConversion() {
    Cancel();
}

bool TFlashWindowConversion::Start(uint64_t Token, std::string& Why) {
    if (Running_) {
        Why = Tr(QCoreApplication::translate(
            "OFlash", "an OFlash conversion is still finishing; start again when it has ended"));
        return false;
    }
    // With no Context_ set, Start returns false and leaves Why untouched; otherwise the callback
    // both decides and explains the refusal.
    std::optional<TOFlashRunContext> Context = Context_ ? Context_(Why) : std::nullopt;
    if (!Context)
        return false;
    // The controller of the previous run goes only now, never while it reports.
    Control_ = std::make_unique<TTranslateFlashControl>(*Context, Progress_, Port_, Compiler_);
    // Running_ is cleared before OnFinished is called, so the handler may start the next run at
    // once.
    Control_->OnFinished = [this, Token](bool Ok, const std::string& Reason) {
        Running_ = false;
        if (OnFinished)
            OnFinished(Ok, Reason, Token);
    };
    // This is set before Control_->Start, so a finish reported from inside that call is not
    // overwritten afterwards.
    Running_ = true;
    if (Control_->Start())
        return true;
    // The failed controller is kept, so LastOutput still refers to its script.
    Running_ = false;
    Why = Control_->LastError();
    return false;
}

std::string TFlashWindowConversion::LastOutput() const {
    if (!Control_)
        return {};
    const std::string& Script = Control_->ScriptControl.ScriptFileName;
    // For a script named "a.xml", this looks for "a.owf" in the same folder and falls back to the
    // script name when that file does not exist.
    const std::string Courseware = std::filesystem::path(Script).replace_extension(".owf").string();
    std::error_code Ec;
    return std::filesystem::is_regular_file(Courseware, Ec) ? Courseware : Script;
}

void TFlashWindowConversion::Pause() {
    if (Control_)
        Control_->Pause();
}

void TFlashWindowConversion::Continue() {
    if (Control_)
        Control_->Continue();
}

bool TFlashWindowConversion::Stop() {
    if (!Control_)
        return false;
    Control_->Stop();
    // Stop always returns false.
    return false; // the run reports its courseware through OnFinished
}

void TFlashWindowConversion::Cancel() {
    if (Control_)
        Control_->Stop();
    // The compiler is killed even when no run has ever been started.
    if (Compiler_)
        Compiler_->KillCompiler();
}
