#pragma once
// The OFlash side of the window's conversions: one Flash conversion controller per run,
// over the window's own player, mixer and clock. Start returns as soon as the run has
// begun; the run goes on from the window's event loop, where pause, continue and stop
// reach it, and its end (after the script and, in clip mode, the compiler) is told
// through OnFinished with the token Start was given.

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

    // Told once a started run has ended (true: the courseware or script was written).
    std::function<void(bool Ok, const std::string& Why, uint64_t Token)> OnFinished;
    bool Running() const { return Running_; }
    // What the last run that ended well wrote: the courseware, or the script when it was
    // not compiled.
    std::string LastOutput() const;

private:
    TContextFn Context_;
    TProgressSink& Progress_;
    TFlashWindowPort& Port_;
    TScriptCompileStep* Compiler_;
    std::unique_ptr<TTranslateFlashControl> Control_;
    bool Running_ = false;
};
