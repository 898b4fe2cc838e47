/*
 * Runs one TOaviConvertJob with the queue's pause and stop controls, copies its warnings to the
 * board and turns its result into the queue's end phase.
 */
#include "acquire/OaviQueuedJob.h"

TOaviQueuedJob::TOaviQueuedJob(TOaviJobParams Params, std::string ProgramFolder,
                               std::function<void()> HardStop)
    : Params_(std::move(Params)), ProgramFolder_(std::move(ProgramFolder)),
      HardStop_(std::move(HardStop)) {}

TJobEnd TOaviQueuedJob::Run(TJobStateBoard& Board, TJobControl& Control) {
    TOaviConvertJob Job(Params_, ProgramFolder_);
    Job.SetControl(Control, HardStop_);
    Result_ = Job.Run(Board);
    for (const std::string& Warning : Result_.Warnings)
        Board.Warn(Warning);
    // Ok is checked before Cancelled; only a cancelled or failed end carries the file and the
    // reason.
    if (Result_.Ok)
        return {TJobPhase::Succeeded, Result_.Output, {}, {}};
    if (Result_.Cancelled)
        return {TJobPhase::Cancelled, {}, Result_.File, Result_.Reason};
    return {TJobPhase::Failed, {}, Result_.File, Result_.Reason};
}
