/*
 * Drives conversions for the main window. The convert, stop and stop-batch buttons become start,
 * pause, continue and stop calls on the OAVI port or the Flash port, and a batch is walked file by
 * file. Each start takes a new token from NextToken_: MediaFinished and MediaFailed ignore any
 * other token, while FlashFinished still counts the outcome but resets the state only for the
 * current one. The next file is never started inside a report. ContinueBatchLater posts an event,
 * OnMediaEnded then calls ConvertNext, and ConvertNext starts the file through
 * Window_.AfterSettle. ConvertState, the batch flags and Converted_ are shared by all these paths.
 */
#include "core/MediaTranslateControlUnit.h"
#include "base/Translate.h"

#include "settings/SettingsLocationUnit.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <cctype>
#include <exception>

namespace {

const char* const ModelRefusedText =
    QT_TRANSLATE_NOOP("MessageBox", "当前机型不能实现OAVI压缩，请重新选择机型!");
const char* const ModelRefusedCaption = QT_TRANSLATE_NOOP("MessageBox", "机型选择错误");
const char* const FailedCaption = QT_TRANSLATE_NOOP("MessageBox", "转换失败");

// Runs Undo when the scope ends, however it ends.
template <class F> struct TFinally {
    F Undo;
    // Undo runs both on a normal return and during exception unwinding, which is how the busy
    // cursor, the window's enabled state and the control lock come back when a port throws.
    ~TFinally() { Undo(); }
};
// This deduction guide lets TFinally Name{lambda} be written without naming the lambda's type.
template <class F> TFinally(F) -> TFinally<F>;

// Rethrows the captured exception to read its text: what() for a std::exception, and a translated
// "unknown error" for anything else.
std::string ErrorText(std::exception_ptr Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& E) {
        return E.what();
    } catch (...) {
        return Tr(QCoreApplication::translate("Convert", "unknown error"));
    }
}

} // namespace

TMediaTranslateControl::TMediaTranslateControl(TConvertWindowPort& Window,
                                               TConvertPlaybackPort& Player,
                                               TConvertBatchPort& Batch, TConversionPort& Oavi,
                                               TConversionPort& Flash)
    : Window_(Window), Player_(Player), Batch_(Batch), Oavi_(Oavi), Flash_(Flash) {
    // Without an application object ProgramFolder keeps its initial value, and StartPowerOff then
    // builds its path from that value.
    if (QCoreApplication::instance())
        ProgramFolder = ::ProgramFolder();
    // StartPowerOff is a replaceable member that ConvertNext calls only when it is set. It
    // launches ProgramFolder + "/PowerOff" detached, with no arguments, and ignores whether the
    // launch worked.
    StartPowerOff = [this] {
        const QString Program = QString::fromStdString(ProgramFolder) + "/PowerOff";
        QProcess::startDetached(Program, {});
    };
    UpdateConvertActions();
}

void TMediaTranslateControl::ReadConvertKind() {
    std::string Text = Window_.KindText();
    // The kind is re-read from the box on every start, pause, continue and stop. Text containing
    // OAVI in any ASCII case means OAVI and anything else means OFlash. The box is off while a run
    // is going or paused, because DisableControls and the non-idle RestoreControls both turn it
    // off.
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char C) { return char(std::toupper(C)); });
    ConvertKind =
        Text.find("OAVI") != std::string::npos ? TConvertKind::OAVI : TConvertKind::OFlash;
}

bool TMediaTranslateControl::ModelSupportsKind() const {
    // OFlash always passes, and OAVI needs the batch's model to accept OAVI.
    return ConvertKind != TConvertKind::OAVI || Batch_.ModelTakesOAVI();
}

void TMediaTranslateControl::FocusRect() {
    Window_.FocusSamplingRect();
}

void TMediaTranslateControl::ConvertButtonClicked() {
    switch (ConvertState) {
    case TConvertState::Idle:
        if (NextPending_)
            return; // the batch's next file is about to start
        // Converted_ counts the files written since this click, and EndBatch reports it.
        Converted_ = 0;
        if (Batch_.FileCount() == 0 && Player_.MediaKind() != TMediaKind::None) {
            // No batch: the open source itself is converted (live capture for the OAVI
            // kind, the Flash run for the OFlash kind).
            StartConvert();
            return;
        }
        // The index starts at -1 because ConvertNext advances it before opening, so the first file
        // opened is index 0.
        Batch_.SetFileIndex(-1);
        BatchActive_ = true;
        BatchStopped_ = false;
        BatchFailures_.clear();
        ConvertNext();
        break;
    case TConvertState::Running:
    // While a run is going, the convert button acts as pause.
    case TConvertState::RunningAgain:
        PauseConvert();
        break;
    case TConvertState::Paused:
        ContinueConvert();
        break;
    // With no source, the button does nothing.
    case TConvertState::NoSource:
        break;
    }
}

void TMediaTranslateControl::StopButtonClicked() {
    if (!Running())
        return;
    // The busy cursor stays on across StopConvert, which sets and clears its own cursor inside
    // this one.
    Window_.SetBusyCursor(true);
    TFinally Restore{[this] { Window_.SetBusyCursor(false); }};
    StopConvert();
    if (FlashRunning_) {
        // The OFlash run ends from the event loop (it writes what it sampled); the next
        // file starts once it has.
        NextAfterFlashRun_ = true;
        return;
    }
    // An OAVI stop has already closed and counted the file synchronously in StopConvert, so the
    // next file is taken at once.
    ConvertNext();
}

void TMediaTranslateControl::StopBatchClicked() {
    // Outside a batch, this acts as the plain stop button.
    if (!BatchActive_)
        return StopButtonClicked();
    // BatchStopped_ is set before stopping so that ConvertNext, the AfterSettle callback and
    // FlashFinished all end the batch instead of moving on.
    BatchStopped_ = true;
    if (Running()) {
        Window_.SetBusyCursor(true);
        TFinally Restore{[this] { Window_.SetBusyCursor(false); }};
        StopConvert();
    }
    if (!FlashRunning_)
        EndBatch();
    // else: the OFlash run ends from the event loop, and the batch with it
}

void TMediaTranslateControl::EndBatch() {
    if (!BatchActive_)
        return;
    BatchActive_ = false;
    ContinuePending_ = false;
    NextPending_ = false;
    // While a conversion still runs, the controls stay as that run set them.
    if (!Running())
        RestoreControls();
    NextAfterFlashRun_ = false;
    // The summary lists the count of written files, then a note if the batch was stopped, then the
    // failure count with each failure on its own line.
    std::string Text =
        Tr(QCoreApplication::translate("Convert", "转换结束：已生成 %1 个文件").arg(Converted_));
    if (BatchStopped_)
        Text += Tr(QCoreApplication::translate("Convert", "（已停止全部转换）"));
    if (!BatchFailures_.empty()) {
        Text += Tr(
            QCoreApplication::translate("Convert", "，%1 个文件失败：").arg(BatchFailures_.size()));
        for (const std::string& Failure : BatchFailures_)
            Text += "\n" + Failure;
    }
    UpdateConvertActions();
    Window_.AnnounceEnd(Text);
}

void TMediaTranslateControl::StartConvert() {
    ReadConvertKind();
    if (!ModelSupportsKind()) {
        Window_.ShowWarning(ModelRefusedText, ModelRefusedCaption);
        return;
    }
    StartCurrent();
}

void TMediaTranslateControl::StartCurrent() {
    ConvertState = TConvertState::Running;
    // The token is drawn before the port's Start, so Start receives it and any later report naming
    // it counts as current.
    Token_ = NextToken_++;
    const uint64_t Mine = Token_;
    std::string Why;
    // On the OFlash side the window and player are prepared before Start, because the run goes on
    // from the event loop and its end arrives through FlashFinished.
    if (ConvertKind == TConvertKind::OFlash) {
        FocusRect();
        Batch_.SaveSettings();
        // A paused player continues and a stopped one starts playing. A playing one is left alone.
        if (Player_.PlayState() == TPlayState::Paused)
            Player_.Continue();
        else if (Player_.PlayState() == TPlayState::Stopped)
            Player_.Play();
        DisableControls();
        UpdateConvertActions();
        SetConvertButton(TConvertButton::Pause);
        bool Started = false;
        // A Start that throws is handled like a refusal, with the exception's text as the reason.
        try {
            Started = Flash_.Start(Mine, Why);
        } catch (...) {
            Why = ErrorText(std::current_exception());
        }
        if (!Started) {
            ReportFailure(Why);
            // ReportFailure has already reset the state and the controls. ContinueBatchLater lets
            // a batch go on to its next file.
            ContinueBatchLater();
            return;
        }
        // FlashRunning_ marks a run whose end has not been told yet. Stops defer the next file
        // until FlashFinished clears this flag.
        FlashRunning_ = true;
        return;
    }
    // Unlike OFlash, the OAVI side disables controls and shows Pause only after a successful
    // Start.
    FocusRect();
    bool Started = false;
    try {
        Started = Oavi_.Start(Mine, Why);
    } catch (...) {
        Why = ErrorText(std::current_exception());
    }
    if (!Started) {
        ReportFailure(Why);
        ContinueBatchLater();
        return;
    }
    DisableControls();
    UpdateConvertActions();
    SetConvertButton(TConvertButton::Pause);
}

void TMediaTranslateControl::PauseConvert() {
    ReadConvertKind();
    if (ConvertKind == TConvertKind::OAVI && !Oavi_.CanPause())
        return; // an AVI of the batch is extracted as a whole; nothing to pause
    // The state becomes Paused before any step, so it stays Paused even if a later step throws.
    ConvertState = TConvertState::Paused;
    if (ConvertKind == TConvertKind::OFlash) {
        // The window stays disabled across the whole OFlash pause and is enabled again by
        // TFinally. A throw is shown as a warning and skips the remaining steps.
        Window_.SetWindowEnabled(false);
        TFinally Enable{[this] { Window_.SetWindowEnabled(true); }};
        try {
            if (Player_.PlayState() == TPlayState::Playing ||
                Player_.PlayState() == TPlayState::PlayingAgain)
                Player_.Pause();
            RestoreControls();
            UpdateConvertActions();
            SetConvertButton(TConvertButton::Continue);
            // The Flash run is paused last, after the controls and the button already show the
            // paused state.
            Flash_.Pause();
        } catch (...) {
            Window_.ShowWarning(ErrorText(std::current_exception()), FailedCaption);
        }
        return;
    }
    FocusRect();
    // On the OAVI side a throw from Pause is only shown as a warning. The button still becomes
    // Continue and the state stays Paused.
    RestoreControls();
    try {
        Oavi_.Pause();
    } catch (...) {
        Window_.ShowWarning(ErrorText(std::current_exception()), FailedCaption);
    }
    UpdateConvertActions();
    SetConvertButton(TConvertButton::Continue);
}

void TMediaTranslateControl::ContinueConvert() {
    ReadConvertKind();
    if (ConvertState != TConvertState::Paused)
        return; // continuing what runs would only disturb its clock
    ConvertState = TConvertState::RunningAgain;
    // A throw from any step is shown as a warning, and ConvertState stays RunningAgain.
    try {
        if (ConvertKind == TConvertKind::OAVI) {
            FocusRect();
            Oavi_.Continue();
            DisableControls();
            UpdateConvertActions();
            SetConvertButton(TConvertButton::Pause);
            return;
        }
        if (Player_.PlayState() == TPlayState::Playing ||
            Player_.PlayState() == TPlayState::PlayingAgain)
            Player_.Continue();
        DisableControls();
        UpdateConvertActions();
        SetConvertButton(TConvertButton::Pause);
        Flash_.Continue();
    } catch (...) {
        Window_.ShowWarning(ErrorText(std::current_exception()), FailedCaption);
    }
}

void TMediaTranslateControl::StopConvert() {
    ReadConvertKind();
    // The state goes Idle first, so RestoreControls below enables the idle set and
    // UpdateConvertActions sees no run.
    ConvertState = TConvertState::Idle;
    Window_.SetBusyCursor(true);
    TFinally Restore{[this] { Window_.SetBusyCursor(false); }};
    // From here on a report of the stopped source is stale.
    Token_ = 0;
    if (ConvertKind == TConvertKind::OFlash) {
        if (Player_.PlayState() == TPlayState::Playing ||
            Player_.PlayState() == TPlayState::PlayingAgain)
            Player_.Stop();
        RestoreControls();
        UpdateConvertActions();
        SetConvertButton(TConvertButton::Start);
        try {
            // The Flash run's end and its count arrive later through FlashFinished, not from this
            // call.
            Flash_.Stop();
        } catch (...) {
            Window_.ShowWarning(ErrorText(std::current_exception()), FailedCaption);
        }
        return;
    }
    FocusRect();
    RestoreControls();
    UpdateConvertActions();
    Player_.Stop();
    SetConvertButton(TConvertButton::Start);
    // The controls stay locked while Oavi_.Stop writes the file and are unlocked by TFinally even
    // on a throw. A true result counts as one written file.
    LockControls(true);
    TFinally Unlock{[this] { LockControls(false); }};
    try {
        if (Oavi_.Stop())
            ++Converted_;
    } catch (...) {
        Window_.ShowWarning(ErrorText(std::current_exception()), FailedCaption);
    }
}

bool TMediaTranslateControl::IsLastFile() const {
    // With three files, indexes 0 and 1 leave more to do, and index 2 is the last.
    return Batch_.FileIndex() >= Batch_.FileCount() - 1;
}

void TMediaTranslateControl::ConvertNext() {
    if (ShuttingDown_)
        return;
    // A stopped batch ends here instead of opening another file.
    if (BatchStopped_)
        return EndBatch();
    // Files that fail to open are skipped. Each failure is recorded when a batch is active and
    // shown as a warning, and the next index is tried until a file opens or the last one is
    // passed.
    while (true) {
        if (IsLastFile()) {
            EndBatch();
            // Powering off after a batch that wrote nothing would only lose the author's
            // chance to see what went wrong.
            if (Batch_.ShutDownAfterBatch() && Converted_ > 0 && StartPowerOff)
                StartPowerOff();
            return;
        }
        Batch_.SetFileIndex(Batch_.FileIndex() + 1);
        // The window refreshes its source information for the new index before the player opens
        // that file.
        Window_.RefreshSourceInfo();
        std::string Why;
        if (Player_.OpenNextMedia(Why))
            break;
        const std::string Failure = Batch_.FileName(Batch_.FileIndex()) + ": " + Why;
        if (BatchActive_)
            BatchFailures_.push_back(Failure);
        Window_.ShowWarning(Failure, FailedCaption);
    }
    // The next file starts from the event loop, after the window showed it; a stop of the
    // batch or the window's close in between wins.
    NextPending_ = true;
    DisableControls(); // no model or kind switch while the next file settles
    // The callback checks ShuttingDown_ and NextPending_ again, because Shutdown and EndBatch
    // clear NextPending_ in the meantime. ConvertButtonClicked refuses a new start while the flag
    // is set.
    Window_.AfterSettle([this] {
        if (ShuttingDown_ || !NextPending_)
            return;
        NextPending_ = false;
        if (BatchStopped_)
            return EndBatch();
        StartConvert();
    });
}

void TMediaTranslateControl::MediaFinished(bool Value, uint64_t Token) {
    if (Token == 0 || Token != Token_)
        return; // a stopped or earlier source reporting late
    // FinishedFlag records the report even when nothing is running. A false Value, or no run,
    // leaves the conversion as it is.
    FinishedFlag = Value;
    Window_.SetWindowEnabled(false);
    TFinally Enable{[this] { Window_.SetWindowEnabled(true); }};
    if (!Value || !Running())
        return;
    // The state goes Idle and the token goes to 0 before the file is closed, so a second report
    // from the same source is ignored.
    ConvertState = TConvertState::Idle;
    Token_ = 0;
    LockControls(true);
    try {
        if (Oavi_.Stop())
            ++Converted_;
    } catch (...) {
        Window_.ShowWarning(ErrorText(std::current_exception()), FailedCaption);
    }
    RestoreControls();
    UpdateConvertActions();
    LockControls(false);
    SetConvertButton(TConvertButton::Start);
    // The next batch file is taken only from the posted event, after this report has returned.
    ContinueBatchLater();
}

void TMediaTranslateControl::FlashFinished(bool Ok, const std::string& Why, uint64_t Token) {
    // FlashRunning_ clears for any token. Only a current token resets the state and controls,
    // because StopConvert has already done that for a stopped run.
    FlashRunning_ = false;
    const bool Current = Token != 0 && Token == Token_;
    if (Current) {
        ConvertState = TConvertState::Idle;
        Token_ = 0;
        RestoreControls();
        UpdateConvertActions();
        SetConvertButton(TConvertButton::Start);
    }
    // A successful run counts even when its token is no longer current. A failure with an empty
    // Why is neither recorded nor shown.
    if (Ok) {
        ++Converted_;
    } else if (!Why.empty()) {
        if (BatchActive_)
            BatchFailures_.push_back(Why);
        Window_.ShowWarning(Why, FailedCaption);
    }
    // FlashEnded is told only of runs that ended well.
    if (Ok && FlashEnded)
        FlashEnded();
    if (BatchStopped_) {
        EndBatch();
        return;
    }
    // The batch moves on after a run that ended by itself, or after a stop-button stop that
    // deferred the next file through NextAfterFlashRun_.
    if (Current || NextAfterFlashRun_) {
        NextAfterFlashRun_ = false;
        ContinueBatchLater();
    }
}

void TMediaTranslateControl::MediaFailed(const std::string& Why, uint64_t Token) {
    // Reports on the current source only, and lets a batch go on to its next file afterwards.
    if (Token == 0 || Token != Token_)
        return;
    Token_ = 0;
    ReportFailure(Why);
    ContinueBatchLater();
}

void TMediaTranslateControl::ReportFailure(const std::string& Why) {
    // An empty Why is replaced by a translated "could not start" text, both in the batch list and
    // in the warning.
    if (BatchActive_)
        BatchFailures_.push_back(Why.empty() ? Tr(QCoreApplication::translate(
                                                   "Convert", "the conversion could not start"))
                                             : Why);
    ConvertState = TConvertState::Idle;
    Token_ = 0;
    RestoreControls();
    UpdateConvertActions();
    SetConvertButton(TConvertButton::Start);
    Window_.ShowWarning(
        Why.empty() ? Tr(QCoreApplication::translate("Convert", "the conversion could not start"))
                    : Why,
        FailedCaption);
}

void TMediaTranslateControl::ContinueBatchLater() {
    // ContinuePending_ gates OnMediaEnded: only a call with FromConversion while this flag is set
    // moves the batch on, and only once.
    ContinuePending_ = true;
    Window_.PostMediaEnded();
}

void TMediaTranslateControl::OnMediaEnded(bool FromConversion) {
    if (!FromConversion || !ContinuePending_ || ShuttingDown_)
        return;
    ContinuePending_ = false;
    ConvertNext();
}

void TMediaTranslateControl::SourceOpened(TConvertKind Kind) {
    ConvertKind = Kind;
    // TConvertKind::None means there is no source, which turns the convert commands off.
    ConvertState = Kind == TConvertKind::None ? TConvertState::NoSource : TConvertState::Idle;
    UpdateConvertActions();
}

void TMediaTranslateControl::Shutdown() {
    // Pending continuations are cleared before cancelling, so no posted event or settle callback
    // starts another file. Cancel goes to the side named by the last ConvertKind read, and any
    // throw is swallowed.
    ShuttingDown_ = true;
    ContinuePending_ = false;
    NextPending_ = false;
    if (!Running())
        return;
    ConvertState = TConvertState::Idle;
    Token_ = 0;
    try {
        if (ConvertKind == TConvertKind::OAVI)
            Oavi_.Cancel();
        else
            Flash_.Cancel();
    } catch (...) {
        // Closing goes on; the side has removed what it could.
    }
}

void TMediaTranslateControl::UpdateConvertActions() {
    const bool HasSource = ConvertState != TConvertState::NoSource;
    Window_.EnableAction(TConvertAction::Convert, HasSource);
    // Pause stays on with a source unless an OAVI run that cannot pause is going. Continue is on
    // with any source, since ContinueConvert ignores a call when nothing is paused. Stop needs a
    // run, and StopBatch needs a run inside a batch.
    Window_.EnableAction(
        TConvertAction::PauseConvert,
        HasSource && !(ConvertKind == TConvertKind::OAVI && Running() && !Oavi_.CanPause()));
    Window_.EnableAction(TConvertAction::ContinueConvert, HasSource);
    Window_.EnableAction(TConvertAction::StopConvert, Running());
    Window_.EnableAction(TConvertAction::StopBatch, Running() && BatchActive_);
}

void TMediaTranslateControl::SetConvertButton(TConvertButton Button) {
    Window_.SetConvertButton(Button);
}

void TMediaTranslateControl::DisableControls() {
    // Turns off the kind, model, zoom, rectangle, playback and menu controls. RestoreControls or
    // LockControls(false) gives them back.
    for (auto C :
         {TConvertControl::KindCombo, TConvertControl::ModelCombo, TConvertControl::RectButton,
          TConvertControl::RectColorButton, TConvertControl::ZoomOutButton,
          TConvertControl::OriginalSizeButton, TConvertControl::PlayButton,
          TConvertControl::StopButton, TConvertControl::ZoomSpin, TConvertControl::SettingMenu,
          TConvertControl::ConvertMenu, TConvertControl::HelpMenu, TConvertControl::PlayControlMenu,
          TConvertControl::FileMenu})
        Window_.EnableControl(C, false);
}

void TMediaTranslateControl::RestoreControls() {
    // Idle enables everything here. Paused keeps only the rectangle buttons and playback enabled,
    // and a run leaves only playback enabled.
    const bool Idle = ConvertState == TConvertState::Idle;
    for (auto C :
         {TConvertControl::KindCombo, TConvertControl::ModelCombo, TConvertControl::ZoomOutButton,
          TConvertControl::OriginalSizeButton, TConvertControl::ZoomSpin,
          TConvertControl::SettingMenu, TConvertControl::ConvertMenu, TConvertControl::HelpMenu,
          TConvertControl::PlayControlMenu, TConvertControl::FileMenu})
        Window_.EnableControl(C, Idle);
    const bool RectUsable = Idle || ConvertState == TConvertState::Paused;
    Window_.EnableControl(TConvertControl::RectButton, RectUsable);
    Window_.EnableControl(TConvertControl::RectColorButton, RectUsable);
    Window_.EnableControl(TConvertControl::PlayButton, true);
    Window_.EnableControl(TConvertControl::StopButton, true);
}

void TMediaTranslateControl::LockControls(bool Lock) {
    // Locking also turns off the convert, stop and playback buttons. Unlocking enables the menus,
    // zoom and boxes whatever the state, and lets ButtonsFollowActions set the buttons.
    for (auto C :
         {TConvertControl::FileMenu, TConvertControl::PlayControlMenu, TConvertControl::ConvertMenu,
          TConvertControl::HelpMenu, TConvertControl::SettingMenu, TConvertControl::ZoomOutButton,
          TConvertControl::OriginalSizeButton, TConvertControl::ZoomSpin,
          TConvertControl::KindCombo, TConvertControl::ModelCombo})
        Window_.EnableControl(C, !Lock);
    if (Lock) {
        for (auto C : {TConvertControl::ConvertButton, TConvertControl::StopConvertButton,
                       TConvertControl::PlayButton, TConvertControl::StopButton,
                       TConvertControl::RectButton, TConvertControl::RectColorButton})
            Window_.EnableControl(C, false);
        return;
    }
    Window_.ButtonsFollowActions();
}
