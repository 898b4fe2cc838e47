#include "core/FlashWindowConversion.h"

#include "oflash/ScriptCompileStepUnit.h"

TFlashWindowConversion::TFlashWindowConversion(TContextFn Context, TProgressSink& Progress,
                                               TFlashWindowPort& Port, TScriptCompileStep* Compiler)
    : Context_(std::move(Context)), Progress_(Progress), Port_(Port), Compiler_(Compiler) {}

TFlashWindowConversion::~TFlashWindowConversion() {
    Cancel();
}

bool TFlashWindowConversion::Start(uint64_t, std::string& Why) {
    if (Running_) {
        Why = "an OFlash conversion is already running";
        return false;
    }
    std::optional<TOFlashRunContext> Context = Context_ ? Context_(Why) : std::nullopt;
    if (!Context)
        return false;
    // The controller of the previous run goes only now, never while its Start runs.
    Control_ = std::make_unique<TTranslateFlashControl>(*Context, Progress_, Port_, Compiler_);
    Control_->OnFinished = [this](bool Ok, const std::string& Reason) {
        if (OnFinished)
            OnFinished(Ok, Reason);
    };
    Running_ = true;
    const bool Ok = Control_->Start();
    Running_ = false;
    if (!Ok)
        Why = Control_->LastError();
    return Ok;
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
    return false; // the run reports its courseware through OnFinished
}

void TFlashWindowConversion::Cancel() {
    if (Control_)
        Control_->Stop();
    if (Compiler_)
        Compiler_->KillCompiler();
}
