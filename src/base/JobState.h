#pragma once
// What a running conversion job tells the world: one snapshot of its state that every
// front end reads (the window's status bar and information list on a timer, the
// terminal's progress line), and the requests a front end makes of it (pause, continue,
// stop). The job writes through TJobStateBoard, which is a TProgressSink, so engine code
// that reports progress does not change; readers take copies and never block the job
// for longer than a copy.
//
//     worker thread                      window or terminal (any thread)
//     Job.Run(Board) ── SetCount ──▶ Board ◀── Snapshot() every 100 ms
//                    ◀── WaitWhilePaused / StopRequested ── Control ◀── Pause/Stop

#include "base/ConvertEnums.h"
#include "base/ProgressSink.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Where a job is in its life. Every job ends in exactly one of the last three.
enum class TJobPhase { Queued, Running, Paused, Succeeded, Failed, Cancelled };

inline bool JobEnded(TJobPhase Phase) {
    return Phase == TJobPhase::Succeeded || Phase == TJobPhase::Failed ||
           Phase == TJobPhase::Cancelled;
}

struct TJobSnapshot {
    uint64_t Id = 0; // the queue's number of the job (0: no job)
    TConvertKind Kind = TConvertKind::None;
    TJobPhase Phase = TJobPhase::Queued;
    std::string Source; // the file the job converts
    std::string Stage;  // caption of the current stage ("extracting frames")
    bool InStage = false;
    uint64_t StageSerial = 0;          // grows with every stage that begins
    std::vector<std::string> StageLog; // the caption of every stage begun, in order
    int Percent = 0;                   // of the current stage
    long Done = 0;                     // the stage's count in its own unit, when it has one
    long Total = 0;
    std::string Unit;
    double Rate = 0;         // units per second so far
    double SecondsLeft = -1; // negative while unknown
    std::string Status;      // the last status message
    bool StatusRestores = false;
    uint64_t StatusSerial = 0;
    std::vector<std::string> Warnings; // in the order they were given
    std::string ErrorFile;             // on Failed: the file the reason is about
    std::string ErrorReason;
    std::string Output;  // on Succeeded: what was written
    uint64_t Serial = 0; // grows with every change
};

// The requests a front end makes of a running job, and the job's side of them: it asks
// StopRequested (or hands StopFlag to code that polls an atomic flag) and calls
// WaitWhilePaused at its steps, which returns at once on a stop.
class TJobControl {
public:
    void RequestPause() { Set(Pause_, true); }
    void RequestContinue() { Set(Pause_, false); }
    void RequestStop() { Set(Stop_, true); }

    bool PauseRequested() const { return Pause_.load(); }
    bool StopRequested() const { return Stop_.load(); }
    const std::atomic<bool>& StopFlag() const { return Stop_; }

    // Blocks while a pause is requested and no stop; true when the job had to wait.
    bool WaitWhilePaused() {
        if (!Pause_.load() || Stop_.load())
            return false;
        std::unique_lock<std::mutex> Lock(Mutex_);
        Changed_.wait(Lock, [this] { return !Pause_.load() || Stop_.load(); });
        return true;
    }

private:
    void Set(std::atomic<bool>& Flag, bool Value) {
        {
            std::lock_guard<std::mutex> Lock(Mutex_);
            Flag = Value;
        }
        Changed_.notify_all();
    }

    std::atomic<bool> Pause_ = false;
    std::atomic<bool> Stop_ = false;
    std::mutex Mutex_;
    std::condition_variable Changed_;
};

// The job's progress sink that keeps its snapshot. Written by the job's thread, read by
// any; the phase and the end are set by the queue that runs the job.
class TJobStateBoard : public TProgressSink {
public:
    TJobStateBoard(uint64_t Id, TConvertKind Kind, std::string Source) {
        State_.Id = Id;
        State_.Kind = Kind;
        State_.Source = std::move(Source);
    }

    TJobSnapshot Snapshot() const {
        std::lock_guard<std::mutex> Lock(Mutex_);
        return State_;
    }

    void BeginProgress(const std::string& Text) override {
        Change([&](TJobSnapshot& S) {
            NewStage(S, Text);
            S.InStage = true;
            S.Percent = 0;
            S.Done = S.Total = 0;
            S.Unit.clear();
            S.Rate = 0;
            S.SecondsLeft = -1;
            Rate_.Start();
        });
    }
    void SetProgress(int Position, const std::string& Text) override {
        Change([&](TJobSnapshot& S) {
            if (!Text.empty() && Text != S.Stage) {
                NewStage(S, Text);
                S.Unit.clear();
                Rate_.Start();
            }
            S.InStage = true;
            if (Position >= 0)
                S.Percent = Position > 100 ? 100 : Position;
            else if (S.Percent < 100)
                ++S.Percent;
            if (S.Unit.empty()) {
                Rate_.Update(S.Percent, 100);
                S.SecondsLeft = Rate_.SecondsLeft();
            }
        });
    }
    void SetCount(long Done, long Total, const std::string& Unit) override {
        if (Total <= 0)
            return;
        Change([&](TJobSnapshot& S) {
            if (S.Unit != Unit)
                Rate_.Start();
            S.InStage = true;
            S.Unit = Unit;
            Rate_.Update(Done, Total);
            S.Done = Rate_.Done();
            S.Total = Rate_.Total();
            S.Percent = Rate_.Percent();
            S.Rate = Rate_.PerSecond();
            S.SecondsLeft = Rate_.SecondsLeft();
        });
    }
    void EndProgress() override {
        Change([](TJobSnapshot& S) { S.InStage = false; });
    }
    void ShowStatus(const std::string& Text, bool AutoRestore) override {
        Change([&](TJobSnapshot& S) {
            S.Status = Text;
            S.StatusRestores = AutoRestore;
            ++S.StatusSerial;
        });
    }

    void Warn(const std::string& Text) {
        Change([&](TJobSnapshot& S) { S.Warnings.push_back(Text); });
    }
    void SetPhase(TJobPhase Phase) {
        Change([&](TJobSnapshot& S) { S.Phase = Phase; });
    }
    // The job's end; a failure keeps the file and the reason apart.
    void End(TJobPhase Phase, std::string Output, std::string ErrorFile, std::string Reason) {
        Change([&](TJobSnapshot& S) {
            S.Phase = Phase;
            S.InStage = false;
            S.Output = std::move(Output);
            S.ErrorFile = std::move(ErrorFile);
            S.ErrorReason = std::move(Reason);
        });
    }

private:
    static void NewStage(TJobSnapshot& S, const std::string& Caption) {
        S.Stage = Caption;
        ++S.StageSerial;
        S.StageLog.push_back(Caption);
    }
    template <class F> void Change(F Apply) {
        std::lock_guard<std::mutex> Lock(Mutex_);
        Apply(State_);
        ++State_.Serial;
    }

    mutable std::mutex Mutex_;
    TJobSnapshot State_;
    TProgressRate Rate_;
};

// Shows a job's state on a display that takes progress calls (the status bar, the
// terminal's line): Follow compares each new snapshot with the last one shown and makes
// only the calls that changed, so a reader polling a board on a timer sees what the job
// reported. Warnings and errors are the reader's own to show; Follow returns how many
// warnings were new.
class TJobStateFollower {
public:
    explicit TJobStateFollower(TProgressSink& View) : View_(View) {}

    size_t Follow(const TJobSnapshot& Now) {
        if (Now.Id != Shown_.Id)
            Shown_ = TJobSnapshot{.Id = Now.Id};
        const bool NewStage = Now.StageSerial != Shown_.StageSerial;
        bool Open = Shown_.InStage;
        // Stages that began and gave way to another between two readings are shown in
        // passing, so a display (or a log) names every stage the job went through.
        for (uint64_t K = Shown_.StageSerial; K + 1 < Now.StageSerial && K < Now.StageLog.size();
             ++K) {
            if (Open)
                View_.SetProgress(0, Now.StageLog[K]);
            else
                View_.BeginProgress(Now.StageLog[K]);
            Open = true;
        }
        if (NewStage && !Now.InStage && Now.StageSerial > 0) { // began and ended unseen
            if (Open)
                View_.SetProgress(0, Now.Stage);
            else
                View_.BeginProgress(Now.Stage);
            Open = true;
        }
        if (Now.InStage && !Open)
            View_.BeginProgress(Now.Stage);
        else if (Now.InStage && NewStage)
            View_.SetProgress(Now.Percent, Now.Stage);
        if (Now.InStage) {
            if (!Now.Unit.empty() && (NewStage || Now.Done != Shown_.Done ||
                                      Now.Total != Shown_.Total || Now.Unit != Shown_.Unit))
                View_.SetCount(Now.Done, Now.Total, Now.Unit);
            else if (Now.Unit.empty() && (NewStage || Now.Percent != Shown_.Percent))
                View_.SetProgress(Now.Percent, {});
        } else if (Open) {
            View_.EndProgress();
        }
        if (Now.StatusSerial != Shown_.StatusSerial && !Now.Status.empty())
            View_.ShowStatus(Now.Status, Now.StatusRestores);
        const size_t NewWarnings = Now.Warnings.size() > Shown_.Warnings.size()
                                       ? Now.Warnings.size() - Shown_.Warnings.size()
                                       : 0;
        Shown_ = Now;
        return NewWarnings;
    }
    // Ends a display left open by a job that ended between two polls.
    void Close() {
        if (Shown_.InStage)
            View_.EndProgress();
        Shown_.InStage = false;
    }
    const TJobSnapshot& Shown() const { return Shown_; }

private:
    TProgressSink& View_;
    TJobSnapshot Shown_;
};
