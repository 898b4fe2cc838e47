#pragma once
// "视频文件选择": the batch's AVI files with their subtitle and sound marks. The list is
// edited on a copy; OK checks it and writes it back to the profile, Cancel closes and
// keeps the profile's list. Sound is extracted on a worker while a red percentage
// stands over the list.

#include "acquire/uFileListModel.h"
#include "acquire/uFileListSoundJob.h"

#include <QDialog>
#include <QLabel>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QPushButton;
class QTreeWidget;
class TDistillSound;

namespace omm::gui {

class PreDistillSoundDialog;

// Red text over the list while sound is being extracted.
class ListOverlay : public QWidget {
    Q_OBJECT
public:
    explicit ListOverlay(QWidget* list);
    void ShowText(const QString& text);
    void ShowPercent(int percent);
    void HideOverlay();
    QString Text() const { return shown_; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text_, shown_;
};

class FileListDialog : public QDialog {
    Q_OBJECT
public:
    FileListDialog(TLMSetVideoInfo& profile, TDistillSound& distill, QWidget* parent = nullptr);
    ~FileListDialog() override;

    TFileListModel& Model() { return model_; }
    QTreeWidget* List() const { return list_; }
    ListOverlay* Overlay() const { return overlay_; }
    QPushButton* DistillButton() const { return btnDistill_; }
    QPushButton* AddButton() const { return btnAdd_; }
    QPushButton* DeleteButton() const { return btnDelete_; }
    QPushButton* ClearButton() const { return btnClear_; }
    QPushButton* OkButton() const { return btnOK_; }
    QPushButton* CancelButton() const { return btnCancel_; }
    QPushButton* PreDistillButton() const { return btnPreDistill_; }
    bool Extracting() const { return job_.Running(); }

    // Adds files as the add button's file dialog would.
    void AddFiles(const QStringList& files);
    void SelectRow(int row);
    std::vector<int> SelectedIndices() const;
    // Starts extracting the sound of every entry lacking it.
    void ExtractSound();
    // Opens "预提取AVI文件的声音" over the listed files; what it extracts or picks shows
    // in the list's marks once it is confirmed.
    void PreExtractSound();
    // Replaceable for tests: runs the pre-extraction dialog, true when it was confirmed.
    std::function<bool(PreDistillSoundDialog&)> ExecPreDistill;

    // Replaceable for tests: the file dialog, the message box and opening a file.
    std::function<QStringList()> ChooseFiles;
    // The file dialog's filters, the first one chosen (see FileFilters).
    QString Filters;
    // Videos FFmpeg opens and Flash movies, the kind's own first, and all files.
    static QString FileFilters(bool FlashKind);
    std::function<void(const QString& text, const QString& caption)> ShowError;
    std::function<void(const QString& file)> OpenFile;

public Q_SLOTS:
    void accept() override;
    void reject() override;

private:
    void Refresh();
    void SetBusy(bool busy);

    TLMSetVideoInfo& profile_;
    TDistillSound& distill_;
    TFileListModel model_;
    // The sound files the pre-extraction dialog gave, by video file; written to the
    // profile (in list order) with the list on OK.
    std::map<std::string, std::string> preSound_;
    TFileListSoundJob job_;
    QTreeWidget* list_;
    ListOverlay* overlay_;
    QPushButton *btnDistill_, *btnPreDistill_, *btnAdd_, *btnDelete_, *btnClear_, *btnOK_,
        *btnCancel_;
};

} // namespace omm::gui
