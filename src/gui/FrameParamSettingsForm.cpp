/*
 * Builds the compression parameter dialog: a quality preset box, an editable key-frame interval
 * box and four threshold edits, all filled from frame_params presets. FormShow selects the stored
 * CompressQuality without a change signal and then fills the fields once by a direct call.
 * Choosing another preset, or pressing the default button, refills every field from the preset at
 * the box's current index. OK checks all five texts with FieldsValid, and only when they pass does
 * it store the preset index. The typed field values themselves are written nowhere.
 */
#include "gui/FrameParamSettingsForm.h"

#include "core/PublicUnit.h"
#include "gui/MessageBoxPresenter.h"
#include "settings/FrameParamRules.h"
#include "settings/SystemParameterUnit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
QStringList toList(const std::vector<std::string>& items) {
    QStringList list;
    for (const std::string& item : items)
        // Named choices are source texts of the translation context "Choice"; numbers
        // have no translation and stay as they are.
        list << QCoreApplication::translate("Choice", item.c_str());
    return list;
}
} // namespace

TFrameParamSettingsForm::TFrameParamSettingsForm(TPublic& Root, QWidget* Parent)
    : QDialog(Parent), Root_(Root) {
    setWindowTitle(tr("压缩参数设置"));
    auto* column = new QVBoxLayout(this);
    auto* quality = new QFormLayout;
    cmbVideoCompress = new QComboBox(this);
    cmbVideoCompress->addItems(toList(frame_params::QualityNames()));
    quality->addRow(tr("视频压缩质量"), cmbVideoCompress);
    column->addLayout(quality);

    auto* GroupBox1 = new QGroupBox(tr("帧参数设置"), this);
    auto* groupColumn = new QVBoxLayout(GroupBox1);
    auto* keyRow = new QFormLayout;
    cmbKeyFrameNum = new QComboBox(GroupBox1);
    // The box is editable, so an interval can be typed as well as picked; btnOKClick reads its
    // current text, not its index.
    cmbKeyFrameNum->setEditable(true);
    cmbKeyFrameNum->addItems(toList(frame_params::KeyFrameIntervals()));
    keyRow->addRow(tr("基本帧间隔数"), cmbKeyFrameNum);
    groupColumn->addLayout(keyRow);
    // Creates one threshold group and hands its two edits back through the reference parameters,
    // so each call sets the pair of member pointers passed to it.
    auto thresholds = [&](const QString& caption, QLineEdit*& main, QLineEdit*& hypo) {
        auto* box = new QGroupBox(caption, GroupBox1);
        auto* form = new QFormLayout(box);
        main = new QLineEdit(box);
        hypo = new QLineEdit(box);
        form->addRow(tr("主阀值"), main);
        form->addRow(tr("次阀值"), hypo);
        return box;
    };
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(
        thresholds(tr("帧间阀值设置"), edtFrameOuterMainMargin, edtFrameOuterHypoMargin));
    boxes->addWidget(
        thresholds(tr("帧内阀值设置"), edtFrameInnerMainMargin, edtFrameInnerHypoMargin));
    groupColumn->addLayout(boxes);
    column->addWidget(GroupBox1);

    auto* buttons = new QHBoxLayout;
    btnDefault = new QPushButton(tr("默认值"), this);
    btnOK = new QPushButton(tr("确定"), this);
    btnCancel = new QPushButton(tr("取消"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnDefault);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);
    btnOK->setDefault(true);

    connect(cmbVideoCompress, &QComboBox::currentIndexChanged, this,
            &TFrameParamSettingsForm::cmbVideoCompressChange);
    // The default button reuses the preset handler. It restores the fields of the preset still
    // selected, and changes nothing when the index has no preset.
    connect(btnDefault, &QPushButton::clicked, this,
            &TFrameParamSettingsForm::cmbVideoCompressChange);
    connect(btnOK, &QPushButton::clicked, this, &TFrameParamSettingsForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last because FormShow reads the quality box and writes the edits, and its direct
    // handler call needs every widget to exist.
    FormShow();
}

void TFrameParamSettingsForm::FormShow() {
    const int stored = Root_.PublicConst->SystemParameter->SamplingParameter->CompressQuality;
    {
        QSignalBlocker block(cmbVideoCompress);
        // A stored value without a preset selects no item (index -1) rather than an out-of-range
        // one.
        cmbVideoCompress->setCurrentIndex(frame_params::Preset(stored) ? stored : -1);
    }
    // Called directly because the blocked signal would not run it, and because an unchanged index
    // emits no signal anyway.
    cmbVideoCompressChange();
}

void TFrameParamSettingsForm::cmbVideoCompressChange() {
    const std::optional<TFrameParamPreset> preset =
        frame_params::Preset(cmbVideoCompress->currentIndex());
    // Without a preset, for instance when no item is selected, the fields keep whatever they
    // already hold.
    if (!preset)
        return;
    // On an editable box setCurrentText sets the edit text, even when the number is not one of the
    // listed intervals.
    cmbKeyFrameNum->setCurrentText(QString::number(preset->KeyFrameInterval));
    edtFrameOuterMainMargin->setText(QString::number(preset->OuterMain));
    edtFrameOuterHypoMargin->setText(QString::number(preset->OuterHypo));
    edtFrameInnerMainMargin->setText(QString::number(preset->InnerMain));
    edtFrameInnerHypoMargin->setText(QString::number(preset->InnerHypo));
}

void TFrameParamSettingsForm::btnOKClick() {
    const std::array<std::string, 5> fields{cmbKeyFrameNum->currentText().toStdString(),
                                            edtFrameOuterMainMargin->text().toStdString(),
                                            edtFrameOuterHypoMargin->text().toStdString(),
                                            edtFrameInnerMainMargin->text().toStdString(),
                                            edtFrameInnerHypoMargin->text().toStdString()};
    // All five texts are judged together. If any one fails, the dialog stays open with the values
    // as typed and nothing is stored.
    if (!frame_params::FieldsValid(fields)) {
        // A temporary TPublicFunction is enough here: the presenter it shows through is set
        // process-wide by SetMessageBoxPresenter.
        TPublicFunction().ShowMessageBox(frame_params::ErrorText, frame_params::ErrorCaption,
                                         MbOk | MbIconError);
        return;
    }
    // With no preset selected, the stored quality is left as it was, but valid fields still close
    // the dialog.
    if (cmbVideoCompress->currentIndex() >= 0)
        Root_.PublicConst->SystemParameter->SamplingParameter->CompressQuality =
            cmbVideoCompress->currentIndex();
    accept();
}
