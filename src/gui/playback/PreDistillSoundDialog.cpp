/*
 * Shows one row per AVI of the batch in rows_, each with its sound path and a "..." button that
 * picks an MP3 by hand. The extract button hands every row's AVI to job_, whose RowStarted,
 * RowResult and Finished callbacks write results back into rows_ and the hint label; the list and
 * buttons stay disabled until Finished runs. Refresh rebuilds the whole tree from rows_ after
 * every change. OK is refused while the job runs and otherwise writes rows_ into the profile;
 * Cancel and the destructor cancel the job.
 */
#include "gui/playback/PreDistillSoundDialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace omm::gui {

// profile_ is a reference, so the profile must outlive the dialog; rows_ starts from the profile's
// current paths, and job_ works through distill.
PreDistillSoundDialog::PreDistillSoundDialog(TLMSetVideoInfo& profile, TDistillSound& distill,
                                             QWidget* parent)
    : QDialog(parent), profile_(profile), rows_(profile), job_(distill) {
    setWindowTitle(tr("预提取AVI文件的声音"));
    auto* caption = new QLabel(tr("AVI声音文件路径列表"), this);
    list_ = new QTreeWidget(this);
    list_->setColumnCount(3);
    QStringList headers;
    // The captions come from TBatchDistillSound::Columns, translated in the "Sound" context; the
    // code below assumes exactly three columns, both here and in Refresh.
    for (const char* c : TBatchDistillSound::Columns)
        headers << QCoreApplication::translate("Sound", c);
    list_->setHeaderLabels(headers);
    for (int i = 0; i < 3; ++i)
        list_->setColumnWidth(i, TBatchDistillSound::ColumnWidths[i]);
    // Fixed sections keep the widths set just above; the user cannot drag them.
    list_->header()->setSectionResizeMode(QHeaderView::Fixed);
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Needed for customContextMenuRequested to fire; the handler is connected below.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    lblShowHint_ = new QLabel(this);
    lblShowHint_->setWordWrap(true);

    bottom_ = new QWidget(this);
    btnDistill_ = new QPushButton(tr("提取AVI声音"), bottom_);
    btnDistill_->setToolTip(tr("提取AVI文件的声音"));
    btnOK_ = new QPushButton(tr("确定"), bottom_);
    btnCancel_ = new QPushButton(tr("取消"), bottom_);
    auto* buttons = new QHBoxLayout(bottom_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(btnDistill_);
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(list_, 1);
    layout->addWidget(lblShowHint_);
    layout->addWidget(bottom_);
    resize(419, 436);

    // Default file picker; tests may replace ChooseMp3, and an empty result counts as cancelled in
    // PickSoundFile.
    ChooseMp3 = [this] {
        return QFileDialog::getOpenFileName(
            this, windowTitle(), QString(),
            QCoreApplication::translate("Sound", TBatchDistillSound::Mp3Filter));
    };
    connect(btnDistill_, &QPushButton::clicked, this, [this] { ExtractAll(); });
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // A selected row shows its sound text (column 1) as the hint, in the normal colour.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        auto* item = list_->currentItem();
        if (item)
            ShowHint(item->text(1), false);
    });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(tr("清空当前声音文件"), this, [this] { ClearCurrent(); });
        menu.addAction(tr("清除全部声音文件"), this, [this] { ClearAll(); });
        // at is in viewport coordinates, so it is mapped from the viewport, not from the tree,
        // before the menu opens.
        menu.exec(list_->viewport()->mapToGlobal(at));
    });

    // The row index is checked against rows_ first; the "extracting" text shows in red as busy.
    job_.RowStarted = [this](int row) {
        if (row < int(rows_.Rows.size()))
            ShowHint(QString::fromStdString(
                         TBatchDistillSound::ExtractingText(rows_.Rows[size_t(row)].AviFile)),
                     true);
    };
    // The result is stored, the list rebuilt, and the hint then shows the row's new sound text.
    job_.RowResult = [this](int row, const std::string& sound) {
        rows_.SetResult(row, sound);
        Refresh();
        ShowHint(QString::fromStdString(rows_.SoundText(row)), false);
    };
    // Re-enables what ExtractAll disabled.
    job_.Finished = [this] {
        list_->setEnabled(true);
        bottom_->setEnabled(true);
    };
    Refresh();
    // Selecting the first row fills the hint through the selection handler and gives the keyboard
    // a starting row.
    if (list_->topLevelItemCount() > 0) {
        list_->setCurrentItem(list_->topLevelItem(0));
        list_->setFocus();
    }
}

// The job's callbacks capture this, so it is cancelled before the dialog's members go away.
PreDistillSoundDialog::~PreDistillSoundDialog() {
    job_.Cancel();
}

void PreDistillSoundDialog::Refresh() {
    // clear() deletes every item, so the current row's index is kept and restored afterwards if it
    // is still in range.
    const int current =
        list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
    list_->clear();
    for (int i = 0; i < int(rows_.Rows.size()); ++i) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, QString::number(i + 1));
        item->setText(1, QString::fromStdString(rows_.SoundText(i)));
        // Tips use LF line breaks; every column of the row gets the same tip.
        const QString tip = QString::fromStdString(rows_.InfoTip(i)).replace("\r\n", "\n");
        for (int c = 0; c < 3; ++c)
            item->setToolTip(c, tip);
        // Each rebuild creates new "..." buttons; each one captures its row index i.
        auto* pick = new QToolButton(list_);
        pick->setText("...");
        connect(pick, &QToolButton::clicked, this, [this, i] { PickSoundFile(i); });
        list_->setItemWidget(item, 2, pick);
    }
    if (current >= 0 && current < list_->topLevelItemCount())
        list_->setCurrentItem(list_->topLevelItem(current));
}

void PreDistillSoundDialog::ShowHint(const QString& text, bool busy) {
    QPalette p = lblShowHint_->palette();
    p.setColor(QPalette::WindowText, busy ? Qt::red : palette().color(QPalette::WindowText));
    lblShowHint_->setPalette(p);
    lblShowHint_->setText(text);
    lblShowHint_->setToolTip(text);
}

void PreDistillSoundDialog::ExtractAll() {
    // No second start while running, and an empty list returns before anything is disabled.
    if (job_.Running())
        return;
    std::vector<TFileListSoundJob::TStep> steps;
    for (int i = 0; i < int(rows_.Rows.size()); ++i)
        steps.push_back({i, rows_.Rows[size_t(i)].AviFile});
    if (steps.empty())
        return;
    list_->setEnabled(false);
    bottom_->setEnabled(false);
    // Sound settings come from the profile; results go to the distill folder target.
    job_.Start(std::move(steps), profile_.SoundInfo, TFileListSoundJob::TTarget::DistillFolder);
}

void PreDistillSoundDialog::PickSoundFile(int row) {
    // With no ChooseMp3 set, the click behaves like a cancelled dialog.
    const QString file = ChooseMp3 ? ChooseMp3() : QString();
    if (file.isEmpty())
        return;
    rows_.SetSoundFile(row, file.toStdString());
    Refresh();
}

void PreDistillSoundDialog::ClearCurrent() {
    // With no current item, nothing is cleared, but the list is still rebuilt.
    if (auto* item = list_->currentItem())
        rows_.ClearRow(list_->indexOfTopLevelItem(item));
    Refresh();
}

void PreDistillSoundDialog::ClearAll() {
    rows_.ClearAll();
    Refresh();
}

void PreDistillSoundDialog::accept() {
    // OK is ignored during extraction; otherwise the rows are written into the profile before the
    // dialog closes.
    if (job_.Running())
        return;
    rows_.Apply(profile_);
    QDialog::accept();
}

void PreDistillSoundDialog::reject() {
    // Also reached by Escape and the close button, so a running job never outlives a dismissed
    // dialog.
    job_.Cancel();
    QDialog::reject();
}

} // namespace omm::gui
