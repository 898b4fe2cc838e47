#include "gui/MessageBoxPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

namespace {

QMessageBox::Icon qtIcon(TMessageBoxIcon Icon) {
    switch (Icon) {
    case TMessageBoxIcon::Stop:
        return QMessageBox::Critical;
    case TMessageBoxIcon::Question:
        return QMessageBox::Question;
    case TMessageBoxIcon::Warning:
        return QMessageBox::Warning;
    case TMessageBoxIcon::Information:
        return QMessageBox::Information;
    case TMessageBoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(int Result) {
    switch (Result) {
    case 1:
    case 6:
        return QMessageBox::AcceptRole;
    case 2:
        return QMessageBox::RejectRole;
    case 7:
        return QMessageBox::NoRole;
    default:
        return QMessageBox::ActionRole;
    }
}

} // namespace

QMessageBox* CreateMessageBox(QWidget* Parent, const TMessageBoxRequest& Request) {
    auto* box = new QMessageBox(Parent);
    // Captions and fixed texts are source texts of the translation context "MessageBox";
    // a text that has no translation there (a message composed and translated where it
    // was made, the program's name) shows as it stands.
    box->setWindowTitle(QCoreApplication::translate("MessageBox", Request.Caption.c_str()));
    box->setText(QCoreApplication::translate("MessageBox", Request.Text.c_str()));
    box->setIcon(qtIcon(MessageBoxIcon(Request.Flags)));
    QFont font = box->font();
    font.setPointSize(10);
    box->setFont(font);
    QAbstractButton* escape = nullptr;
    QAbstractButton* first = nullptr;
    for (const TMessageBoxButton& button : MessageBoxButtons(Request.Flags)) {
        QPushButton* push =
            box->addButton(QCoreApplication::translate("MessageBox", button.Caption.c_str()),
                           roleOf(button.Result));
        push->setProperty("result", button.Result);
        if (!first)
            first = push;
        if (button.Result == 2)
            escape = push;
    }
    // Escape answers Cancel where there is one; a box without Cancel answers its only
    // or first button, as closing a one-button box does.
    box->setEscapeButton(escape ? escape : first);
    box->setDefaultButton(static_cast<QPushButton*>(first));
    return box;
}

int ExecMessageBox(const TMessageBoxRequest& Request) {
    std::unique_ptr<QMessageBox> box(CreateMessageBox(QApplication::activeWindow(), Request));
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    if (!clicked)
        clicked = box->escapeButton();
    return clicked ? clicked->property("result").toInt() : 1;
}

void InstallMessageBoxPresenter() {
    TPublicFunction::SetMessageBoxPresenter(ExecMessageBox);
}
