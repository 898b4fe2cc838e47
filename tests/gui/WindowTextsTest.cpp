// Every text the window shows, under each language: the main window, its dialogs and a
// set of engine messages, built as the program builds them and read back from the real
// widgets. The Chinese window shows no English sentence, the English window no Chinese.

#include "GuiFixture.h"

#include "gui/AboutForm.h"
#include "gui/FrameParamSettingsForm.h"
#include "gui/HintForm.h"
#include "gui/SettingsForm.h"
#include "gui/playback/FileListDialog.h"
#include "gui/playback/PreDistillSoundDialog.h"
#include "gui/update/DefaultUpGraderFrm.h"
#include "settings/LMSetVideoInfoUnit.h"
#include "settings/LanguageUnit.h"
#include "sound/uDistillSound.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTranslator>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

// The texts of a widget tree a user reads.
void collect(QWidget* root, QStringList& texts) {
    // findChildren searches the whole tree, so texts on pages that are not shown are read as well.
    // Empty texts are also added, and the caller skips them.
    texts << root->windowTitle();
    for (auto* w : root->findChildren<QLabel*>())
        texts << w->text();
    for (auto* w : root->findChildren<QAbstractButton*>())
        texts << w->text() << w->toolTip();
    for (auto* w : root->findChildren<QGroupBox*>())
        texts << w->title();
    for (auto* w : root->findChildren<QTabWidget*>())
        for (int i = 0; i < w->count(); ++i)
            texts << w->tabText(i);
    for (auto* w : root->findChildren<QComboBox*>())
        for (int i = 0; i < w->count(); ++i)
            texts << w->itemText(i);
    for (auto* w : root->findChildren<QTreeWidget*>()) {
        for (int i = 0; i < w->columnCount(); ++i)
            texts << w->headerItem()->text(i);
        for (int r = 0; r < w->topLevelItemCount(); ++r)
            for (int i = 0; i < w->columnCount(); ++i)
                texts << w->topLevelItem(r)->text(i) << w->topLevelItem(r)->toolTip(i);
    }
    for (auto* w : root->findChildren<QTableWidget*>())
        for (int r = 0; r < w->rowCount(); ++r)
            for (int c = 0; c < w->columnCount(); ++c)
                if (w->item(r, c))
                    texts << w->item(r, c)->text() << w->item(r, c)->toolTip();
    // Actions are read for their texts and tooltips, which also covers menu entries built from
    // actions.
    for (auto* a : root->findChildren<QAction*>())
        texts << a->text() << a->toolTip();
}

// Names that stay as they are in either language: products, models, formats, units.
QString withoutNames(QString text) {
    // Every match is removed wherever it stands, so a model or product name inside a Chinese
    // sentence is not taken for English. Placeholders such as %1 and link tags are removed too.
    static const QRegularExpression names(
        "OndrelMediaMaker|OFLASH|OFlash|OAVI|Ondrel|LM\\d+\\+?T?|AVI|MP3|SWF|Flash|DIVX|BMP|WAV|"
        "HTTPS|SHA-256|Kb/s|b/s|ms|owf|os|Image|Sound|<a href=\"[^\"]*\">|</a>|%\\d");
    return text.remove(names);
}

// A Latin-letter sentence: two words of two or more letters joined by a blank.
bool hasLatinSentence(const QString& text) {
    // Example: "Start sampling" matches. "LM63 AVI" is reduced to a blank once the names are
    // removed, so it does not match.
    static const QRegularExpression sentence("[A-Za-z]{2,}[ ,;:]+[A-Za-z]{2,}");
    return sentence.match(withoutNames(text)).hasMatch();
}

bool hasCjk(const QString& text) {
    // CJK punctuation, the main CJK ideograph block and the full-width forms; one such character
    // anywhere is enough.
    static const QRegularExpression cjk(
        "[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]");
    return cjk.match(text).hasMatch();
}

// Engine messages as the window receives them (translated where they are made).
QStringList engineMessages() {
    // Each message goes through translate with the context it is made in. The installed
    // translators must therefore turn the Chinese sources into English and the English sources
    // into Chinese.
    return {
        QCoreApplication::translate("OFlash",
                                    "%1: the target area [TargetArea] Left %2, Top %3, Width %4, "
                                    "Height %5 does not fit the device screen of %6x%7")
            .arg("/home/t/lesson.ini")
            .arg(26)
            .arg(20)
            .arg(320)
            .arg(240)
            .arg(320)
            .arg(240),
        QCoreApplication::translate("Progress", "%1/%2 %3  %4/s  %5 s left")
            .arg(480)
            .arg(1501)
            .arg(QCoreApplication::translate("Progress", "frames"))
            .arg(318.1)
            .arg(3),
        QCoreApplication::translate("Convert", "the video holds no frame"),
        QCoreApplication::translate("Media", "not a readable video file (%1)").arg("lesson.avi"),
        QCoreApplication::translate("Convert", "转换结束：已生成 %1 个文件").arg(2),
        QCoreApplication::translate("MessageBox", "转换失败"),
        QCoreApplication::translate("MessageBox", "确定"),
        QCoreApplication::translate("Status", "正在进行Flash采样..."),
        QCoreApplication::translate("Settings",
                                    "[%1] %2=%3 is outside %4 to %5; the default %6 is used")
            .arg("CompressParams", "CompressGrade", "200")
            .arg(1)
            .arg(100)
            .arg(80),
    };
}

class WindowTexts : public GuiTest, public testing::WithParamInterface<TUiLanguage> {
protected:
    void TearDown() override {
        // Every translator parented to the application is removed and deleted before the fixture's
        // own teardown, so the next language starts with none installed.
        for (QObject* child : qApp->children())
            if (auto* translator = qobject_cast<QTranslator*>(child)) {
                QCoreApplication::removeTranslator(translator);
                delete translator;
            }
        GuiTest::TearDown();
    }
};

TEST_P(WindowTexts, NoTextOfTheOtherLanguage) {
    const TUiLanguage language = GetParam();
    ASSERT_TRUE(InstallUiTranslators(*qApp, language, false));
    TMainForm& window = open();

    QStringList texts;
    collect(&window, texts);
    // Menu titles are read on their own, because collect reads actions but not QMenu titles.
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>())
        texts << menu->title();
    {
        // Each dialog lives in its own block, so it is destroyed before the next one is built.
        TSettingsForm settings(window.Root(), &window);
        collect(&settings, texts);
    }
    {
        TAboutForm about(window.Root(), &window);
        collect(&about, texts);
    }
    {
        THintForm hint(window.Root(), &window);
        collect(&hint, texts);
        // The hint pages are added from Pages as well as from the hint window's widgets.
        texts << THintForm::Pages();
    }
    {
        TFrameParamSettingsForm frames(window.Root(), &window);
        collect(&frames, texts);
    }
    {
        TDefaultUpGraderForm offer(&window);
        collect(&offer, texts);
    }
    {
        TLMSetVideoInfo profile;
        TDistillSound distill(dir.path().string() + "/");
        omm::gui::FileListDialog files(profile, distill, &window);
        // A listed video, so that its marks ("has subtitles", "has sound") are shown too.
        const std::string video = (dir.path() / "lesson.avi").string();
        // Makes a one-second 160x120 MPEG-4 video with a 440 Hz tone in MP3, a real listed file
        // with sound.
        ASSERT_TRUE(omm::test::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-f",
                                       "lavfi", "-i", "sine=frequency=440", "-t", "1", "-c:v",
                                       "mpeg4", "-c:a", "libmp3lame", video}));
        files.AddFiles({QString::fromStdString(video)});
        ASSERT_EQ(files.Model().Count(), 1);
        collect(&files, texts);
        // The dialog's Filters strings are checked too.
        texts << files.Filters;
        omm::gui::PreDistillSoundDialog sounds(profile, distill, &window);
        collect(&sounds, texts);
    }
    texts << engineMessages();

    // Only non-blank texts are counted. More than 150 shows that the texts of the windows and
    // dialogs were really gathered.
    int checked = 0;
    for (const QString& text : texts) {
        if (text.trimmed().isEmpty())
            continue;
        ++checked;
        if (language == TUiLanguage::Chinese)
            EXPECT_FALSE(hasLatinSentence(text))
                << "English in the Chinese window: " << text.toStdString();
        else
            EXPECT_FALSE(hasCjk(text)) << "Chinese in the English window: " << text.toStdString();
    }
    EXPECT_GT(checked, 150);
    // The caption names the edition in the chosen language; a menu follows it.
    const QString title = window.windowTitle();
    if (language == TUiLanguage::English) {
        // The caption and the convert action's text are read after the translators were installed,
        // in the language chosen for this run.
        EXPECT_TRUE(title.contains("(release)")) << title.toStdString();
        EXPECT_EQ(window.Action("acConvert")->text(), "Start sampling");
    } else {
        EXPECT_TRUE(title.contains(QString::fromUtf8("(正式版)"))) << title.toStdString();
        EXPECT_EQ(window.Action("acConvert")->text(), QString::fromUtf8("开始采样"));
    }
}

// Runs the test once for each language. The name function gives the two runs the suffixes Chinese
// and English.
INSTANTIATE_TEST_SUITE_P(Languages, WindowTexts,
                         testing::Values(TUiLanguage::Chinese, TUiLanguage::English),
                         [](const testing::TestParamInfo<TUiLanguage>& info) {
                             return info.param == TUiLanguage::Chinese ? std::string("Chinese")
                                                                       : std::string("English");
                         });

} // namespace
