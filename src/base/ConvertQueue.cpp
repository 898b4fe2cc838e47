/*
 * Keeps jobs by id under Mutex_ and runs them one at a time on a single worker thread started by
 * the first Submit. Each entry goes from waiting to Started to Ended. Pause, Continue and Stop
 * only set flags on the job's TJobControl and the phase on its board; the job reads the control
 * while it runs. Changed_ wakes the worker on new jobs or shutdown and wakes Wait when an entry
 * ends. An ended job stays listed until Take removes it.
 */
#include "base/ConvertQueue.h"

#include "base/Translate.h"

#include <chrono>
#include <exception>

// Stop is requested for each unended job under the lock. The worker then cancels the waiting ones
// and returns once none remain, so the join also waits for the running job to return.
TConvertQueue::~TConvertQueue() {
    {
        std::lock_guard<std::mutex> Lock(Mutex_);
        ShuttingDown_ = true;
        for (auto& [Id, Entry] : Jobs_)
            if (!Entry.Ended)
                Entry.Control->RequestStop();
    }
    Changed_.notify_all();
    if (Worker_.joinable())
        Worker_.join();
}

uint64_t TConvertQueue::Submit(std::unique_ptr<TQueuedJob> Job) {
    std::lock_guard<std::mutex> Lock(Mutex_);
    // Each Submit takes the next id. The board and control are made now so that Snapshot, Pause
    // and Stop work before the job starts.
    const uint64_t Id = NextId_++;
    TEntry Entry;
    Entry.Board = std::make_unique<TJobStateBoard>(Id, Job->Kind(), Job->Source());
    Entry.Control = std::make_unique<TJobControl>();
    Entry.Job = std::move(Job);
    Jobs_.emplace(Id, std::move(Entry));
    // The worker thread is created once; every later Submit only notifies it.
    if (!Worker_.joinable())
        Worker_ = std::thread([this] { WorkerLoop(); });
    Changed_.notify_all();
    return Id;
}

TConvertQueue::TEntry* TConvertQueue::Find(uint64_t Id) {
    auto It = Jobs_.find(Id);
    return It == Jobs_.end() ? nullptr : &It->second;
}

const TConvertQueue::TEntry* TConvertQueue::Find(uint64_t Id) const {
    auto It = Jobs_.find(Id);
    return It == Jobs_.end() ? nullptr : &It->second;
}

TJobSnapshot TConvertQueue::Snapshot(uint64_t Id) const {
    std::lock_guard<std::mutex> Lock(Mutex_);
    const TEntry* Entry = Find(Id);
    return Entry ? Entry->Board->Snapshot() : TJobSnapshot{};
}

void TConvertQueue::Pause(uint64_t Id) {
    std::lock_guard<std::mutex> Lock(Mutex_);
    TEntry* Entry = Find(Id);
    // Ignored once a stop has been requested. For a job not yet started, only the control records
    // the pause, and the worker then starts it in the Paused phase.
    if (!Entry || Entry->Ended || Entry->Control->StopRequested())
        return;
    Entry->Control->RequestPause();
    if (Entry->Started)
        Entry->Board->SetPhase(TJobPhase::Paused);
}

void TConvertQueue::Continue(uint64_t Id) {
    std::lock_guard<std::mutex> Lock(Mutex_);
    TEntry* Entry = Find(Id);
    if (!Entry || Entry->Ended)
        return;
    Entry->Control->RequestContinue();
    // The phase goes back to Running only for a started job that is not being stopped.
    if (Entry->Started && !Entry->Control->StopRequested())
        Entry->Board->SetPhase(TJobPhase::Running);
}

void TConvertQueue::Stop(uint64_t Id) {
    {
        std::lock_guard<std::mutex> Lock(Mutex_);
        TEntry* Entry = Find(Id);
        if (!Entry || Entry->Ended)
            return;
        Entry->Control->RequestStop();
        // A waiting job is ended here as Cancelled without ever running; a started job only gets
        // the request and ends when its Run returns.
        if (!Entry->Started) {
            Entry->Ended = true;
            Entry->Board->End(TJobPhase::Cancelled, {}, {}, {});
        }
    }
    Changed_.notify_all();
}

void TConvertQueue::StopAll() {
    std::vector<uint64_t> Ids;
    {
        std::lock_guard<std::mutex> Lock(Mutex_);
        for (const auto& [Id, Entry] : Jobs_)
            Ids.push_back(Id);
    }
    // The waiting ones first, so the worker does not start one of them in between.
    for (auto It = Ids.rbegin(); It != Ids.rend(); ++It)
        Stop(*It);
}

bool TConvertQueue::Wait(uint64_t Id, int TimeoutMs) {
    std::unique_lock<std::mutex> Lock(Mutex_);
    auto Done = [&] {
        const TEntry* Entry = Find(Id);
        return !Entry || Entry->Ended;
    };
    // A negative TimeoutMs waits without limit. An unknown or already taken id counts as done;
    // false means the timeout passed first.
    if (TimeoutMs < 0) {
        Changed_.wait(Lock, Done);
        return true;
    }
    return Changed_.wait_for(Lock, std::chrono::milliseconds(TimeoutMs), Done);
}

std::unique_ptr<TQueuedJob> TConvertQueue::Take(uint64_t Id) {
    std::lock_guard<std::mutex> Lock(Mutex_);
    TEntry* Entry = Find(Id);
    // Only an ended job is handed back. Its entry is erased, so Snapshot then returns an empty
    // snapshot for that id.
    if (!Entry || !Entry->Ended)
        return nullptr;
    std::unique_ptr<TQueuedJob> Job = std::move(Entry->Job);
    Jobs_.erase(Id);
    return Job;
}

size_t TConvertQueue::Pending() const {
    std::lock_guard<std::mutex> Lock(Mutex_);
    size_t Count = 0;
    for (const auto& [Id, Entry] : Jobs_)
        Count += Entry.Ended ? 0 : 1;
    return Count;
}

void TConvertQueue::WorkerLoop() {
    std::unique_lock<std::mutex> Lock(Mutex_);
    for (;;) {
        TEntry* Next = nullptr;
        Changed_.wait(Lock, [&] {
            for (auto& [Id, Entry] : Jobs_)
                if (!Entry.Started && !Entry.Ended) {
                    Next = &Entry;
                    return true;
                }
            return ShuttingDown_;
        });
        if (!Next)
            return; // shutting down with nothing left to run
        // During shutdown each waiting entry is ended as Cancelled, one per pass, instead of being
        // run.
        if (ShuttingDown_) {
            Next->Ended = true;
            Next->Board->End(TJobPhase::Cancelled, {}, {}, {});
            continue;
        }
        Next->Started = true;
        // Map nodes stay where they are, so the entry may be used without the lock; only
        // this thread erases a started entry's job (through Take, after Ended).
        TQueuedJob& Job = *Next->Job;
        TJobStateBoard& Board = *Next->Board;
        TJobControl& Control = *Next->Control;
        // A job paused before it started begins in the Paused phase.
        Board.SetPhase(Control.PauseRequested() ? TJobPhase::Paused : TJobPhase::Running);
        // The lock is released while the job runs so Pause, Stop, Snapshot and Submit stay usable.
        Lock.unlock();
        TJobEnd End;
        try {
            End = Job.Run(Board, Control);
        } catch (const std::exception& E) {
            // An exception becomes a Failed end naming the job's source, and any other thrown
            // value gets a generic translated reason.
            End = {TJobPhase::Failed, {}, Job.Source(), E.what()};
        } catch (...) {
            End = {TJobPhase::Failed,
                   {},
                   Job.Source(),
                   Tr(QCoreApplication::translate("Convert", "the conversion failed"))};
        }
        // Any phase Run returns other than Failed or Cancelled is recorded as Succeeded.
        if (End.Phase != TJobPhase::Failed && End.Phase != TJobPhase::Cancelled)
            End.Phase = TJobPhase::Succeeded;
        else
            End.Output.clear(); // only a job that ended well has written something
        // The board is ended before Ended is set under the lock, so a Wait that returns finds the
        // final board state.
        Board.End(End.Phase, End.Output, End.File, End.Reason);
        Lock.lock();
        Next->Ended = true;
        Changed_.notify_all();
    }
}
