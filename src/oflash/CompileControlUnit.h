#pragma once
// Compiling an OFlash script into courseware. TCompileControl starts the "ScriptBuild"
// program that sits beside this program (never one found on PATH) with an argument list
// (a private channel id and the script path, no shell), reads the records the compiler
// sends over that channel and hands them to TOutCompileHint, which shows them through a
// small window port:
//
//   code -2  refresh: the window repaints and updates its controls
//   code -1  the compiler's last record ("finished")
//   code  1  a warning: a modal box, caption "警告", buttons OK and Cancel
//   other    an information line
//
// A compile is over when the compiler process has ended (or could not start) and its
// channel has been read to the end, so a compiler that crashes, cannot start or ends
// without its end record never leaves the caller waiting. It succeeded only when the
// process exited with status 0, sent its end record and the courseware NAME.owf exists
// beside the script.
//
// Everything runs on the thread that owns the control (the GUI or main thread).

#include <functional>
#include <memory>
#include <string>

class QObject;
class TExecuteExe;
class TCompileControl;

// What the window shows of a compile. The GUI implements it over the conversion
// information list and the message box, `omm compile` over the terminal, tests record
// the calls. Texts are UTF-8.
class TCompileWindowPort {
public:
    virtual ~TCompileWindowPort() = default;
    // Empties the information list.
    virtual void ClearLines() = 0;
    // Appends one line, keeps the last two lines in view and shows the information panel.
    virtual void AddLine(const std::string& Text) = 0;
    // A modal warning box: Text, Caption ("警告"), buttons OK and Cancel, exclamation
    // icon. Returns when the box is closed; the button pressed is not used.
    virtual void ShowWarning(const std::string& Text, const std::string& Caption) = 0;
    // Code -2: the main window repaints itself and updates its control states.
    virtual void Refresh() = 0;
    // The status text; "编译完成!" when a compile is over.
    virtual void ShowStatus(const std::string& Text) = 0;
};

enum class TCompileOutcome {
    Succeeded,  // exit status 0, end record seen, the courseware file exists
    Failed,     // the compiler ran and refused the script (its messages say why)
    NotStarted, // no compiler beside the program, or it could not be started
    Crashed,    // the compiler died, or ended without its end record or without a file
    Killed,     // KillCompiler ended it
};

struct TCompileResult {
    TCompileOutcome Outcome = TCompileOutcome::NotStarted;
    int ExitCode = -1;          // the process's exit status when it exited normally
    bool EndRecordSeen = false; // the compiler sent code -1
    bool ChannelBroken = false; // a malformed record closed the channel
    std::string ScriptFileName;
    std::string CoursewareFileName; // NAME.owf beside the script
    std::string Message;            // one line for the user saying how the compile ended

    bool Succeeded() const { return Outcome == TCompileOutcome::Succeeded; }
};

// Shows the compiler's messages through the window port.
class TOutCompileHint {
public:
    explicit TOutCompileHint(TCompileWindowPort& Port) : Port_(Port) {}

    TCompileControl* CompileControl = nullptr;

    void ClearLines();
    void AddLine(const std::string& Text);
    // One record of the compiler, its text already decoded from GBK to UTF-8.
    void HandleCompilerMessage(const std::string& Text, int Code);
    // The compile is over: "编译完成!" goes to the status.
    void CompileFinished();

    TCompileWindowPort& Port() { return Port_; }

private:
    TCompileWindowPort& Port_;
};

class TCompileControl {
public:
    // The compiler's file name, looked up only in ProgramFolder.
    static constexpr const char* CompilerName = "ScriptBuild";

    // ProgramFolder: the folder holding ScriptBuild; empty means the running program's
    // helper folder (ProgramFolder() of settings/SettingsLocationUnit.h).
    explicit TCompileControl(TCompileWindowPort& Port, std::string ProgramFolder = {});
    // Ends a compiler still running (KillCompiler).
    ~TCompileControl();
    TCompileControl(const TCompileControl&) = delete;
    TCompileControl& operator=(const TCompileControl&) = delete;

    // The script to compile (set by the caller before Compile).
    std::string ScriptFileName;

    using TFinishedHandler = std::function<void(const TCompileResult&)>;
    // Called once for every Compile that returned true, when that compile is over
    // (success, failure, crash, failure to start, KillCompiler). Always called from the
    // event loop, never from inside Compile or KillCompiler, so the caller may change its
    // own state after Compile returns.
    TFinishedHandler OnFinished;

    // Clears the information lines and starts the compiler on ScriptFileName; returns at
    // once. False (and no OnFinished) when a compile is already running.
    bool Compile();
    // Compile, then waits in a local event loop until the compile is over; for the
    // command line and tests. Returns the result (NotStarted when one was running).
    TCompileResult CompileAndWait();
    bool Running() const;
    // Ends the compiler this control started, if it still runs; never any other process.
    void KillCompiler();
    // The result of the last compile that is over.
    const TCompileResult& LastResult() const;

    TOutCompileHint& CompileHint() { return CompileHint_; }
    const std::string& ProgramFolder() const { return ProgramFolder_; }

    struct TRun; // one compile in progress (private to the implementation)

private:
    void StartRun(TRun& Run);
    void TryFinish();
    void Finish();

    std::unique_ptr<QObject> Context_; // owns the connections and timers of this control
    std::string ProgramFolder_;
    TOutCompileHint CompileHint_;
    std::unique_ptr<TExecuteExe> Executor_;
    std::unique_ptr<TRun> Run_;
    TCompileResult LastResult_;
};
