#pragma once
// "预提取AVI文件的声音": the sound file of every AVI of the batch, extracted ahead of the
// conversion on a worker or picked by hand. OK stores the paths in the profile.

#include "acquire/uFileListSoundJob.h"
#include "sound/BatchDistillSoundUnit.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class TDistillSound;

namespace omm::gui {

class PreDistillSoundDialog : public QDialog {
    Q_OBJECT
public:
    PreDistillSoundDialog(TLMSetVideoInfo& profile, TDistillSound& distill,
                          QWidget* parent = nullptr);
    ~PreDistillSoundDialog() override;

    TBatchDistillSound& Rows() { return rows_; }
    QTreeWidget* List() const { return list_; }
    QLabel* HintLabel() const { return lblShowHint_; }
    QPushButton* DistillButton() const { return btnDistill_; }
    QPushButton* OkButton() const { return btnOK_; }
    bool Extracting() const { return job_.Running(); }

    void ExtractAll();
    void ClearCurrent();
    void ClearAll();
    // The "..." button of a row.
    void PickSoundFile(int row);
    // Replaceable for tests: the MP3 file dialog.
    std::function<QString()> ChooseMp3;

public Q_SLOTS:
    void accept() override;
    void reject() override;

private:
    void Refresh();
    void ShowHint(const QString& text, bool busy);

    TLMSetVideoInfo& profile_;
    TBatchDistillSound rows_;
    TFileListSoundJob job_;
    QTreeWidget* list_;
    QLabel* lblShowHint_;
    QPushButton *btnDistill_, *btnOK_, *btnCancel_;
    QWidget* bottom_;
};

} // namespace omm::gui
