#pragma once
// A device video conversion of one listed source as a job of the conversion queue: the
// same TOaviConvertJob that runs everywhere, its progress on the queue's board, its
// warnings in the snapshot, and pause, continue and stop taken from the queue.

#include "acquire/OaviConvertJob.h"
#include "base/ConvertQueue.h"

#include <functional>
#include <string>

class TOaviQueuedJob : public TQueuedJob {
public:
    // HardStop: see TOaviConvertJob::SetCancelFlag (a program that ends on a stop).
    TOaviQueuedJob(TOaviJobParams Params, std::string ProgramFolder,
                   std::function<void()> HardStop = {});

    TConvertKind Kind() const override { return TConvertKind::OAVI; }
    std::string Source() const override { return Params_.Source; }
    TJobEnd Run(TJobStateBoard& Board, TJobControl& Control) override;

    const TOaviJobParams& Params() const { return Params_; }
    // The whole result once the job has ended (frames, bytes, warnings).
    const TOaviJobResult& Result() const { return Result_; }

private:
    TOaviJobParams Params_;
    std::string ProgramFolder_;
    std::function<void()> HardStop_;
    TOaviJobResult Result_;
};
