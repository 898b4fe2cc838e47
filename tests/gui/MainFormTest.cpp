/*
 * Tests the main window as a user and the conversion side see it: the caption, menus and actions
 * at start, the model lists of each media kind, zoom, the busy and sampling states, panel sizing,
 * the status bar, the settings file across start and close, and the hint, about and settings
 * windows. Each GuiTest test opens the window on its own settings file through open(), which first
 * writes the given text unless that text is empty. Every message box lands in boxes and is
 * answered from answers instead of being shown. A modal window opened by a trigger is handled from
 * later(), queued before the trigger. Size checks call show() and processEvents so that layouts
 * have settled.
 */
#include "GuiFixture.h"
#include "gui/HintForm.h"
#include "gui/MessageBoxPresenter.h"
#include "gui/PropertyGrid.h"
#include "gui/SettingsForm.h"
#include "gui/StatusBarControl.h"
#include "oflash/FlashComponentUnit.h"
#include "settings/IniFileUnit.h"
#include "settings/LMSetConstUnit.h"
#include "swf/SwfTestWriter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

// Collects every entry of a combo box in order, so a whole list can be compared in one
// expectation.
QStringList items(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Only visible menu-bar actions count, so a hidden menu such as miTest drops out of the title
// list.
QStringList menuTitles(QMenuBar* bar) {
    QStringList titles;
    for (QAction* action : bar->actions())
        if (action->isVisible())
            titles << action->text();
    return titles;
}

TEST_F(GuiTest, StartsWithTheCaptionMenusAndTheOAVIKind) {
    TMainForm& f = open();
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("OndrelMediaMaker(正式版) V1.07.0711"));
    EXPECT_EQ(menuTitles(f.menuBar()),
              QString::fromUtf8("文件,播放控制,转换,设置,帮助").split(','));
    // The menu is hidden but still holds the frame-parameter action, which DialogsTest triggers by
    // name.
    EXPECT_FALSE(f.miTest->menuAction()->isVisible());
    // The development item that wrote a script to a fixed path is not there at all.
    ASSERT_EQ(f.miTest->actions().size(), 1);
    EXPECT_EQ(f.miTest->actions()[0]->text(), QString::fromUtf8("压缩参数设置"));
    EXPECT_EQ(f.cmbMediaType->currentText(), QString::fromUtf8("OAVI媒体"));
    EXPECT_EQ(items(f.cmbLMSet), QStringList({"LM63", "LM52", "LM41"}));
    EXPECT_EQ(f.cmbLMSet->currentText(), "LM63");
    EXPECT_EQ(model(), "LM63");
    EXPECT_EQ(f.pnlBottomLeft->text(), QString::fromUtf8("操作状态：待编辑状态"));
    EXPECT_FALSE(f.pnlRect->isVisibleTo(&f));
    EXPECT_FALSE(f.spnlConvertInfo->isVisibleTo(&f));
}

TEST_F(GuiTest, ActionsCarryCaptionsHintsShortcutsAndEnabledRules) {
    TMainForm& f = open();
    struct Row {
        const char* name;
        const char* caption;
        const char* hint;
        bool enabled;
    };
    // Each row gives an action's name, caption, tooltip and enabled state right after open. The
    // disabled ones wait on a state not reached yet, such as no media or nothing playing.
    const Row rows[] = {
        {"acFileOpen", "打开媒体文件", "点击此处选择媒体文件", false}, // file list not here yet
        {"acExit", "退出程序", "退出程序", true},
        {"acPlay", "开始播放", "开始播放", false},
        {"acConvert", "开始采样", "开始采样", false},
        {"acConvertInfo", "采样信息", "显示采样信息", true},
        {"acStopBatch", "停止全部", "停止当前文件和列表中其余的文件", false},
        {"acSetting", "参数设置", "参数设置", true},
        {"acShowHintForm", "操作提示", "提示窗体", true},
        {"acAutoUpgrader", "检查更新", "检查更新", false},
        {"acRect", "截图区域", "显示截图区域", true},
        {"acRectColor", "边框颜色", "点击此处修改边框颜色", false},
        {"acZoomOut", "放大", "每次放大一定比例", true},
        {"acOriginalSize", "还原", "还原到原始尺寸", true},
        {"acReplay", "重播", "重播", false},
        {"acSceneSetting", "场景设置", "场景设置", false},
    };
    for (const Row& row : rows) {
        QAction* action = f.Action(row.name);
        ASSERT_NE(action, nullptr) << row.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(row.caption)) << row.name;
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(row.hint)) << row.name;
        EXPECT_EQ(action->isEnabled(), row.enabled) << row.name;
    }
    EXPECT_EQ(f.Action("acShowHintForm")->shortcut(), QKeySequence(Qt::Key_F1));
    // 28 counts every registered action, not only the rows above.
    EXPECT_EQ(f.Actions.size(), 28u);
    // imageIndex picks the action's icon from the image list, and a non-null icon shows that it
    // was found.
    EXPECT_EQ(f.Action("acPlay")->property("imageIndex").toInt(), 12);
    EXPECT_FALSE(f.Action("acPlay")->icon().isNull());
}

TEST_F(GuiTest, KindSwitchListsAndSelectsTheKindsModels) {
    // The [LMSet] key holds the OFlash model and VideoLMSet holds the OAVI one, so each kind
    // remembers its own choice.
    TMainForm& f = open("[SettingParameter]\nShowHintForm=0\n[SamplingParameter]\nVideoLMSet=LM52\n"
                        "[LMSet]\nLMSet=LM24\n");
    EXPECT_EQ(items(f.cmbLMSet), QStringList({"LM63", "LM52", "LM41"}));
    EXPECT_EQ(f.cmbLMSet->currentText(), "LM52");
    EXPECT_EQ(model(), "LM52");
    f.cmbMediaType->setCurrentIndex(0); // OFlash
    // Switching kind relists the models: OFlash shows ten starting at LM17 and selects the saved
    // LM24. Switching back below restores LM52, and neither switch shows a box.
    EXPECT_EQ(f.cmbLMSet->count(), 10);
    EXPECT_EQ(f.cmbLMSet->itemText(0), "LM17");
    EXPECT_EQ(f.cmbLMSet->currentText(), "LM24");
    EXPECT_EQ(model(), "LM24");
    f.cmbMediaType->setCurrentIndex(1);
    EXPECT_EQ(f.cmbLMSet->currentText(), "LM52");
    EXPECT_EQ(model(), "LM52");
    EXPECT_TRUE(boxes.empty());
}

// Builds a 240 x 120 movie at 12 frames a second with one filled rectangle on a coloured
// background over four frames, enough for FlashComponent to load, play and zoom.
std::string writeMovie(const omm::test::TempDir& dir) {
    omm::swftest::SwfTestWriter movie(240, 120, 12.0);
    movie.Background(0x336699);
    const uint16_t shape = movie.Rect(200, 200, 1600, 800, 0xFFCC00FF);
    movie.Place(shape, 1);
    for (int i = 0; i < 4; ++i)
        movie.ShowFrame();
    const std::string path = (dir / "movie.swf").string();
    movie.Save(path);
    return path;
}

TEST_F(GuiTest, ThreeEnlargeClicksShow115Percent) {
    TMainForm& f = open();
    f.show();
    // Without a movie the zoom commands do nothing.
    f.Action("acZoomOut")->trigger();
    EXPECT_EQ(f.sedtZoomPercent->value(), 0);
    ASSERT_TRUE(form->Root().PublicObject->FlashComponent->SetMovie(writeMovie(dir)));
    // Each click adds 5 to ZoomLevel, so three clicks give 15, which the tooltips show as 115%.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(f.tlbtnZoomOut, Qt::LeftButton);
    EXPECT_EQ(form->Root().PublicObject->FlashComponent->ZoomLevel, 15);
    EXPECT_EQ(f.sedtZoomPercent->value(), 15);
    EXPECT_TRUE(f.sedtZoomPercent->toolTip().endsWith("115%"))
        << f.sedtZoomPercent->toolTip().toStdString();
    EXPECT_TRUE(f.tlbtnZoomOut->toolTip().endsWith("115%"))
        << f.tlbtnZoomOut->toolTip().toStdString();
    EXPECT_TRUE(f.tlbtnZoomOut->toolTip().startsWith(QString::fromUtf8("每次放大 5%")));

    // Clearing the box resets the view and shows 0.
    auto* text = f.sedtZoomPercent->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    text->setFocus();
    text->selectAll();
    // Deleting the selected text empties the box, which reads back as 0 and resets the zoom level
    // to 0.
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(f.sedtZoomPercent->text(), "0");
    EXPECT_EQ(form->Root().PublicObject->FlashComponent->ZoomLevel, 0);
    EXPECT_TRUE(f.sedtZoomPercent->toolTip().endsWith(QString::fromUtf8("(恢复原始尺寸)")));
    f.Action("acOriginalSize")->trigger();
    EXPECT_EQ(f.sedtZoomPercent->value(), 0);
}

// Leaving the busy state used to enable every command, also those the state rules had
// switched off.
TEST_F(GuiTest, LeaveBusyBringsBackTheRuleStates) {
    TMainForm& f = open();
    // A stub playback service reporting no media kind and no play state; it only gives the window
    // something that makes playback commands available.
    struct Playback : TPlaybackService {
        int MediaKind() const override { return -1; }
        int PlayState() const override { return -1; }
        void Play() override {}
        void Pause() override {}
        void Continue() override {}
        void Stop() override {}
        void ShowSamplingRect(bool) override {}
        void RefreshSamplingRect() override {}
        void SetSamplingRectColor(const QColor&) override {}
    } playback;
    f.SetPlaybackService(&playback);
    // Installing a service turns acPlay on.
    EXPECT_TRUE(f.Action("acPlay")->isEnabled());
    TMainWindowControls& controls = f;           // what the conversion side sees
    controls.SetCommandEnabled("acStop", false); // nothing plays: the rule says off
    f.LeaveBusy();                               // before any EnterBusy: nothing happens
    EXPECT_FALSE(f.Action("acStop")->isEnabled());
    // EnterBusy turns off every command and the zoom box and marks GUIComponent busy.
    f.EnterBusy();
    EXPECT_FALSE(f.Action("acPlay")->isEnabled());
    EXPECT_FALSE(f.Action("acSetting")->isEnabled());
    EXPECT_FALSE(f.sedtZoomPercent->isEnabled());
    EXPECT_TRUE(form->Root().PublicObject->GUIComponent->Busy);
    f.LeaveBusy();
    // LeaveBusy must restore each command's rule state rather than turn them all on. acStop stays
    // off as set before, and acAutoUpgrader stays off as it was at start.
    EXPECT_TRUE(f.Action("acPlay")->isEnabled());
    EXPECT_FALSE(f.Action("acStop")->isEnabled());
    EXPECT_TRUE(f.Action("acSetting")->isEnabled());
    EXPECT_FALSE(f.Action("acAutoUpgrader")->isEnabled());
    EXPECT_TRUE(f.sedtZoomPercent->isEnabled());
    // The stub lives on this stack frame, so it is unset before the test returns.
    f.SetPlaybackService(nullptr);
}

TEST_F(GuiTest, ConversionSideLocksTheBoxesAndWritesTheInfoList) {
    TMainForm& f = open();
    // Only the TMainWindowControls interface is used, the same one the conversion side holds.
    TMainWindowControls& controls = f;
    controls.SetChoiceBoxesEnabled(false);
    EXPECT_FALSE(f.cmbLMSet->isEnabled());
    EXPECT_FALSE(f.cmbMediaType->isEnabled());
    controls.SetChoiceBoxesEnabled(true);
    EXPECT_TRUE(f.cmbLMSet->isEnabled());
    controls.AddConvertInfo("编译完成!");
    ASSERT_EQ(f.lbConvertInfo->count(), 1);
    EXPECT_EQ(f.lbConvertInfo->item(0)->text(), QString::fromUtf8("编译完成!"));
}

TEST_F(GuiTest, SamplingSwitchesTheConvertCommandsLook) {
    TMainForm& f = open();
    // While sampling, acConvert is checked with image 8 and a stop tooltip, and acSetting is off.
    // Turning sampling off gives image 4 and the start tooltip again.
    f.SetSampling(true);
    EXPECT_TRUE(f.Action("acConvert")->isChecked());
    EXPECT_EQ(f.Action("acConvert")->property("imageIndex").toInt(), 8);
    EXPECT_EQ(f.Action("acConvert")->toolTip(), QString::fromUtf8("点击此处停止动画采样转换"));
    EXPECT_FALSE(f.Action("acSetting")->isEnabled());
    f.SetSampling(false);
    EXPECT_EQ(f.Action("acConvert")->property("imageIndex").toInt(), 4);
    EXPECT_EQ(f.Action("acConvert")->toolTip(), QString::fromUtf8("点击此处进行动画采样转换"));
    EXPECT_TRUE(f.Action("acSetting")->isEnabled());
}

TEST_F(GuiTest, PanelsGrowAndShrinkTheWindow) {
    TMainForm& f = open();
    f.show();
    const int height = f.height();
    const QSize playArea = f.pnlShow->size();
    f.Action("acConvertInfo")->trigger();
    EXPECT_TRUE(f.spnlConvertInfo->isVisible());
    // The info panel adds 94 pixels of height and the rect panel 92 more. The window grows so that
    // pnlShow keeps its size.
    EXPECT_EQ(f.height(), height + 94);
    f.ShowConvertInfo(true); // already shown: nothing
    EXPECT_EQ(f.height(), height + 94);
    f.Action("acRect")->trigger();
    EXPECT_TRUE(f.pnlRect->isVisible());
    EXPECT_TRUE(f.vgSimplingArea->isVisible());
    EXPECT_EQ(f.height(), height + 94 + 92);
    EXPECT_EQ(f.pnlShow->size(), playArea);
    f.Action("acRect")->trigger();
    f.Action("acConvertInfo")->trigger();
    EXPECT_EQ(f.height(), height);
    EXPECT_FALSE(f.pnlRect->isVisible());
}

// On a small screen (1366 x 768 with a title bar, say) the window stays within the free
// area with both panels open, the play area keeping its size and scrolling instead; the
// window resizes, and a model with a larger screen grows the play area by the difference.
TEST_F(GuiTest, TheWindowFitsTheScreenAndThePlayAreaKeepsItsSize) {
    // LM17 starts the test on the smaller preview, the one compared against LM75 below.
    TMainForm& f = open("[SettingParameter]\nShowHintForm=0\n[LMSet]\nLMSet=LM17\n");
    f.show();
    QApplication::processEvents();
    const QSize playArea = f.pnlShow->size();
    const QRect room = f.screen()->availableGeometry();
    // A minimum height below the maximum means the window is not fixed in size.
    EXPECT_LT(f.minimumSize().height(), f.maximumSize().height()) << "the window resizes";
    f.ShowConvertInfo(true);
    f.ShowRectPanel(true);
    QApplication::processEvents();
    EXPECT_LE(f.height(), room.height()) << "room " << room.height();
    EXPECT_LE(f.width(), room.width());
    EXPECT_EQ(f.pnlShow->size(), playArea);
    // 300 pixels wider: the play area must be centred, not stretched.
    f.resize(f.width() + 300, f.height());
    QApplication::processEvents();
    EXPECT_EQ(f.pnlShow->size(), playArea) << "a wider window centres the play area";
    f.ShowConvertInfo(false);
    f.ShowRectPanel(false);

    // A model switch grows the play area by the change of the scaled device screen.
    f.cmbMediaType->setCurrentIndex(0); // the OFlash kind lists every model
    auto choose = [&f](const char* model) {
        const int index = f.cmbLMSet->findText(model);
        ASSERT_GE(index, 0) << model;
        f.cmbLMSet->setCurrentIndex(index);
        QApplication::processEvents();
    };
    choose("LM17");
    const QSize small = f.pnlShow->size();
    choose("LM75");
    // LM17 previews 480 x 240, LM75 480 x 360.
    EXPECT_EQ(f.pnlShow->size() - small, QSize(0, 120));
    // Switching back gives the exact earlier size, and the window still fits the free screen area.
    choose("LM17");
    EXPECT_EQ(f.pnlShow->size(), small);
    EXPECT_LE(f.height(), room.height());
}

TEST_F(GuiTest, EditedSamplingRowIsAppliedToTheSettings) {
    TMainForm& f = open();
    f.show();
    f.ShowRectPanel(true);
    // Editor(3) is the width row's spin box. Typing over the selected text sets the value to 200.
    auto* width = static_cast<QSpinBox*>(f.vgSimplingArea->Editor(3));
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, "200");
    EXPECT_EQ(sampling().SimplingArea.Width, 200);
    // Target rows follow the scale of the sampling area (480 → 320 for LM63).
    EXPECT_EQ(sampling().TargetArea.Width, 200 * 320 / 480);
    EXPECT_EQ(f.vgTargetArea->Value(3), 200 * 320 / 480);
}

TEST_F(GuiTest, StatusBarShowsProgress) {
    TMainForm& f = open();
    // The bar lives in the bottom panel and exists only between BeginProgress and EndProgress.
    TStatusBarControl& bar = f.StatusBarControl();
    bar.BeginProgress("正在初始化编码...");
    ASSERT_NE(bar.ProgressBar(), nullptr);
    EXPECT_EQ(f.pnlBottomLeft->text(), QString::fromUtf8("正在初始化编码..."));
    // Each SetProgress(-1) steps the bar by one and stops at 100, so 150 steps end at 100.
    for (int i = 0; i < 150; ++i)
        bar.SetProgress(-1, "");
    EXPECT_EQ(bar.ProgressBar()->value(), 100);
    bar.SetProgress(40, "正在进行视频编码......");
    EXPECT_EQ(bar.ProgressBar()->value(), 40);
    // After 40, one step gives 41. Empty text leaves the panel text unchanged.
    bar.SetProgress(-1, "");
    EXPECT_EQ(bar.ProgressBar()->value(), 41);
    EXPECT_EQ(f.pnlBottomLeft->text(), QString::fromUtf8("正在进行视频编码......"));
    bar.SetCount(120, 300, "frames");
    // SetCount shows 120 of 300 as 40% and writes the count into the bar's text.
    EXPECT_EQ(bar.ProgressBar()->value(), 40);
    EXPECT_TRUE(bar.ProgressBar()->text().startsWith("120/300 frames"))
        << bar.ProgressBar()->text().toStdString();
    bar.SetCount(400, 300, "frames"); // never past the end
    EXPECT_EQ(bar.ProgressBar()->value(), 100);
    bar.BeginProgress("again"); // a second begin replaces the bar
    EXPECT_EQ(f.pnlBottomClient->findChildren<QProgressBar*>().size(), 1);
    bool playerShown = false;
    // EndProgress hands the player display back through this callback, removes the bar and
    // restores the idle text.
    bar.ShowPlayerDisplay = [&](bool show) { playerShown = show; };
    bar.EndProgress();
    EXPECT_EQ(bar.ProgressBar(), nullptr);
    EXPECT_TRUE(playerShown);
    EXPECT_EQ(f.pnlBottomLeft->text(), QString::fromUtf8("操作状态：待编辑状态"));
    bar.SetProgress(5, ""); // no bar: nothing happens
    // A status message is shown, then gives the panel back to the idle text.
    bar.RestoreMs = 50;
    bar.ShowStatus("采样完成!", true);
    EXPECT_EQ(f.pnlBottomLeft->text(), QString::fromUtf8("采样完成!"));
    for (int i = 0; i < 250 && f.pnlBottomLeft->text() != QString::fromUtf8("操作状态：待编辑状态");
         ++i)
        QTest::qWait(20);
    EXPECT_EQ(f.pnlBottomLeft->text(), QString::fromUtf8("操作状态：待编辑状态"));
    bar.ShowStatus("打不开", false);
    EXPECT_EQ(f.pnlBottomLeft->text(), QString::fromUtf8("打不开"));
}

// Start and close with no edits: the settings file keeps every byte.
TEST_F(GuiTest, StartAndCloseLeaveTheSettingsFileAsItWas) {
    {
        // A file with values away from every default, in the program's own format.
        auto root = std::make_unique<TPublic>(nullptr, ini);
        root->PublicConst->LoadSettings(); // every key at a valid value first
        TSamplingParameter& s = *root->PublicConst->SystemParameter->SamplingParameter;
        root->PublicObject->GUIComponent->LMSetControl->SetModel("LM52");
        TLMSetVideoInfo& p = *root->PublicConst->LMSet->VideoInfo;
        p.CompressGrade = 65;
        p.PlaySpeed = 14;
        p.Srt = true;
        p.SoundInfo.BitRate = 7;
        p.DelayTime = 30;
        s.ImageSimplingTimeSpace = 200;
        s.SoundSimplingTimeSpace = 3000;
        s.SimplingArea = {10, 20, 100, 150};
        s.TargetArea = {5, 10, 50, 75};
        s.VideoLMSet = "LM52";
        s.VideoWidth = 144;
        s.VideoHeight = 112;
        root->PublicConst->SystemParameter->SettingParameter->ShowHintForm = false;
        root->PublicConst->SystemParameter->ScriptParameter->ModelName.Name = "LM52";
        root->PublicConst->SystemParameter->SaveAll();
        root.reset();
    }
    const std::string before = fileText(ini);
    // Empty text keeps the file written above instead of overwriting it with the fixture's
    // default.
    open("");
    form->show();
    // FormShow runs the first-show work, which checks ranges and may show boxes or the hint
    // window.
    form->FormShow();
    EXPECT_TRUE(form->close());
    form.reset();
    EXPECT_EQ(fileText(ini), before);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GuiTest, FirstShowNamesValuesOutsideTheirRange) {
    // Volume=500 is outside its range. First show reports it in one box naming the file and the
    // key, and the value ends at 80.
    open("[SettingParameter]\nShowHintForm=0\n[SamplingParameter]\nVolume=500\n");
    form->show();
    form->FormShow();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find(ini), std::string::npos) << boxes[0].Text;
    EXPECT_NE(boxes[0].Text.find("Volume"), std::string::npos) << boxes[0].Text;
    // 48 gives the warning icon and a single OK button, as in the MessageBox table below.
    EXPECT_EQ(boxes[0].Flags, 48);
    EXPECT_EQ(sampling().Volume, 80);
}

// The first start writes a file that the next start reads without a complaint and
// writes back unchanged.
TEST_F(GuiTest, FirstStartWritesAFileTheNextStartTakesAsItIs) {
    // With no file at all, open("") writes nothing first, so defaults apply and the hint window
    // opens by itself; later() closes it.
    std::filesystem::remove(ini);
    open("");
    later([] {
        if (QWidget* hint = QApplication::activeModalWidget())
            hint->close(); // ShowHintForm is on by default
    });
    form->show();
    form->FormShow();
    EXPECT_TRUE(form->close());
    form.reset();
    const std::string first = fileText(ini);
    open("");
    later([] {
        if (QWidget* hint = QApplication::activeModalWidget())
            hint->close();
    });
    form->show();
    form->FormShow();
    // The streamed text is evaluated only when the check fails, so front() is reached only when
    // boxes holds a box.
    EXPECT_TRUE(boxes.empty()) << boxes.front().Text;
    EXPECT_TRUE(form->close());
    form.reset();
    EXPECT_EQ(fileText(ini), first);
}

TEST_F(GuiTest, CloseWritesEverySetting) {
    open();
    // Changed in memory only: close writes it together with every other section.
    sampling().Volume = 33;
    EXPECT_TRUE(form->close());
    TIniFile file(ini);
    EXPECT_EQ(file.ReadInteger("SamplingParameter", "Volume", -1), 33);
    EXPECT_TRUE(file.ValueExists("CompressParams", "CompressGrade"));
    EXPECT_TRUE(file.ValueExists("LMSet", "LMSet"));
}

TEST_F(GuiTest, CloseReportsASettingsFileThatCannotBeWritten) {
    open();
    std::filesystem::remove(ini);
    // A directory in the file's place makes the write fail. Close still goes ahead and reports the
    // path in one box.
    std::filesystem::create_directory(ini);
    EXPECT_TRUE(form->close()); // the close is never refused
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find(ini), std::string::npos) << boxes[0].Text;
    std::filesystem::remove(ini);
}

TEST_F(GuiTest, HintWindowPagesAndRemembersNeverShow) {
    open("[SettingParameter]\nShowHintForm=1\n");
    // ShowHintForm=1 makes FormShow open the hint window modally, so these checks run inside it.
    // The pages run from 0 to 4: four Next clicks reach the last, where Next turns off.
    later([this] {
        auto* hint = activeModal<THintForm>();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->windowTitle(), QString::fromUtf8("欢迎使用OndrelMediaMaker程序"));
        EXPECT_EQ(hint->CurrentPage(), 0);
        EXPECT_FALSE(hint->btnPrev->isEnabled());
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(hint->btnNext, Qt::LeftButton);
        EXPECT_EQ(hint->CurrentPage(), 4);
        EXPECT_FALSE(hint->btnNext->isEnabled());
        QTest::mouseClick(hint->btnPrev, Qt::LeftButton);
        EXPECT_EQ(hint->CurrentPage(), 3);
        EXPECT_TRUE(hint->btnNext->isEnabled());
        hint->ckbNeverShow->setChecked(true);
        QTest::mouseClick(hint->btnClose, Qt::LeftButton);
    });
    form->show();
    form->FormShow(); // ShowHintForm=1: the window opens by itself
    // What the command line shows of the same file.
    const auto result =
        omm::test::run(omm::test::builtProgram("omm").string(), {"settings", "--config", ini});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("ShowHintForm=0"), std::string::npos) << result.out;
    form.reset();
    // The next start shows no hint window.
    open("");
    form->show();
    form->FormShow();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(GuiTest, AboutAndHintCommandsOpenTheirWindows) {
    TMainForm& f = open();
    QString aboutVersion;
    later([&] {
        QWidget* about = QApplication::activeModalWidget();
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->windowTitle(), "OndrelMediaMaker");
        // The about window is reached only as a QWidget, so its version label is found by its
        // text.
        for (QLabel* label : about->findChildren<QLabel*>())
            if (label->text().contains("V1.07"))
                aboutVersion = label->text();
        about->close();
    });
    f.Action("acAbout")->trigger();
    EXPECT_EQ(aboutVersion, "    V1.07.0711");
    bool hintShown = false;
    // A snapshot of the file, used to show that closing the hint without changing the choice
    // writes nothing.
    const std::string before = fileText(ini);
    later([&] {
        auto* hint = activeModal<THintForm>();
        hintShown = hint != nullptr;
        if (hint)
            hint->close();
    });
    f.Action("acShowHintForm")->trigger();
    EXPECT_TRUE(hintShown);
    EXPECT_EQ(fileText(ini), before); // the choice did not change: nothing written
}

TEST_F(GuiTest, AboutPausesAPlayingMovieAndLeavesAPausedOneAlone) {
    TMainForm& f = open();
    TFlashComponent& flash = *form->Root().PublicObject->FlashComponent;
    ASSERT_TRUE(flash.SetMovie(writeMovie(dir)));
    flash.Play();
    ASSERT_TRUE(flash.IsPlaying());
    bool playingWhileOpen = true;
    later([&] {
        // Read while the about window is open. The action pauses a playing movie for the window
        // and plays it again afterwards; a paused one stays paused.
        playingWhileOpen = flash.IsPlaying();
        QApplication::activeModalWidget()->close();
    });
    f.Action("acAbout")->trigger();
    EXPECT_FALSE(playingWhileOpen);
    EXPECT_TRUE(flash.IsPlaying());
    flash.Pause();
    later([] { QApplication::activeModalWidget()->close(); });
    f.Action("acAbout")->trigger();
    EXPECT_FALSE(flash.IsPlaying());
}

TEST_F(GuiTest, SettingsCommandOpensTheDialogInTheKindsMode) {
    TMainForm& f = open();
    bool oavi = false;
    later([&] {
        auto* dialog = activeModal<TSettingsForm>();
        ASSERT_NE(dialog, nullptr);
        // Index 1 of the translate page is the OAVI kind, the window's default kind.
        oavi = dialog->OAVIMode && dialog->PgcMediaTranslate->currentIndex() == 1;
        dialog->btnCancelClick();
    });
    f.Action("acSetting")->trigger();
    EXPECT_TRUE(oavi);
}

TEST(MessageBox, FlagsChooseButtonsIconAndResults) {
    struct Case {
        int flags;
        QStringList captions;
        QMessageBox::Icon icon;
    };
    // Per the table, the low value picks the buttons (0 or 9 OK, 1 OK and cancel, 2 abort, retry
    // and ignore, 3 yes, no and cancel, 4 yes and no, 5 retry and cancel), and 16, 32, 48 or 64
    // picks the icon. Captions are sorted, so button order is not checked.
    const Case cases[] = {
        {48, {"确定"}, QMessageBox::Warning},
        {1 | 32, {"确定", "取消"}, QMessageBox::Question},
        {2 | 16, {"中止", "重试", "忽略"}, QMessageBox::Critical},
        {3 | 64, {"是", "否", "取消"}, QMessageBox::Information},
        {4, {"是", "否"}, QMessageBox::NoIcon},
        {5, {"重试", "取消"}, QMessageBox::NoIcon},
        {9, {"确定"}, QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QMessageBox> box(
            CreateMessageBox(nullptr, {"text", "caption", c.flags, 3}));
        QStringList captions;
        for (QAbstractButton* button : box->buttons())
            captions << button->text();
        QStringList expected;
        for (const QString& caption : c.captions)
            expected << QString::fromUtf8(caption.toUtf8());
        captions.sort();
        expected.sort();
        EXPECT_EQ(captions, expected) << c.flags;
        EXPECT_EQ(box->icon(), c.icon) << c.flags;
    }
}

TEST(MessageBox, PressedButtonGivesItsNumberedResult) {
    struct Case {
        int flags;
        const char* press; // null: Escape
        int result;
    };
    // Pressing a button returns its number: OK 1, retry 4, ignore 5, yes 6, no 7. Escape returns 2
    // where a cancel button exists and 1 where OK is the only button.
    const Case cases[] = {{48, "确定", 1}, {4, "否", 7},     {3, "是", 6},   {3, nullptr, 2},
                          {1, nullptr, 2}, {48, nullptr, 1}, {2, "忽略", 5}, {5, "重试", 4}};
    for (const Case& c : cases) {
        // Queued before ExecMessageBox blocks, so it finds the box once that box's loop runs.
        // Capturing c by reference is safe because ExecMessageBox returns before the loop moves
        // on.
        QTimer::singleShot(0, qApp, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            if (!c.press) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QString::fromUtf8(c.press))
                    button->click();
        });
        EXPECT_EQ(ExecMessageBox({"text", "caption", c.flags, 3}), c.result) << c.flags;
    }
}

} // namespace
