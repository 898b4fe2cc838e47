/*
 * Tests the frame-parameter and about dialogs through the GuiTest fixture, which records each
 * message box instead of showing it. A dialog that an action opens modally is driven from later(),
 * queued before the trigger so that it runs inside the dialog's own loop. A dialog built directly
 * is checked by calling its slots. The tests show that only the quality choice reaches the
 * sampling settings; the margin fields just display the chosen preset.
 */
#include "GuiFixture.h"
#include "gui/AboutForm.h"
#include "gui/FrameParamSettingsForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {

TEST_F(GuiTest, FrameParametersShowThePresetAndStoreTheChoice) {
    open();
    sampling().CompressQuality = 0;
    // The trigger below opens the dialog modally and blocks, so these checks are queued to run
    // once its loop starts; trigger returns only after btnOK has closed it.
    later([this] {
        auto* dialog = activeModal<TFrameParamSettingsForm>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("压缩参数设置"));
        EXPECT_EQ(dialog->cmbVideoCompress->currentText(), QString::fromUtf8("最好"));
        EXPECT_EQ(dialog->cmbKeyFrameNum->currentText(), "10");
        // Changing the quality refills the key-frame and margin fields from preset 1, the same
        // values as in GridRulesTest's preset table: 30, 12, 8, 16, 8.
        dialog->cmbVideoCompress->setCurrentIndex(1); // "中等"
        EXPECT_EQ(dialog->cmbKeyFrameNum->currentText(), "30");
        EXPECT_EQ(dialog->edtFrameOuterMainMargin->text(), "12");
        EXPECT_EQ(dialog->edtFrameOuterHypoMargin->text(), "8");
        EXPECT_EQ(dialog->edtFrameInnerMainMargin->text(), "16");
        EXPECT_EQ(dialog->edtFrameInnerHypoMargin->text(), "8");
        dialog->edtFrameInnerMainMargin->setText("99"); // shown, never stored
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    form->Action("acFrameParamSetting")->trigger();
    // Only the quality index is stored, so the 99 typed into a margin field is dropped.
    EXPECT_EQ(sampling().CompressQuality, 1);
    EXPECT_TRUE(boxes.empty());
    // Reopening shows the preset again.
    later([this] {
        auto* dialog = activeModal<TFrameParamSettingsForm>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->edtFrameInnerMainMargin->text(), "16");
        dialog->reject();
    });
    form->Action("acFrameParamSetting")->trigger();
}

TEST_F(GuiTest, FrameParametersRefuseANonNumber) {
    open();
    sampling().CompressQuality = 2;
    // Built directly rather than opened modally, so btnOKClick can be called and result() read
    // without an event loop.
    TFrameParamSettingsForm dialog(form->Root(), form.get());
    // 32 is preset 2's inner main margin, which follows from the CompressQuality set just above.
    EXPECT_EQ(dialog.edtFrameInnerMainMargin->text(), "32");
    dialog.cmbVideoCompress->setCurrentIndex(0);
    dialog.edtFrameOuterHypoMargin->setText("4x");
    // "4x" is not a whole number, so OK shows one error box and stores nothing. Quality stays 2
    // even though the box was switched to index 0.
    dialog.btnOKClick();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "参数设置错误");
    EXPECT_EQ(boxes[0].Text, "输入的帧参数值设置不正确，请输入有效的整型值!");
    EXPECT_EQ(boxes[0].Flags & 240, 16);
    EXPECT_EQ(sampling().CompressQuality, 2);
    EXPECT_FALSE(dialog.result() == QDialog::Accepted);
    // The defaults button puts the preset back, and OK passes.
    QTest::mouseClick(dialog.btnDefault, Qt::LeftButton);
    // The default button reloads preset 0, whose outer hypo margin is 4.
    EXPECT_EQ(dialog.edtFrameOuterHypoMargin->text(), "4");
    dialog.btnOKClick();
    EXPECT_EQ(sampling().CompressQuality, 0);
}

TEST_F(GuiTest, AboutWindowShowsTitleVersionAndOpensTheSite) {
    open();
    TAboutForm about(form->Root(), form.get());
    QString opened;
    // Replacing OpenSite records the address, so a click on the image can be checked without
    // opening anything.
    about.OpenSite = [&](const QString& address) { opened = address; };
    EXPECT_EQ(about.pnlAbout->text(), QString::fromUtf8("  OndrelMediaMaker(正式版)"));
    EXPECT_EQ(about.pnlVersion->text(), "    V1.07.0711");
    EXPECT_EQ(about.size(), QSize(420, 245));
    about.show();
    QTest::mouseClick(about.Image1, Qt::LeftButton);
    EXPECT_EQ(opened, TAboutForm::SiteAddress);
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

} // namespace
