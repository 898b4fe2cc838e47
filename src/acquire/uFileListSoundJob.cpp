/*
 * Runs sound extraction for a list of steps on one worker thread and sends every event back to the
 * creating thread. Each step posts RowStarted, then Progress while the extractor reports, then
 * RowResult and RowFinished. The run ends with Finished, which also clears running_. Start refuses
 * while a run is going on, and the destructor sets cancel_ and joins the worker.
 */
#include "acquire/uFileListSoundJob.h"

#include "sound/uDistillSound.h"

#include <QMetaObject>

#include <filesystem>

TFileListSoundJob::TFileListSoundJob(TDistillSound& Distill)
    : distill_(Distill), context_(std::make_unique<QObject>()) {}

TFileListSoundJob::~TFileListSoundJob() {
    cancel_ = true;
    Join();
}

void TFileListSoundJob::Join() {
    if (worker_.joinable())
        worker_.join();
}

void TFileListSoundJob::Post(std::function<void()> Call) {
    // The call is queued to context_ and runs later, in posting order, on the thread context_
    // lives on; calls still queued when context_ is deleted never run.
    QMetaObject::invokeMethod(context_.get(), std::move(Call), Qt::QueuedConnection);
}

bool TFileListSoundJob::Start(std::vector<TStep> Steps, const TSoundInfo& Sound, TTarget Target) {
    if (running_)
        return false;
    Join(); // the previous run has told Finished; its thread may still be returning
    running_ = true;
    cancel_ = false;
    // Written before the worker exists; from here until Finished only the worker touches the
    // extractor.
    distill_.SoundInfo = Sound;
    worker_ = std::thread(
        [this, Target, steps = std::move(Steps)]() mutable { Run(std::move(steps), Target); });
    return true;
}

void TFileListSoundJob::Run(std::vector<TStep> Steps, TTarget Target) {
    for (const TStep& step : Steps) {
        if (cancel_)
            break;
        const int row = step.Row;
        Post([this, row] {
            if (RowStarted)
                RowStarted(row);
        });
        // Replaced for each step so every percentage carries that step's row. It is reset after
        // the step so the extractor keeps no callback into the job.
        distill_.OnProgress = [this, row](int percent) {
            Post([this, row, percent] {
                if (Progress)
                    Progress(row, percent);
            });
        };
        bool ok = false;
        std::string error, result;
        try {
            // BesideAvi: DistillToMP3 writes next to the source, so clip.avi gives clip.mp3.
            // Otherwise Distill returns the path it wrote, which counts only if that file exists.
            if (Target == TTarget::BesideAvi) {
                ok = distill_.DistillToMP3(step.FileName);
                if (ok)
                    result = std::filesystem::path(step.FileName).replace_extension(".mp3");
            } else {
                distill_.SourceFile = step.FileName;
                result = distill_.Distill();
                ok = !result.empty() && std::filesystem::exists(result);
                if (!ok)
                    result.clear();
            }
            // A failure the extractor gave no message for gets one naming the file.
            if (!ok)
                error = distill_.LastError.empty() ? step.FileName + ": no sound was extracted"
                                                   : distill_.LastError;
        } catch (const std::exception& e) {
            error = step.FileName + ": " + e.what();
        }
        distill_.OnProgress = nullptr;
        // RowResult is posted before RowFinished, so the new MP3 is known when the row is reported
        // done.
        Post([this, row, result] {
            if (RowResult)
                RowResult(row, result);
        });
        Post([this, row, ok, error] {
            if (RowFinished)
                RowFinished(row, ok, error);
        });
    }
    // running_ is cleared on the creating thread just before Finished, so a Start from Finished is
    // accepted; that Start's Join waits for this thread to return.
    Post([this] {
        running_ = false;
        if (Finished)
            Finished();
    });
}
