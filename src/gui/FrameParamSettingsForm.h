#pragma once
// The frame parameter dialog ("压缩参数设置"): three compression presets; only the
// preset choice is stored (CompressQuality). The rules are in settings/FrameParamRules.h.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TPublic;

class TFrameParamSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit TFrameParamSettingsForm(TPublic& Root, QWidget* Parent = nullptr);

    QComboBox* cmbVideoCompress = nullptr;
    QComboBox* cmbKeyFrameNum = nullptr;
    QLineEdit* edtFrameOuterMainMargin = nullptr;
    QLineEdit* edtFrameOuterHypoMargin = nullptr;
    QLineEdit* edtFrameInnerMainMargin = nullptr;
    QLineEdit* edtFrameInnerHypoMargin = nullptr;
    QPushButton* btnDefault = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void FormShow();
    void cmbVideoCompressChange();
    void btnOKClick();

private:
    TPublic& Root_;
};
