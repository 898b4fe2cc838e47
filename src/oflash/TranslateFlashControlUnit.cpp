/*
 * Drives a whole conversion. Start checks the movie, takes a per-movie lock, fits the areas to the
 * model and starts the sampling run. The run's end callback, AfterSampling, writes the script and
 * then either finishes at once or starts the compiler, whose OnFinished completes the conversion.
 * State moves through fcSampling, fcPaused and fcScripting and back to fcIdle, and the collector
 * reads it through the lambda given at construction. Every ending path goes through Refuse or
 * Finish, which release the lock and clear the sampling display.
 */
#include "oflash/TranslateFlashControlUnit.h"
#include "base/Translate.h"

#include "base/ProgressSink.h"
#include "oflash/FlashResManagerUnit.h"
#include "platform/swf/SwfPlayer.h"
#include "settings/SystemParameterUnit.h"

#include <filesystem>

// The compiler's callbacks are hooked here and unhooked in the destructor. A result that arrives
// outside fcScripting, for example after Stop, is dropped.
TTranslateFlashControl::TTranslateFlashControl(const TOFlashRunContext& Context,
                                               TProgressSink& Progress, TFlashWindowPort& Port,
                                               TScriptCompileStep* Compiler)
    : TakeoutRes(Context, [this] { return State; }), Context_(Context), Progress_(Progress),
      Port_(Port), Compiler_(Compiler) {
    if (Compiler_) {
        Compiler_->OnLine = [this](const std::string& Line) { Port_.AddInfoLine(Line); };
        Compiler_->OnFinished = [this](bool Ok, const std::string& Why) {
            if (State != TFlashConvertState::fcScripting)
                return;
            if (!Ok)
                return Fail(Why);
            Progress_.ShowStatus(FlashTexts::Compiled, false);
            Succeed();
        };
    }
}

TTranslateFlashControl::~TTranslateFlashControl() {
    if (Compiler_) {
        Compiler_->OnLine = nullptr;
        Compiler_->OnFinished = nullptr;
    }
}

bool TTranslateFlashControl::SourceExists() const {
    std::error_code Ec;
    return std::filesystem::is_regular_file(Context_.System.MediaFileName, Ec);
}

bool TTranslateFlashControl::SamplingAreaValid() const {
    const TAreaRect& Area = Context_.System.SamplingParameter->SimplingArea;
    // Both sides must be at least 2 pixels; 1x5 is refused.
    return Area.Height >= 2 && Area.Width >= 2;
}

void TTranslateFlashControl::Prepare() {
    if (Compiler_) {
        // A compiler left over from an earlier conversion is killed before a new one begins.
        Compiler_->KillCompiler();
        Compiler_->ClearLines();
    }
    Port_.ClearInfoLines();
    Port_.ShowConvertInfo(false);
}

bool TTranslateFlashControl::Refuse(const std::string& Why) {
    // Returns false so that Start can return its result directly.
    MovieLock_.Release();
    LastError_ = Why;
    State = TFlashConvertState::fcIdle;
    Port_.SetSampling(false);
    return false;
}

void TTranslateFlashControl::Fail(const std::string& Why) {
    Refuse(Why);
    if (OnFinished)
        OnFinished(false, Why);
}

void TTranslateFlashControl::Succeed() {
    Finish();
    if (OnFinished)
        OnFinished(true, {});
}

void TTranslateFlashControl::Finish() {
    // Releasing the lock lets another conversion of this movie start.
    MovieLock_.Release();
    State = TFlashConvertState::fcIdle;
    Port_.SetSampling(false);
}

bool TTranslateFlashControl::Start() {
    LastError_.clear();
    // Set before the checks so the collector sees sampling; every refusal puts it back to fcIdle.
    State = TFlashConvertState::fcSampling;
    Prepare();
    const std::string Movie = Context_.System.MediaFileName;
    try {
        ScriptControl.ScriptFileName = Context_.System.GetScriptFileName();
    } catch (const std::exception& E) {
        return Refuse(E.what());
    }
    if (!SourceExists())
        return Refuse(Movie + ": the movie does not exist");
    // A second run of the movie would write the same work folder and courseware.
    switch (std::string Why; MovieLock_.Lock(Movie, Why)) {
    case TFileLock::TResult::Locked:
        break;
    case TFileLock::TResult::Busy:
        return Refuse(Movie + ": " +
                      Tr(QCoreApplication::translate(
                          "OFlash", "another conversion of this movie is running; convert it "
                                    "again when that one has finished")));
    default:
        return Refuse(Movie + ": " + Why);
    }
    // Areas a model switch left outside the model's screen are brought inside it, and
    // the user is told, rather than refusing the run.
    for (const std::string& Note : Context_.System.SamplingParameter->FitAreasToModel()) {
        Port_.ShowConvertInfo(true);
        Port_.AddInfoLine(Note);
    }
    // Checked after fitting, because FitAreasToModel may change the area.
    if (!SamplingAreaValid()) {
        const TAreaRect& Area = Context_.System.SamplingParameter->SimplingArea;
        return Refuse(Context_.System.IniFileName + ": the sampling area [SimplingArea] of " +
                      std::to_string(Area.Width) + "x" + std::to_string(Area.Height) +
                      " pixels is smaller than 2x2");
    }
    Port_.SetSampling(true);
    Progress_.ShowStatus(FlashTexts::Sampling, false);
    // The lambda runs when the sampling run ends. A false return means nothing started, and the
    // collector's reason becomes the refusal.
    if (!TakeoutRes.Start([this] { AfterSampling(); }))
        return Refuse(TakeoutRes.LastError());
    return true;
}

void TTranslateFlashControl::AfterSampling() {
    // A sampler failure ends the conversion here, before any script is written.
    if (!TakeoutRes.LastError().empty())
        return Fail(TakeoutRes.LastError());
    const std::string Movie = Context_.System.MediaFileName;
    State = TFlashConvertState::fcScripting;
    Progress_.ShowStatus(FlashTexts::Scripting, false);
    const TFlashResObjectList& List = Context_.Resources.ResList;
    // An empty list means no segment closed with pictures.
    if (List.Count() == 0)
        return Fail(Movie + ": no picture was sampled (the movie ended after " +
                    std::to_string(Context_.Player.TotalFrames()) +
                    " frames, before the first picture); nothing to compile");
    const TAreaRect& Target = Context_.System.SamplingParameter->TargetArea;
    try {
        ScriptControl.CreateScript(*Context_.System.ScriptParameter, List, Target.Left, Target.Top);
    } catch (const std::exception& E) {
        return Fail(E.what());
    }

    // With continuous sound sampling, the conversion ends after the script without compiling.
    if (Context_.System.SamplingParameter->AlwaysSoundSimpling) {
        if (Compiler_)
            Compiler_->ClearLines();
        Port_.ClearInfoLines();
        Port_.AddInfoLine(Tr(QCoreApplication::translate("OFlash", "生成OFlash脚本路径:%1")
                                 .arg(Q(ScriptControl.ScriptFileName))));
        Port_.ShowConvertInfo(true);
        Port_.ShowMessageBox(FlashTexts::HintCaption, FlashTexts::ContinuousHint);
        Progress_.ShowStatus(FlashTexts::SamplingDone, false);
        return Succeed();
    }
    if (!Compiler_)
        return Succeed(); // asked to stop at the script: complete without compiling
    Progress_.ShowStatus(FlashTexts::Compiling, false);
    std::string Error;
    // A successful Compile only starts the compiler; the outcome arrives through OnFinished set in
    // the constructor.
    if (!Compiler_->Compile(ScriptControl.ScriptFileName, Error))
        return Fail(Error.empty()
                        ? ScriptControl.ScriptFileName + ": the compiler cannot be started"
                        : Error);
}

void TTranslateFlashControl::Stop() {
    // Only a running compile is stopped here. In any other state the stop goes to the collector,
    // whose run end then calls AfterSampling.
    if (State == TFlashConvertState::fcScripting && Compiler_) {
        // Stopped while compiling: the compiler ends and nothing is written.
        Finish();
        Compiler_->KillCompiler();
        LastError_.clear();
        if (OnFinished)
            OnFinished(false, {});
        return;
    }
    TakeoutRes.RequestStop();
}

void TTranslateFlashControl::Pause() {
    if (State != TFlashConvertState::fcSampling)
        return;
    // The collector's pause waits for the current cut, but the state changes at once.
    TakeoutRes.Pause();
    State = TFlashConvertState::fcPaused;
}

void TTranslateFlashControl::Continue() {
    if (State != TFlashConvertState::fcPaused)
        return;
    // The state returns to fcSampling before the collector resumes, so the image sampler's check
    // passes.
    State = TFlashConvertState::fcSampling;
    TakeoutRes.Resume();
}
