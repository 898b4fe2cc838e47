/*
 * A fixed-size offer dialog listing the offered versions, each with a tick box. Before exec the
 * caller sets TitleText, the item texts and the version; each non-spontaneous show recentres the
 * dialog and rebuilds the list. Selecting and ticking are kept in step, and SingleTick decides the
 * resulting ticks. Applying_ is set while the code changes ticks itself, so the signals those
 * changes raise are ignored. OK records Choice from the selected item.
 */
#include "gui/update/DefaultUpGraderFrm.h"

#include "update/AutoUpGraderManagerUnit.h"
#include "update/UpGraderOfferUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTreeWidget>

namespace {

// Pixel layout: every child is placed by setGeometry inside this fixed client size.
constexpr int ClientWidth = 280;
constexpr int ClientHeight = 217;
constexpr int TickColumnWidth = 35;
constexpr int TextColumnWidth = 180;
// Column 0 holds the tick box, column 1 the item text.
constexpr int TextColumn = 1;

QString Q(const std::string& Text) {
    return QString::fromStdString(Text);
}

} // namespace

TDefaultUpGraderForm::TDefaultUpGraderForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(tr("检测更新"));
    setFixedSize(ClientWidth, ClientHeight);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    lblMyVersion = new QLabel(this);
    // Title and version may not fit one line in a CJK font of today's sizes.
    lblMyVersion->setGeometry(8, 4, 264, 34);
    lblMyVersion->setWordWrap(true);

    rbGroup = new QGroupBox(this);
    rbGroup->setGeometry(8, 40, 264, 122);
    lblDeclaration = new QLabel(tr("请在下表中选择您需要的更新版本："), rbGroup);
    lblDeclaration->setGeometry(8, 14, 248, 16);

    lvUpSelect = new QTreeWidget(rbGroup);
    lvUpSelect->setGeometry(8, 34, 248, 80);
    lvUpSelect->setColumnCount(2);
    lvUpSelect->setHeaderHidden(true);
    lvUpSelect->header()->setStretchLastSection(false);
    lvUpSelect->setColumnWidth(0, TickColumnWidth);
    lvUpSelect->setColumnWidth(TextColumn, TextColumnWidth);
    lvUpSelect->setRootIsDecorated(false);
    lvUpSelect->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvUpSelect->setSelectionMode(QAbstractItemView::SingleSelection);
    lvUpSelect->setEditTriggers(QAbstractItemView::NoEditTriggers);

    chkDownHint = new QCheckBox(tr("下次不再显示自动提示，改为手动升级"), this);
    chkDownHint->setGeometry(8, 166, 264, 18);

    btnDown = new QPushButton(tr("确定(&O)"), this);
    btnDown->setGeometry(112, 188, 75, 23);
    btnDown->setDefault(true);
    btnCancel = new QPushButton(tr("取消(&C)"), this);
    btnCancel->setGeometry(197, 188, 75, 23);

    // Both selection and tick changes end in ApplyTicks.
    connect(lvUpSelect, &QTreeWidget::itemSelectionChanged, this,
            &TDefaultUpGraderForm::OnSelectionChanged);
    connect(lvUpSelect, &QTreeWidget::itemChanged, this, &TDefaultUpGraderForm::OnItemChanged);
    connect(btnDown, &QPushButton::clicked, this, &TDefaultUpGraderForm::btnDownClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TDefaultUpGraderForm::SetVersion(const std::string& Version) {
    // Used at the next show, through MyVersionText.
    VersionText = Version;
    setWindowTitle(tr("检查更新"));
}

void TDefaultUpGraderForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // Shows caused by the system are skipped; only shows the program asks for recentre and refill.
    if (Event->spontaneous())
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    lblMyVersion->setText(Q(MyVersionText(TitleText, VersionText)));
    FillList();
}

void TDefaultUpGraderForm::FillList() {
    // setCheckState during filling raises itemChanged, which Applying_ makes OnItemChanged ignore.
    Applying_ = true;
    lvUpSelect->clear();
    TOfferRequest request;
    request.ReleaseItemText = ReleaseItemText;
    request.BetaItemText = BetaItemText;
    for (const std::string& text : OfferItemTexts(request)) {
        auto* item = new QTreeWidgetItem(lvUpSelect);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setText(TextColumn, Q(text));
        for (int column = 0; column < 2; ++column)
            item->setToolTip(column, Q(OfferItemTip(text)));
    }
    Applying_ = false;
    lvUpSelect->setFocus();
    // Gets the item count; a negative result means nothing is preselected.
    const int selected = PreselectedItem(TitleText, lvUpSelect->topLevelItemCount());
    if (selected >= 0) {
        QTreeWidgetItem* item = lvUpSelect->topLevelItem(selected);
        // Applying_ is already false here, so OnSelectionChanged runs and ticks the item.
        lvUpSelect->setCurrentItem(item); // selects it, which ticks it
    }
}

void TDefaultUpGraderForm::ApplyTicks(int Changed, bool Ticked) {
    // A snapshot of the ticks; SingleTick returns the full new set for the change at Changed.
    std::vector<bool> ticks;
    for (int i = 0; i < lvUpSelect->topLevelItemCount(); ++i)
        ticks.push_back(lvUpSelect->topLevelItem(i)->checkState(0) == Qt::Checked);
    ticks = SingleTick(ticks, Changed, Ticked);
    // Writing back raises itemChanged for each item, which the guard suppresses.
    Applying_ = true;
    for (int i = 0; i < int(ticks.size()); ++i)
        lvUpSelect->topLevelItem(i)->setCheckState(0, ticks[i] ? Qt::Checked : Qt::Unchecked);
    Applying_ = false;
}

void TDefaultUpGraderForm::OnSelectionChanged() {
    if (Applying_)
        return;
    // Selecting ticks, deselecting unticks.
    for (int i = 0; i < lvUpSelect->topLevelItemCount(); ++i) {
        const bool selected = lvUpSelect->topLevelItem(i)->isSelected();
        const bool ticked = lvUpSelect->topLevelItem(i)->checkState(0) == Qt::Checked;
        // True only for an item that is ticked but no longer selected.
        if (selected != ticked && !selected)
            ApplyTicks(i, false);
    }
    // Unticks come first, then every selected item is ticked.
    for (int i = 0; i < lvUpSelect->topLevelItemCount(); ++i)
        if (lvUpSelect->topLevelItem(i)->isSelected())
            ApplyTicks(i, true);
}

void TDefaultUpGraderForm::OnItemChanged(QTreeWidgetItem* Item, int Column) {
    // Only the user's changes to the tick column count.
    if (Applying_ || Column != 0)
        return;
    const int index = lvUpSelect->indexOfTopLevelItem(Item);
    const bool ticked = Item->checkState(0) == Qt::Checked;
    // The tick has already changed: undo it in the list handed to the rule.
    Applying_ = true;
    Item->setCheckState(0, ticked ? Qt::Unchecked : Qt::Checked);
    Applying_ = false;
    ApplyTicks(index, ticked);
    // Ticking also selects the item, under the guard so OnSelectionChanged does not run again.
    if (ticked) {
        Applying_ = true;
        lvUpSelect->setCurrentItem(Item);
        Applying_ = false;
    }
}

void TDefaultUpGraderForm::btnDownClick() {
    const QList<QTreeWidgetItem*> selected = lvUpSelect->selectedItems();
    // With nothing selected, OK leaves the dialog open.
    if (selected.isEmpty())
        return;
    // The selected item's trimmed text decides the choice: beta gives 1, anything else 0.
    Choice = IsBetaItem(selected.front()->text(TextColumn).trimmed().toStdString()) ? 1 : 0;
    accept();
}
