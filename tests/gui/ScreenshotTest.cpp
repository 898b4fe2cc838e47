// Pictures of every window and page, for looking at them: written to the folder named by
// OMM_SCREENSHOT_DIR, or to a temporary folder that is removed afterwards.

#include "GuiFixture.h"
#include "gui/AboutForm.h"
#include "gui/FrameParamSettingsForm.h"
#include "gui/HintForm.h"
#include "gui/MessageBoxPresenter.h"
#include "gui/SettingsForm.h"

#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QTabWidget>
#include <cstdlib>

namespace {

class Screenshots : public GuiTest {
protected:
    // Chosen on each call. If OMM_SCREENSHOT_DIR is set, that folder is created with its parents
    // when missing and used. Otherwise the fixture's temporary folder is used.
    std::filesystem::path folder() {
        if (const char* wanted = std::getenv("OMM_SCREENSHOT_DIR")) {
            std::filesystem::create_directories(wanted);
            return wanted;
        }
        return dir.path();
    }
    void save(QWidget* widget, const std::string& name) {
        // Showing the widget and running pending events first lets layout and painting finish
        // before grab. The picture must then match the widget's size, and the written file must
        // not be empty.
        widget->show();
        QApplication::processEvents();
        const QPixmap picture = widget->grab();
        // ASSERT in a helper returns only from save, so the test goes on to the next picture.
        ASSERT_FALSE(picture.isNull()) << name;
        EXPECT_EQ(picture.size(), widget->size()) << name;
        const std::filesystem::path file = folder() / (name + ".png");
        EXPECT_TRUE(picture.save(QString::fromStdString(file.string()))) << file;
        EXPECT_TRUE(std::filesystem::file_size(file) > 0) << file;
    }
};

TEST_F(Screenshots, EveryWindowAndPage) {
    open();
    save(form.get(), "main");
    // Both side panels are shown, with one line in the info list, for a second picture of the main
    // window. They are hidden again so the settings pictures start from the plain window.
    form->ShowRectPanel(true);
    form->ShowConvertInfo(true);
    form->lbConvertInfo->addItem(QString::fromUtf8("编译完成!"));
    save(form.get(), "main-areas-info");
    form->ShowRectPanel(false);
    form->ShowConvertInfo(false);

    TSettingsForm& settings = form->SettingsForm();
    settings.LoadFromSettings();
    // Top tab 0 holds the Flash pages and tab 1 the OAVI pages. Each inner page gives one file
    // named after that page's object name.
    for (int top = 0; top < 2; ++top) {
        settings.PgcMediaTranslate->setCurrentIndex(top);
        QTabWidget* inner = top == 0 ? settings.pgcOFlash : settings.pgcOAVI;
        for (int page = 0; page < inner->count(); ++page) {
            inner->setCurrentIndex(page);
            save(&settings, "settings-" + inner->widget(page)->objectName().toStdString());
        }
    }
    settings.hide();

    THintForm hint(form->Root(), form.get());
    save(&hint, "hint");
    TAboutForm about(form->Root(), form.get());
    save(&about, "about");
    TFrameParamSettingsForm frames(form->Root(), form.get());
    save(&frames, "frame-parameters");
    // The box is built through CreateMessageBox with the caption and text of the sampling-product
    // error. The unique_ptr deletes it at the end of the test.
    std::unique_ptr<QMessageBox> box(CreateMessageBox(
        form.get(),
        {"声音采样间隔与每秒采样图片张数的乘积不能大于32，请重新选择！", "数值溢出", 16, 3}));
    save(box.get(), "message-box");
}

} // namespace
