#pragma once
// The engine's conversion queue: jobs of every kind go in with their parameters, run one
// after the other on the queue's worker thread, and come out with their result. While a
// job waits, runs or after it ended, its state is one snapshot (JobState.h) that any
// front end reads by polling; pause, continue and stop are requests that the job obeys
// at its next step. Nothing here knows a model, a format or a window.
//
//     TConvertQueue queue;
//     const uint64_t id = queue.Submit(std::make_unique<TOaviQueuedJob>(params, folder));
//     while (!JobEnded(queue.Snapshot(id).Phase)) { show(queue.Snapshot(id)); sleep; }
//     auto job = queue.Take(id); // the job object, holding its own kind's result

#include "base/JobState.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// How a job ended: the phase (Succeeded, Failed or Cancelled), what it wrote, and on a
// failure the file and the reason.
struct TJobEnd {
    TJobPhase Phase = TJobPhase::Failed;
    std::string Output;
    std::string File;
    std::string Reason;
};

class TQueuedJob {
public:
    virtual ~TQueuedJob() = default;
    virtual TConvertKind Kind() const = 0;
    virtual std::string Source() const = 0;
    // Runs on the queue's worker: reports through Board (a progress sink; Warn for what
    // the user should know), obeys Control. Exceptions become a failure of Source().
    virtual TJobEnd Run(TJobStateBoard& Board, TJobControl& Control) = 0;
};

class TConvertQueue {
public:
    TConvertQueue() = default;
    // Stops the running job, drops the waiting ones and waits for the worker.
    ~TConvertQueue();
    TConvertQueue(const TConvertQueue&) = delete;
    TConvertQueue& operator=(const TConvertQueue&) = delete;

    // Queues a job; returns its number (never 0).
    uint64_t Submit(std::unique_ptr<TQueuedJob> Job);
    // The job's state; Id 0 in the snapshot when the queue does not know the number.
    TJobSnapshot Snapshot(uint64_t Id) const;
    // Requests to the running job (and what its snapshot says at once).
    void Pause(uint64_t Id);
    void Continue(uint64_t Id);
    // A waiting job ends Cancelled without running; a running one is asked to stop.
    void Stop(uint64_t Id);
    // Stops every job in the queue.
    void StopAll();
    // Blocks until the job has ended (true), or the time is up (false).
    bool Wait(uint64_t Id, int TimeoutMs = -1);
    // Hands an ended job back (its own kind's result lives in it) and forgets it; null
    // while it has not ended.
    std::unique_ptr<TQueuedJob> Take(uint64_t Id);
    // Jobs waiting or running.
    size_t Pending() const;

private:
    struct TEntry {
        std::unique_ptr<TQueuedJob> Job;
        std::unique_ptr<TJobStateBoard> Board;
        std::unique_ptr<TJobControl> Control;
        bool Started = false;
        bool Ended = false;
    };
    void WorkerLoop();
    TEntry* Find(uint64_t Id);
    const TEntry* Find(uint64_t Id) const;

    mutable std::mutex Mutex_;
    std::condition_variable Changed_;
    std::map<uint64_t, TEntry> Jobs_; // in the order they were submitted
    uint64_t NextId_ = 1;
    bool ShuttingDown_ = false;
    std::thread Worker_;
};
