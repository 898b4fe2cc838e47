// The offer dialog with real widgets, and the window's check from the first request to
// the settings file, answered by clicking the dialogs as a user would.

#include "UpdateTestSupport.h"
#include "gui/update/AutoUpGraderWindow.h"
#include "gui/update/DefaultUpGraderFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using omm::test::TempDir;

namespace {

// Builds and shows a dialog with the given title. Passing false for Release or Beta leaves that
// item text unset, and the beta-only case then has a single list item.
struct Form {
    explicit Form(const char* Title, bool Release = true, bool Beta = true) {
        form.TitleText = Title;
        if (Release)
            form.ReleaseItemText = "正式版 (V1.08.0801)";
        if (Beta)
            form.BetaItemText = "公测版 (V1.09.0901)";
        form.SetVersion("V1.07.0711");
        form.show();
    }
    QTreeWidgetItem* Item(int I) const { return form.lvUpSelect->topLevelItem(I); }
    bool Ticked(int I) const { return Item(I)->checkState(0) == Qt::Checked; }
    // Clicks at a point 40 pixels right of the centre of the item's visual rectangle, in viewport
    // coordinates, as a real mouse click would arrive.
    void Click(int I) const {
        QTest::mouseClick(form.lvUpSelect->viewport(), Qt::LeftButton, {},
                          form.lvUpSelect->visualItemRect(Item(I)).center() + QPoint(40, 0));
    }
    TDefaultUpGraderForm form;
};

// A form with no texts keeps the title "检测更新". Once the title text and version are set, the title
// becomes "检查更新", and a title containing 正式版 preselects and ticks the release item.
TEST(OfferDialog, ShowsTheVersionsAndPreselectsTheRelease) {
    TDefaultUpGraderForm plain;
    EXPECT_EQ(plain.windowTitle(), "检测更新");
    Form f("OndrelMediaMaker(正式版)");
    EXPECT_EQ(f.form.windowTitle(), "检查更新");
    EXPECT_EQ(f.form.size(), QSize(280, 217));
    EXPECT_EQ(f.form.lblMyVersion->text(), "当前版本：OndrelMediaMaker(正式版) V1.07.0711");
    EXPECT_EQ(f.form.lblDeclaration->text(), "请在下表中选择您需要的更新版本：");
    EXPECT_EQ(f.form.chkDownHint->text(), "下次不再显示自动提示，改为手动升级");
    EXPECT_EQ(f.form.btnDown->text(), "确定(&O)");
    EXPECT_EQ(f.form.btnCancel->text(), "取消(&C)");
    ASSERT_EQ(f.form.lvUpSelect->topLevelItemCount(), 2);
    EXPECT_TRUE(f.form.lvUpSelect->isHeaderHidden());
    EXPECT_EQ(f.form.lvUpSelect->columnWidth(0), 35);
    EXPECT_EQ(f.form.lvUpSelect->columnWidth(1), 180);
    // The item text in column 1 carries a leading space that the given text does not have.
    EXPECT_EQ(f.Item(0)->text(1), " 正式版 (V1.08.0801)");
    EXPECT_EQ(f.Item(1)->text(1), " 公测版 (V1.09.0901)");
    EXPECT_EQ(f.Item(0)->toolTip(1),
              "正式版经过部分公测，具有较高稳定性，但可能功能不如公测版更新更全！");
    EXPECT_EQ(f.Item(1)->toolTip(1), "公测版版本较新，功能更新更全，但稳定性有待公众测试！");
    EXPECT_TRUE(f.Item(0)->isSelected());
    EXPECT_TRUE(f.Ticked(0));
    EXPECT_FALSE(f.Ticked(1));
    // Also passes when the application has no focus widget at all.
    EXPECT_TRUE(f.form.lvUpSelect->hasFocus() || !QApplication::focusWidget());
    // Setting OMM_UPDATE_DIALOG_PNG to a path saves a picture of the dialog there.
    if (const char* shot = std::getenv("OMM_UPDATE_DIALOG_PNG"))
        f.form.grab().save(shot);
}

// A title containing 公测版 preselects the beta. With only the beta offered, it becomes item 0 and is
// still selected.
TEST(OfferDialog, BetaBuildPreselectsTheBeta) {
    Form both("OndrelMediaMaker(公测版)");
    EXPECT_TRUE(both.Item(1)->isSelected());
    EXPECT_TRUE(both.Ticked(1));
    EXPECT_FALSE(both.Ticked(0));
    Form betaOnly("OndrelMediaMaker(公测版)", false, true);
    ASSERT_EQ(betaOnly.form.lvUpSelect->topLevelItemCount(), 1);
    EXPECT_TRUE(betaOnly.Item(0)->isSelected());
}

// A click, a direct setCheckState and clearSelection each keep the rule that no more than one item
// is ticked, and the tick always follows the selection.
TEST(OfferDialog, AtMostOneItemIsTicked) {
    Form f("OndrelMediaMaker(正式版)");
    f.Click(1);
    EXPECT_TRUE(f.Item(1)->isSelected());
    EXPECT_TRUE(f.Ticked(1));
    EXPECT_FALSE(f.Ticked(0));
    // Ticking the other item's box moves the tick and the selection there.
    f.Item(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(f.Ticked(0));
    EXPECT_FALSE(f.Ticked(1));
    EXPECT_TRUE(f.Item(0)->isSelected());
    // Deselecting unticks.
    f.form.lvUpSelect->clearSelection();
    EXPECT_FALSE(f.Ticked(0));
    EXPECT_FALSE(f.Ticked(1));
}

// OK with nothing selected leaves the dialog open. Choice is the selected item's index: 1 after
// clicking the beta, 0 for the preselected release.
TEST(OfferDialog, OkTakesTheSelectedChannelAndNeedsASelection) {
    Form f("OndrelMediaMaker(正式版)");
    f.form.lvUpSelect->clearSelection();
    f.form.btnDown->click();
    EXPECT_TRUE(f.form.isVisible()); // nothing chosen: the dialog stays
    f.Click(1);
    f.form.btnDown->click();
    EXPECT_EQ(f.form.result(), QDialog::Accepted);
    EXPECT_EQ(f.form.Choice, 1);

    Form g("OndrelMediaMaker(正式版)");
    g.form.btnDown->click();
    EXPECT_EQ(g.form.result(), QDialog::Accepted);
    EXPECT_EQ(g.form.Choice, 0);

    Form h("OndrelMediaMaker(正式版)");
    h.form.btnCancel->click();
    EXPECT_EQ(h.form.result(), QDialog::Rejected);
}

// Calls Act once with the next modal widget that opens.
void WhenModal(std::function<void(QWidget*)> Act) {
    // The timer is parented to qApp so it outlives this call, and it polls every 10 ms. It stops
    // and is scheduled for deletion before Act runs, so Act runs once even when it opens another
    // modal loop, as the nested call in the download test does.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            Act(modal);
        }
    });
    timer->start(10);
}

// DownloadOnOk is false so accepting an offer here downloads nothing. mainWindow is shown so the
// dialogs have a visible parent.
class WindowCheck : public testing::Test {
protected:
    void SetUp() override {
        options.Version = "V1.07.0711";
        options.ReleaseInfoUrl = server.Url("OMM_setup.inf").toStdString();
        options.IniFile = (config / "MultiAutoUpgrader.ini").string();
        options.TimeoutMs = 2000;
        options.DownloadOnOk = false;
        mainWindow.resize(580, 450);
        mainWindow.show();
    }

    // The callback stores the report, and WaitFor spins the event loop until it arrives. If it
    // never does, the EXPECT fails and a default report is returned.
    TCheckReport Run(bool Manual, TAutoUpgraderWindow& Window) {
        std::optional<TCheckReport> report;
        Window.StartCheck(Manual, [&](const TCheckReport& Done) { report = Done; });
        EXPECT_TRUE(WaitFor([&] { return report.has_value(); }));
        return report.value_or(TCheckReport{});
    }

    TempDir config;
    TLoopbackHttpServer server;
    TUpGraderOptions options;
    QWidget mainWindow;
};

// Ticking chkDownHint before OK is what turns AutoDown into 1 in the saved settings, and
// LastVersion takes the offered release.
TEST_F(WindowCheck, TheUserConfirmsTheOfferInTheDialog) {
    server.Route("OMM_setup.inf", TRoute::File("#version=1.08.0801\n"));
    server.Route("OMM_test_setup.inf", TRoute::File("#version=1.09.0901\n"));
    TAutoUpgraderWindow window(&mainWindow, options);
    QString shownTitle;
    int items = 0;
    WhenModal([&](QWidget* modal) {
        auto* form = qobject_cast<TDefaultUpGraderForm*>(modal);
        ASSERT_NE(form, nullptr);
        shownTitle = form->windowTitle();
        items = form->lvUpSelect->topLevelItemCount();
        form->chkDownHint->setChecked(true);
        form->btnDown->click();
    });
    const TCheckReport report = Run(false, window);
    EXPECT_EQ(shownTitle, "检查更新");
    EXPECT_EQ(items, 2);
    EXPECT_EQ(report.Outcome, TCheckOutcome::Accepted);
    EXPECT_TRUE(report.HandOver.ChosenRelease);
    EXPECT_EQ(ReadText(config / "MultiAutoUpgrader.ini"),
              "[DownSection]\nAutoDown=1\nLastVersion=1.08.0801\n");
}

// A manual failure opens a warning box with the error text. An automatic failure returns Failed
// without opening any modal, which is checked by no modal widget remaining.
TEST_F(WindowCheck, AManualCheckWithoutServerShowsTheFailureBox) {
    server.Close();
    TAutoUpgraderWindow window(&mainWindow, options);
    QString text;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->accept();
    });
    EXPECT_EQ(Run(true, window).Outcome, TCheckOutcome::Failed);
    EXPECT_EQ(text, "对不起~~，出错啦......\r\n\r\n网络错误，检查更新失败!");
    // The automatic check says nothing: no box opens.
    EXPECT_EQ(Run(false, window).Outcome, TCheckOutcome::Failed);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Of returns the same window for the same parent, and the title given is passed on to its
// manager's options.
TEST_F(WindowCheck, TheOneWindowCheckIsFoundAgain) {
    TAutoUpgraderWindow& first = TAutoUpgraderWindow::Of(&mainWindow, "T(正式版)", "V1.07.0711");
    TAutoUpgraderWindow& again = TAutoUpgraderWindow::Of(&mainWindow, "T(正式版)", "V1.07.0711");
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(first.parent(), &mainWindow);
    EXPECT_EQ(first.Manager().Options().Title, "T(正式版)");
}

// A TLS server with a test certificate serves the package, and the information file names its
// https URL and the SHA-256 of the 100000 'p' bytes. ExtraCaCertificates makes the client accept
// that certificate.
TEST_F(WindowCheck, AfterTheOkTheVerifiedPackageIsSavedAndItsPlaceShown) {
    TempDir keys, downloads;
    const TTestCertificate certificate = MakeTestCertificate(keys.path());
    ASSERT_TRUE(certificate.Valid());
    TLoopbackHttpServer tls(&certificate);
    const QByteArray package(100000, 'p');
    tls.Route("OMM-1.08.0801.tar.gz", TRoute::File(package));
    tls.Route(
        "OMM_setup.inf",
        TRoute::File("#version=1.08.0801\n#download=" + tls.Url("OMM-1.08.0801.tar.gz").toUtf8() +
                     "\n#sha256=" +
                     QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex() + "\n"));
    options.ReleaseInfoUrl = tls.Url("OMM_setup.inf").toStdString();
    options.ExtraCaCertificates = {certificate.Certificate};
    options.Download.Folder = downloads.path().string();
    options.DownloadOnOk = true;
    TAutoUpgraderWindow window(&mainWindow, options);
    QString shown;
    // The inner WhenModal is armed only after OK is clicked, so it catches the message box that
    // follows the download, not the offer dialog.
    WhenModal([&](QWidget* modal) {
        qobject_cast<TDefaultUpGraderForm*>(modal)->btnDown->click();
        WhenModal([&](QWidget* box) {
            shown = qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->accept();
        });
    });
    const TCheckReport report = Run(true, window);
    ASSERT_EQ(report.Download.Status, TDownloadStatus::Saved) << report.Download.Message;
    const std::string saved = (downloads / "OMM-1.08.0801.tar.gz").string();
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_TRUE(shown.contains(QString::fromStdString(saved))) << shown.toStdString();
}

} // namespace
