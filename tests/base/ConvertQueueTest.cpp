/*
 * Tests the conversion queue, which runs submitted jobs in submission order away from the test
 * thread, and the follower that turns a job's state board into display calls. CountingJob stands
 * in for a conversion: it reports on the board it is given and obeys the control's pause and stop
 * at each step. This lets tests steer it through Pause, Continue, Stop, Wait, Snapshot and Take.
 * The follower test writes to a board by hand and compares the calls a text display recorded.
 */
#include "base/ConvertQueue.h"
#include "base/FileError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A job that counts Steps frames, a step every StepMs, obeying pause and stop at each
// step, and ends as told.
class CountingJob : public TQueuedJob {
public:
    CountingJob(std::string Source, int Steps, int StepMs = 1,
                TJobPhase EndAs = TJobPhase::Succeeded, std::vector<std::string>* Order = nullptr,
                std::mutex* OrderMutex = nullptr)
        : Source_(std::move(Source)), Steps_(Steps), StepMs_(StepMs), EndAs_(EndAs), Order_(Order),
          OrderMutex_(OrderMutex) {}
    TConvertKind Kind() const override { return TConvertKind::OAVI; }
    std::string Source() const override { return Source_; }
    // The start is recorded under the shared mutex because jobs push from the queue's side while
    // the test reads Order later. A stop seen at any step ends the job as Cancelled before the
    // next frame is counted. A Failed ending comes from throwing TFileError after the warning, not
    // from a returned phase.
    TJobEnd Run(TJobStateBoard& Board, TJobControl& Control) override {
        if (Order_) {
            std::lock_guard<std::mutex> Lock(*OrderMutex_);
            Order_->push_back(Source_);
        }
        Board.BeginProgress("counting");
        for (int I = 1; I <= Steps_; ++I) {
            Control.WaitWhilePaused();
            if (Control.StopRequested())
                return {TJobPhase::Cancelled, {}, Source_, "stopped"};
            std::this_thread::sleep_for(std::chrono::milliseconds(StepMs_));
            Board.SetCount(I, Steps_, "frames");
            // Done is atomic because the test thread reads it while Run is still counting.
            Done = I;
        }
        Board.EndProgress();
        Board.Warn("a warning");
        if (EndAs_ == TJobPhase::Failed)
            throw TFileError(Source_, "cannot be read");
        return {EndAs_, Source_ + ".out", {}, {}};
    }
    std::atomic<int> Done = 0;

private:
    std::string Source_;
    int Steps_;
    int StepMs_;
    TJobPhase EndAs_;
    std::vector<std::string>* Order_;
    std::mutex* OrderMutex_;
};

// Polls every 5 ms up to 2000 times, about ten seconds, and returns the last snapshot even if the
// condition never held. Callers use it only to wait until a job has begun stepping.
TJobSnapshot WaitFor(TConvertQueue& Queue, uint64_t Id,
                     const std::function<bool(const TJobSnapshot&)>& Ok) {
    for (int I = 0; I < 2000; ++I) {
        TJobSnapshot S = Queue.Snapshot(Id);
        if (Ok(S))
            return S;
        std::this_thread::sleep_for(5ms);
    }
    return Queue.Snapshot(Id);
}

} // namespace

TEST(ConvertQueue, RunsJobsInOrderAndEachEndsInOneStateWithItsResult) {
    std::vector<std::string> Order;
    std::mutex OrderMutex;
    TConvertQueue Queue;
    // d.avi returns Running yet ends Succeeded, and b.avi's thrown error becomes Failed with its
    // file and a reason prefixed by that file. c.avi's output is dropped once it ends Cancelled.
    struct Case {
        std::string Source;
        TJobPhase EndAs;
        TJobPhase Phase;
        std::string Output, ErrorFile, ErrorReason;
    } Cases[] = {
        {"a.avi", TJobPhase::Succeeded, TJobPhase::Succeeded, "a.avi.out", "", ""},
        {"b.avi", TJobPhase::Failed, TJobPhase::Failed, "", "b.avi", "b.avi: cannot be read"},
        {"c.avi", TJobPhase::Cancelled, TJobPhase::Cancelled, "", "", ""},
        {"d.avi", TJobPhase::Running, TJobPhase::Succeeded, "d.avi.out", "", ""},
    };
    std::vector<uint64_t> Ids;
    // All four are submitted before any wait, so Order shows the start order the queue chose.
    for (const Case& C : Cases)
        Ids.push_back(Queue.Submit(
            std::make_unique<CountingJob>(C.Source, 5, 1, C.EndAs, &Order, &OrderMutex)));
    for (size_t I = 0; I < std::size(Cases); ++I) {
        SCOPED_TRACE(Cases[I].Source);
        ASSERT_TRUE(Queue.Wait(Ids[I], 10000));
        const TJobSnapshot S = Queue.Snapshot(Ids[I]);
        EXPECT_EQ(S.Id, Ids[I]);
        EXPECT_EQ(S.Source, Cases[I].Source);
        EXPECT_EQ(S.Kind, TConvertKind::OAVI);
        EXPECT_EQ(S.Phase, Cases[I].Phase);
        EXPECT_EQ(S.Output, Cases[I].Output);
        EXPECT_EQ(S.ErrorFile, Cases[I].ErrorFile);
        EXPECT_EQ(S.ErrorReason, Cases[I].ErrorReason);
        EXPECT_EQ(S.Done, 5);
        EXPECT_EQ(S.Total, 5);
        EXPECT_EQ(S.Unit, "frames");
        // After EndProgress no stage is open, while the final count of 5/5 frames and the single
        // warning stay in the snapshot.
        EXPECT_FALSE(S.InStage);
        ASSERT_EQ(S.Warnings.size(), 1u);
        // Take hands the job back and the queue forgets it, so a later snapshot has Id 0.
        EXPECT_NE(Queue.Take(Ids[I]), nullptr);
        EXPECT_EQ(Queue.Snapshot(Ids[I]).Id, 0u) << "a taken job is forgotten";
    }
    EXPECT_EQ(Order, (std::vector<std::string>{"a.avi", "b.avi", "c.avi", "d.avi"}));
    EXPECT_EQ(Queue.Pending(), 0u);
}

TEST(ConvertQueue, PauseHoldsTheRunningJobAndContinueLetsItFinish) {
    TConvertQueue Queue;
    auto Owned = std::make_unique<CountingJob>("long.avi", 400, 5);
    CountingJob& Job = *Owned;
    const uint64_t Id = Queue.Submit(std::move(Owned));
    // Pausing only after three counted steps makes sure the job is inside its loop, where
    // WaitWhilePaused can hold it.
    WaitFor(Queue, Id, [](const TJobSnapshot& S) { return S.Done >= 3; });
    Queue.Pause(Id);
    EXPECT_EQ(Queue.Snapshot(Id).Phase, TJobPhase::Paused) << "the snapshot says so at once";
    std::this_thread::sleep_for(50ms); // the step under way ends
    const int Held = Job.Done;
    // A running job would count dozens of 5 ms steps in 300 ms, so an unchanged Done shows it is
    // held.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Job.Done, Held);
    EXPECT_FALSE(Queue.Wait(Id, 0));
    Queue.Continue(Id);
    EXPECT_EQ(Queue.Snapshot(Id).Phase, TJobPhase::Running);
    ASSERT_TRUE(Queue.Wait(Id, 20000));
    EXPECT_EQ(Queue.Snapshot(Id).Phase, TJobPhase::Succeeded);
}

TEST(ConvertQueue, StopEndsAPausedOrRunningJobAtOnceAndAWaitingOneWithoutRunningIt) {
    std::vector<std::string> Order;
    std::mutex OrderMutex;
    TConvertQueue Queue;
    // At 100000 steps of 5 ms this job would run for minutes, so only Stop can end it within the
    // test.
    const uint64_t Running = Queue.Submit(std::make_unique<CountingJob>(
        "one.avi", 100000, 5, TJobPhase::Succeeded, &Order, &OrderMutex));
    const uint64_t Waiting = Queue.Submit(
        std::make_unique<CountingJob>("two.avi", 5, 1, TJobPhase::Succeeded, &Order, &OrderMutex));
    WaitFor(Queue, Running, [](const TJobSnapshot& S) { return S.Done >= 1; });
    Queue.Pause(Running);
    std::this_thread::sleep_for(50ms);
    // A job that has not started is marked Cancelled at once and never reaches Run, so Order keeps
    // only one.avi.
    Queue.Stop(Waiting);
    EXPECT_EQ(Queue.Snapshot(Waiting).Phase, TJobPhase::Cancelled);
    const auto Asked = std::chrono::steady_clock::now();
    // The running job is paused when stopped, so the stop must also release WaitWhilePaused for it
    // to end within 500 ms.
    Queue.Stop(Running);
    ASSERT_TRUE(Queue.Wait(Running, 10000));
    EXPECT_LT(std::chrono::steady_clock::now() - Asked, 500ms);
    EXPECT_EQ(Queue.Snapshot(Running).Phase, TJobPhase::Cancelled);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Order, std::vector<std::string>{"one.avi"}) << "a stopped waiting job never runs";
}

TEST(ConvertQueue, ClosingTheQueueStopsItsJobs) {
    auto Queue = std::make_unique<TConvertQueue>();
    const uint64_t Id = Queue->Submit(std::make_unique<CountingJob>("one.avi", 100000, 5));
    Queue->Submit(std::make_unique<CountingJob>("two.avi", 100000, 5));
    WaitFor(*Queue, Id, [](const TJobSnapshot& S) { return S.Done >= 1; });
    const auto Asked = std::chrono::steady_clock::now();
    // Destroying the queue with one endless job running and one waiting must return within 500 ms,
    // so teardown has to stop jobs instead of waiting for them.
    Queue.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - Asked, 500ms);
}

namespace {

// What a display was told, as text.
class Recorder : public TProgressSink {
public:
    void BeginProgress(const std::string& Text) override { Calls.push_back("begin " + Text); }
    void SetProgress(int Position, const std::string& Text) override {
        Calls.push_back("progress " + std::to_string(Position) + (Text.empty() ? "" : " " + Text));
    }
    void EndProgress() override { Calls.push_back("end"); }
    void ShowStatus(const std::string& Text, bool) override { Calls.push_back("status " + Text); }
    void SetCount(long Done, long Total, const std::string& Unit) override {
        Calls.push_back("count " + std::to_string(Done) + "/" + std::to_string(Total) + " " + Unit);
    }
    std::vector<std::string> Calls;
};

} // namespace

TEST(JobStateFollower, ShowsWhatChangedBetweenTwoReadings) {
    // Each row: what the job reports before a reading, and what the display is told.
    struct Row {
        std::function<void(TJobStateBoard&)> Job;
        std::vector<std::string> Shown;
        size_t NewWarnings = 0;
    } Rows[] = {
        {[](TJobStateBoard&) {}, {}},
        {[](TJobStateBoard& B) { B.BeginProgress("extracting"); },
         {"begin extracting", "progress 0"}},
        {[](TJobStateBoard& B) { B.SetCount(10, 100, "frames"); }, {"count 10/100 frames"}},
        {[](TJobStateBoard& B) {
             // Two counts between readings reach the display as the later one only.
             B.SetCount(20, 100, "frames");
             B.SetCount(30, 100, "frames");
         },
         {"count 30/100 frames"}},
        {[](TJobStateBoard&) {}, {}},
        {[](TJobStateBoard& B) { B.SetProgress(-1, "encoding"); },
         {"progress 31 encoding", "progress 31"}},
        {[](TJobStateBoard& B) { B.ShowStatus("no sound", true); }, {"status no sound"}},
        {[](TJobStateBoard& B) {
             B.Warn("short");
             B.Warn("damaged");
         },
         {},
         2},
        {[](TJobStateBoard& B) { B.EndProgress(); }, {"end"}},
        {[](TJobStateBoard& B) {
             B.BeginProgress("writing");
             B.SetCount(1, 2, "parts");
         },
         {"begin writing", "count 1/2 parts"}},
        // Stages that came and went between two readings are still named, in order.
        {[](TJobStateBoard& B) {
             B.SetProgress(-1, "chapters");
             B.SetProgress(-1, "subtitles");
             B.EndProgress();
             B.BeginProgress("sound");
             B.SetProgress(40, {});
         },
         {"progress 0 chapters", "progress 0 subtitles", "progress 40 sound", "progress 40"}},
        {[](TJobStateBoard& B) {
             // The display is open on "sound" here. Ending it and running a whole new stage before
             // the reading shows up as that stage's named progress, followed by the end.
             B.EndProgress();
             B.BeginProgress("one");
             B.EndProgress();
         },
         {"progress 0 one", "end"}},
        {[](TJobStateBoard& B) { B.BeginProgress("last"); }, {"begin last", "progress 0"}},
    };
    // One board and one follower serve every row, so each expectation depends on the rows before
    // it. The follower shows only what differs from its previous reading.
    TJobStateBoard Board(1, TConvertKind::OAVI, "a.avi");
    Recorder View;
    TJobStateFollower Follower(View);
    for (size_t I = 0; I < std::size(Rows); ++I) {
        SCOPED_TRACE(I);
        View.Calls.clear();
        Rows[I].Job(Board);
        EXPECT_EQ(Follower.Follow(Board.Snapshot()), Rows[I].NewWarnings);
        EXPECT_EQ(View.Calls, Rows[I].Shown);
    }
    View.Calls.clear();
    Follower.Close();
    EXPECT_EQ(View.Calls, std::vector<std::string>{"end"}) << "a display left open is closed";
}
