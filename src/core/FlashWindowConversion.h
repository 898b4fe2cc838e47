#pragma once
// The OFlash side of the window's conversions: one Flash conversion controller per run,
// over the window's own player, mixer and clock. Start returns when the run is over
// (sampling, script and, in clip mode, the compiler's start); pause, continue and stop
// arrive from the window while it runs.

#include "core/MediaTranslateControlUnit.h"
#include "oflash/TakeoutResControlUnit.h"
#include "oflash/TranslateFlashControlUnit.h"

#include <functional>
#include <memory>
#include <optional>

class TProgressSink;
class TScriptCompileStep;

class TFlashWindowConversion : public TConversionPort {
public:
    // Context answers what the run works on (null when there is no movie to convert, with
    // the reason). Compiler may be null: the script is then written and not compiled.
    using TContextFn = std::function<std::optional<TOFlashRunContext>(std::string& Why)>;
    TFlashWindowConversion(TContextFn Context, TProgressSink& Progress, TFlashWindowPort& Port,
                           TScriptCompileStep* Compiler);
    ~TFlashWindowConversion() override;

    bool Start(uint64_t Token, std::string& Why) override;
    bool CanPause() const override { return true; }
    void Pause() override;
    void Continue() override;
    bool Stop() override;
    void Cancel() override;

    // Told when the compiler of a run has ended (true: the courseware was written).
    std::function<void(bool Ok, const std::string& Why)> OnFinished;

private:
    TContextFn Context_;
    TProgressSink& Progress_;
    TFlashWindowPort& Port_;
    TScriptCompileStep* Compiler_;
    std::unique_ptr<TTranslateFlashControl> Control_;
    bool Running_ = false;
};
