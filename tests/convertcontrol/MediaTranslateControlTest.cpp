/*
 * Exercises TMediaTranslateControl by wiring it to fakes of its window, player, batch and two
 * converter ports, then driving clicks, end reports and close the way the window would. FakeWindow
 * records what the controller enables, shows, announces and posts. FakePlayer and FakeSide take
 * the current file from FakeBatch on each call, so every open, start, stop or cancel is logged as
 * a batch index and can be checked against the file order. Rig ends a file in two steps:
 * MediaFinished with the current run token, then one OnMediaEnded for each message the window was
 * asked to post. Tests then assert on those logs, the button and ConvertState.
 */
#include "core/MediaTranslateControlUnit.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QThread>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// Holds every window call as plain data instead of drawing anything, so a test can read back the
// last state the controller set.
struct FakeWindow : TConvertWindowPort {
    std::string Kind = "OAVI媒体";
    // A key that was never set reads false through operator[], so asserting on an untouched action
    // or control sees it as disabled.
    std::map<TConvertAction, bool> Actions;
    std::map<TConvertControl, bool> Controls;
    TConvertButton Button = TConvertButton::Start;
    std::vector<std::string> Warnings;
    // Counts PostMediaEnded calls not yet answered; Rig::DeliverPosted answers them by calling
    // OnMediaEnded once per count.
    int Posted = 0;
    bool WindowEnabled = true;
    bool Busy = false;

    std::string KindText() const override { return Kind; }
    void EnableAction(TConvertAction A, bool E) override { Actions[A] = E; }
    void EnableControl(TConvertControl C, bool E) override { Controls[C] = E; }
    void SetConvertButton(TConvertButton B) override { Button = B; }
    // Copies the current Convert and StopConvert action flags onto the two buttons, so the buttons
    // show whatever actions were set before this call.
    void ButtonsFollowActions() override {
        Controls[TConvertControl::ConvertButton] = Actions[TConvertAction::Convert];
        Controls[TConvertControl::StopConvertButton] = Actions[TConvertAction::StopConvert];
    }
    void SetWindowEnabled(bool E) override { WindowEnabled = E; }
    void SetBusyCursor(bool B) override { Busy = B; }
    void FocusSamplingRect() override {}
    // Caption and text are joined with a bar, so one string comparison checks both.
    void ShowWarning(const std::string& Text, const std::string& Caption) override {
        Warnings.push_back(Caption + "|" + Text);
    }
    void RefreshSourceInfo() override {}
    // Runs Then at once, or holds it while HoldSettle is set (the window's moment between
    // showing the next file and starting it).
    bool HoldSettle = false;
    // Callbacks held while HoldSettle is set; a test runs them itself to mark the moment the
    // window has settled.
    std::vector<std::function<void()>> Settling;
    void AfterSettle(std::function<void()> Then) override {
        if (HoldSettle)
            Settling.push_back(std::move(Then));
        else
            Then();
    }
    // Texts passed to AnnounceEnd; a stopped batch is expected to add one, a close none.
    std::vector<std::string> Ends;
    void AnnounceEnd(const std::string& Text) override { Ends.push_back(Text); }
    void PostMediaEnded() override { ++Posted; }
};

// State changes only through these calls; nothing is actually played.
struct FakePlayer : TConvertPlaybackPort {
    TPlayState State = TPlayState::Stopped;
    TMediaKind Kind = TMediaKind::Video;
    // Batch indexes for which OpenNextMedia fails.
    std::set<int> Unopenable;
    int Opened = -1;
    const TConvertBatchPort* Batch = nullptr;

    TPlayState PlayState() const override { return State; }
    TMediaKind MediaKind() const override { return Kind; }
    void Play() override { State = TPlayState::Playing; }
    void Pause() override { State = TPlayState::Paused; }
    void Continue() override { State = TPlayState::PlayingAgain; }
    void Stop() override { State = TPlayState::Stopped; }
    // The index comes from the batch, not from an argument, so the controller must set it before
    // opening; it is recorded even when opening then fails.
    bool OpenNextMedia(std::string& Why) override {
        Opened = Batch->FileIndex();
        if (Unopenable.count(Opened)) {
            Why = "the file does not exist";
            return false;
        }
        return true;
    }
};

// Index starts at -1, meaning no file has been chosen yet.
struct FakeBatch : TConvertBatchPort {
    std::vector<std::string> Files;
    int Index = -1;
    bool OaviModel = true;
    bool ShutDown = false;

    // One flag switches both the model name and ModelTakesOAVI, so the two never disagree.
    std::string ModelName() const override { return OaviModel ? "LM63" : "LM75"; }
    bool ModelTakesOAVI() const override { return OaviModel; }
    int FileCount() const override { return int(Files.size()); }
    int FileIndex() const override { return Index; }
    void SetFileIndex(int I) override { Index = I; }
    // at() throws std::out_of_range for an index past the list, instead of reading outside it.
    std::string FileName(int I) const override { return Files.at(size_t(I)); }
    bool ShutDownAfterBatch() const override { return ShutDown; }
    void SaveSettings() override {}
};

// Used twice in Rig, once for each converter, and logs each call by the batch index current at
// that moment.
struct FakeSide : TConversionPort {
    const FakeBatch* Batch = nullptr;
    std::vector<int> Started, Stopped, Cancelled;
    // Indexes at which Start returns false with a message, or Stop throws.
    std::set<int> FailToStart, FailToStop;
    bool Pausable = false;
    int Pauses = 0;
    std::function<void()> DuringStart; // what happens while Start runs
    // What Stop returns when it does not throw.
    bool Written = true;

    // The run token is ignored. The index is logged before the failure check, so a refused start
    // still appears in Started; this is why the "start refused" case expects {0, 1, 2}.
    bool Start(uint64_t, std::string& Why) override {
        Started.push_back(Batch->Index);
        if (FailToStart.count(Batch->Index)) {
            // For index 1 this gives "/lessons/1.avi: not an AVI file".
            Why = Batch->Files[size_t(Batch->Index)] + ": not an AVI file";
            return false;
        }
        if (DuringStart)
            DuringStart();
        return true;
    }
    bool CanPause() const override { return Pausable; }
    void Pause() override { ++Pauses; }
    void Continue() override {}
    // The index is logged before the throw, so a failed encode still appears in Stopped.
    bool Stop() override {
        Stopped.push_back(Batch->Index);
        if (FailToStop.count(Batch->Index))
            throw std::runtime_error("disk full");
        return Written;
    }
    void Cancel() override { Cancelled.push_back(Batch->Index); }
};

struct Rig {
    FakeWindow Window;
    FakePlayer Player;
    FakeBatch Batch;
    FakeSide Oavi, Flash;
    int PowerOffs = 0;
    // Members are initialised in declaration order, so the fakes this takes references to already
    // exist.
    TMediaTranslateControl Control{Window, Player, Batch, Oavi, Flash};

    // Files are named "/lessons/0.avi", "/lessons/1.avi" and so on. The fakes' batch pointers are
    // set before the first controller call that can reach them.
    explicit Rig(int Files) {
        for (int i = 0; i < Files; ++i)
            Batch.Files.push_back("/lessons/" + std::to_string(i) + ".avi");
        Player.Batch = &Batch;
        Oavi.Batch = Flash.Batch = &Batch;
        // Power-off only increments a counter here, so no program is started.
        Control.StartPowerOff = [this] { ++PowerOffs; };
        // Every test begins with an OAVI source open, which enables Convert unless the test
        // reopens another kind.
        Control.SourceOpened(TConvertKind::OAVI);
    }
    // The extraction of the running source ended, and the window answered the posted
    // end message.
    void FinishCurrent() {
        // Passing the current token makes the report count as the running file's own.
        Control.MediaFinished(true, Control.RunToken());
        DeliverPosted();
    }
    void DeliverPosted() {
        // The count is checked again on each pass, so an end posted while an earlier one is
        // answered is delivered as well.
        while (Window.Posted > 0) {
            --Window.Posted;
            Control.OnMediaEnded(true);
        }
    }
};

} // namespace

// Two files: the click starts only index 0, swaps the button to Pause and locks the model choice.
// After two finishes both files are stopped and everything is given back. No power-off happens,
// because ShutDown defaults to false.
TEST(MediaTranslateControl, ConvertsABatchInOrderAndEndsIdle) {
    Rig R(2);
    R.Control.ConvertButtonClicked();
    EXPECT_EQ(R.Oavi.Started, (std::vector<int>{0}));
    EXPECT_EQ(R.Control.ConvertState, TConvertState::Running);
    EXPECT_EQ(R.Window.Button, TConvertButton::Pause);
    EXPECT_FALSE(R.Window.Controls[TConvertControl::ModelCombo]);
    EXPECT_TRUE(R.Window.Actions[TConvertAction::StopConvert]);
    R.FinishCurrent();
    EXPECT_EQ(R.Oavi.Started, (std::vector<int>{0, 1}));
    R.FinishCurrent();
    EXPECT_EQ(R.Oavi.Stopped, (std::vector<int>{0, 1}));
    EXPECT_EQ(R.Control.ConvertState, TConvertState::Idle);
    EXPECT_EQ(R.Window.Button, TConvertButton::Start);
    EXPECT_TRUE(R.Window.Controls[TConvertControl::ModelCombo]);
    EXPECT_FALSE(R.Window.Actions[TConvertAction::StopConvert]);
    EXPECT_TRUE(R.Window.WindowEnabled);
    EXPECT_EQ(R.Control.ConvertedInBatch(), 2);
    EXPECT_EQ(R.PowerOffs, 0);
    EXPECT_TRUE(R.Window.Warnings.empty());
}

// After the first file ends, index 1 runs under the token saved in Second. Stopping it starts
// index 2 at once.
TEST(MediaTranslateControl, StoppingTheSecondOfThreeStartsTheThirdAndIgnoresItsLateReport) {
    Rig R(3);
    R.Control.ConvertButtonClicked();
    R.FinishCurrent();
    const uint64_t Second = R.Control.RunToken();
    R.Control.StopButtonClicked();
    EXPECT_EQ(R.Oavi.Started, (std::vector<int>{0, 1, 2}));
    // The stopped source's extraction reports its end after the third began.
    R.Control.MediaFinished(true, Second);
    // Both reports carry the old token, so they are dropped: Stopped stays {0, 1}, with index 1
    // stopped by the button, and no warning is shown.
    R.Control.MediaFailed("late failure", Second);
    R.DeliverPosted();
    EXPECT_EQ(R.Oavi.Stopped, (std::vector<int>{0, 1}));
    EXPECT_EQ(R.Control.ConvertState, TConvertState::Running);
    EXPECT_TRUE(R.Window.Warnings.empty());
    R.FinishCurrent();
    EXPECT_EQ(R.Oavi.Stopped, (std::vector<int>{0, 1, 2}));
}

// Between two files the window shows the next one before it starts it; a stop of the
// batch or the window's close in that moment ends the batch there and starts nothing.
TEST(MediaTranslateControl, AStopWhileTheNextFileSettlesStartsNothing) {
    // The same three-file batch is run three times, letting the settle continue, stopping the
    // batch, or closing while the move to the second file is held.
    enum class Then { Continue, StopBatch, Close };
    for (Then What : {Then::Continue, Then::StopBatch, Then::Close}) {
        SCOPED_TRACE(int(What));
        Rig R(3);
        R.Control.ConvertButtonClicked();
        // Set after the first start, so only the move from index 0 to index 1 is held.
        R.Window.HoldSettle = true;
        R.FinishCurrent();
        ASSERT_EQ(R.Window.Settling.size(), 1u);
        EXPECT_EQ(R.Oavi.Started, (std::vector<int>{0}));
        EXPECT_TRUE(R.Control.BatchBusy());
        EXPECT_FALSE(R.Window.Controls[TConvertControl::ModelCombo]) << "locked while settling";
        if (What == Then::StopBatch)
            R.Control.StopBatchClicked();
        else if (What == Then::Close)
            R.Control.Shutdown();
        // The held start runs only after the stop or close, as the window's delayed callback
        // would.
        for (auto& Settled : R.Window.Settling)
            Settled();
        if (What == Then::Continue) {
            EXPECT_EQ(R.Oavi.Started, (std::vector<int>{0, 1}));
            EXPECT_EQ(R.Control.ConvertState, TConvertState::Running);
            continue;
        }
        EXPECT_EQ(R.Oavi.Started, (std::vector<int>{0}));
        EXPECT_FALSE(R.Control.BatchBusy());
        EXPECT_NE(R.Control.ConvertState, TConvertState::Running);
        // A stopped batch announces its end once; a close announces nothing.
        EXPECT_EQ(R.Window.Ends.size(), What == Then::StopBatch ? 1u : 0u);
        if (What == Then::StopBatch) {
            EXPECT_TRUE(R.Window.Controls[TConvertControl::ModelCombo]) << "given back at the end";
        }
    }
}

// Each case breaks index 1 of three files in a different way. The batch must still reach the end,
// show exactly one warning, and return to Start.
TEST(MediaTranslateControl, FailuresAreShownAndTheBatchGoesOn) {
    struct Case {
        const char* Name;
        std::function<void(Rig&)> Arrange;
        std::vector<int> Started;
        std::string Warning;
    };
    const std::vector<Case> Cases = {
        {"missing source",
         [](Rig& R) { R.Player.Unopenable = {1}; },
         {0, 2},
         "/lessons/1.avi: the file does not exist"},
        {"start refused",
         [](Rig& R) { R.Oavi.FailToStart = {1}; },
         {0, 1, 2},
         "/lessons/1.avi: not an AVI file"},
        {"encode failed", [](Rig& R) { R.Oavi.FailToStop = {1}; }, {0, 1, 2}, "disk full"},
    };
    for (const auto& C : Cases) {
        Rig R(3);
        C.Arrange(R);
        R.Control.ConvertButtonClicked();
        // Answers any end already posted by the first start before finishing runs by hand.
        R.DeliverPosted();
        // At most three finishes, and none once the controller is idle; a skipped or failed file
        // needs fewer.
        for (int i = 0; i < 3 && R.Control.ConvertState != TConvertState::Idle; ++i)
            R.FinishCurrent();
        R.DeliverPosted();
        EXPECT_EQ(R.Oavi.Started, C.Started) << C.Name;
        ASSERT_EQ(R.Window.Warnings.size(), 1u) << C.Name;
        // The missing source is skipped, so Started is {0, 2}. A refused start and a failed encode
        // still log index 1 and go on to index 2. The encode case shows the thrown "disk full"
        // text.
        EXPECT_NE(R.Window.Warnings[0].find(C.Warning), std::string::npos) << R.Window.Warnings[0];
        EXPECT_EQ(R.Control.ConvertState, TConvertState::Idle) << C.Name;
        EXPECT_EQ(R.Window.Button, TConvertButton::Start) << C.Name;
        EXPECT_TRUE(R.Window.Controls[TConvertControl::KindCombo]) << C.Name;
    }
}

TEST(MediaTranslateControl, PowerOffOnlyAfterABatchThatWroteSomething) {
    struct Case {
        const char* Name;
        int Files;
        bool AllFail;
        bool ShutDown;
        int PowerOffs;
    } Cases[] = {
        {"batch written", 2, false, true, 1},
        {"setting off", 2, false, false, 0},
        {"nothing written", 2, true, true, 0},
        {"empty list", 0, false, true, 0},
    };
    // Power-off is expected only when ShutDown is on and the batch wrote at least one file: 1 in
    // the first case, 0 in the others.
    for (const auto& C : Cases) {
        Rig R(C.Files);
        R.Batch.ShutDown = C.ShutDown;
        R.Player.Kind = TMediaKind::None; // nothing open: an empty list converts nothing
        if (C.AllFail)
            R.Oavi.FailToStart = {0, 1};
        R.Control.ConvertButtonClicked();
        R.DeliverPosted();
        // Bounded by the file count, so the empty list runs no finish at all.
        for (int i = 0; i < C.Files && R.Control.ConvertState == TConvertState::Running; ++i)
            R.FinishCurrent();
        R.DeliverPosted();
        EXPECT_EQ(R.PowerOffs, C.PowerOffs) << C.Name;
    }
}

// Stopping the only file ends the batch. Stop returns true by default, so with the setting on,
// power-off starts once.
TEST(MediaTranslateControl, StoppingTheLastFileWithTheSettingOnPowersOff) {
    Rig R(1);
    R.Batch.ShutDown = true;
    R.Control.ConvertButtonClicked();
    R.Control.StopButtonClicked();
    EXPECT_EQ(R.PowerOffs, 1);
    EXPECT_EQ(R.Control.ConvertState, TConvertState::Idle);
}

// Pausable is false, so PauseConvert stays disabled and a second click on the button leaves the
// run unchanged.
TEST(MediaTranslateControl, AListedSourceCannotPauseSoTheStateStays) {
    Rig R(1);
    R.Control.ConvertButtonClicked();
    EXPECT_FALSE(R.Window.Actions[TConvertAction::PauseConvert]);
    R.Control.ConvertButtonClicked(); // the button now carries pause
    EXPECT_EQ(R.Control.ConvertState, TConvertState::Running);
    EXPECT_EQ(R.Window.Button, TConvertButton::Pause);
    EXPECT_EQ(R.Oavi.Pauses, 0);
}

// Rig(0) lists no file, so the click converts the open video live; Pausable lets the same button
// pause and then continue.
TEST(MediaTranslateControl, LiveCapturePausesContinuesAndRefusesASecondContinue) {
    Rig R(0); // no batch: the open video is captured live
    R.Oavi.Pausable = true;
    R.Control.ConvertButtonClicked();
    ASSERT_EQ(R.Control.ConvertState, TConvertState::Running);
    R.Control.ConvertButtonClicked();
    EXPECT_EQ(R.Control.ConvertState, TConvertState::Paused);
    EXPECT_EQ(R.Window.Button, TConvertButton::Continue);
    EXPECT_TRUE(R.Window.Controls[TConvertControl::RectButton]);
    EXPECT_FALSE(R.Window.Controls[TConvertControl::ModelCombo]);
    R.Control.ConvertButtonClicked();
    EXPECT_EQ(R.Control.ConvertState, TConvertState::RunningAgain);
    // Continue is accepted only from Paused; RunningAgain is left as it is.
    R.Control.ContinueConvert(); // already running: nothing happens
    EXPECT_EQ(R.Control.ConvertState, TConvertState::RunningAgain);
    R.Control.StopButtonClicked();
    EXPECT_EQ(R.Oavi.Stopped.size(), 1u);
    EXPECT_EQ(R.Control.ConvertState, TConvertState::Idle);
}

// The model flag makes ModelTakesOAVI false, so the click is refused before any start and the
// warning is checked word for word.
TEST(MediaTranslateControl, AModelWithoutDeviceVideoIsRefused) {
    Rig R(2);
    R.Batch.OaviModel = false;
    R.Control.ConvertButtonClicked();
    ASSERT_EQ(R.Window.Warnings.size(), 1u);
    EXPECT_EQ(R.Window.Warnings[0], "机型选择错误|当前机型不能实现OAVI压缩，请重新选择机型!");
    EXPECT_EQ(R.Control.ConvertState, TConvertState::Idle);
    EXPECT_TRUE(R.Oavi.Started.empty());
}

TEST(MediaTranslateControl, AVideoWatchedToItsEndStartsNothing) {
    Rig R(2);
    // An end from playback with no conversion started, and a finish with token 0 while no run
    // exists: neither may start a file or lock the window.
    R.Control.OnMediaEnded(true); // the player's own end message
    R.Control.MediaFinished(true, 0);
    EXPECT_TRUE(R.Oavi.Started.empty());
    EXPECT_EQ(R.Control.ConvertState, TConvertState::Idle);
    EXPECT_TRUE(R.Window.WindowEnabled);
}

// Closing cancels index 0 rather than stopping it, and its later finish under the saved token
// starts nothing more.
TEST(MediaTranslateControl, ClosingDuringAConversionCancelsItAndStartsNothingMore) {
    Rig R(3);
    R.Control.ConvertButtonClicked();
    const uint64_t Running = R.Control.RunToken();
    R.Control.Shutdown();
    EXPECT_EQ(R.Oavi.Cancelled, (std::vector<int>{0}));
    R.Control.MediaFinished(true, Running);
    R.DeliverPosted();
    EXPECT_EQ(R.Oavi.Started.size(), 1u);
    EXPECT_TRUE(R.Oavi.Stopped.empty());
}

// An OFlash run starts and returns at once; its end comes later from the event loop. A
// stop while it samples gives the controls back at once, and the next file of the list
// starts only once the stopped run has told its end (it writes what it sampled).
TEST(MediaTranslateControl, AStoppedOFlashRunIsFollowedByTheNextOnlyAfterItsEnd) {
    // The second converter is chosen by reopening the source as OFlash; its starts are logged in
    // Flash.
    Rig R(2);
    R.Window.Kind = "OFlash媒体";
    R.Control.SourceOpened(TConvertKind::OFlash);
    R.Control.ConvertButtonClicked();
    EXPECT_EQ(R.Flash.Started, (std::vector<int>{0}));
    EXPECT_EQ(R.Control.ConvertState, TConvertState::Running);
    EXPECT_TRUE(R.Window.Actions[TConvertAction::StopConvert]) << "stop works while it samples";
    const uint64_t First = R.Control.RunToken();
    R.Control.StopButtonClicked();
    EXPECT_EQ(R.Control.ConvertState, TConvertState::Idle);
    R.DeliverPosted();
    // Unlike OAVI, stopping does not start the next file at once; the batch stays busy until the
    // stopped run's own end.
    EXPECT_EQ(R.Flash.Started, (std::vector<int>{0})) << "the stopped run has not ended yet";
    EXPECT_TRUE(R.Control.BatchBusy());
    // The end of the stopped run carries the first token and is accepted, which starts index 1.
    R.Control.FlashFinished(true, {}, First);
    R.DeliverPosted();
    EXPECT_EQ(R.Flash.Started, (std::vector<int>{0, 1}));
    EXPECT_EQ(R.Control.ConvertState, TConvertState::Running);
    // The second run ends by itself: the controls come back and the batch's end is told.
    R.Control.FlashFinished(true, {}, R.Control.RunToken());
    R.DeliverPosted();
    EXPECT_EQ(R.Control.ConvertState, TConvertState::Idle);
    EXPECT_FALSE(R.Control.BatchBusy());
    EXPECT_EQ(R.Control.ConvertedInBatch(), 2);
}

// A run that fails after it started is reported once, and the batch goes on.
TEST(MediaTranslateControl, AnOFlashRunThatFailsIsReportedOnceAndTheBatchGoesOn) {
    Rig R(2);
    R.Window.Kind = "OFlash媒体";
    R.Control.SourceOpened(TConvertKind::OFlash);
    R.Control.ConvertButtonClicked();
    const size_t Before = R.Window.Warnings.size();
    // The failure text is shown exactly once, and the end it posts moves the batch to index 1.
    R.Control.FlashFinished(false, "a.swf: no picture was sampled", R.Control.RunToken());
    ASSERT_EQ(R.Window.Warnings.size(), Before + 1);
    EXPECT_NE(R.Window.Warnings.back().find("no picture"), std::string::npos);
    R.DeliverPosted();
    EXPECT_EQ(R.Flash.Started, (std::vector<int>{0, 1}));
}

// No source open disables Convert. An OAVI source enables Convert and ContinueConvert but not
// StopConvert while idle.
TEST(MediaTranslateControl, ActionsFollowTheState) {
    Rig R(1);
    R.Control.SourceOpened(TConvertKind::None);
    EXPECT_FALSE(R.Window.Actions[TConvertAction::Convert]);
    EXPECT_FALSE(R.Window.Actions[TConvertAction::StopConvert]);
    R.Control.SourceOpened(TConvertKind::OAVI);
    EXPECT_TRUE(R.Window.Actions[TConvertAction::Convert]);
    EXPECT_TRUE(R.Window.Actions[TConvertAction::ContinueConvert]);
    EXPECT_FALSE(R.Window.Actions[TConvertAction::StopConvert]);
}

TEST(MediaTranslateControl, StartsThePowerOffProgramBesideItDetached) {
    omm::test::TempDir Dir;
    // A harmless stand-in that only leaves a mark.
    const auto Program = Dir.path() / "PowerOff";
    {
        std::ofstream Out(Program);
        // A shell script that creates a file named powered-off in its own folder when it runs.
        Out << "#!/bin/sh\ntouch \"$(dirname \"$0\")/powered-off\"\n";
    }
    // owner_all includes execute, so the script can be run.
    std::filesystem::permissions(Program, std::filesystem::perms::owner_all);
    Rig R(1);
    R.Batch.ShutDown = true;
    // A second controller whose StartPowerOff is not replaced by Rig's counter, so power-off at
    // the end of the batch runs the program found in ProgramFolder.
    TMediaTranslateControl Control(R.Window, R.Player, R.Batch, R.Oavi, R.Flash);
    Control.ProgramFolder = Dir.path().string();
    Control.SourceOpened(TConvertKind::OAVI);
    Control.ConvertButtonClicked();
    Control.MediaFinished(true, Control.RunToken());
    while (R.Window.Posted > 0) {
        --R.Window.Posted;
        Control.OnMediaEnded(true);
    }
    const auto Mark = Dir.path() / "powered-off";
    // The program runs detached, so the mark is polled for up to 100 × 50 ms = 5 s before the
    // check.
    for (int i = 0; i < 100 && !std::filesystem::exists(Mark); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(std::filesystem::exists(Mark));
}
