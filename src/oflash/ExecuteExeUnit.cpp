#include "oflash/ExecuteExeUnit.h"

#include <QProcess>
#include <QStringList>

#include <csignal>
#include <sys/prctl.h>

TExecuteExe::TExecuteExe() = default;

TExecuteExe::~TExecuteExe() {
    if (Process_) {
        // No report from a destructor: the owner is going away.
        QObject::disconnect(Process_.get(), nullptr, nullptr, nullptr);
        Terminate(1000);
    }
}

bool TExecuteExe::Execute(const std::string& Program, const std::vector<std::string>& Arguments,
                          std::string& Error) {
    if (Running()) {
        Error = "a process started earlier is still running";
        return false;
    }
    auto Process = std::make_unique<QProcess>();
    QStringList Args;
    for (const std::string& A : Arguments)
        Args << QString::fromStdString(A);
    Process->setProgram(QString::fromStdString(Program));
    Process->setArguments(Args);
    Process->setProcessChannelMode(QProcess::ForwardedChannels);
    Process->setStandardInputFile(QProcess::nullDevice());
    // The child never outlives this program, however it ends: a compiler left running
    // would write its courseware after the run was given up.
    Process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    Process->start();
    if (!Process->waitForStarted(-1)) {
        Error = Program + ": cannot start (" + Process->errorString().toStdString() + ")";
        return false;
    }
    QProcess* P = Process.get();
    QObject::connect(P, &QProcess::finished, P, [this, P](int Code, QProcess::ExitStatus Status) {
        if (P != Process_.get())
            return;
        // The handler may start the next process, which replaces Process_: keep this one
        // alive until control returns to the event loop.
        Process_.release()->deleteLater();
        if (OnEnded)
            OnEnded(Status == QProcess::NormalExit ? TProcessEnd::Exited : TProcessEnd::Crashed,
                    Code);
    });
    Process_ = std::move(Process);
    return true;
}

void TExecuteExe::Terminate(int GraceMs) {
    if (!Running())
        return;
    QProcess* P = Process_.get();
    P->terminate();
    if (!P->waitForFinished(GraceMs) && Process_.get() == P && Running()) {
        P->kill();
        P->waitForFinished(-1);
    }
}

bool TExecuteExe::Running() const {
    return Process_ && Process_->state() != QProcess::NotRunning;
}

long long TExecuteExe::ProcessId() const {
    return Running() ? Process_->processId() : 0;
}
