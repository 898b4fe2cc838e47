#pragma once
// Extracts the sound of the file list's entries on a worker thread, one file after the
// other, so the dialog stays painted and shows the red percentage over its list. Each
// step is reported on the thread that created the job, through its event loop.

#include "settings/LMSetVideoInfoUnit.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class TDistillSound;

class TFileListSoundJob {
public:
    struct TStep {
        int Row = 0;
        std::string FileName;
    };

    // The extractor is used by the worker alone until Finished has been told.
    explicit TFileListSoundJob(TDistillSound& Distill);
    // Gives up after the file being extracted and waits for the worker.
    ~TFileListSoundJob();
    TFileListSoundJob(const TFileListSoundJob&) = delete;
    TFileListSoundJob& operator=(const TFileListSoundJob&) = delete;

    // Where the MP3 goes: beside the AVI under its name (the file list's command), or
    // left in the extraction folder (the pre-extraction dialog, which writes nothing
    // beside the AVI).
    enum class TTarget { BesideAvi, DistillFolder };

    // On the creating thread.
    std::function<void(int Row)> RowStarted;
    std::function<void(int Row, int Percent)> Progress;
    // SoundFile: the MP3 made (empty on failure).
    std::function<void(int Row, const std::string& SoundFile)> RowResult;
    std::function<void(int Row, bool Ok, const std::string& Error)> RowFinished;
    std::function<void()> Finished;

    // Starts extracting Steps in the sound format Sound. False when a run is going on.
    bool Start(std::vector<TStep> Steps, const TSoundInfo& Sound,
               TTarget Target = TTarget::BesideAvi);
    bool Running() const { return running_; }
    // The run stops after the file now being extracted.
    void Cancel() { cancel_ = true; }

private:
    void Run(std::vector<TStep> Steps, TTarget Target);
    void Post(std::function<void()> Call);
    void Join();

    TDistillSound& distill_;
    // Lives on the creating thread; calls posted to it run there and are dropped when
    // the job is gone.
    std::unique_ptr<QObject> context_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    bool running_ = false;
};
