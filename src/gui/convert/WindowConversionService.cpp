/*
 * Connects the conversion controller to the main window. The constructor builds a progress sink
 * that also reports captions, the default Flash context and compiler, and the OAVI and OFlash
 * sides over one queue. It then builds the controller and routes the sides' finish, warning and
 * failure callbacks back into it. The window's commands go to the controller, with exceptions
 * turned into warning boxes. The private port methods turn the controller's abstract actions,
 * controls and batch questions into the main form's actions, widgets, menus and the model's file
 * list.
 */
#include "gui/convert/WindowConversionService.h"
#include "base/Translate.h"

#include "core/PublicUnit.h"
#include "gui/MainForm.h"
#include "gui/StatusBarControl.h"
#include "gui/SwfWidget.h"
#include "oflash/CompileControlUnit.h"
#include "oflash/FlashComponentUnit.h"
#include "oflash/FlashResManagerUnit.h"
#include "oflash/OFlashRunSettings.h"
#include "oflash/RunClockUnit.h"
#include "oflash/ScriptCompileFactoryUnit.h"
#include "oflash/ScriptCompileStepUnit.h"
#include "platform/swf/SwfPlayer.h"
#include "settings/LMSetConstUnit.h"
#include "settings/LMSetVideoInfoUnit.h"
#include "settings/SamplingParameterUnit.h"
#include "settings/SystemParameterUnit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMetaObject>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtGlobal>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Used for case-insensitive comparisons of file extensions and model names; the unsigned char cast
// keeps std::toupper's argument in range for bytes above 127.
std::string Upper(std::string S) {
    std::transform(S.begin(), S.end(), S.begin(),
                   [](unsigned char C) { return char(std::toupper(C)); });
    return S;
}

} // namespace

// The window's status bar, with every caption also told to OnCaption.
class TWindowConversionService::TCaptionedProgress : public TProgressSink {
public:
    // Each call reaches the status bar first and OnCaption after it, so a listener sees a caption
    // only once the bar already shows it.
    TCaptionedProgress(TProgressSink& Target, TWindowConversionService& Owner)
        : Target_(Target), Owner_(Owner) {}
    void BeginProgress(const std::string& Text) override {
        Target_.BeginProgress(Text);
        Tell(Text);
    }
    void SetProgress(int Position, const std::string& Text) override {
        Target_.SetProgress(Position, Text);
        // A position update without text keeps the previous caption, so OnCaption is never told an
        // empty string here.
        if (!Text.empty())
            Tell(Text);
    }
    void EndProgress() override {
        Target_.EndProgress();
        // The caption told is the raw source text of IdleText, the same string the status bar
        // itself uses for its idle state.
        Tell(TStatusBarControl::IdleText);
    }
    // Status messages and counts pass straight through; only progress captions reach OnCaption.
    void ShowStatus(const std::string& Text, bool AutoRestore) override {
        Target_.ShowStatus(Text, AutoRestore);
    }
    void SetCount(long Done, long Total, const std::string& Unit) override {
        Target_.SetCount(Done, Total, Unit);
    }

private:
    // OnCaption is optional; an empty std::function must not be called, so it is checked first.
    void Tell(const std::string& Caption) {
        if (Owner_.OnCaption)
            Owner_.OnCaption(Caption);
    }
    TProgressSink& Target_;
    TWindowConversionService& Owner_;
};

// The compiler's messages in the window: lines in the information list, warnings in a box.
class TWindowConversionService::TCompilePort : public TCompileWindowPort {
public:
    // Serves as the compiler's window port when the service builds its own compiler.
    explicit TCompilePort(TWindowConversionService& Owner) : Owner_(Owner) {}
    void ClearLines() override { Owner_.ClearInfoLines(); }
    void AddLine(const std::string& Text) override {
        // Every compiler line also makes the information panel visible, so the first line opens
        // it.
        Owner_.ShowConvertInfo(true);
        Owner_.AddInfoLine(Text);
    }
    void ShowWarning(const std::string& Text, const std::string& Caption) override {
        Owner_.Parts_.Root.PublicFunction->ShowMessageBox(Text, Caption, 49, 3);
    }
    void Refresh() override { Owner_.Parts_.Window.update(); }
    // Compiler status messages go through the captioned sink with AutoRestore, so the idle text
    // comes back after the status bar's RestoreMs.
    void ShowStatus(const std::string& Text) override { Owner_.Progress_->ShowStatus(Text, true); }

private:
    TWindowConversionService& Owner_;
};

// Serves as the default FlashContext. It fails with a translated reason when the window has no SWF
// widget or the public objects lack the Flash component or resource manager. The returned context
// holds references into Parts_ and FlashClock_, so it is usable only while this service lives.
std::optional<TOFlashRunContext> TWindowConversionService::WindowFlashContext(std::string& Why) {
    TMainForm& W = Parts_.Window;
    TPublicObject& Objects = *Parts_.Root.PublicObject;
    if (!W.SWF || !Objects.FlashComponent || !Objects.FlashResManager) {
        Why = Tr(QCoreApplication::translate("Convert",
                                             "the window has no Flash player to convert from"));
        return std::nullopt;
    }
    // The clock is made on the first successful call, bound to the window's player, and kept for
    // every later run.
    if (!FlashClock_)
        FlashClock_ = std::make_unique<TRealTimeClock>(W.SWF->Player());
    TSystemParameter& System = *Parts_.Root.PublicConst->SystemParameter;
    // Called on each request, so the run is prepared with the model name and media file current at
    // that moment.
    PrepareOFlashRun(System, Parts_.Root.PublicConst->LMSet->ModelName, System.MediaFileName);
    return TOFlashRunContext{*FlashClock_,
                             W.SWF->Player(),
                             *Objects.FlashComponent,
                             Parts_.Inputs,
                             *Parts_.Root.PublicConst->SystemParameter,
                             *Objects.FlashResManager};
}

// The order matters. Progress_ must exist before the sides take a reference to it, the compile
// port before the compiler gets its pointer, and Oavi_ and Flash_ before Control_ binds to them.
// The callbacks come last because they dereference Control_.
TWindowConversionService::TWindowConversionService(TParts Parts) : Parts_(std::move(Parts)) {
    Progress_ = std::make_unique<TCaptionedProgress>(Parts_.Window.StatusBarControl(), *this);
    TProgressSink& Progress = *Progress_;
    if (!Parts_.FlashContext)
        Parts_.FlashContext = [this](std::string& Why) { return WindowFlashContext(Why); };
    // Only without a supplied compiler is one built and owned here; a supplied compiler is kept as
    // a raw pointer and must outlive the service.
    if (!Parts_.Compiler) {
        CompilePort_ = std::make_unique<TCompilePort>(*this);
        OwnCompiler_ = NewScriptCompileStep(Parts_.ProgramFolder, CompilePort_.get());
        Parts_.Compiler = OwnCompiler_.get();
    }
    Oavi_ = std::make_unique<TOaviWindowConversion>(Queue_, Parts_.ProgramFolder, Progress,
                                                    Parts_.Inputs);
    Oavi_->CurrentSource = [this](TOaviWindowSource& Source, std::string& Why) {
        return CurrentOaviSource(Source, Why);
    };
    // The port bases are private, so the conversions to them are written out here, inside the
    // class, where they are allowed.
    TFlashWindowPort& FlashPort = *this;
    TConvertWindowPort& WindowPort = *this;
    TConvertBatchPort& BatchPort = *this;
    Flash_ = std::make_unique<TFlashWindowConversion>(Parts_.FlashContext, Progress, FlashPort,
                                                      Parts_.Compiler);
    Control_ = std::make_unique<TMediaTranslateControl>(WindowPort, Parts_.Player, BatchPort,
                                                        *Oavi_, *Flash_);
    // With an empty program folder the controller keeps its own ProgramFolder value.
    if (!Parts_.ProgramFolder.empty())
        Control_->ProgramFolder = Parts_.ProgramFolder;
    // The OFlash side's result reaches the controller with its token unchanged.
    Flash_->OnFinished = [this](bool Ok, const std::string& Why, uint64_t Token) {
        Control_->FlashFinished(Ok, Why, Token);
    };
    Control_->FlashEnded = [this] {
        // A run of the list is announced with the batch's end; a run of the open movie
        // is announced here.
        const std::string Text =
            tr("已生成：%1").arg(QString::fromStdString(Flash_->LastOutput())).toStdString();
        if (Control_->InBatch()) {
            ShowConvertInfo(true);
            AddInfoLine(Text);
        } else {
            AnnounceEnd(Text);
        }
    };
    // The OAVI side's finish is always reported as success; a failure arrives separately through
    // OnFailed with its reason.
    Oavi_->OnFinished = [this](uint64_t Token) { Control_->MediaFinished(true, Token); };
    // A warning doesn't end the job; it only becomes a line in the information list, opening the
    // panel.
    Oavi_->OnWarning = [this](const std::string& Text) {
        ShowConvertInfo(true);
        AddInfoLine(Text);
    };
    Oavi_->OnFailed = [this](const std::string& Why, uint64_t Token) {
        Control_->MediaFailed(Why, Token);
    };
}

// Shutdown runs while every member is still alive. StopForClose calls it too, so on a window close
// it can run twice.
TWindowConversionService::~TWindowConversionService() {
    Control_->Shutdown();
}

// ---- commands ---------------------------------------------------------------------------

void TWindowConversionService::Convert() {
    // Only std::exception and its subclasses are caught and shown as a warning box; any other
    // exception leaves the command.
    try {
        Control_->ConvertButtonClicked();
    } catch (const std::exception& E) {
        ShowWarning(E.what(), QT_TRANSLATE_NOOP("MessageBox", "转换失败"));
    }
}

void TWindowConversionService::StopConvert() {
    try {
        Control_->StopButtonClicked();
    } catch (const std::exception& E) {
        ShowWarning(E.what(), QT_TRANSLATE_NOOP("MessageBox", "转换失败"));
    }
}

void TWindowConversionService::StopBatch() {
    try {
        Control_->StopBatchClicked();
    } catch (const std::exception& E) {
        ShowWarning(E.what(), QT_TRANSLATE_NOOP("MessageBox", "转换失败"));
    }
}

// The end of a conversion goes both into the information list and into a message box.
void TWindowConversionService::AnnounceEnd(const std::string& Text) {
    ShowConvertInfo(true);
    AddInfoLine(Text);
    Parts_.Root.PublicFunction->ShowMessageBox(Text, QT_TRANSLATE_NOOP("MessageBox", "转换结束"),
                                               64, 3);
}

void TWindowConversionService::Emulate() {
    // The development command stops an OFlash run as the stop button does.
    StopConvert();
}

void TWindowConversionService::StopForClose() {
    Control_->Shutdown();
}

// ---- the OAVI source ----------------------------------------------------------------------

bool TWindowConversionService::CurrentOaviSource(TOaviWindowSource& Source, std::string& Why) {
    TPublicConst& Const = *Parts_.Root.PublicConst;
    TLMSetConst& Set = *Const.LMSet;
    TLMSetVideoInfo& Profile = *Set.VideoInfo;
    TSamplingParameter& Sampling = *Const.SystemParameter->SamplingParameter;
    // A valid index whose entry isn't a .swf (compared in upper case) makes a listed job. For
    // example, index 1 of ["a.swf", "b.avi"] gives ".AVI", so b.avi is the job. An index of -1,
    // one past the end, or a .swf entry falls through to live capture.
    const int Index = Profile.FileIndex;
    const bool HasEntry = Index >= 0 && Index < int(Profile.FileList.size());
    const std::string Entry = HasEntry ? Profile.FileList[size_t(Index)].FileName : "";
    if (HasEntry && Upper(fs::path(Entry).extension().string()) != ".SWF") {
        Source.Listed = true;
        Source.Job = OaviJobParams(Set, Entry);
        return true;
    }
    // No AVI of the batch: the movie or video playing in the window is captured live (a
    // Flash movie has no frames to extract, so a listed one is captured as it plays).
    Source.Listed = false;
    std::string Playing = Parts_.PlayingFile ? Parts_.PlayingFile() : std::string();
    // The live job is named after the playing file, or else the list entry, which may itself be
    // empty.
    Source.Job = OaviJobParams(Set, Playing.empty() ? Entry : Playing);
    // Source is filled before the Picture check below, so on failure it still holds these partial
    // values.
    Source.Picture = Parts_.Picture ? Parts_.Picture() : nullptr;
    const bool Flash = Parts_.Player.MediaKind() == TMediaKind::Flash;
    // A Flash movie uses SimplingArea; any other media kind uses OAVISimplingArea.
    Source.Area = Flash ? Sampling.SimplingArea : Sampling.OAVISimplingArea;
    Source.Inset = 0;
    // A volume of zero or less becomes 80.
    Source.Volume = Sampling.OAVIVolume > 0 ? Sampling.OAVIVolume : 80;
    // Resumes a paused player and starts a stopped one; a player already playing, or playing
    // again, is left alone, so repeated calls don't restart it.
    Source.Play = [this] {
        if (Parts_.Player.PlayState() == TPlayState::Paused)
            Parts_.Player.Continue();
        else if (Parts_.Player.PlayState() != TPlayState::Playing &&
                 Parts_.Player.PlayState() != TPlayState::PlayingAgain)
            Parts_.Player.Play();
    };
    Source.Pause = [this] {
        if (Parts_.Player.PlayState() == TPlayState::Playing ||
            Parts_.Player.PlayState() == TPlayState::PlayingAgain)
            Parts_.Player.Pause();
    };
    // Only a Flash movie in a window with an SWF widget gets an end watch; other media get none.
    if (Flash && Parts_.Window.SWF)
        Source.WatchEnd = [this](std::function<void()> Ended) -> std::function<void()> {
            omm::swf::SwfPlayer& Player = Parts_.Window.SWF->Player();
            auto Fired = std::make_shared<bool>(false);
            const QMetaObject::Connection Watch = QObject::connect(
                &Player, &omm::swf::SwfPlayer::frameChanged, &Player,
                [&Player, Ended, Fired](int Frame) {
                    // Fires on the last frame: with 300 frames, frame 299 gives 299 + 1 = 300,
                    // which is not below 300. The shared flag makes it fire once, even when later
                    // frames keep arriving.
                    if (*Fired || Frame + 1 < Player.TotalFrames())
                        return;
                    *Fired = true;
                    // Queued, so Ended runs only after the frameChanged emission has returned.
                    QMetaObject::invokeMethod(&Player, Ended, Qt::QueuedConnection);
                });
            // The caller stops the watch by calling the returned function, which disconnects the
            // captured connection.
            return [Watch] { QObject::disconnect(Watch); };
        };
    if (!Source.Picture) {
        Why = Tr(QCoreApplication::translate(
            "Convert", "open a Flash movie or a video to capture, or add AVI files to the list"));
        return false;
    }
    return true;
}

// ---- window port ----------------------------------------------------------------------------

std::string TWindowConversionService::KindText() const {
    return Parts_.Window.MediaKind();
}

// A value outside the listed cases falls back to "acConvert".
const char* TWindowConversionService::ActionName(TConvertAction Action) const {
    switch (Action) {
    case TConvertAction::Convert:
        return "acConvert";
    case TConvertAction::PauseConvert:
        return "acPauseConvert";
    case TConvertAction::ContinueConvert:
        return "acContinueConvert";
    case TConvertAction::StopConvert:
        return "acStopConvert";
    case TConvertAction::StopBatch:
        return "acStopBatch";
    }
    return "acConvert";
}

void TWindowConversionService::EnableAction(TConvertAction Action, bool Enabled) {
    Parts_.Window.ActionStates().SetEnabled(ActionName(Action), Enabled);
}

// Toolbar buttons are found through their action. The result is null when the toolbar is missing
// or the action has no widget on it, and null for controls not listed.
QWidget* TWindowConversionService::ControlWidget(TConvertControl Control) const {
    TMainForm& W = Parts_.Window;
    auto ButtonOf = [&W](QToolBar* Bar, const char* Action) -> QWidget* {
        return Bar ? Bar->widgetForAction(W.Action(Action)) : nullptr;
    };
    switch (Control) {
    case TConvertControl::KindCombo:
        return W.cmbMediaType;
    case TConvertControl::ModelCombo:
        return W.cmbLMSet;
    case TConvertControl::RectButton:
        return W.tlbtnRect;
    case TConvertControl::RectColorButton:
        return ButtonOf(W.tlbRect, "acRectColor");
    case TConvertControl::ZoomOutButton:
        return W.tlbtnZoomOut;
    case TConvertControl::OriginalSizeButton:
        return ButtonOf(W.tlbFlashScale, "acOriginalSize");
    case TConvertControl::PlayButton:
        return W.tlbtnPlay;
    case TConvertControl::StopButton:
        return ButtonOf(W.tlbPlayControl, "acStop");
    case TConvertControl::ZoomSpin:
        return W.sedtZoomPercent;
    case TConvertControl::ConvertButton:
        return W.tlbtnConvert;
    case TConvertControl::StopConvertButton:
        return ButtonOf(W.tlbConvertControl, "acStopConvert");
    default:
        return nullptr;
    }
}

// The five menu controls enable or disable their menu's menuAction, the menu's entry in its
// parent; FileMenu maps to Flash1. Every other control goes to its widget, if one is found.
void TWindowConversionService::EnableControl(TConvertControl Control, bool Enabled) {
    TMainForm& W = Parts_.Window;
    QMenu* Menu = nullptr;
    switch (Control) {
    case TConvertControl::SettingMenu:
        Menu = W.miSetting;
        break;
    case TConvertControl::ConvertMenu:
        Menu = W.miConvert;
        break;
    case TConvertControl::HelpMenu:
        Menu = W.miHelp;
        break;
    case TConvertControl::PlayControlMenu:
        Menu = W.miPlayControl;
        break;
    case TConvertControl::FileMenu:
        Menu = W.Flash1;
        break;
    default:
        break;
    }
    if (Menu) {
        Menu->menuAction()->setEnabled(Enabled);
        return;
    }
    if (QWidget* Widget = ControlWidget(Control))
        Widget->setEnabled(Enabled);
}

// The button takes the action it offers and appears pressed only while it offers Pause.
void TWindowConversionService::SetConvertButton(TConvertButton Button) {
    TMainForm& W = Parts_.Window;
    if (!W.tlbtnConvert)
        return;
    const char* Name = Button == TConvertButton::Pause      ? "acPauseConvert"
                       : Button == TConvertButton::Continue ? "acContinueConvert"
                                                            : "acConvert";
    W.tlbtnConvert->setDefaultAction(W.Action(Name));
    W.tlbtnConvert->setDown(Button == TConvertButton::Pause);
}

// Each button is enabled only when its action exists and is enabled, so a missing action leaves
// its button disabled.
void TWindowConversionService::ButtonsFollowActions() {
    TMainForm& W = Parts_.Window;
    for (auto [Control, Action] : {std::pair{TConvertControl::ConvertButton, "acConvert"},
                                   std::pair{TConvertControl::StopConvertButton, "acStopConvert"},
                                   std::pair{TConvertControl::PlayButton, "acPlay"},
                                   std::pair{TConvertControl::StopButton, "acStop"},
                                   std::pair{TConvertControl::RectButton, "acRect"},
                                   std::pair{TConvertControl::RectColorButton, "acRectColor"}})
        if (QWidget* Widget = ControlWidget(Control))
            Widget->setEnabled(W.Action(Action) && W.Action(Action)->isEnabled());
}

void TWindowConversionService::SetWindowEnabled(bool Enabled) {
    Parts_.Window.setEnabled(Enabled);
}

// Qt stacks override cursors, so each true must be matched by exactly one false.
void TWindowConversionService::SetBusyCursor(bool Busy) {
    if (Busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// The rectangle panel may be absent or hidden; focus moves only to a visible one.
void TWindowConversionService::FocusSamplingRect() {
    if (Parts_.Window.pnlRect && Parts_.Window.pnlRect->isVisible())
        Parts_.Window.pnlRect->setFocus();
}

void TWindowConversionService::ShowWarning(const std::string& Text, const std::string& Caption) {
    Parts_.Root.PublicFunction->ShowMessageBox(Text, Caption, 48, 3);
}

void TWindowConversionService::RefreshSourceInfo() {
    Parts_.Root.PublicConst->SystemParameter->GetCurrentFile();
}

void TWindowConversionService::AfterSettle(std::function<void()> Then) {
    // The timer's context is this, so Then is dropped if the service is destroyed within SettleMs.
    QTimer::singleShot(SettleMs, this, std::move(Then));
}

// Queued on this, so the call is dropped if the service is destroyed before the event loop reaches
// it.
void TWindowConversionService::PostMediaEnded() {
    // The window's end message: the batch goes on once the reporting call has unwound.
    QMetaObject::invokeMethod(
        this, [this] { Control_->OnMediaEnded(true); }, Qt::QueuedConnection);
}

// ---- batch port -----------------------------------------------------------------------------

std::string TWindowConversionService::ModelName() const {
    return Parts_.Root.PublicConst->LMSet->ModelName;
}

// Compares names in upper case: model "abc" matches an entry "ABC". An empty OAVIModels list gives
// false.
bool TWindowConversionService::ModelTakesOAVI() const {
    const auto& Models = Parts_.Root.PublicConst->SystemParameter->SamplingParameter->OAVIModels;
    const std::string Name = Upper(ModelName());
    return std::any_of(Models.begin(), Models.end(),
                       [&](const std::string& M) { return Upper(M) == Name; });
}

int TWindowConversionService::FileCount() const {
    return int(Parts_.Root.PublicConst->LMSet->VideoInfo->FileList.size());
}

int TWindowConversionService::FileIndex() const {
    return Parts_.Root.PublicConst->LMSet->VideoInfo->FileIndex;
}

// Writes the model's settings directly; they are written out only by SaveSettings.
void TWindowConversionService::SetFileIndex(int Index) {
    Parts_.Root.PublicConst->LMSet->VideoInfo->FileIndex = Index;
}

// An index outside the list gives an empty name instead of an error.
std::string TWindowConversionService::FileName(int Index) const {
    const auto& List = Parts_.Root.PublicConst->LMSet->VideoInfo->FileList;
    return Index >= 0 && Index < int(List.size()) ? List[size_t(Index)].FileName : std::string();
}

bool TWindowConversionService::ShutDownAfterBatch() const {
    return Parts_.Root.PublicConst->LMSet->VideoInfo->AddSettings.ShutDownP;
}

void TWindowConversionService::SaveSettings() {
    Parts_.Root.PublicConst->SaveSettings();
}

// ---- OFlash window port -------------------------------------------------------------------

void TWindowConversionService::ShowConvertInfo(bool Visible) {
    Parts_.Window.ShowConvertInfo(Visible);
}

void TWindowConversionService::AddInfoLine(const std::string& Line) {
    Parts_.Window.lbConvertInfo->addItem(QString::fromStdString(Line));
    // Keeps the newest line in view.
    Parts_.Window.lbConvertInfo->scrollToBottom();
}

void TWindowConversionService::ClearInfoLines() {
    Parts_.Window.lbConvertInfo->clear();
}

// This port takes the caption first, while the public ShowMessageBox takes the text first, so the
// two are swapped here.
void TWindowConversionService::ShowMessageBox(const std::string& Caption, const std::string& Text) {
    Parts_.Root.PublicFunction->ShowMessageBox(Text, Caption, 64, 3);
}

void TWindowConversionService::SetSampling(bool On) {
    Parts_.Window.SetSampling(On);
}
