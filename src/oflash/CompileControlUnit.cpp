/*
 * Runs the script compiler as a child process and turns its messages and its end into one
 * TCompileResult. Compile creates a TRun. StartRun checks the compiler and the script, opens the
 * record channel, wires the record, broken-channel and process-end handlers, then starts the
 * process. When the process ends, the channel is drained and TryFinish queues Finish on the event
 * loop. Finish classifies the outcome, reports it through TOutCompileHint, stores LastResult_ and
 * calls OnFinished. At most one TRun exists at a time, and a non-null Run_ means a compile is in
 * progress.
 */
#include "oflash/CompileControlUnit.h"
#include "base/Translate.h"

#include "container/uGbkText.h"
#include "oflash/ExecuteExeUnit.h"
#include "oflash/OwfFormat.h"
#include "platform/channel/MessageChannel.h"
#include "settings/SettingsLocationUnit.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QObject>
#include <QTimer>
#include <QtGlobal>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Record codes the compiler sends; any other code, 0 included, is shown as an information line.
constexpr int MessageWarning = 1;
constexpr int MessageFinished = -1;
constexpr int MessageRefresh = -2;

// How long the records still in transit are waited for once the compiler has ended.
constexpr int DrainTimeoutMs = 2000;
// While a warning box is open the channel is inside its handler; the end of the compile
// is looked at again after this pause.
constexpr int BusyRetryMs = 50;

std::string FileNameOf(const std::string& Path) {
    return fs::path(Path).filename().string();
}

// Only a regular file with execute permission counts, so a folder or a non-executable file of that
// name makes the compile NotStarted.
bool IsExecutableFile(const std::string& Path) {
    const QFileInfo Info(QString::fromStdString(Path));
    return Info.isFile() && Info.isExecutable();
}

} // namespace

// ---- TOutCompileHint ---------------------------------------------------------------------

void TOutCompileHint::ClearLines() {
    Port_.ClearLines();
}

void TOutCompileHint::AddLine(const std::string& Text) {
    Port_.AddLine(Text);
}

// Codes -2 and 1 add no line, and -1 adds its text only when it is non-empty.
void TOutCompileHint::HandleCompilerMessage(const std::string& Text, int Code) {
    switch (Code) {
    case MessageRefresh:
        Port_.Refresh();
        break;
    case MessageFinished:
        // The end of the compile is decided when the process has ended; the record's
        // text is the compiler's summary.
        if (!Text.empty())
            AddLine(Text);
        break;
    case MessageWarning:
        Port_.ShowWarning(Text, QT_TRANSLATE_NOOP("MessageBox", "警告"));
        break;
    default:
        AddLine(Text);
        break;
    }
}

void TOutCompileHint::CompileFinished() {
    Port_.ShowStatus(Tr(QCoreApplication::translate("OFlash", "编译完成!")));
}

// ---- TCompileControl ---------------------------------------------------------------------

struct TCompileControl::TRun {
    // Started becomes true only after Execute succeeds. FinishScheduled lets repeated TryFinish
    // calls queue no more than one Finish.
    channel::TChannelServer Channel;
    TCompileResult Result;
    bool Started = false;
    bool ProcessEnded = false;
    bool KillRequested = false;
    TProcessEnd End = TProcessEnd::Exited;
    int ExitCode = -1;
    bool FinishScheduled = false;
};

TCompileControl::TCompileControl(TCompileWindowPort& Port, std::string ProgramFolder)
    : Context_(std::make_unique<QObject>()), ProgramFolder_(std::move(ProgramFolder)),
      CompileHint_(Port), Executor_(std::make_unique<TExecuteExe>()) {
    CompileHint_.CompileControl = this;
    if (ProgramFolder_.empty())
        ProgramFolder_ = ::ProgramFolder();
}

TCompileControl::~TCompileControl() {
    // Nothing is reported any more: the owner is going away.
    OnFinished = nullptr;
    // OnEnded is cleared before Terminate so the ending process cannot reach TryFinish. Resetting
    // Context_ then cancels any Finish already queued on it.
    Executor_->OnEnded = nullptr;
    Executor_->Terminate(1000);
    Context_.reset();
}

bool TCompileControl::Running() const {
    return Run_ != nullptr;
}

const TCompileResult& TCompileControl::LastResult() const {
    return LastResult_;
}

bool TCompileControl::Compile() {
    if (Run_)
        return false;
    Run_ = std::make_unique<TRun>();
    TRun& Run = *Run_;
    Run.Result.ScriptFileName = ScriptFileName;
    Run.Result.CoursewareFileName = CoursewareFileNameOf(ScriptFileName);
    CompileHint_.ClearLines();
    StartRun(Run);
    // A start that failed goes through the same TryFinish path as an ended process, so OnFinished
    // still comes later from the event loop and not from inside Compile.
    if (!Run.Started) {
        Run.ProcessEnded = true;
        TryFinish();
    }
    return true;
}

// Each early return leaves Started false with Message set. The compiler is checked before the
// script name, so when both are missing the message names the compiler.
void TCompileControl::StartRun(TRun& Run) {
    const std::string Compiler = (fs::path(ProgramFolder_) / CompilerName).string();
    if (!IsExecutableFile(Compiler)) {
        Run.Result.Message = "The script compiler is missing: " + Compiler;
        return;
    }
    if (ScriptFileName.empty()) {
        Run.Result.Message = "No script to compile.";
        return;
    }
    const uint64_t Id = channel::NewChannelId();
    std::string Error;
    if (!Run.Channel.Listen(Id, Error)) {
        Run.Result.Message = Error;
        return;
    }
    // The handlers hold Run by reference. It stays alive until Finish resets it, and Finish closes
    // the channel and clears OnEnded before that.
    Run.Channel.OnRecord = [this, &Run](const channel::TChannelRecord& Record) {
        if (Record.Code == MessageFinished)
            Run.Result.EndRecordSeen = true;
        CompileHint_.HandleCompilerMessage(GbkToUtf8(Record.Text), Record.Code);
    };
    Run.Channel.OnBroken = [this, &Run](const std::string& Reason) {
        Run.Result.ChannelBroken = true;
        CompileHint_.AddLine("The compiler's messages are unreadable: " + Reason + ".");
    };
    Executor_->OnEnded = [this, &Run](TProcessEnd End, int ExitCode) {
        Run.ProcessEnded = true;
        Run.End = End;
        Run.ExitCode = ExitCode;
        // Records the compiler wrote just before it ended may still be in transit.
        Run.Channel.Drain(DrainTimeoutMs);
        TryFinish();
    };
    // The channel id and the path are two arguments of their own: a blank or a quote in
    // the path cannot split it or add arguments.
    if (!Executor_->Execute(Compiler, {std::to_string(Id), ScriptFileName}, Error)) {
        // No compiler will write to the channel opened above, so it is closed again.
        Run.Channel.Close();
        Run.Result.Message = Error;
        return;
    }
    Run.Started = true;
}

void TCompileControl::TryFinish() {
    if (!Run_ || !Run_->ProcessEnded || Run_->FinishScheduled)
        return;
    Run_->FinishScheduled = true;
    // Always from the event loop: never inside Compile, KillCompiler or a record handler.
    QTimer::singleShot(0, Context_.get(), [this] { Finish(); });
}

void TCompileControl::Finish() {
    if (!Run_)
        return;
    if (Run_->Channel.Dispatching()) {
        // A warning box of this compile is still open; its records come first.
        QTimer::singleShot(BusyRetryMs, Context_.get(), [this] { Finish(); });
        return;
    }
    // Run_ is emptied before the result is reported, so Running() is false inside OnFinished and
    // the handler may start the next compile.
    std::unique_ptr<TRun> Run = std::move(Run_);
    Run->Channel.Close();
    Executor_->OnEnded = nullptr;
    TCompileResult& R = Run->Result;
    const std::string Script = FileNameOf(R.ScriptFileName);
    const std::string Owf = FileNameOf(R.CoursewareFileName);
    // Killed is tested before Crashed, so a terminated compiler counts as Killed however it ended,
    // and ExitCode is kept only for a normal exit. Example: status 0 without a -1 record gives
    // Crashed, while status 3 gives Failed whatever was sent.
    if (!Run->Started) {
        R.Outcome = TCompileOutcome::NotStarted;
    } else if (Run->KillRequested) {
        R.Outcome = TCompileOutcome::Killed;
        R.Message = "The compilation of " + Script + " was stopped.";
    } else if (Run->End == TProcessEnd::Crashed) {
        R.Outcome = TCompileOutcome::Crashed;
        R.Message = "The script compiler ended abnormally while compiling " + Script + ".";
    } else {
        R.ExitCode = Run->ExitCode;
        if (R.ExitCode != 0) {
            R.Outcome = TCompileOutcome::Failed;
            R.Message = "The compilation of " + Script + " failed (exit status " +
                        std::to_string(R.ExitCode) + ").";
        } else if (!R.EndRecordSeen || R.ChannelBroken) {
            R.Outcome = TCompileOutcome::Crashed;
            R.Message = "The script compiler ended without reporting the end of " + Script + ".";
        } else if (!fs::is_regular_file(fs::path(R.CoursewareFileName))) {
            R.Outcome = TCompileOutcome::Crashed;
            R.Message = "The script compiler wrote no courseware " + Owf + ".";
        } else {
            R.Outcome = TCompileOutcome::Succeeded;
            R.Message = "Compiled " + Script + " into " + Owf + ".";
        }
    }
    // Only a failure adds its message as a line; a success shows only the status text.
    if (!R.Succeeded())
        CompileHint_.AddLine(R.Message);
    if (R.Succeeded())
        CompileHint_.CompileFinished();
    else
        CompileHint_.Port().ShowStatus(Tr(QCoreApplication::translate("OFlash", "编译失败!")));
    LastResult_ = R;
    Run.reset();
    if (OnFinished)
        OnFinished(LastResult_);
}

void TCompileControl::KillCompiler() {
    if (!Run_ || !Executor_->Running())
        return;
    // The flag is set before Terminate, so Finish sees it however the end is reported.
    Run_->KillRequested = true;
    Executor_->Terminate();
}

TCompileResult TCompileControl::CompileAndWait() {
    if (Run_) {
        TCompileResult Busy;
        Busy.ScriptFileName = ScriptFileName;
        Busy.Message = "A compilation is already running.";
        return Busy;
    }
    // OnFinished is wrapped only for this wait and restored afterwards; the caller's own handler
    // still runs inside the wrapper.
    QEventLoop Loop;
    bool Done = false;
    TFinishedHandler Caller = OnFinished;
    OnFinished = [&](const TCompileResult& R) {
        Done = true;
        if (Caller)
            Caller(R);
        Loop.quit();
    };
    Compile();
    // Done covers the case where quit() already ran, since exec() started after that would wait
    // with nothing left to end it.
    if (!Done)
        Loop.exec();
    OnFinished = Caller;
    return LastResult_;
}
