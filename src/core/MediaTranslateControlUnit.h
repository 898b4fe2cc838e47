#pragma once
// The conversion controller: starts, pauses, continues and stops a conversion of either
// kind, keeps the window's controls in step with its state and walks the batch one
// source after the other. It converts nothing itself: the OAVI side and the OFlash side
// are reached through ports, and so are the window and the player, so the state rules
// below are the same for the window and for the tests.

#include "base/ConvertEnums.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Which action the convert tool button carries.
enum class TConvertButton { Start = 1, Pause = 2, Continue = 3 };

enum class TConvertAction { Convert, PauseConvert, ContinueConvert, StopConvert, StopBatch };

// The window's controls the controller enables and disables.
enum class TConvertControl {
    KindCombo,  // cmbMediaType
    ModelCombo, // cmbLMSet
    RectButton, // tlbtnRect
    RectColorButton,
    ZoomOutButton,
    OriginalSizeButton,
    PlayButton,
    StopButton,
    ZoomSpin,
    SettingMenu, // 设置
    ConvertMenu, // 转换
    HelpMenu,    // 帮助
    PlayControlMenu,
    FileMenu, // 文件
    ConvertButton,
    StopConvertButton,
};

class TConvertWindowPort {
public:
    virtual ~TConvertWindowPort() = default;
    // The text of the kind combo ("OFlash媒体" or "OAVI媒体").
    virtual std::string KindText() const = 0;
    virtual void EnableAction(TConvertAction Action, bool Enabled) = 0;
    virtual void EnableControl(TConvertControl Control, bool Enabled) = 0;
    virtual void SetConvertButton(TConvertButton Button) = 0;
    // The tool buttons locked during a long stop (convert, stop conversion, play, stop,
    // rectangle, rectangle colour) take the enabled state of their actions again.
    virtual void ButtonsFollowActions() = 0;
    virtual void SetWindowEnabled(bool Enabled) = 0;
    virtual void SetBusyCursor(bool Busy) = 0;
    virtual void FocusSamplingRect() = 0;
    // A warning box with one OK button.
    virtual void ShowWarning(const std::string& Text, const std::string& Caption) = 0;
    // Shows the source's header facts after the batch moved to it.
    virtual void RefreshSourceInfo() = 0;
    // Runs Then from the event loop once the player has had a moment to settle on the
    // source the batch moved to (the window paints it first); never from inside this call.
    virtual void AfterSettle(std::function<void()> Then) = 0;
    // Schedules OnMediaEnded(true) through the event loop, so that the call chain that
    // reported the end unwinds first.
    virtual void PostMediaEnded() = 0;
    // Tells the user that a batch (or a run) has ended and how it went.
    virtual void AnnounceEnd(const std::string& /*Text*/) {}
};

class TConvertPlaybackPort {
public:
    virtual ~TConvertPlaybackPort() = default;
    virtual TPlayState PlayState() const = 0;
    virtual TMediaKind MediaKind() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Continue() = 0;
    virtual void Stop() = 0;
    // Opens the batch's current file; false with the player's reason.
    virtual bool OpenNextMedia(std::string& Why) = 0;
};

// The batch and the settings the controller reads.
class TConvertBatchPort {
public:
    virtual ~TConvertBatchPort() = default;
    virtual std::string ModelName() const = 0;
    virtual bool ModelTakesOAVI() const = 0;
    virtual int FileCount() const = 0;
    virtual int FileIndex() const = 0;
    virtual void SetFileIndex(int Index) = 0;
    virtual std::string FileName(int Index) const = 0;
    virtual bool ShutDownAfterBatch() const = 0;
    virtual void SaveSettings() = 0;
};

// One kind's conversion of the current source.
class TConversionPort {
public:
    virtual ~TConversionPort() = default;
    // Starts converting the current source. False with the reason when it cannot start.
    // Both sides return at once: the OAVI side reports the end through the controller's
    // MediaFinished or MediaFailed with Token, the OFlash side through FlashFinished.
    virtual bool Start(uint64_t Token, std::string& Why) = 0;
    // Whether Pause means anything for the source being converted (an AVI being
    // extracted from the batch cannot pause; a live capture can).
    virtual bool CanPause() const = 0;
    virtual void Pause() = 0;
    virtual void Continue() = 0;
    // Ends the conversion and writes what it has; returns whether a file was written
    // (a conversion stopped before it had anything writes nothing). Throws with the
    // reason on failure. Returns only when the conversion has fully ended, so the next
    // source never meets this one's work still unwinding.
    virtual bool Stop() = 0;
    // Gives the conversion up: child processes end and nothing partial is left.
    virtual void Cancel() = 0;
};

class TMediaTranslateControl {
public:
    TMediaTranslateControl(TConvertWindowPort& Window, TConvertPlaybackPort& Player,
                           TConvertBatchPort& Batch, TConversionPort& Oavi, TConversionPort& Flash);

    TConvertKind ConvertKind = TConvertKind::OFlash;
    TConvertState ConvertState = TConvertState::NoSource;
    bool FinishedFlag = false;

    // The four user commands, as the window's handlers combine them: the convert button
    // starts a batch from its first file, pauses or continues; stop ends the current
    // file and goes on with the next.
    void ConvertButtonClicked();
    void StopButtonClicked();
    // Stops the current file and the rest of the batch; the end is announced.
    void StopBatchClicked();
    // A batch of the list is being walked (its end will be announced).
    bool InBatch() const { return BatchActive_; }

    void StartConvert();
    void PauseConvert();
    void ContinueConvert();
    void StopConvert();
    // Loads the next source of the batch and starts it, or ends the batch.
    void ConvertNext();

    // The OAVI side used up its source (Value true): stop it and write the video. Only a
    // report of the conversion now running counts: Token is what Start handed out, so a
    // stopped source's late report is ignored.
    void MediaFinished(bool Value, uint64_t Token);
    // The OAVI side failed on its own (reason names the file): say so and go on.
    void MediaFailed(const std::string& Why, uint64_t Token);
    // The OFlash side's run has ended (Ok: its courseware or script was written; else
    // the reason, empty when the author stopped it while it compiled). The controls come
    // back if the author had not stopped it already, and the batch goes on.
    void FlashFinished(bool Ok, const std::string& Why, uint64_t Token);
    // Told after an OFlash run that wrote its result.
    std::function<void()> FlashEnded;
    // The window's answer to the posted end message: the batch goes on only when the end
    // came from a conversion, never from the author watching a video to its end.
    void OnMediaEnded(bool FromConversion);
    // A source is converting, or the batch is about to go on with the next one.
    bool BatchBusy() const {
        return Running() || ContinuePending_ || NextPending_ || NextAfterFlashRun_ || FlashRunning_;
    }
    // The token of the conversion now running (0 when none).
    uint64_t RunToken() const { return Token_; }

    // A new source was opened by the player.
    void SourceOpened(TConvertKind Kind);
    // The window closes: a running conversion is given up, no partial output stays.
    void Shutdown();

    // Where "PowerOff" is looked for: the program's own folder, never the PATH.
    std::string ProgramFolder;
    // Starts "PowerOff" from ProgramFolder, detached and not waited for (a missing
    // program is not reported). Replaceable in tests.
    std::function<void()> StartPowerOff;
    // Counts the sources written since the batch began.
    int ConvertedInBatch() const { return Converted_; }

    void UpdateConvertActions();

private:
    void ReadConvertKind();
    bool ModelSupportsKind() const;
    TConversionPort& Side() { return ConvertKind == TConvertKind::OAVI ? Oavi_ : Flash_; }
    void DisableControls();
    void RestoreControls();
    void SetConvertButton(TConvertButton Button);
    void LockControls(bool Lock);
    bool IsLastFile() const;
    void FocusRect();
    void ReportFailure(const std::string& Why);
    void ContinueBatchLater();
    void EndBatch();
    void StartCurrent();
    bool Running() const {
        return ConvertState == TConvertState::Running || ConvertState == TConvertState::Paused ||
               ConvertState == TConvertState::RunningAgain;
    }

    TConvertWindowPort& Window_;
    TConvertPlaybackPort& Player_;
    TConvertBatchPort& Batch_;
    TConversionPort& Oavi_;
    TConversionPort& Flash_;
    uint64_t Token_ = 0;
    uint64_t NextToken_ = 1;
    int Converted_ = 0;
    bool ShuttingDown_ = false;
    bool ContinuePending_ = false; // a posted end message may continue the batch
    bool NextPending_ = false;     // the next file starts once the window settled
    bool FlashRunning_ = false;    // an OFlash run has started and not yet told its end
    bool BatchActive_ = false;     // the convert command started a walk of the list
    bool BatchStopped_ = false;    // the author stopped the whole batch
    std::vector<std::string> BatchFailures_;
    bool NextAfterFlashRun_ = false;
};
