#pragma once
// The offer dialog "检测更新": the program's version, a list with the release and the beta
// item (at most one ticked), the check box for manual upgrades and OK / Cancel. The rules
// it applies live in update/UpGraderOfferUnit.

#include <QDialog>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TDefaultUpGraderForm : public QDialog {
    Q_OBJECT

public:
    explicit TDefaultUpGraderForm(QWidget* Parent = nullptr);

    std::string ReleaseItemText; // empty: no release item
    std::string BetaItemText;    // empty: no beta item
    std::string VersionText;
    std::string TitleText;
    int Choice = 0; // 0 release, 1 beta; set by OK

    // Sets the version shown beside the title and retitles the dialog "检查更新".
    void SetVersion(const std::string& Version);

    QLabel* lblMyVersion;
    QGroupBox* rbGroup;
    QLabel* lblDeclaration;
    QTreeWidget* lvUpSelect;
    QCheckBox* chkDownHint;
    QPushButton* btnDown;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void FillList();
    void ApplyTicks(int Changed, bool Ticked);
    void OnSelectionChanged();
    void OnItemChanged(QTreeWidgetItem* Item, int Column);
    void btnDownClick();

    bool Applying_ = false;
};
