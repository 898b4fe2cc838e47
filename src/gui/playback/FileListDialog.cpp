/*
 * Lets the user edit the batch's list of video files and prepare their sound. A ListOverlay sits
 * over the list's viewport, follows the viewport's size through an event filter and passes mouse
 * input through. FileListDialog edits a TFileListModel built from the profile and rebuilds the
 * tree from the model after each change. Sound extraction runs as a TFileListSoundJob whose
 * callbacks select the current row, show the overlay's text and percentage, and update that row's
 * marks. Sound files chosen in the pre-extraction dialog are kept by file name and written to the
 * profile together with the list when OK passes the model's check.
 */
#include "gui/playback/FileListDialog.h"

#include "gui/playback/PreDistillSoundDialog.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace omm::gui {

// The overlay lets mouse input through to the list, watches the list for resizes and stays hidden
// until ShowText.
ListOverlay::ListOverlay(QWidget* list) : QWidget(list) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    list->installEventFilter(this);
    setGeometry(list->rect());
    hide();
}

// Keeps the base text so ShowPercent can append to it, and takes the list's current size before
// showing on top.
void ListOverlay::ShowText(const QString& text) {
    text_ = text;
    shown_ = text;
    setGeometry(parentWidget()->rect());
    show();
    raise();
    update();
}

void ListOverlay::ShowPercent(int percent) {
    // For example, base text "X" and 42 show "X42%".
    shown_ = text_ + QString::number(percent) + "%";
    update();
}

void ListOverlay::HideOverlay() {
    // Clearing shown_ makes Text() empty while the overlay is hidden.
    shown_.clear();
    hide();
}

bool ListOverlay::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets the list handle its own resize as usual.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void ListOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::red);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    // The text begins 80 pixels left of and 20 pixels above the centre. Adding the ascent puts the
    // top of the glyphs at that point rather than the baseline.
    const int x = width() / 2 - 80, y = height() / 2 - 20;
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), shown_);
}

FileListDialog::FileListDialog(TLMSetVideoInfo& profile, TDistillSound& distill, QWidget* parent)
    : QDialog(parent), profile_(profile), distill_(distill), model_(profile), job_(distill) {
    setWindowTitle(tr("视频文件选择"));
    auto* note = new QLabel(tr("注意：在选择文件的同时，程序会自动检测同一目录下的同名的音频文件"
                               "和字幕文件。"),
                            this);
    note->setWordWrap(true);

    list_ = new QTreeWidget(this);
    list_->setColumnCount(4);
    QStringList headers;
    for (const char* caption : TFileListModel::ColumnCaptions)
        headers << QCoreApplication::translate("FileList", caption);
    list_->setHeaderLabels(headers);
    for (int i = 0; i < 4; ++i)
        list_->setColumnWidth(i, TFileListModel::ColumnWidths[i]);
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformRowHeights(true);
    // The overlay sits on the viewport, so it covers the rows but not the header.
    overlay_ = new ListOverlay(list_->viewport());

    btnDistill_ = new QPushButton(tr("提取音频"), this);
    btnPreDistill_ = new QPushButton(tr("预提取声音..."), this);
    btnPreDistill_->setObjectName("btnPreDistillSound");
    btnPreDistill_->setToolTip(tr("预提取AVI文件的声音"));
    btnAdd_ = new QPushButton(tr("添加"), this);
    btnDelete_ = new QPushButton(tr("删除"), this);
    btnClear_ = new QPushButton(tr("清空"), this);
    btnOK_ = new QPushButton(tr("确定"), this);
    btnCancel_ = new QPushButton(tr("取消"), this);
    btnOK_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    for (auto* b : {btnDistill_, btnPreDistill_, btnAdd_, btnDelete_, btnClear_})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(480, 360);

    // Video filters come first by default; OpenMedia replaces this for Flash.
    Filters = FileFilters(false);
    ChooseFiles = [this] {
        return QFileDialog::getOpenFileNames(this, windowTitle(), QString(), Filters);
    };
    ShowError = [this](const QString& text, const QString& caption) {
        QMessageBox::critical(this, caption, text);
    };
    // The desktop's own program for the file; no command line is built from its name.
    OpenFile = [](const QString& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };

    // A cancelled file dialog gives an empty list, which is passed to the model as an empty batch.
    connect(btnAdd_, &QPushButton::clicked, this, [this] { AddFiles(ChooseFiles()); });
    connect(btnDelete_, &QPushButton::clicked, this, [this] {
        // Deletes the selected rows from the model, then rebuilds the tree from it.
        model_.Delete(SelectedIndices());
        Refresh();
    });
    connect(btnClear_, &QPushButton::clicked, this, [this] {
        model_.Clear();
        Refresh();
    });
    connect(btnDistill_, &QPushButton::clicked, this, [this] { ExtractSound(); });
    connect(btnPreDistill_, &QPushButton::clicked, this, [this] { PreExtractSound(); });
    ExecPreDistill = [](PreDistillSoundDialog& dialog) {
        return dialog.exec() == QDialog::Accepted;
    };
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const int row = list_->indexOfTopLevelItem(item);
        // Only rows the model holds are opened, and only when an opener is set.
        if (row >= 0 && row < model_.Count() && OpenFile)
            OpenFile(QString::fromStdString(model_.Items[size_t(row)].FileName));
    });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Marks every selected row with an arrow icon and clears it from the others.
        for (int i = 0; i < list_->topLevelItemCount(); ++i) {
            auto* item = list_->topLevelItem(i);
            item->setIcon(0, item->isSelected() ? style()->standardIcon(QStyle::SP_ArrowRight)
                                                : QIcon());
        }
    });

    // Selects the row being processed and shows the extracting text over the list.
    job_.RowStarted = [this](int row) {
        SelectRow(row);
        overlay_->ShowText(QCoreApplication::translate("FileList", TFileListModel::ExtractingText));
    };
    job_.Progress = [this](int, int percent) { overlay_->ShowPercent(percent); };
    job_.RowFinished = [this](int row, bool ok, const std::string& error) {
        overlay_->HideOverlay();
        // HasMp3 follows this row's result. HasSound stays true once it was true, and success also
        // sets it. A row beyond the model is skipped, but the list is still refreshed.
        if (row < model_.Count()) {
            model_.Items[size_t(row)].HasMp3 = ok;
            model_.Items[size_t(row)].HasSound = model_.Items[size_t(row)].HasSound || ok;
        }
        Refresh();
        if (!ok && ShowError)
            ShowError(QString::fromStdString(error), tr("提取音频"));
    };
    // Recomputes the marks for the whole list and enables the controls again once the job has
    // ended.
    job_.Finished = [this] {
        model_.RefreshMarks();
        Refresh();
        SetBusy(false);
    };
    Refresh();
}

void FileListDialog::PreExtractSound() {
    // Nothing happens while an extraction runs or when the list is empty.
    if (job_.Running() || model_.Count() == 0)
        return;
    // The dialog works on a scratch profile holding the list as it stands here (with the
    // sound files known so far), so Cancel in this dialog still leaves the profile
    // untouched.
    TLMSetVideoInfo scratch;
    model_.Apply(scratch);
    // emplace never replaces an existing key, so a sound file from an earlier pre-extraction wins
    // over the profile's entry for the same video. The profile's files and sounds are paired by
    // index up to the shorter list.
    std::map<std::string, std::string> known = preSound_;
    for (size_t i = 0; i < profile_.FileList.size() && i < profile_.SoundFiles.size(); ++i)
        known.emplace(profile_.FileList[i].FileName, profile_.SoundFiles[i]);
    for (const TMediaFileItem& item : scratch.FileList) {
        const auto found = known.find(item.FileName);
        // Gives scratch one sound entry per listed file, empty where none is known, so both lists
        // keep equal length.
        scratch.SoundFiles.push_back(found == known.end() ? std::string() : found->second);
    }
    PreDistillSoundDialog dialog(scratch, distill_, this);
    // A missing runner counts as cancelled, and nothing is kept.
    if (!ExecPreDistill || !ExecPreDistill(dialog))
        return;
    for (size_t i = 0; i < scratch.FileList.size() && i < scratch.SoundFiles.size(); ++i)
        preSound_[scratch.FileList[i].FileName] = scratch.SoundFiles[i];
    model_.RefreshMarks();
    // A video whose sound was extracted or picked here has its sound.
    for (TMediaFileItem& item : model_.Items) {
        const auto found = preSound_.find(item.FileName);
        // Applied after RefreshMarks, so a file with a non-empty pre-extracted sound shows its mp3
        // mark.
        if (found != preSound_.end() && !found->second.empty())
            item.HasMp3 = true;
    }
    Refresh();
}

FileListDialog::~FileListDialog() {
    // Stops the worker before the model and list it reports into are destroyed.
    job_.Cancel();
}

void FileListDialog::Refresh() {
    // The selection is kept by row index and restored after the rebuild, so rows that are now past
    // the end simply lose it.
    const auto selected = SelectedIndices();
    list_->clear();
    for (int i = 0; i < model_.Count(); ++i) {
        auto* item = new QTreeWidgetItem(list_);
        for (int c = 0; c < 4; ++c)
            item->setText(c, QString::fromStdString(model_.Cell(i, c)));
        // Windows line breaks in the hint become plain newlines for the tooltip.
        const QString hint = QString::fromStdString(model_.Hint(i)).replace("\r\n", "\n");
        for (int c = 0; c < 4; ++c)
            item->setToolTip(c, hint);
    }
    for (int row : selected)
        if (row < list_->topLevelItemCount())
            list_->topLevelItem(row)->setSelected(true);
}

void FileListDialog::AddFiles(const QStringList& files) {
    std::vector<std::string> names;
    for (const QString& f : files)
        names.push_back(f.toStdString());
    model_.Add(names);
    Refresh();
}

void FileListDialog::SelectRow(int row) {
    // An index outside the list is ignored. Focus is given to the list so the selection shows as
    // active.
    if (row < 0 || row >= list_->topLevelItemCount())
        return;
    list_->clearSelection();
    list_->setFocus();
    auto* item = list_->topLevelItem(row);
    item->setSelected(true);
    list_->setCurrentItem(item);
    list_->scrollToItem(item);
}

std::vector<int> FileListDialog::SelectedIndices() const {
    std::vector<int> rows;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void FileListDialog::SetBusy(bool busy) {
    // Cancel stays enabled so the user can still stop the job and close.
    for (auto* b : {btnDistill_, btnPreDistill_, btnAdd_, btnDelete_, btnClear_, btnOK_})
        b->setEnabled(!busy);
    list_->setEnabled(!busy);
}

void FileListDialog::ExtractSound() {
    if (job_.Running())
        return;
    std::vector<TFileListSoundJob::TStep> steps;
    // One step for each row the model reports as missing sound; nothing starts when there is none.
    for (int row : model_.MissingSound())
        steps.push_back({row, model_.Items[size_t(row)].FileName});
    if (steps.empty())
        return;
    SetBusy(true);
    job_.Start(std::move(steps), profile_.SoundInfo);
}

void FileListDialog::accept() {
    // OK does nothing while an extraction runs.
    if (job_.Running())
        return;
    auto verdict = model_.CheckClose(true);
    // When the model refuses to close, its message is shown and the row it names is selected, and
    // the dialog stays open.
    if (!verdict.Close) {
        if (ShowError)
            ShowError(QString::fromStdString(verdict.Text),
                      QString::fromStdString(verdict.Caption));
        SelectRow(verdict.SelectRow);
        return;
    }
    model_.Apply(profile_);
    // With pre-extracted sound, the profile's sound list is rebuilt in list order, and SoundReady
    // is true if any entry is non-empty. For example, list A, B with a known sound only for B
    // gives "", "b.mp3" and SoundReady true. Otherwise the profile's sound files stay as Apply
    // left them.
    if (!preSound_.empty()) {
        profile_.SoundFiles.clear();
        profile_.SoundReady = false;
        for (const TMediaFileItem& item : profile_.FileList) {
            const auto found = preSound_.find(item.FileName);
            profile_.SoundFiles.push_back(found == preSound_.end() ? std::string() : found->second);
            if (!profile_.SoundFiles.back().empty())
                profile_.SoundReady = true;
        }
    }
    QDialog::accept();
}

// Cancel always closes; an extraction going on stops after its current file.
void FileListDialog::reject() {
    job_.Cancel();
    QDialog::reject();
}

QString FileListDialog::FileFilters(bool FlashKind) {
    const QString Videos = tr("视频文件") +
                           " (*.avi *.mp4 *.m4v *.mkv *.mov *.wmv *.asf *.flv *.mpg *.mpeg "
                           "*.ts *.webm *.3gp)";
    const QString Movies = tr("Flash 动画") + " (*.swf)";
    const QString All = tr("所有文件") + " (*)";
    // Entries are separated by ";;" as QFileDialog expects, and QFileDialog starts on the first
    // one. That is Flash when FlashKind is true, videos otherwise, with all files last either way.
    return FlashKind ? Movies + ";;" + Videos + ";;" + All : Videos + ";;" + Movies + ";;" + All;
}

} // namespace omm::gui
