#pragma once
// The hint window: five usage hints, paged with "上一条"/"下一条". It opens by itself at
// the first show of the main window unless "不再显示该对话框" was ticked; closing it
// stores that choice ([SettingParameter] ShowHintForm) at once.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TPublic;

class THintForm : public QDialog {
    Q_OBJECT
public:
    explicit THintForm(TPublic& Root, QWidget* Parent = nullptr);
    ~THintForm() override;

    static QStringList Pages();

    QPlainTextEdit* mmHint = nullptr;
    QPushButton* btnPrev = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnClose = nullptr;
    QCheckBox* ckbNeverShow = nullptr;

    void btnNextClick();
    void btnPrevClick();
    int CurrentPage() const; // 0-based; -1 when the memo shows no page

protected:
    void done(int Result) override;

private:
    void storeChoice();
    TPublic& Root_;
    bool Stored_ = false;
};
