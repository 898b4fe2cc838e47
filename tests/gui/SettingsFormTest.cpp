/*
 * Drives the real settings dialog inside the GUI fixture's main window. A test opens the window,
 * optionally from given settings text, then loads the dialog, changes its widgets and clicks OK,
 * Cancel or Defaults. It reads back the written ini file, the in-memory sampling values and the
 * shown widgets. Message boxes are collected in the fixture's boxes list for checking. When a test
 * opens the dialog through acSetting, its steps are first queued with later(), because trigger
 * returns only after the dialog has closed.
 */
#include "gui/SettingsForm.h"
#include "GuiFixture.h"
#include "gui/PropertyGrid.h"
#include "settings/IniFileUnit.h"
#include "settings/LMSetConstUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

class SettingsTest : public GuiTest {
protected:
    // The same dialog object the main window owns, so changes made here are what acSetting and OK
    // see.
    TSettingsForm& dialog() { return form->SettingsForm(); }
    // Picks an item by its shown text. If the text is not offered, the assertion fails the test
    // and returns from choose, leaving the box as it was.
    void choose(QComboBox* box, const char* text) {
        const int index = box->findText(QString::fromUtf8(text));
        ASSERT_GE(index, 0) << text;
        box->setCurrentIndex(index);
    }
};

TEST_F(SettingsTest, StoredPictureTimeShowsPicturesPerSecond) {
    open();
    struct Case {
        int storedMs;
        const char* shown;
    };
    for (const Case& c : {Case{250, "4"}, Case{200, "5"}, Case{300, "3"}, Case{700, "4"}}) {
        sampling().ImageSimplingTimeSpace = c.storedMs;
        // Each stored time is loaded in both modes, and the Flash picture box must show the same
        // rate either way. For example, 700 gives 1000/700 = 1, which is not offered, so "4" is
        // shown.
        for (bool oaviMode : {false, true}) {
            dialog().SetOAVIMode(oaviMode);
            dialog().LoadFromSettings();
            EXPECT_EQ(dialog().cbImageSimplingTimeSpace->currentText(), c.shown)
                << c.storedMs << " oavi " << oaviMode;
        }
    }
}

TEST_F(SettingsTest, ProductOfIntervalAndPicturesIsChecked) {
    open();
    dialog().SetOAVIMode(false);
    dialog().LoadFromSettings();
    // The file text before OK is kept, because a refused OK must leave the file unchanged byte for
    // byte.
    const std::string before = fileText(ini);
    // 6 seconds times 6 pictures is 36, which is above 32, so OK must refuse and show one error
    // box.
    choose(dialog().cbSoundSimplingTimeSpace, "6");
    choose(dialog().cbImageSimplingTimeSpace, "6");
    dialog().btnOKClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "数值溢出");
    EXPECT_EQ(boxes[0].Text, "声音采样间隔与每秒采样图片张数的乘积不能大于32，请重新选择！");
    // Only the bits under mask 240 are compared, so other flag bits may take any value.
    EXPECT_EQ(boxes[0].Flags & 240, 16); // the error icon
    EXPECT_EQ(fileText(ini), before);    // nothing saved

    // The whole-sound choice does not lift the check.
    dialog().rbAlwaysSoundSimpling->setChecked(true);
    // The same numbers with the other radio button: a second OK is refused again and adds a second
    // box.
    dialog().btnOKClick();
    EXPECT_EQ(boxes.size(), 2u);

    // 5 × 6 = 30 is within the limit, so OK passes with no new box. The interval is stored as 5 ×
    // 1000 = 5000 ms, and six pictures are stored as 1000/6 truncated, 166 ms.
    choose(dialog().cbSoundSimplingTimeSpace, "5");
    dialog().btnOKClick();
    EXPECT_EQ(boxes.size(), 2u);
    TIniFile file(ini);
    EXPECT_EQ(file.ReadInteger("SamplingParameter", "SoundSimplingTimeSpace", 0), 5000);
    EXPECT_EQ(file.ReadInteger("SamplingParameter", "ImageSimplingTimeSpace", 0), 166);
}

TEST_F(SettingsTest, ThreePicturesPerSecondStore333) {
    open();
    dialog().SetOAVIMode(false);
    dialog().LoadFromSettings();
    choose(dialog().cbImageSimplingTimeSpace, "3");
    dialog().btnOKClick();
    // 1000/3 truncated gives 333. It reaches both the file and the in-memory sampling values.
    EXPECT_EQ(TIniFile(ini).ReadInteger("SamplingParameter", "ImageSimplingTimeSpace", 0), 333);
    EXPECT_EQ(sampling().ImageSimplingTimeSpace, 333);
}

// OK in the OAVI kind used to store the Flash picture time from the hidden OAVI box,
// overwriting the rate the user chose on the Flash page.
TEST_F(SettingsTest, EachPictureTimeComesFromItsOwnBox) {
    // The Flash time 200 ms (5 per second) and the OAVI time 100 ms (10 per second) differ. If
    // either box's value were stored under the other key, the file would show it.
    open("[SettingParameter]\nShowHintForm=0\n[SamplingParameter]\nImageSimplingTimeSpace=200\n"
         "OAVIImageSimplingTimeSpace=100\n");
    dialog().SetOAVIMode(true);
    dialog().LoadFromSettings();
    EXPECT_EQ(dialog().cbImageSimplingTimeSpace->currentText(), "5");
    EXPECT_EQ(dialog().cmbOaviImageSamplingNumber->currentText(), "10");
    // OK with nothing changed must show no box and write each key back with its own loaded value.
    dialog().btnOKClick();
    EXPECT_TRUE(boxes.empty());
    TIniFile file(ini);
    EXPECT_EQ(file.ReadInteger("SamplingParameter", "ImageSimplingTimeSpace", 0), 200);
    EXPECT_EQ(file.ReadInteger("SamplingParameter", "OAVIImageSimplingTimeSpace", 0), 100);
}

TEST_F(SettingsTest, DefaultsThenCancelLeaveTheFileAsItWas) {
    // Every value here differs from what Defaults shows: 200 ms against "4", baud 32 against 128,
    // and name abc against the default name. Any save of the defaults would therefore change the
    // file.
    open("[SettingParameter]\nShowHintForm=0\n[SamplingParameter]\nImageSimplingTimeSpace=200\n"
         "BaudRate=32\nVolume=10\n[SimplingArea]\nLeft=10\nTop=10\nHeight=100\nWidth=100\n"
         "[LMSet]\nLMSet=LM63\n[SetOFlashName]\nSetOFlashName=abc\n");
    const std::string before = fileText(ini);
    // The main window's sampling grid is taken before the dialog opens, because Cancel must leave
    // it as it was too.
    const TAreaRect area = form->SamplingGridArea();
    // Queued before trigger so that it runs inside the dialog's event loop once the dialog is
    // shown. Cancel inside it closes the dialog, and then trigger returns.
    later([this] {
        // Defaults only refills the widgets. The checks below it see the default rate, baud and
        // courseware name in the dialog, and Cancel then throws them away.
        dialog().btnDefaultClick();
        EXPECT_EQ(dialog().cbImageSimplingTimeSpace->currentText(), "4");
        EXPECT_EQ(dialog().cmbBaudRate->currentText(), "128");
        EXPECT_EQ(dialog().vgScript->Text(TSettingsForm::CoursewareNameRow),
                  QString::fromUtf8("我的课件"));
        dialog().btnCancelClick();
    });
    form->Action("acSetting")->trigger();
    EXPECT_EQ(fileText(ini), before);
    EXPECT_EQ(form->SamplingGridArea(), area);
    // Volume 10 read from the file must still be in memory after Cancel.
    EXPECT_EQ(sampling().Volume, 10);
}

// Cancel used to switch to the script model, which in the OAVI kind freed the batch list.
TEST_F(SettingsTest, CancelKeepsTheModelOfTheOpeningAndItsBatch) {
    open("[SettingParameter]\nShowHintForm=0\n[SamplingParameter]\nVideoLMSet=LM52\n"
         "[LMSet]\nLMSet=LM24\n");
    // The opening model is VideoLMSet's LM52 here, not the LM24 stored under [LMSet].
    ASSERT_EQ(model(), "LM52");
    // One listed video is added by hand. Cancel must leave this batch list with its one entry.
    form->Root().PublicConst->LMSet->VideoInfo->FileList.push_back({"/videos/a.avi", false, false});
    later([this] { dialog().btnCancelClick(); });
    form->Action("acSetting")->trigger();
    EXPECT_EQ(model(), "LM52");
    ASSERT_EQ(form->Root().PublicConst->LMSet->VideoInfo->FileList.size(), 1u);

    // A switch made inside the dialog is undone by Cancel, stored model included.
    later([this] {
        // A switch inside the dialog takes effect at once. Cancel must then bring back the model,
        // the stored VideoLMSet and the main window's model box.
        dialog().SwitchOAVIModel("LM41");
        EXPECT_EQ(model(), "LM41");
        dialog().btnCancelClick();
    });
    form->Action("acSetting")->trigger();
    EXPECT_EQ(model(), "LM52");
    EXPECT_EQ(sampling().VideoLMSet, "LM52");
    EXPECT_EQ(form->cmbLMSet->currentText(), "LM52");
}

TEST_F(SettingsTest, OnlyLM63ShowsSpeedTypeAndSubtitles) {
    open();
    // Visibility is read after a switch and a reload. LM52 keeps compression quality but hides
    // play speed, video type and the subtitle box, and LM63 shows all three.
    dialog().SwitchOAVIModel("LM52");
    dialog().LoadFromSettings();
    EXPECT_FALSE(dialog().cmbCompressionQuality->isHidden());
    EXPECT_TRUE(dialog().cmbPlaySpeed->isHidden());
    EXPECT_TRUE(dialog().cmbVideoType->isHidden());
    EXPECT_TRUE(dialog().chkExistSrt->isHidden());
    dialog().SwitchOAVIModel("LM63");
    dialog().LoadFromSettings();
    EXPECT_FALSE(dialog().cmbPlaySpeed->isHidden());
    EXPECT_FALSE(dialog().cmbVideoType->isHidden());
    EXPECT_FALSE(dialog().chkExistSrt->isHidden());
}

TEST_F(SettingsTest, CoursewareNameIsSavedWithoutBlanks) {
    open();
    dialog().LoadFromSettings();
    // The name is typed with a blank, and OK must store it with the blank removed.
    dialog().vgScript->SetText(TSettingsForm::CoursewareNameRow, "my course");
    dialog().btnOKClick();
    EXPECT_EQ(TIniFile(ini).ReadString("SetOFlashName", "SetOFlashName", ""), "mycourse");
}

// Enter in the dialog confirms the user's choices (it never runs 默认值); Esc cancels.
TEST_F(SettingsTest, EnterConfirmsAndEscCancels) {
    // The grade starts at 65, so the 85 saved by Return and the 60 dropped by Esc can each be told
    // apart from it.
    open("[CompressParams]\nCompressGrade=65\n");
    // OK is the default button, and Defaults is neither default nor auto-default. Focus on
    // Defaults therefore cannot make Return run it.
    EXPECT_TRUE(dialog().btnOK->isDefault());
    EXPECT_FALSE(dialog().btnDefault->isDefault());
    EXPECT_FALSE(dialog().btnDefault->autoDefault());
    dialog().LoadFromSettings();
    dialog().show();
    choose(dialog().cmbCompressionQuality, "85");
    QTest::keyClick(&dialog(), Qt::Key_Return);
    // The default button is clicked with its short animation.
    for (int i = 0; i < 100 && dialog().isVisible(); ++i)
        QTest::qWait(20);
    // The loop above waits at most 100 × 20 ms = 2 s and ends early once the dialog hides.
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(TIniFile(ini).ReadInteger("CompressParams", "CompressGrade", 0), 85);

    dialog().LoadFromSettings();
    dialog().show();
    choose(dialog().cmbCompressionQuality, "60");
    // Escape closes the dialog at once without saving, so the file keeps 85.
    QTest::keyClick(&dialog(), Qt::Key_Escape);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(TIniFile(ini).ReadInteger("CompressParams", "CompressGrade", 0), 85);
}

TEST_F(SettingsTest, ProfileValuesLoadAndSave) {
    // Some stored values are not the text that is shown. VideoType 2 shows "Tisken", Channels 1
    // shows the mono item, and BitRate 3 shows "32".
    open("[SettingParameter]\nShowHintForm=0\n[CompressParams]\nCompressGrade=65\nPlaySpeed=14\n"
         "Srt=1\nVideoType=2\nDelayTime=40\n[SoundInfo]\nChannels=1\nSampleRate=48000\n"
         "BitRate=3\n[AddSettings]\nShutDownP=1\n");
    dialog().LoadFromSettings();
    EXPECT_EQ(dialog().cmbCompressionQuality->currentText(), "65");
    EXPECT_EQ(dialog().cmbPlaySpeed->currentText(), "14");
    EXPECT_EQ(dialog().cmbVideoType->currentText(), "Tisken");
    EXPECT_TRUE(dialog().chkExistSrt->isChecked());
    EXPECT_EQ(dialog().spTime->value(), 40);
    EXPECT_EQ(dialog().cbChannels->currentText(), QString::fromUtf8("单声道"));
    EXPECT_EQ(dialog().cbSampleRate->currentText(), "48000");
    EXPECT_EQ(dialog().cbBitRate->currentText(), "32");
    EXPECT_TRUE(dialog().ckbShutDown->isChecked());
    // Only the quality is changed. OK writes 85 and writes the untouched play speed and sample
    // rate back with their loaded values.
    choose(dialog().cmbCompressionQuality, "85");
    dialog().btnOKClick();
    TIniFile file(ini);
    EXPECT_EQ(file.ReadInteger("CompressParams", "CompressGrade", 0), 85);
    EXPECT_EQ(file.ReadInteger("CompressParams", "PlaySpeed", 0), 14);
    EXPECT_EQ(file.ReadInteger("SoundInfo", "SampleRate", 0), 48000);
}

// The picture shape sits on the video page for every model; it loads the stored fit and
// OK stores the chosen one.
TEST_F(SettingsTest, PictureShapeLoadsAndSaves) {
    open("[CompressParams]\nFit=letterbox\n");
    QComboBox* fit = dialog().cmbFit;
    ASSERT_NE(fit, nullptr);
    // The fit box sits on the OAVI video page and offers three items. Their data, not their text,
    // is what is loaded and stored.
    EXPECT_TRUE(dialog().tbsOaviVideoSetting->isAncestorOf(fit));
    EXPECT_EQ(fit->count(), 3);
    dialog().LoadFromSettings();
    // The stored "letterbox" is matched against item data, so currentData reads it back.
    EXPECT_EQ(fit->currentData().toString(), "letterbox");
    for (const char* model : {"LM52", "LM63"}) {
        dialog().SwitchOAVIModel(model);
        EXPECT_FALSE(fit->isHidden()) << model;
    }
    // The item is found by its data "crop", and OK must write that data word to the file.
    const int crop = fit->findData(QStringLiteral("crop"));
    ASSERT_GE(crop, 0);
    fit->setCurrentIndex(crop);
    dialog().btnOKClick();
    EXPECT_EQ(TIniFile(ini).ReadString("CompressParams", "Fit", ""), "crop");
    // Item 0 holds "stretch", so the loaded letterbox and the saved crop were both real choices
    // and not the first item.
    EXPECT_EQ(fit->itemData(0).toString(), "stretch");
}

TEST_F(SettingsTest, SamplingRowsMirrorIntoTheRelatedRows) {
    open();
    dialog().tbsRect->setEnabled(true); // the page takes no input as shipped
    TPropertyGrid* rows = dialog().vgSimplingArea;
    // Row 3 is the width. 300 typed into its editor appears in the main window's row 3 and,
    // divided by 2, as 150 in the dialog's target row.
    auto* width = static_cast<QSpinBox*>(rows->Editor(3));
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, "300");
    EXPECT_EQ(form->vgSimplingArea->Value(3), 300);
    EXPECT_EQ(dialog().vgTargetArea->Value(3), 150); // divided by the area scale 2
    // Target row 1 is the top. It is copied unscaled, so 12 typed shows 12 in the main window's
    // target rows.
    auto* top = static_cast<QSpinBox*>(dialog().vgTargetArea->Editor(1));
    top->setFocus();
    top->selectAll();
    QTest::keyClicks(top, "12");
    EXPECT_EQ(form->vgTargetArea->Value(1), 12);
    // Mirroring writes the main window's rows, it does not apply them.
    EXPECT_NE(sampling().SimplingArea.Width, 300);
}

TEST_F(SettingsTest, PagesAndTheirStates) {
    open();
    EXPECT_EQ(dialog().windowTitle(), QString::fromUtf8("参数设置"));
    EXPECT_EQ(dialog().PgcMediaTranslate->tabText(0), QString::fromUtf8("OFLASH转换设置"));
    EXPECT_EQ(dialog().PgcMediaTranslate->tabText(1), QString::fromUtf8("OAVI转换设置"));
    EXPECT_EQ(dialog().pgcOFlash->count(), 4);
    EXPECT_EQ(dialog().pgcOAVI->count(), 4); // two pages have no tab
    EXPECT_TRUE(dialog().tbsSample->isEnabled());
    EXPECT_TRUE(dialog().tbsSoundSetting->isEnabled());
    // Only the sample and sound pages take input; these six pages stay disabled.
    for (QWidget* page :
         {dialog().tbsRecordSound, dialog().tbsScript, dialog().tbsRect, dialog().tbsOAVILMSet,
          dialog().tbsOaviVideoSetting, dialog().tbsOAVIAddSetting})
        EXPECT_FALSE(page->isEnabled()) << page->objectName().toStdString();
    // Changing the top tab keeps OAVIMode in step: index 1 sets it and index 0 clears it.
    dialog().SetOAVIMode(false);
    dialog().PgcMediaTranslate->setCurrentIndex(1);
    EXPECT_TRUE(dialog().OAVIMode);
    dialog().PgcMediaTranslate->setCurrentIndex(0);
    EXPECT_FALSE(dialog().OAVIMode);
    EXPECT_EQ(dialog().vgSimplingArea->RowHint(2), QString::fromUtf8("采样区域高度(范围0-360)"));
}

} // namespace

namespace {

TEST_F(SettingsTest, ScriptModelRowSwitchesTheModel) {
    open();
    dialog().SetOAVIMode(false);
    dialog().LoadFromSettings();
    dialog().tbsScript->setEnabled(true); // the page takes no input as shipped
    // The combo box in the script model row. Choosing LM41 there switches the model at once, sets
    // the row hint and copies the name to the OAVI model row.
    auto* box = static_cast<QComboBox*>(dialog().vgScript->Editor(TSettingsForm::ScriptModelRow));
    box->setCurrentIndex(box->findText("LM41"));
    EXPECT_EQ(model(), "LM41");
    EXPECT_EQ(dialog().vgScript->RowHint(TSettingsForm::ScriptModelRow),
              QString::fromUtf8("适用机型  LM41"));
    EXPECT_EQ(dialog().vgOaviVideoLMset->Text(TSettingsForm::OAVIModelRow), "LM41");
    // The preview of LM41 (320 × 240 at 1.5) sizes the dialog's sampling rows.
    EXPECT_EQ(dialog().vgSimplingArea->Value(2), 360);
    EXPECT_EQ(dialog().vgSimplingArea->Value(3), 480);
    box->setCurrentIndex(box->findText("LM17")); // not an OAVI model: the OAVI row stays
    EXPECT_EQ(model(), "LM17");
    EXPECT_EQ(dialog().vgOaviVideoLMset->Text(TSettingsForm::OAVIModelRow), "LM41");
}

TEST_F(SettingsTest, FileThatCannotBeWrittenIsReportedAndTheDialogStaysOpen) {
    open();
    dialog().LoadFromSettings();
    // A folder where the file was: writing it must fail.
    std::filesystem::remove(ini);
    std::filesystem::create_directory(ini);
    dialog().show();
    // The write fails, so OK shows one box captioned with the dialog's title and naming the file's
    // path. The dialog stays visible.
    dialog().btnOKClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "参数设置");
    EXPECT_NE(boxes[0].Text.find(ini), std::string::npos) << boxes[0].Text;
    EXPECT_TRUE(dialog().isVisible());
    dialog().hide();
    // Removes the directory that stands where the settings file was.
    std::filesystem::remove(ini);
}

TEST_F(SettingsTest, OKAppliesTheDialogsAreaRows) {
    open();
    dialog().LoadFromSettings();
    // These calls fill only the dialog's area rows. OK applies them to the sampling values, the
    // main window's grid and the file.
    dialog().ShowFlashSamplingRect({10, 20, 100, 200});
    dialog().ShowTargetArea({1, 2, 30, 40});
    dialog().btnOKClick();
    EXPECT_EQ(sampling().SimplingArea, (TAreaRect{10, 20, 100, 200}));
    EXPECT_EQ(sampling().TargetArea, (TAreaRect{1, 2, 30, 40}));
    EXPECT_EQ(form->SamplingGridArea(), (TAreaRect{10, 20, 100, 200}));
    TIniFile file(ini);
    // The fourth field is the width, so the file's Width keys read 200 and 40.
    EXPECT_EQ(file.ReadInteger("SimplingArea", "Width", 0), 200);
    EXPECT_EQ(file.ReadInteger("TargetArea", "Width", 0), 40);
}

} // namespace
