/*
 * Builds the about dialog from the root's title and version: an icon on the left and a column of
 * labels on the right, each of which the dialog watches through its event filter. A mouse release
 * on the icon opens SiteAddress through OpenSite and then accepts. Activating the link opens the
 * link's address and accepts. A release on any other label, or a press on the dialog itself, just
 * accepts. OpenSite gets its default in the constructor, so every handler has an opener to call.
 */
#include "gui/AboutForm.h"
#include "base/Translate.h"

#include "core/PublicUnit.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

TAboutForm::TAboutForm(const TPublic& Root, QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("OndrelMediaMaker");
    setFixedSize(420, 245);
    // The handlers call OpenSite through the member when the event arrives, so a test can replace
    // it after construction.
    OpenSite = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };

    const std::string title = Root.PublicConst->Title;
    const std::string version = Root.PublicConst->Version;
    auto* row = new QHBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    row->addWidget(Image1);
    auto* column = new QVBoxLayout;
    // The leading spaces indent the title and the version beside the icon. Only the title passes
    // through TrTitle; the version is shown as stored.
    pnlAbout = new QLabel(QString::fromStdString("  " + TrTitle(title)), this);
    QFont big = pnlAbout->font();
    big.setPointSize(12);
    big.setBold(true);
    pnlAbout->setFont(big);
    pnlVersion = new QLabel(QString::fromStdString("    " + version), this);
    auto panel = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setFrameShape(QFrame::StyledPanel);
        label->setWordWrap(true);
        return label;
    };
    column->addWidget(pnlAbout);
    column->addWidget(pnlVersion);
    column->addWidget(panel(tr("制作组：OndrelMediaMaker 开发组")));
    column->addWidget(panel(tr("负责人：项目负责人")));
    column->addWidget(panel(tr("Ondrel 教育电子")));
    lblLink = new QLabel(tr("<a href=\"%1\">欢迎访问公司网站</a>").arg(SiteAddress), this);
    lblLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(lblLink, &QLabel::linkActivated, this, [this](const QString& link) {
        OpenSite(link);
        accept();
    });
    column->addWidget(lblLink);
    column->addStretch(1);
    row->addLayout(column, 1);
    // The filter is installed after every label above exists, the panels and the link included. A
    // label added after this loop would not close the dialog.
    for (QLabel* label : findChildren<QLabel*>())
        label->installEventFilter(this);
}

void TAboutForm::mousePressEvent(QMouseEvent* Event) {
    Event->accept();
    accept();
}

bool TAboutForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonRelease) {
        if (Watched == Image1) {
            OpenSite(SiteAddress);
            accept();
            return true;
        }
        // The link's own release is let through so that linkActivated can still fire.
        if (Watched != lblLink) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
