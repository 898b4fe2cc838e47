/*
 * Builds and runs the main window: actions from one table, menus and tool bars over those actions,
 * the play area, the two area grids, the info list and the bottom panels. It then builds the
 * TPublic root, which everything later reaches through Root_. The constructor fills the boxes and
 * grids with Starting_ set, so start-up only shows stored values. Afterwards, user edits of the
 * boxes and grids flow through guarded handlers into SamplingParameter and into whichever services
 * are set. Command enabling goes through States_, which EnterBusy and LeaveBusy switch as a whole.
 * The window stays locked to its designed size until the first show; fixPlayArea then freezes the
 * play area and lets the window resize.
 */
#include "gui/MainForm.h"
#include "base/Translate.h"

#include "gui/MainFormHelpers.h"

#include "core/LMSetControlUnit.h"
#include "core/PublicUnit.h"
#include "gui/MessageBoxPresenter.h"
#include "gui/PropertyGrid.h"
#include "gui/SettingsForm.h"
#include "gui/StatusBarControl.h"
#include "gui/SwfWidget.h"
#include "oflash/FlashComponentUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SystemParameterUnit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace {

// The zoom box reports an emptied text through its editor only.
class TZoomSpinEdit : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    // Gives the tool bar code access to the spin box's protected line edit.
    QLineEdit* Editor() const { return lineEdit(); }
};

// The images of the action list, by index.
QIcon imageOf(const QStyle* style, int index) {
    // Several indexes share a picture: 4 and 15, 6 and 9, 8 and 10, 13 and 16, 14 and 17.
    QStyle::StandardPixmap pixmap;
    switch (index) {
    case 0:
        pixmap = QStyle::SP_DialogCloseButton;
        break;
    case 1:
        pixmap = QStyle::SP_DialogOpenButton;
        break;
    case 2:
        pixmap = QStyle::SP_FileDialogDetailedView;
        break;
    case 3:
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    case 4:
    case 15:
        pixmap = QStyle::SP_MediaSeekForward;
        break;
    case 6:
    case 9:
        pixmap = QStyle::SP_TitleBarMaxButton;
        break;
    case 7:
        pixmap = QStyle::SP_DesktopIcon;
        break;
    case 8:
    case 10:
        pixmap = QStyle::SP_TitleBarNormalButton;
        break;
    case 11:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    case 12:
        pixmap = QStyle::SP_MediaPlay;
        break;
    case 13:
    case 16:
        pixmap = QStyle::SP_MediaPause;
        break;
    case 14:
    case 17:
        pixmap = QStyle::SP_MediaStop;
        break;
    case 5:
        pixmap = QStyle::SP_BrowserReload;
        break;
    default:
        // Any index outside 0 to 17 gives a null icon.
        return {};
    }
    return style->standardIcon(pixmap);
}

} // namespace

TMainForm::TMainForm(const std::string& IniFileName, QWidget* Parent) : QMainWindow(Parent) {
    setWindowTitle(tr("媒体转换程序"));
    QFont font = this->font();
    font.setPointSize(9);
    setFont(font);
    buildActions();
    buildMenus();
    buildToolBars();
    buildCentral();
    // Created after buildCentral because it is handed the two bottom panels that buildCentral
    // makes.
    StatusBar_ = std::make_unique<TStatusBarControl>(pnlBottomLeft, pnlBottomClient);
    InstallMessageBoxPresenter();

    // FormCreate, step 1: panels hidden, client area 580 × 450.
    pnlRect->hide();
    spnlConvertInfo->hide();
    // Designed_ is the client size the window would have with the panels as they are now;
    // growWindow and SetWindowRect adjust it later.
    Designed_ = QSize(ClientWidth, ClientHeight);
    // The size stays fixed until the first show, so the layout gives the play area its designed
    // share; fixPlayArea then lifts the limit.
    setFixedSize(Designed_);

    // Steps 2 and 3: the root, the caption, the Flash binding, the settings.
    Root_ = std::make_unique<TPublic>(this, IniFileName);
    TSystemParameter& system = *Root_->PublicConst->SystemParameter;
    // The status bar receives sampling progress. The destructor resets Root_ in its body, before
    // the StatusBar_ member is destroyed, so the root never holds the sink after the sink is gone.
    system.SamplingParameter->StatusSink = StatusBar_.get();
    TLMSetControl& control = *Root_->PublicObject->GUIComponent->LMSetControl;
    control.GUI->Window = this;
    guarded(QT_TR_NOOP("读取设置"), [&] { control.GUI->InitMainWindow(); });

    // Steps 4 and 5: the ten models, the script model selected and made current.
    {
        QSignalBlocker block(cmbLMSet);
        for (const std::string& name : ModelNames())
            cmbLMSet->addItem(QString::fromStdString(name));
        // findText gives -1 when the stored name is not in the list. The box then shows no model,
        // although SetModel below still receives the stored name.
        cmbLMSet->setCurrentIndex(
            cmbLMSet->findText(QString::fromStdString(system.ScriptParameter->ModelName.Name)));
    }
    control.SetModel(system.ScriptParameter->ModelName.Name);

    // Step 6: the area rows.
    buildAreaRows();
    // An edit in either grid is written back by AreaGridEdited, with the grid itself telling which
    // area changed.
    connect(vgSimplingArea, &TPropertyGrid::RowEdited, this,
            [this] { AreaGridEdited(vgSimplingArea); });
    connect(vgTargetArea, &TPropertyGrid::RowEdited, this,
            [this] { AreaGridEdited(vgTargetArea); });

    // Step 7: the settings dialog, linked to the area rows.
    Settings_ = new TSettingsForm(*Root_, this);
    Settings_->BindRelatingRows(vgSimplingArea, vgTargetArea);
    // Whenever the sampling parameters report an applied area, both grids and the settings dialog
    // show the applied values.
    system.SamplingParameter->SamplingAreaApplied = [this] {
        ShowSamplingGridArea(sampling().SimplingArea);
        ShowTargetGridArea(sampling().TargetArea);
        Settings_->ShowFlashSamplingRect(sampling().SimplingArea);
        Settings_->ShowTargetArea(sampling().TargetArea);
    };

    // Step 8: the OAVI kind.
    {
        QSignalBlocker block(cmbMediaType);
        // Index 1 is KindOAVI, the second kind added in buildToolBars. cmbMediaTypeChange then
        // runs directly, and because Starting_ is still true the model it applies writes no area
        // back.
        cmbMediaType->setCurrentIndex(1);
    }
    cmbMediaTypeChange();
    // The grids show what is stored; nothing is written back until the user edits.
    showStoredAreas();
    // Connected only now, so the selections made during construction never reach these handlers.
    connect(cmbMediaType, &QComboBox::currentIndexChanged, this,
            [this] { guarded(QT_TR_NOOP("转换类型"), [this] { cmbMediaTypeChange(); }); });
    connect(cmbLMSet, &QComboBox::currentIndexChanged, this,
            [this] { guarded(QT_TR_NOOP("机型选择"), [this] { cmbLMSetChange(); }); });
    // From here on, cmbLMSetChange writes the grids' areas back into the sampling parameters.
    Starting_ = false;
}

TMainForm::~TMainForm() {
    // The settings dialog is deleted before the root it was built on. The presenter is removed so
    // no later message reaches this window. The Flash pointer, and the window pointer the root
    // holds, are cleared before Root_ is freed. The Flash pointer is cleared only if it still
    // points at this window's control.
    delete Settings_;
    Settings_ = nullptr;
    TPublicFunction::SetMessageBoxPresenter({});
    if (Root_->PublicObject->FlashComponent->Flash == FlashControl_.get())
        Root_->PublicObject->FlashComponent->Flash = nullptr;
    Root_->PublicObject->GUIComponent->LMSetControl->GUI->Window = nullptr;
    Root_.reset();
}

// ---- Components ---------------------------------------------------------------------------

QAction* TMainForm::addAction(const std::string& Name, const char* Category, const char* Caption,
                              const char* Hint, int Image, bool Available) {
    // The action is registered by name both in Actions and in States_. For a repeated name the
    // later action takes over the map entry.
    auto* action = new QAction(tr(Caption), this);
    action->setObjectName(QString::fromStdString(Name));
    action->setProperty("category", QString::fromUtf8(Category));
    action->setProperty("imageIndex", Image);
    // A null hint falls back to the caption. Both go through tr here, which is why the table holds
    // QT_TR_NOOP source texts.
    const QString hint = tr(Hint ? Hint : Caption);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (Image >= 0)
        action->setIcon(imageOf(style(), Image));
    Actions[Name] = action;
    States_.Add(Name, Available);
    return action;
}

QAction* TMainForm::Action(const std::string& Name) const {
    auto it = Actions.find(Name);
    // Gives null for an unknown name. The fixed calls in this file use names from the table in
    // buildActions.
    return it == Actions.end() ? nullptr : it->second;
}

void TMainForm::buildActions() {
    // Runs for each state change that States_ makes. Whenever it switches acZoomOut, the zoom box
    // is also set to follow the busy state.
    States_.Apply = [this](const std::string& name, bool enabled) {
        if (QAction* action = Action(name))
            action->setEnabled(enabled);
        if (name == "acZoomOut" && sedtZoomPercent)
            sedtZoomPercent->setEnabled(!States_.Busy());
    };
    struct Row {
        const char* Name;
        const char* Category;
        const char* Caption;
        const char* Hint; // null: the caption
        int Image;
        void (TMainForm::*Handler)();
        bool Available; // false: the work behind it comes with a service
    };
    // Several rows share one handler: acPlay, acPause and acContinue share acPlayExecute, and
    // acConvert, acPauseConvert and acContinueConvert share acConvertExecute.
    const Row rows[] = {
        {"acFileOpen", "文件", QT_TR_NOOP("打开媒体文件"), QT_TR_NOOP("点击此处选择媒体文件"), 1,
         &TMainForm::acFileOpenExecute, false},
        {"acFileClose", "文件", QT_TR_NOOP("关闭媒体文件"), nullptr, -1,
         &TMainForm::acFileCloseExecute, true},
        {"acExit", "文件", QT_TR_NOOP("退出程序"), nullptr, 0, nullptr, true},
        {"acPlay", "播放控制", QT_TR_NOOP("开始播放"), nullptr, 12, &TMainForm::acPlayExecute,
         false},
        {"acPause", "播放控制", QT_TR_NOOP("暂停播放"), nullptr, 13, &TMainForm::acPlayExecute,
         false},
        {"acContinue", "播放控制", QT_TR_NOOP("继续播放"), nullptr, 12, &TMainForm::acPlayExecute,
         false},
        {"acStop", "播放控制", QT_TR_NOOP("停止播放"), nullptr, 14, &TMainForm::acStopExecute,
         false},
        {"acReplay", "播放控制", QT_TR_NOOP("重播"), nullptr, -1, nullptr, false},
        {"acLoop", "播放控制", QT_TR_NOOP("是否循环"), "", -1, &TMainForm::acLoopExecute, true},
        {"acConvert", "转换", QT_TR_NOOP("开始采样"), nullptr, 15, &TMainForm::acConvertExecute,
         false},
        {"acPauseConvert", "转换", QT_TR_NOOP("暂停采样"), nullptr, 16,
         &TMainForm::acConvertExecute, false},
        {"acContinueConvert", "转换", QT_TR_NOOP("继续采样"), nullptr, 15,
         &TMainForm::acConvertExecute, false},
        {"acStopConvert", "转换", QT_TR_NOOP("停止采样"), nullptr, 17,
         &TMainForm::acStopConvertExecute, false},
        {"acStopBatch", "转换", QT_TR_NOOP("停止全部"),
         QT_TR_NOOP("停止当前文件和列表中其余的文件"), -1, &TMainForm::acStopBatchExecute, false},
        {"acConvertInfo", "转换", QT_TR_NOOP("采样信息"), QT_TR_NOOP("显示采样信息"), -1,
         &TMainForm::acConvertInfoExecute, true},
        {"acEmulate", "转换", QT_TR_NOOP("仿真"), nullptr, -1, &TMainForm::acEmulateExecute, false},
        {"acSetting", "设置", QT_TR_NOOP("参数设置"), "", 2, &TMainForm::acSettingExecute, true},
        {"acSceneSetting", "设置", QT_TR_NOOP("场景设置"), "", -1, nullptr, false},
        {"acAbout", "关于", QT_TR_NOOP("关于"), "", 3, &TMainForm::acAboutExecute, true},
        {"acShowHintForm", "关于", QT_TR_NOOP("提示窗体"), "", 11,
         &TMainForm::acShowHintFormExecute, true},
        {"acAutoUpgrader", "关于", QT_TR_NOOP("检查更新"), nullptr, 10,
         &TMainForm::acAutoUpgraderExecute, false},
        {"acRect", "采样控制", QT_TR_NOOP("截图区域"), QT_TR_NOOP("显示截图区域"), 6,
         &TMainForm::acRectExecute, true},
        {"acRectColor", "采样控制", QT_TR_NOOP("边框颜色"), QT_TR_NOOP("点击此处修改边框颜色"), 7,
         &TMainForm::acRectColorExecute, false},
        {"acRectInit", "采样控制", QT_TR_NOOP("初始化"), "", -1, &TMainForm::acRectInitExecute,
         true},
        {"acZoomOut", "缩放控制", QT_TR_NOOP("放大"), QT_TR_NOOP("每次放大一定比例"), 9,
         &TMainForm::acZoomOutExecute, true},
        {"acZoomIn", "缩放控制", QT_TR_NOOP("缩小"), QT_TR_NOOP("每次缩小一定比例"), 8,
         &TMainForm::acZoomInExecute, true},
        {"acOriginalSize", "缩放控制", QT_TR_NOOP("还原"), QT_TR_NOOP("还原到原始尺寸"), 8,
         &TMainForm::acOriginalSizeExecute, true},
        {"acFrameParamSetting", "测试", QT_TR_NOOP("压缩参数设置"), "", -1,
         &TMainForm::acFrameParamExecute, true},
    };
    for (const Row& row : rows) {
        // An empty hint means the action has none; the caption shows as its tip.
        QAction* action =
            addAction(row.Name, row.Category, row.Caption,
                      row.Hint && !*row.Hint ? row.Caption : row.Hint, row.Image, row.Available);
        // Such an action shows its caption as tool tip but puts nothing in the status bar.
        if (row.Hint && !*row.Hint)
            action->setStatusTip(QString());
        // acExit, acReplay and acSceneSetting have no handler and get no connection here; acExit
        // is wired to close just below.
        if (row.Handler) {
            auto handler = row.Handler;
            const std::string caption = row.Caption;
            // Each trigger runs its handler through guarded, named by the row's caption.
            connect(action, &QAction::triggered, this, [this, handler, caption] {
                guarded(caption.c_str(), [this, handler] { (this->*handler)(); });
            });
        }
    }
    connect(Action("acExit"), &QAction::triggered, this, &QWidget::close);
    Action("acLoop")->setCheckable(true);
    Action("acConvertInfo")->setCheckable(true);
    Action("acRect")->setCheckable(true);
    // Application-wide, so F1 works whichever window of the program has focus.
    Action("acShowHintForm")->setShortcut(QKeySequence(Qt::Key_F1));
    Action("acShowHintForm")->setShortcutContext(Qt::ApplicationShortcut);
}

void TMainForm::buildMenus() {
    Flash1 = menuBar()->addMenu(tr("文件"));
    Flash1->addAction(Action("acFileOpen"));
    Flash1->addAction(Action("acFileClose"));
    Action("acFileClose")->setVisible(false); // the item is hidden
    Flash1->addAction(Action("acExit"));
    miPlayControl = menuBar()->addMenu(tr("播放控制"));
    miPlayControl->addAction(Action("acPlay"));
    miPlayControl->addAction(Action("acStop"));
    miConvert = menuBar()->addMenu(tr("转换"));
    mmiConvert = Action("acConvert");
    miConvert->addAction(mmiConvert);
    miConvert->addAction(Action("acStopConvert"));
    miConvert->addAction(Action("acStopBatch"));
    miConvert->addSeparator();
    miConvert->addAction(Action("acConvertInfo"));
    miSetting = menuBar()->addMenu(tr("设置"));
    miSetting->addAction(Action("acSetting"));
    miHelp = menuBar()->addMenu(tr("帮助"));
    QAction* hints = Action("acShowHintForm");
    // The menu shows a caption of its own; the tips set in addAction stay as they were.
    hints->setText(tr("操作提示"));
    miHelp->addAction(hints);
    miHelp->addAction(Action("acAutoUpgrader"));
    miHelp->addAction(Action("acAbout"));
    // The development menu stays hidden; it is the only way to the frame parameters.
    miTest = menuBar()->addMenu(tr("测试"));
    miTest->addAction(Action("acFrameParamSetting"));
    miTest->menuAction()->setVisible(false);
}

void TMainForm::buildToolBars() {
    auto makeBar = [this](const char* name) {
        auto* bar = new QToolBar(QString::fromUtf8(name), this);
        bar->setObjectName(name);
        bar->setMovable(false);
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->setIconSize(QSize(16, 16));
        addToolBar(Qt::TopToolBarArea, bar);
        return bar;
    };
    auto button = [](QToolBar* bar, QAction* action) {
        bar->addAction(action);
        // Returns the button made for the action, so a caller can give that button its own tip
        // without changing the action's tip.
        return qobject_cast<QToolButton*>(bar->widgetForAction(action));
    };
    tlbConvertControl = makeBar("tlbConvertControl");
    tlbtnConvert = button(tlbConvertControl, Action("acConvert"));
    button(tlbConvertControl, Action("acStopConvert"));
    tlbPlayControl = makeBar("tlbPlayControl");
    tlbtnPlay = button(tlbPlayControl, Action("acPlay"));
    button(tlbPlayControl, Action("acStop"));
    tlbRect = makeBar("tlbRect");
    tlbtnRect = button(tlbRect, Action("acRect"));
    QToolButton* color = button(tlbRect, Action("acRectColor"));
    color->setToolTip(tr("修改边框颜色"));
    // The cool bar's bands wrap onto a second row in a window this narrow.
    addToolBarBreak(Qt::TopToolBarArea);
    tlbFlashScale = makeBar("tlbFlashScale");
    tlbtnZoomOut = button(tlbFlashScale, Action("acZoomOut"));
    // Only the tool button shows this tip; the action keeps its table hint.
    tlbtnZoomOut->setToolTip(tr("每次放大 5%"));
    auto* zoomBox = new TZoomSpinEdit(tlbFlashScale);
    sedtZoomPercent = zoomBox;
    sedtZoomPercent->setObjectName("sedtZoomPercent");
    sedtZoomPercent->setRange(0, 100);
    sedtZoomPercent->setSingleStep(1);
    sedtZoomPercent->setToolTip(tr("放大的百分比(范围从0至100)"));
    tlbFlashScale->addWidget(sedtZoomPercent);
    connect(sedtZoomPercent, &QSpinBox::textChanged, this,
            [this] { guarded(QT_TR_NOOP("放大比例"), [this] { sedtZoomPercentChange(); }); });
    // Clearing the box leaves its value unchanged. So this second connection watches the editor
    // and calls the same handler only for blank text.
    connect(zoomBox->Editor(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.trimmed().isEmpty())
            guarded(QT_TR_NOOP("放大比例"), [this] { sedtZoomPercentChange(); });
    });
    button(tlbFlashScale, Action("acOriginalSize"));

    tlbMediaType = makeBar("tlbMediaType");
    tlbMediaType->addWidget(new QLabel(tr("转换类型 "), tlbMediaType));
    cmbMediaType = new QComboBox(tlbMediaType);
    cmbMediaType->setObjectName("cmbMediaType");
    // The items show translated names; their data is the kind's own name, which the
    // rules work with (MediaKind()).
    for (const char* kind : {KindOFlash, KindOAVI})
        cmbMediaType->addItem(QCoreApplication::translate("MediaKind", kind),
                              QString::fromUtf8(kind));
    tlbMediaType->addWidget(cmbMediaType);
    tlbLMSet = makeBar("tlbLMSet");
    tlbLMSet->addWidget(new QLabel(tr("机型选择"), tlbLMSet));
    cmbLMSet = new QComboBox(tlbLMSet);
    cmbLMSet->setObjectName("cmbLMSet");
    cmbLMSet->setMinimumContentsLength(6);
    tlbLMSet->addWidget(cmbLMSet);
}

void TMainForm::buildCentral() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* pnlFileControl = new QWidget(central);
    auto* fileLayout = new QVBoxLayout(pnlFileControl);
    fileLayout->setContentsMargins(2, 2, 2, 2);
    gbShow = new QGroupBox(tr("播放区域"), pnlFileControl);
    auto* showLayout = new QVBoxLayout(gbShow);
    showLayout->setContentsMargins(2, 2, 2, 2);
    pnlShow = new QWidget(gbShow);
    pnlShow->setObjectName("pnlShow");
    auto* stack = new QVBoxLayout(pnlShow);
    stack->setContentsMargins(0, 0, 0, 0);
    SWF = new omm::swf::SwfWidget(pnlShow);
    SWF->setObjectName("SWF");
    SWF->setFocusPolicy(Qt::StrongFocus);
    ImgAVI = new QLabel(pnlShow);
    ImgAVI->setObjectName("ImgAVI");
    ImgAVI->hide();
    stack->addWidget(SWF);
    stack->addWidget(ImgAVI);
    // The play area keeps the size the model gives it (the movie's view and the sampling
    // rectangle are in its pixels); a window smaller than it scrolls, a larger one centres it.
    scrlShow = new QScrollArea(gbShow);
    scrlShow->setObjectName("scrlShow");
    scrlShow->setFrameShape(QFrame::NoFrame);
    scrlShow->setAlignment(Qt::AlignCenter);
    scrlShow->setWidgetResizable(true); // until the first show sizes the play area
    scrlShow->setWidget(pnlShow);
    showLayout->addWidget(scrlShow);
    fileLayout->addWidget(gbShow);
    column->addWidget(pnlFileControl, 1);

    pnlRect = new QWidget(central);
    pnlRect->setObjectName("pnlRect");
    // The height is fixed so that ShowRectPanel changes the window by exactly RectPanelHeight.
    pnlRect->setFixedHeight(RectPanelHeight);
    auto* rectLayout = new QHBoxLayout(pnlRect);
    rectLayout->setContentsMargins(2, 0, 2, 0);
    gbSimplingArea = new QGroupBox(tr("采样区域"), pnlRect);
    gbTargetArea = new QGroupBox(tr("目标区域"), pnlRect);
    vgSimplingArea = new TPropertyGrid(gbSimplingArea);
    vgSimplingArea->setObjectName("vgSimplingArea");
    vgTargetArea = new TPropertyGrid(gbTargetArea);
    vgTargetArea->setObjectName("vgTargetArea");
    for (auto [group, grid] :
         {std::pair{gbSimplingArea, vgSimplingArea}, std::pair{gbTargetArea, vgTargetArea}}) {
        auto* layout = new QVBoxLayout(group);
        layout->setContentsMargins(1, 0, 1, 0);
        layout->addWidget(grid);
        rectLayout->addWidget(group, 1);
    }
    column->addWidget(pnlRect);

    spnlConvertInfo = new QGroupBox(tr("采样信息"), central);
    spnlConvertInfo->setObjectName("spnlConvertInfo");
    // The height is fixed so that ShowConvertInfo can grow or shrink the window by a known amount.
    spnlConvertInfo->setFixedHeight(ConvertInfoHeight);
    auto* infoLayout = new QVBoxLayout(spnlConvertInfo);
    infoLayout->setContentsMargins(2, 2, 2, 2);
    lbConvertInfo = new QListWidget(spnlConvertInfo);
    infoLayout->addWidget(lbConvertInfo);
    column->addWidget(spnlConvertInfo);

    pnlBottom = new QWidget(central);
    pnlBottom->setObjectName("pnlBottom");
    pnlBottom->setFixedHeight(20);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(2);
    pnlBottomLeft = new QLabel(pnlBottom);
    pnlBottomLeft->setObjectName("pnlBottomLeft");
    pnlBottomLeft->setFixedWidth(185);
    pnlBottomLeft->setFrameShape(QFrame::Panel);
    pnlBottomLeft->setFrameShadow(QFrame::Sunken);
    pnlBottomClient = new QWidget(pnlBottom);
    pnlBottomClient->setObjectName("pnlBottomClient");
    auto* clientLayout = new QHBoxLayout(pnlBottomClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(pnlBottomLeft);
    bottom->addWidget(pnlBottomClient, 1);
    column->addWidget(pnlBottom);
    setCentralWidget(central);
}

// ---- Services -----------------------------------------------------------------------------

void TMainForm::SetMediaOpenService(TMediaOpenService* Service) {
    MediaOpen_ = Service;
    // A null service marks the command unavailable in States_; a non-null one makes it available.
    States_.SetAvailable("acFileOpen", Service != nullptr);
}

void TMainForm::SetPlaybackService(TPlaybackService* Service) {
    Playback_ = Service;
    // acRectColor also depends on the playback service.
    for (const char* name : {"acPlay", "acPause", "acContinue", "acStop", "acRectColor"})
        States_.SetAvailable(name, Service != nullptr);
}

void TMainForm::SetConversionService(TConversionService* Service) {
    Conversion_ = Service;
    for (const char* name : {"acConvert", "acPauseConvert", "acContinueConvert", "acStopConvert",
                             "acStopBatch", "acEmulate"})
        States_.SetAvailable(name, Service != nullptr);
}

void TMainForm::SetUpdateService(TUpdateService* Service) {
    Update_ = Service;
    States_.SetAvailable("acAutoUpgrader", Service != nullptr);
}

// ---- Busy state and panels ----------------------------------------------------------------

void TMainForm::EnterBusy() {
    // EverBusy_ lets LeaveBusy ignore any call made before the first busy phase.
    EverBusy_ = true;
    Root_->PublicObject->GUIComponent->Busy = true;
    // Qt stacks override cursors, so the cursor is pushed only once however often this runs, and
    // LeaveBusy pops it once.
    if (!SavedBusyCursor_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SavedBusyCursor_ = true;
    }
    SWF->setContextMenuPolicy(Qt::NoContextMenu);
    States_.EnterBusy();
    sedtZoomPercent->setEnabled(false);
}

void TMainForm::LeaveBusy() {
    if (!EverBusy_)
        return;
    SWF->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The commands get back what their state rules say, not a blanket "enabled".
    States_.LeaveBusy();
    sedtZoomPercent->setEnabled(true);
    if (SavedBusyCursor_) {
        QApplication::restoreOverrideCursor();
        SavedBusyCursor_ = false;
    }
}

void TMainForm::SetSampling(bool On) {
    QAction* convert = Action("acConvert");
    convert->setCheckable(true);
    if (On) {
        // Already on: returning here keeps a second EnterBusy from running.
        if (convert->isChecked())
            return;
        EnterBusy();
        convert->setChecked(true);
        // The imageIndex property is kept equal to the icon shown, as in addAction.
        convert->setProperty("imageIndex", 8);
        convert->setIcon(imageOf(style(), 8));
        convert->setToolTip(tr("点击此处停止动画采样转换"));
    } else {
        // Switching off always calls LeaveBusy, which does nothing if the window was never busy.
        convert->setChecked(false);
        convert->setProperty("imageIndex", 4);
        convert->setIcon(imageOf(style(), 4));
        convert->setToolTip(tr("点击此处进行动画采样转换"));
        LeaveBusy();
    }
}

void TMainForm::fixPlayArea() {
    // The play area is what the layout gave it in the window of the designed size; from
    // now on it changes only with the model, and the window itself resizes and maximises.
    PlayArea_ = pnlShow->size();
    scrlShow->setWidgetResizable(false);
    pnlShow->setFixedSize(PlayArea_);
    // Longer captions (another language) widen the window so that the first tool bar row
    // shows every button; the play area keeps its size.
    int toolRow = 8;
    for (QToolBar* bar : {tlbConvertControl, tlbPlayControl, tlbRect})
        toolRow += bar->sizeHint().width() + 2;
    ToolRowExtra_ = std::max(0, toolRow - Designed_.width());
    // The fixed size from the constructor is lifted; from now on the user may resize and maximise.
    setMinimumSize(200, 150);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    PlayAreaFixed_ = true;
    resize(fitToScreen(Designed_));
}

void TMainForm::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    // Runs only on the first show; later shows keep the frozen play area.
    if (!PlayAreaFixed_)
        fixPlayArea();
}

QSize TMainForm::fitToScreen(QSize Size) const {
    const QScreen* shown = screen();
    if (!shown)
        return Size;
    // The frame the window manager adds; a title bar's worth before the first show.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(8, 32);
    const QSize room = shown->availableGeometry().size() - frame;
    // Before the play area is frozen no extra tool-row width is added.
    if (PlayAreaFixed_)
        Size.rwidth() = std::max(Size.width(), Designed_.width() + ToolRowExtra_);
    // Example: 580×450 on 1024×400 available, with an 8×32 frame, gives room 1016×368, so the
    // result is 580×368. Before the first show the minimum is the fixed size, so the final
    // expandedTo brings back the full fixed size.
    return Size.boundedTo(room).expandedTo(minimumSize());
}

void TMainForm::growWindow(int DeltaHeight) {
    // The designed height always follows the panel. Before the first show the window stays fixed
    // at it; afterwards only a normal window is resized, keeping its current width.
    Designed_.rheight() += DeltaHeight;
    if (!PlayAreaFixed_)
        setFixedSize(Designed_);
    else if (!isMaximized() && !isFullScreen())
        resize(fitToScreen(QSize(width(), Designed_.height())));
}

void TMainForm::ShowConvertInfo(bool Show) {
    // isVisibleTo(this) reads the panel's own flag even while the window is hidden, so a repeated
    // call does not resize the window twice.
    if (Show == spnlConvertInfo->isVisibleTo(this))
        return;
    growWindow(Show ? ConvertInfoHeight + 2 : -(ConvertInfoHeight + 2));
    spnlConvertInfo->setVisible(Show);
    Action("acConvertInfo")->setChecked(Show);
}

void TMainForm::ShowRectPanel(bool Show) {
    // The check state is set before the early return, so the toggle matches the request even when
    // the panel already has that state.
    Action("acRect")->setChecked(Show);
    if (Show == pnlRect->isVisibleTo(this))
        return;
    growWindow(Show ? RectPanelHeight : -RectPanelHeight);
    pnlRect->setVisible(Show);
    QAction* rect = Action("acRect");
    rect->setProperty("imageIndex", Show ? 9 : 10);
    rect->setIcon(imageOf(style(), Show ? 9 : 10));
}

void TMainForm::SetCommandEnabled(const std::string& Name, bool Enabled) {
    States_.SetEnabled(Name, Enabled);
}

void TMainForm::SetChoiceBoxesEnabled(bool Enabled) {
    cmbMediaType->setEnabled(Enabled);
    cmbLMSet->setEnabled(Enabled);
}

void TMainForm::AddConvertInfo(const std::string& Line) {
    lbConvertInfo->addItem(QString::fromStdString(Line));
    lbConvertInfo->scrollToBottom();
}

// ---- Area grids ---------------------------------------------------------------------------

void TMainForm::buildAreaRows() {
    const TLMSetConst* set = Root_->PublicConst->LMSet.get();
    for (auto [grid, kind] : {std::pair{vgSimplingArea, TAreaGridKind::Sampling},
                              std::pair{vgTargetArea, TAreaGridKind::Target}}) {
        const auto rules = AreaGridRows(kind, set);
        // The first call adds the rows. Later calls, after a model switch, only change the spin
        // rules of rows 0 to 3, so the rows and their connections stay.
        if (grid->IsEmpty()) {
            for (const TSpinRowRule& rule : rules)
                grid->AddSpinRow(rule);
        } else {
            for (int row = 0; row < 4; ++row)
                grid->SetSpinRule(row, rules[size_t(row)]);
        }
        // Example: if ClientWidth is 580, the caption column is 580 / 4 - 12 = 133 pixels.
        grid->SetCaptionWidth(ClientWidth / 4 - 12);
    }
}

void TMainForm::showStoredAreas() {
    ShowSamplingGridArea(sampling().SimplingArea);
    ShowTargetGridArea(sampling().TargetArea);
    Settings_->ShowFlashSamplingRect(sampling().SimplingArea);
    Settings_->ShowTargetArea(sampling().TargetArea);
}

TAreaRect TMainForm::SamplingGridArea() const {
    // Rows 0 to 3 are read in the same order the Show methods write them: left, top, height,
    // width.
    return {vgSimplingArea->Value(0), vgSimplingArea->Value(1), vgSimplingArea->Value(2),
            vgSimplingArea->Value(3)};
}

TAreaRect TMainForm::TargetGridArea() const {
    return {vgTargetArea->Value(0), vgTargetArea->Value(1), vgTargetArea->Value(2),
            vgTargetArea->Value(3)};
}

void TMainForm::ShowSamplingGridArea(const TAreaRect& Area) {
    vgSimplingArea->SetValue(0, Area.Left);
    vgSimplingArea->SetValue(1, Area.Top);
    vgSimplingArea->SetValue(2, Area.Height);
    vgSimplingArea->SetValue(3, Area.Width);
}

void TMainForm::ShowTargetGridArea(const TAreaRect& Area) {
    vgTargetArea->SetValue(0, Area.Left);
    vgTargetArea->SetValue(1, Area.Top);
    vgTargetArea->SetValue(2, Area.Height);
    vgTargetArea->SetValue(3, Area.Width);
}

void TMainForm::AreaGridEdited(TPropertyGrid* Grid) {
    guarded(QT_TR_NOOP("区域设置"), [&] {
        // The sampling area goes through ApplySamplingArea; the target area is assigned as typed.
        if (Grid == vgSimplingArea)
            sampling().ApplySamplingArea(SamplingGridArea());
        else if (Grid == vgTargetArea)
            sampling().TargetArea = TargetGridArea();
        if (Playback_)
            Playback_->RefreshSamplingRect();
    });
}

// ---- Boxes --------------------------------------------------------------------------------

void TMainForm::fillModelBox(bool ApplyModel) {
    // The list and the selection come from ModelsForKind. The box is refilled with its signals
    // blocked, so clearing it never runs cmbLMSetChange on a partial list. ApplyModel decides
    // whether the selection is then applied once.
    const TKindModels models =
        ModelsForKind(MediaKind(), sampling(),
                      Root_->PublicConst->SystemParameter->ScriptParameter->ModelName.Name);
    {
        QSignalBlocker block(cmbLMSet);
        cmbLMSet->clear();
        for (const std::string& name : models.Models)
            cmbLMSet->addItem(QString::fromStdString(name));
        cmbLMSet->setCurrentIndex(cmbLMSet->findText(QString::fromStdString(models.Selected)));
    }
    if (ApplyModel)
        cmbLMSetChange();
}

std::string TMainForm::MediaKind() const {
    const QVariant kind = cmbMediaType->currentData();
    // Item data holds the untranslated kind name. Without data, for instance when no item is
    // current, the shown text is used instead.
    return (kind.isValid() ? kind.toString() : cmbMediaType->currentText()).toStdString();
}

void TMainForm::cmbMediaTypeChange() {
    fillModelBox(true);
}

void TMainForm::cmbLMSetChange() {
    const std::string name = cmbLMSet->currentText().toStdString();
    // Empty when the box has no current item, for instance when the selected name was not in the
    // list.
    if (name.empty())
        return;
    Settings_->ApplyModel(name);
    // Rebuilt after ApplyModel, so the row rules come from the model set in place after the
    // switch.
    buildAreaRows();
    if (Starting_)
        return; // start-up: the grids get the stored areas, nothing is written back
    // The areas are written back when the player is shown, when there is no playback, or when
    // playback reports a media kind other than 1; otherwise only the rectangle is redrawn. The
    // target is read before ApplySamplingArea, because that call can rewrite the grids, and it is
    // shown again afterwards.
    if (SWF->isVisible() || !Playback_ || Playback_->MediaKind() != 1) {
        const TAreaRect target = TargetGridArea();
        sampling().ApplySamplingArea(SamplingGridArea());
        sampling().TargetArea = target;
        ShowTargetGridArea(target);
        if (Playback_)
            Playback_->RefreshSamplingRect();
    } else if (Playback_) {
        Playback_->RefreshSamplingRect();
    }
}

// ---- Life cycle ---------------------------------------------------------------------------

void TMainForm::FormShow() {
    // Values the settings file held outside their range were read as defaults; say so
    // once, naming the file, before the close writes the defaults over them.
    const TSystemParameter& system = *Root_->PublicConst->SystemParameter;
    if (!system.SamplingParameter->LoadWarnings.empty()) {
        std::string text = tr("设置文件 %1 中的以下数值无效，已改用默认值：")
                               .arg(QString::fromStdString(system.IniFileName))
                               .toStdString();
        for (const std::string& warning : system.SamplingParameter->LoadWarnings)
            text += "\n" + warning;
        Root_->PublicFunction->ShowMessageBox(text, "OndrelMediaMaker", MbIconWarning);
    }
    guarded(QT_TR_NOOP("初始化"), [this] {
        Settings_->BindRelatingRows(vgSimplingArea, vgTargetArea);
        acRectInitExecute();
    });
    // The flag comes from the settings file, and the hint window's never-show box writes it back.
    if (Root_->PublicConst->SystemParameter->SettingParameter->ShowHintForm)
        guarded(QT_TR_NOOP("操作提示"), [this] { acShowHintFormExecute(); });
    if (Update_)
        guarded(QT_TR_NOOP("检查更新"), [this] { Update_->CheckForUpdate(false); });
    // The player gets focus only when it accepts focus and is on screen.
    if (SWF->focusPolicy() != Qt::NoFocus && SWF->isVisible())
        SWF->setFocus();
}

bool TMainForm::SaveSettingsOnExit() {
    try {
        Root_->PublicConst->SaveSettings();
        return true;
    } catch (const std::exception& e) {
        Root_->PublicFunction->ShowMessageBox(
            tr("设置未能保存：%1").arg(QString::fromUtf8(e.what())).toStdString(),
            "OndrelMediaMaker", MbIconError);
        return false;
    }
}

void TMainForm::closeEvent(QCloseEvent* Event) {
    // FormClose: the close is never refused.
    if (!Closed_) {
        Closed_ = true;
        if (Conversion_)
            guarded(QT_TR_NOOP("停止采样"), [this] { Conversion_->StopForClose(); });
        // Stop is called only for play states 1 and 3; other states are left as they are.
        if (Playback_ && (Playback_->PlayState() == 1 || Playback_->PlayState() == 3))
            guarded(QT_TR_NOOP("停止播放"), [this] { Playback_->Stop(); });
        flash().Pause();
        // FormDestroy's save, done while the window can still show a failure.
        SaveSettingsOnExit();
    }
    Event->accept();
}

// ---- The window port of a model switch ----------------------------------------------------

TWindowRect TMainForm::WindowRect() const {
    // The designed size: what the window would be if every screen were large enough.
    return {x(), y(), Designed_.width(), Designed_.height()};
}

void TMainForm::SetWindowRect(const TWindowRect& Rect) {
    // A model switch: the play area grows or shrinks with the designed size.
    const QSize designed(std::max(Rect.Width, 200), std::max(Rect.Height, 150));
    if (!PlayAreaFixed_) {
        Designed_ = designed;
        setFixedSize(Designed_);
        move(Rect.Left, Rect.Top);
        return;
    }
    // Example: a 560×300 play area, with the designed size going from 580×450 to 640×480, becomes
    // 620×330. It never drops below 1×1.
    PlayArea_ = (PlayArea_ + designed - Designed_).expandedTo(QSize(1, 1));
    Designed_ = designed;
    pnlShow->setFixedSize(PlayArea_);
    // A maximised or full-screen window keeps its geometry; only the play area changes.
    if (isMaximized() || isFullScreen())
        return;
    const QSize shown = fitToScreen(Designed_);
    resize(shown);
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // The window is kept inside the available area. The std::max keeps each clamp's upper bound
    // from falling below its lower bound, which std::clamp requires, when the window is larger
    // than the room.
    move(std::clamp(Rect.Left, room.left(), std::max(room.left(), room.right() - shown.width())),
         std::clamp(Rect.Top, room.top(), std::max(room.top(), room.bottom() - shown.height())));
}

int TMainForm::ScreenWidth() const {
    // 1024 wide (and 768 high below) when the window has no screen.
    return screen() ? screen()->availableGeometry().width() : 1024;
}

int TMainForm::ScreenHeight() const {
    return screen() ? screen()->availableGeometry().height() : 768;
}

bool TMainForm::WindowVisible() const {
    return isVisible();
}

bool TMainForm::FlashCanFocus() const {
    return SWF->isEnabled() && SWF->focusPolicy() != Qt::NoFocus;
}

bool TMainForm::FlashVisible() const {
    return SWF->isVisible();
}

void TMainForm::ReshowFlash() {
    // The player is hidden and shown again, then repainted and given focus.
    SWF->hide();
    SWF->show();
    SWF->update();
    SWF->setFocus();
}

void TMainForm::SetCaption(const std::string& Caption) {
    Caption_ = QString::fromStdString(Caption);
    // Caption_ keeps the untranslated text; only the title bar shows the TrTitle form.
    setWindowTitle(QString::fromStdString(TrTitle(Caption_.toStdString())));
}

void TMainForm::BindFlash() {
    // The control wraps SWF's player and the root keeps a raw pointer to it. The destructor clears
    // that pointer before FlashControl_ is destroyed.
    FlashControl_ = std::make_unique<TSwfPlayerControl>(SWF->Player());
    Root_->PublicObject->FlashComponent->Flash = FlashControl_.get();
}

TSamplingParameter& TMainForm::sampling() const {
    return *Root_->PublicConst->SystemParameter->SamplingParameter;
}

TFlashComponent& TMainForm::flash() const {
    return *Root_->PublicObject->FlashComponent;
}
