/*
 * Runs the hint dialog: five fixed translated pages shown one at a time in a read-only memo. The
 * back and forward buttons are enabled only while a neighbouring page exists. The current page is
 * not stored anywhere; CurrentPage finds it by looking up the memo's text in a fresh Pages() list.
 * The never-show box starts as the negation of ShowHintForm. storeChoice writes it back; both
 * done() and the destructor call storeChoice, and only the first call acts.
 */
#include "gui/HintForm.h"

#include "core/PublicUnit.h"
#include "gui/MessageBoxPresenter.h"
#include "settings/IniFileUnit.h"
#include "settings/SystemParameterUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QStringList THintForm::Pages() {
    // The list is built anew on every call. Paging relies on each page text being distinct and the
    // same between calls, because pages are found by their text.
    const QStringList pages{
        tr("程序启动后，请先打开一个动画文件并播放它（目前还不支持同时打开多个文件的列表）。\n"
           "暂停、重播等基本操作都可以在主菜单和工具栏中找到。"),
        tr("采样是在动画播放的过程中进行的，开始之前请先关闭其他占用资源较多的程序。\n"
           "按下采样按钮后按钮保持按下状态，动画播放到结尾时采样自动结束；"
           "也可以再次点击按下的按钮提前结束采样。结束后程序保存采样得到的图片和声音，"
           "生成\".os\"脚本并编译出\"owf\"文件。"),
        tr("程序在动画文件所在的位置建立一个与动画同名的文件夹，其中存放脚本文件和编译后的文件，"
           "以及存放采样图片（BMP）的\"Image\"文件夹和存放采样声音（WAV）的\"Sound\"文件夹。\n"
           "编译后的文件可以下载到学习机中使用；效果不理想时，可以在参数设置中进行调整。"),
        tr("声音采样的间隔在参数设置对话框中设定。\n"
           "也可以选择录制整个动画的声音，这种情况下程序不进行编译，"
           "需要用户自己用声音编辑软件对声音进行分割。"),
        tr("学习机的机型在参数设置对话框的脚本设置（适用机型）中更改。\n"
           "不同机型采样得到的声音可能有所不同。"),
    };
    return pages;
}

THintForm::THintForm(TPublic& Root, QWidget* Parent) : QDialog(Parent), Root_(Root) {
    setWindowTitle(tr("欢迎使用OndrelMediaMaker程序"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(326, 196);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(3);
    column->addWidget(new QLabel(tr("操作提示: "), this));
    mmHint = new QPlainTextEdit(this);
    mmHint->setReadOnly(true);
    mmHint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(mmHint, 1);
    ckbNeverShow = new QCheckBox(tr("不再显示该对话框"), this);
    column->addWidget(ckbNeverShow);
    auto* row = new QHBoxLayout;
    ckbNeverShow->setToolTip(tr("选中此处，将不再显示该对话框"));
    btnPrev = new QPushButton(tr("上一条"), this);
    btnNext = new QPushButton(tr("下一条"), this);
    btnClose = new QPushButton(tr("关闭"), this);
    row->addStretch(1);
    row->addWidget(btnPrev);
    row->addWidget(btnNext);
    row->addWidget(btnClose);
    column->addLayout(row);
    connect(btnNext, &QPushButton::clicked, this, &THintForm::btnNextClick);
    connect(btnPrev, &QPushButton::clicked, this, &THintForm::btnPrevClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    // Starts on page 0 with the back button disabled.
    mmHint->setPlainText(Pages().front());
    btnPrev->setEnabled(false);
    // Ticked means hide, so the box shows the opposite of the stored flag.
    ckbNeverShow->setChecked(!Root_.PublicConst->SystemParameter->SettingParameter->ShowHintForm);
}

THintForm::~THintForm() {
    // Covers a dialog destroyed without done(), for example together with its parent. After
    // done(), Stored_ makes this call do nothing.
    storeChoice();
}

int THintForm::CurrentPage() const {
    // Gives -1 when the memo's text matches none of the pages.
    return int(Pages().indexOf(mmHint->toPlainText()));
}

void THintForm::btnNextClick() {
    const int page = CurrentPage();
    const int last = int(Pages().size()) - 1;
    // On the last page the button is only disabled. Example: with five pages last is 4; a click on
    // page 3 shows page 4 and disables the button at once.
    if (page >= last) {
        btnNext->setEnabled(false);
        return;
    }
    if (page == 0)
        btnPrev->setEnabled(true);
    mmHint->setPlainText(Pages()[page + 1]);
    if (page + 1 == last)
        btnNext->setEnabled(false);
}

void THintForm::btnPrevClick() {
    const int page = CurrentPage();
    // Page 0, or no page at all: there is nothing to go back to.
    if (page <= 0)
        return;
    mmHint->setPlainText(Pages()[page - 1]);
    btnNext->setEnabled(true);
    if (page - 1 == 0)
        btnPrev->setEnabled(false);
}

void THintForm::done(int Result) {
    storeChoice();
    QDialog::done(Result);
}

void THintForm::storeChoice() {
    // Both done() and then the destructor reach here; only the first call reads the box and may
    // write.
    if (Stored_)
        return;
    Stored_ = true;
    TSettingParameter& setting = *Root_.PublicConst->SystemParameter->SettingParameter;
    const bool show = !ckbNeverShow->isChecked();
    // An unchanged choice is already in the file; writing it again (with its flush to
    // disk) would only hold up the window.
    if (show == setting.ShowHintForm)
        return;
    setting.ShowHintForm = show;
    // A failed write is shown rather than thrown: this runs from the destructor too, and an
    // exception must not leave a destructor. The in-memory flag keeps the new value.
    try {
        setting.SaveAll();
    } catch (const EIniFileError& e) {
        Root_.PublicFunction->ShowMessageBox(e.what(), "OndrelMediaMaker", MbIconError);
    }
}
