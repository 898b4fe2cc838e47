#pragma once
// The window's conversions: the conversion controller wired to the main window's
// actions and controls, to the batch of the current model, and to the two conversion
// sides (the OAVI job or live capture, the OFlash run). The main window calls it through
// its conversion service; the player and the capture picture come from the play area.

#include "base/ConvertQueue.h"
#include "core/FlashWindowConversion.h"
#include "core/MediaTranslateControlUnit.h"
#include "core/OaviWindowConversion.h"
#include "gui/MainWindowPorts.h"
#include "oflash/TranslateFlashControlUnit.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class TMainForm;
class TPublic;
class TScriptCompileStep;

class TWindowConversionService : public QObject,
                                 public TConversionService,
                                 private TConvertWindowPort,
                                 private TConvertBatchPort,
                                 private TFlashWindowPort {
    Q_OBJECT
public:
    struct TParts {
        TMainForm& Window;
        TPublic& Root;
        TConvertPlaybackPort& Player;
        omm::audio::RecordingInputs& Inputs;
        // The picture a live capture takes (null when nothing plays).
        std::function<TCapturePictureSource*()> Picture;
        // The file playing in the window (the live capture's name), empty without one.
        std::function<std::string()> PlayingFile;
        // What an OFlash run works on; null with the reason when no movie is open.
        // Empty: the window's own Flash player on a real-time clock.
        TFlashWindowConversion::TContextFn FlashContext;
        // Empty: ScriptBuild beside the program, its lines in the information list.
        TScriptCompileStep* Compiler = nullptr;
        // The folder of vdub, libAudioPrep.so and PowerOff.
        std::string ProgramFolder;
    };

    explicit TWindowConversionService(TParts Parts);
    ~TWindowConversionService() override;

    TMediaTranslateControl& Control() { return *Control_; }
    TOaviWindowConversion& Oavi() { return *Oavi_; }

    // The main window's conversion commands.
    void Convert() override;
    void StopConvert() override;
    void StopBatch() override;
    void Emulate() override;
    void StopForClose() override;

    // Told every caption the status bar is given (BeginProgress, a SetProgress with a
    // text, and the idle text at EndProgress), in order.
    std::function<void(const std::string& Caption)> OnCaption;

    // The player opened a new source (the play area calls it).
    void SourceOpened(TConvertKind Kind) { Control_->SourceOpened(Kind); }

private:
    // ---- window port --------------------------------------------------------------
    std::string KindText() const override;
    void EnableAction(TConvertAction Action, bool Enabled) override;
    void EnableControl(TConvertControl Control, bool Enabled) override;
    void SetConvertButton(TConvertButton Button) override;
    void ButtonsFollowActions() override;
    void SetWindowEnabled(bool Enabled) override;
    void SetBusyCursor(bool Busy) override;
    void FocusSamplingRect() override;
    void ShowWarning(const std::string& Text, const std::string& Caption) override;
    void RefreshSourceInfo() override;
    void AfterSettle(std::function<void()> Then) override;
    static constexpr int SettleMs = 100;
    void PostMediaEnded() override;
    void AnnounceEnd(const std::string& Text) override;
    // ---- batch port ---------------------------------------------------------------
    std::string ModelName() const override;
    bool ModelTakesOAVI() const override;
    int FileCount() const override;
    int FileIndex() const override;
    void SetFileIndex(int Index) override;
    std::string FileName(int Index) const override;
    bool ShutDownAfterBatch() const override;
    void SaveSettings() override;
    // ---- OFlash window port -------------------------------------------------------
    void ShowConvertInfo(bool Visible) override;
    void AddInfoLine(const std::string& Line) override;
    void ClearInfoLines() override;
    void ShowMessageBox(const std::string& Caption, const std::string& Text) override;
    void SetSampling(bool On) override;

    bool CurrentOaviSource(TOaviWindowSource& Source, std::string& Why);
    QWidget* ControlWidget(TConvertControl Control) const;
    const char* ActionName(TConvertAction Action) const;

    class TCaptionedProgress;
    class TCompilePort;

    std::optional<TOFlashRunContext> WindowFlashContext(std::string& Why);

    TParts Parts_;
    std::unique_ptr<TCaptionedProgress> Progress_;
    std::unique_ptr<TCompilePort> CompilePort_;
    std::unique_ptr<TScriptCompileStep> OwnCompiler_;
    std::unique_ptr<TRunClock> FlashClock_;
    // The engine's conversion queue; it outlives the sides that submit to it.
    TConvertQueue Queue_;
    std::unique_ptr<TOaviWindowConversion> Oavi_;
    std::unique_ptr<TFlashWindowConversion> Flash_;
    std::unique_ptr<TMediaTranslateControl> Control_;
};
