#pragma once
// Starts one sibling program and ends exactly that process again. The program is given
// by its full path and its arguments as a list: no shell parses anything and PATH is
// never searched, so a blank or a quote in an argument stays part of that argument.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QProcess;

enum class TProcessEnd {
    Exited,  // the process ended on its own; ExitCode is its status
    Crashed, // it died from a signal (also after Terminate)
};

class TExecuteExe {
public:
    TExecuteExe();
    // Terminates a process still running.
    ~TExecuteExe();
    TExecuteExe(const TExecuteExe&) = delete;
    TExecuteExe& operator=(const TExecuteExe&) = delete;

    // Called from the event loop (or from inside Terminate) when the started process has
    // ended.
    std::function<void(TProcessEnd End, int ExitCode)> OnEnded;

    // Starts Program (a full path) with Arguments in the current folder and environment.
    // False with Error when it cannot be started or one is still running. The process's
    // output is not read: it goes to this program's own standard output and error.
    bool Execute(const std::string& Program, const std::vector<std::string>& Arguments,
                 std::string& Error);
    // Ends the process Execute started, if it still runs: asked to end first, killed
    // when it has not ended within GraceMs. Never touches any other process: the handle
    // is the one of our own child, which is only released once it has been reaped.
    void Terminate(int GraceMs = 2000);
    bool Running() const;
    // The id of the running process, 0 when none runs.
    long long ProcessId() const;

private:
    std::unique_ptr<QProcess> Process_;
};
