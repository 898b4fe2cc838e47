#pragma once
// The main window: every command as an action of `acMain`, the conversion kind and model
// boxes, the tool bars, the Flash area grids, the sampling-information panel and the
// bottom strip. Its handlers are thin: rules come from core/MainWindowRules.h, work from
// the root's controllers and the services of MainWindowPorts.h.

#include "core/LMSetGUIUnit.h"
#include "core/MainWindowControlPort.h"
#include "core/MainWindowRules.h"
#include "gui/MainWindowPorts.h"

#include <QMainWindow>
#include <map>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QToolButton;
class TPropertyGrid;
class TPublic;
class TSamplingParameter;
class TFlashComponent;
class TSettingsForm;
class TStatusBarControl;
class TSwfPlayerControl;
struct TAreaRect;
namespace omm::swf {
class SwfWidget;
}

class TMainForm : public QMainWindow, public TMainWindowPort, public TMainWindowControls {
    Q_OBJECT
public:
    // IniFileName empty: the default settings file. Builds the window's object graph
    // (Root), reads the settings and selects the saved model and the OAVI kind.
    explicit TMainForm(const std::string& IniFileName = {}, QWidget* Parent = nullptr);
    ~TMainForm() override;

    static constexpr int ClientWidth = 580;
    static constexpr int ClientHeight = 450;
    static constexpr int RectPanelHeight = 92;
    static constexpr int ConvertInfoHeight = 92;

    // ---- Services built elsewhere (not owned; null: their commands stay disabled) ----
    void SetMediaOpenService(TMediaOpenService* Service);
    void SetPlaybackService(TPlaybackService* Service);
    void SetConversionService(TConversionService* Service);
    void SetUpdateService(TUpdateService* Service);

    // ---- Busy state and panels (used by the conversion side) --------------------------
    void EnterBusy() override;
    void LeaveBusy() override;
    void SetSampling(bool On) override;
    void ShowConvertInfo(bool Show) override;
    void ShowRectPanel(bool Show) override;
    void SetCommandEnabled(const std::string& Name, bool Enabled) override;
    void SetChoiceBoxesEnabled(bool Enabled) override;
    void AddConvertInfo(const std::string& Line) override;
    TActionStates& ActionStates() { return States_; }

    // ---- Area grids -------------------------------------------------------------------
    TAreaRect SamplingGridArea() const;
    TAreaRect TargetGridArea() const;
    void ShowSamplingGridArea(const TAreaRect& Area);
    void ShowTargetGridArea(const TAreaRect& Area);
    // The edit handler of the Flash area grids.
    void AreaGridEdited(TPropertyGrid* Grid);

    // ---- Commands and boxes -----------------------------------------------------------
    void cmbMediaTypeChange();
    void cmbLMSetChange();
    void FormShow();
    // Saves every setting; on failure shows a box naming the file. True when saved.
    bool SaveSettingsOnExit();

    // ---- The window port of a model switch --------------------------------------------
    TWindowRect WindowRect() const override;
    void SetWindowRect(const TWindowRect& Rect) override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    bool WindowVisible() const override;
    bool FlashCanFocus() const override;
    bool FlashVisible() const override;
    void ReshowFlash() override;
    void SetCaption(const std::string& Caption) override;
    void BindFlash() override;

    // ---- Components (published names) -------------------------------------------------
    std::map<std::string, QAction*> Actions; // every action of acMain by name
    QAction* Action(const std::string& Name) const;
    QMenu* Flash1 = nullptr;
    QMenu* miPlayControl = nullptr;
    QMenu* miConvert = nullptr;
    QMenu* miSetting = nullptr;
    QMenu* miHelp = nullptr;
    QMenu* miTest = nullptr; // hidden development menu
    QAction* mmiConvert = nullptr;
    QToolBar* tlbConvertControl = nullptr;
    QToolBar* tlbPlayControl = nullptr;
    QToolBar* tlbRect = nullptr;
    QToolBar* tlbFlashScale = nullptr;
    QToolBar* tlbMediaType = nullptr;
    QToolBar* tlbLMSet = nullptr;
    QToolButton* tlbtnConvert = nullptr;
    QToolButton* tlbtnPlay = nullptr;
    QToolButton* tlbtnRect = nullptr;
    QToolButton* tlbtnZoomOut = nullptr;
    QSpinBox* sedtZoomPercent = nullptr;
    QComboBox* cmbMediaType = nullptr;
    // The kind chosen in cmbMediaType: its own (untranslated) name, "OAVI媒体" or "OFlash媒体".
    std::string MediaKind() const;
    QComboBox* cmbLMSet = nullptr;
    QGroupBox* gbShow = nullptr;
    QWidget* pnlShow = nullptr;
    QScrollArea* scrlShow = nullptr;
    omm::swf::SwfWidget* SWF = nullptr;
    QLabel* ImgAVI = nullptr;
    QWidget* pnlRect = nullptr;
    QGroupBox* gbSimplingArea = nullptr;
    QGroupBox* gbTargetArea = nullptr;
    TPropertyGrid* vgSimplingArea = nullptr;
    TPropertyGrid* vgTargetArea = nullptr;
    QGroupBox* spnlConvertInfo = nullptr;
    QListWidget* lbConvertInfo = nullptr;
    QWidget* pnlBottom = nullptr;
    QLabel* pnlBottomLeft = nullptr;
    QWidget* pnlBottomClient = nullptr;

    TStatusBarControl& StatusBarControl() { return *StatusBar_; }
    TSettingsForm& SettingsForm() { return *Settings_; }
    // The window's object graph: settings, current model, engine objects.
    TPublic& Root() { return *Root_; }
    QString CaptionText() const { return Caption_; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void buildCentral();
    QAction* addAction(const std::string& Name, const char* Category, const char* Caption,
                       const char* Hint, int Image, bool Available);
    void setAvailability();
    void buildAreaRows();
    void showStoredAreas();
    // At the first show: keeps the play area at the size the designed window gave it and
    // lets the window resize.
    void fixPlayArea();
    // Size within the screen's free area (less the window manager's frame).
    QSize fitToScreen(QSize Size) const;
    void growWindow(int DeltaHeight);
    void fillModelBox(bool ApplyModel);
    // Runs Body; a failure is shown in a box naming the command, and the window goes on.
    template <class F> void guarded(const char* Command, F&& Body);
    TSamplingParameter& sampling() const;
    TFlashComponent& flash() const;
    template <class F> void aroundFlashPause(F&& Body);

    void acFileOpenExecute();
    void acFileCloseExecute();
    void acPlayExecute();
    void acStopExecute();
    void acLoopExecute();
    void acConvertExecute();
    void acStopConvertExecute();
    void acStopBatchExecute();
    void acConvertInfoExecute();
    void acEmulateExecute();
    void acSettingExecute();
    void acAboutExecute();
    void acShowHintFormExecute();
    void acAutoUpgraderExecute();
    void acRectExecute();
    void acRectColorExecute();
    void acRectInitExecute();
    void acZoomOutExecute();
    void acZoomInExecute();
    void acOriginalSizeExecute();
    void acFrameParamExecute();
    void sedtZoomPercentChange();

    TActionStates States_;
    std::unique_ptr<TStatusBarControl> StatusBar_;
    std::unique_ptr<TPublic> Root_;
    std::unique_ptr<TSwfPlayerControl> FlashControl_;
    TSettingsForm* Settings_ = nullptr; // owned as a child window
    TMediaOpenService* MediaOpen_ = nullptr;
    TPlaybackService* Playback_ = nullptr;
    TConversionService* Conversion_ = nullptr;
    TUpdateService* Update_ = nullptr;
    QString Caption_;
    // The window's designed size (the size it takes when the screen has room) and the
    // play area's fixed size.
    QSize Designed_;
    QSize PlayArea_;
    bool PlayAreaFixed_ = false;
    int ToolRowExtra_ = 0; // width the first tool bar row needs beyond the designed width
    bool SavedBusyCursor_ = false;
    bool EverBusy_ = false;
    bool Starting_ = true;
    bool Closed_ = false;
};
