/*
 * A modal settings dialog with an OFLASH and an OAVI tab set, whose widgets mirror the in-memory
 * sampling parameter, the script parameter and the current model's video profile. The constructor
 * builds the pages, sets defaults and rows, and then loads the stored values. LoadFromSettings
 * copies values into the widgets; SaveToSettings writes them back and saves both parameter
 * objects. Picking a model in the script or OAVI model row switches the model through the LMSet
 * control and rebuilds the area and output rows for it. The two area grids are kept in step with
 * the main window's grids bound by BindRelatingRows. Open records the models current at opening,
 * and reject restores them.
 */
#include "gui/SettingsForm.h"

#include "core/LMSetControlUnit.h"
#include "core/MainWindowRules.h"
#include "core/PublicUnit.h"
#include "gui/MessageBoxPresenter.h"
#include "gui/PropertyGrid.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SettingsDialogRules.h"
#include "settings/SystemParameterUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

using namespace settings_dialog;

namespace {

// Each item is passed through the translation lookup, so a box shows translated names but numeric
// items unchanged.
QStringList toList(const std::vector<std::string>& items) {
    QStringList list;
    for (const std::string& item : items)
        // Named choices are source texts of the translation context "Choice"; numbers
        // have no translation and stay as they are.
        list << QCoreApplication::translate("Choice", item.c_str());
    return list;
}

QComboBox* comboOf(QWidget* parent, const std::vector<std::string>& items) {
    auto* box = new QComboBox(parent);
    box->addItems(toList(items));
    // A new box starts with no selection; the load or the defaults choose an item later.
    box->setCurrentIndex(-1);
    return box;
}

QSlider* trackBar(QWidget* parent) {
    auto* bar = new QSlider(Qt::Horizontal, parent);
    // A 0 to 100 scale with a tick every 10, used for both volume sliders.
    bar->setRange(0, 100);
    bar->setTickInterval(10);
    bar->setTickPosition(QSlider::TicksBelow);
    return bar;
}

QWidget* page(const char* name) {
    // The page has no parent here; addTab, or the explicit setParent of the two hidden pages,
    // gives it one.
    auto* widget = new QWidget;
    widget->setObjectName(name);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(0xE8, 0xE8, 0xE8)); // 15263976
    widget->setPalette(palette);
    return widget;
}

QLabel* label(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

// Selects the item whose text is Value; no selection when there is none.
void selectItem(QComboBox* box, int Value) {
    // With no item matching the number, findText answers -1 and the box is left with no selection.
    box->setCurrentIndex(box->findText(QString::number(Value)));
}

int itemNumber(const QComboBox* box) {
    // Text that is empty or not a number gives 0, which is why every caller checks currentIndex
    // first or treats 0 as no value.
    return box->currentText().trimmed().toInt();
}

bool isModelName(const std::string& name) {
    // An exact, case-sensitive match against the list of model names.
    for (const std::string& model : ModelNames())
        if (model == name)
            return true;
    return false;
}

TAreaRect readArea(const TPropertyGrid* grid) {
    // Rows are in the order Left, Top, Height, Width (height before width); showArea and
    // ResetAreaSizes use the same order.
    return {grid->Value(0), grid->Value(1), grid->Value(2), grid->Value(3)};
}

void showArea(TPropertyGrid* grid, const TAreaRect& rect) {
    grid->SetValue(0, rect.Left);
    grid->SetValue(1, rect.Top);
    grid->SetValue(2, rect.Height);
    grid->SetValue(3, rect.Width);
}

} // namespace

TSystemParameter& TSettingsForm::system() const {
    // The pointers along this chain are dereferenced unchecked; only modelSet hands back a pointer
    // that callers test for null.
    return *Root_.PublicConst->SystemParameter;
}
TSamplingParameter& TSettingsForm::sampling() const {
    return *system().SamplingParameter;
}
TLMSetConst* TSettingsForm::modelSet() const {
    return Root_.PublicConst->LMSet.get();
}
TLMSetControl& TSettingsForm::setControl() const {
    return *Root_.PublicObject->GUIComponent->LMSetControl;
}

TSettingsForm::TSettingsForm(TPublic& Root, QWidget* Owner) : QDialog(Owner), Root_(Root) {
    setWindowTitle(tr("参数设置"));
    setFixedSize(398, 327);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
    // The order matters: the widgets must exist before any values are set, defaults and rows are
    // filled next, and LoadFromSettings then puts the stored values over the defaults.
    buildPages();
    // FormCreate.
    ResetBasicDefaults();
    BuildScriptRows();
    BuildOAVIModelRow();
    ResetAreas();
    LoadFromSettings();
    // The dialog always starts on the OFLASH tab; SetOAVIMode switches it before each opening.
    PgcMediaTranslate->setCurrentIndex(0);
    lblDeclaration->setText(tr("(波特率越大,声音质量越好,但声音文件也越大)"));
}

void TSettingsForm::buildPages() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    PgcMediaTranslate = new QTabWidget(this);
    PgcMediaTranslate->setTabPosition(QTabWidget::West);
    column->addWidget(PgcMediaTranslate, 1);

    tbsOFlash = page("tbsOFlash");
    tbsOMV = page("tbsOMV");
    PgcMediaTranslate->addTab(tbsOFlash, tr("OFLASH转换设置"));
    PgcMediaTranslate->addTab(tbsOMV, tr("OAVI转换设置"));
    // Each kind has its own inner tab set, and a change of kind resets that inner set to its first
    // page.
    pgcOFlash = new QTabWidget(tbsOFlash);
    (new QVBoxLayout(tbsOFlash))->addWidget(pgcOFlash);
    pgcOAVI = new QTabWidget(tbsOMV);
    (new QVBoxLayout(tbsOMV))->addWidget(pgcOAVI);

    // 采样设置 (Flash).
    tbsSample = page("tbsSample");
    {
        auto* grid = new QGridLayout(tbsSample);
        grid->addWidget(label(tbsSample, tr("每秒采样图片")), 0, 0);
        cbImageSimplingTimeSpace = comboOf(tbsSample, FlashPictureRates());
        grid->addWidget(cbImageSimplingTimeSpace, 0, 1);
        grid->addWidget(label(tbsSample, tr("张")), 0, 2);
        rbAlwaysSoundSimpling = new QRadioButton(tr("录制整个动画的声音"), tbsSample);
        rbSoundSimplingTimeSpace = new QRadioButton(tr("声音采样间隔"), tbsSample);
        cbSoundSimplingTimeSpace = comboOf(tbsSample, SoundIntervals());
        lblSoundUnit = label(tbsSample, tr("秒"));
        grid->addWidget(rbAlwaysSoundSimpling, 1, 0, 1, 3);
        grid->addWidget(rbSoundSimplingTimeSpace, 2, 0);
        grid->addWidget(cbSoundSimplingTimeSpace, 2, 1);
        grid->addWidget(lblSoundUnit, 2, 2);
        grid->setRowStretch(3, 1);
        grid->setColumnStretch(3, 1);
        // Both buttons report toggled, one when unchecked and one when checked; the handler reads
        // the current state, so running it twice gives the same result.
        for (QRadioButton* button : {rbAlwaysSoundSimpling, rbSoundSimplingTimeSpace})
            connect(button, &QRadioButton::toggled, this,
                    &TSettingsForm::rbSoundSimplingTimeSpaceClick);
    }
    pgcOFlash->addTab(tbsSample, tr("采样设置"));

    // 录音设置.
    tbsRecordSound = page("tbsRecordSound");
    {
        auto* grid = new QGridLayout(tbsRecordSound);
        grid->addWidget(label(tbsRecordSound, tr("声音文件波特率：")), 0, 0);
        cmbBaudRate = comboOf(tbsRecordSound, BaudRates());
        grid->addWidget(cmbBaudRate, 0, 1);
        grid->addWidget(label(tbsRecordSound, "KBPS"), 0, 2);
        lblDeclaration = new QLabel(tbsRecordSound);
        lblDeclaration->setWordWrap(true);
        grid->addWidget(lblDeclaration, 1, 0, 1, 3);
        grid->addWidget(label(tbsRecordSound, tr("录音音量")), 2, 0);
        tbVolume = trackBar(tbsRecordSound);
        grid->addWidget(tbVolume, 2, 1, 1, 2);
        grid->setRowStretch(3, 1);
    }
    pgcOFlash->addTab(tbsRecordSound, tr("录音设置"));

    // 脚本设置.
    tbsScript = page("tbsScript");
    vgScript = new TPropertyGrid(tbsScript);
    (new QVBoxLayout(tbsScript))->addWidget(vgScript);
    pgcOFlash->addTab(tbsScript, tr("脚本设置"));

    // 截图设置.
    tbsRect = page("tbsRect");
    {
        auto* columnRect = new QVBoxLayout(tbsRect);
        auto* samplingBox = new QGroupBox(tr("采样区域"), tbsRect);
        vgSimplingArea = new TPropertyGrid(samplingBox);
        (new QVBoxLayout(samplingBox))->addWidget(vgSimplingArea);
        auto* targetBox = new QGroupBox(tr("目标区域"), tbsRect);
        vgTargetArea = new TPropertyGrid(targetBox);
        (new QVBoxLayout(targetBox))->addWidget(vgTargetArea);
        auto* row = new QHBoxLayout;
        row->addWidget(samplingBox);
        row->addWidget(targetBox);
        columnRect->addLayout(row);
    }
    pgcOFlash->addTab(tbsRect, tr("截图设置"));

    // 机型设置.
    tbsOAVILMSet = page("tbsOAVILMSet");
    {
        auto* columnModel = new QVBoxLayout(tbsOAVILMSet);
        auto* modelBox = new QGroupBox(tr("机型设置"), tbsOAVILMSet);
        vgOaviVideoLMset = new TPropertyGrid(modelBox);
        (new QVBoxLayout(modelBox))->addWidget(vgOaviVideoLMset);
        auto* outputBox = new QGroupBox(tr("视频输出设置"), tbsOAVILMSet);
        vgOaviVideoSet = new TPropertyGrid(outputBox);
        (new QVBoxLayout(outputBox))->addWidget(vgOaviVideoSet);
        columnModel->addWidget(modelBox);
        columnModel->addWidget(outputBox);
    }
    pgcOAVI->addTab(tbsOAVILMSet, tr("机型设置"));

    // 视频设置.
    tbsOaviVideoSetting = page("tbsOaviVideoSetting");
    {
        auto* grid = new QGridLayout(tbsOaviVideoSetting);
        grid->addWidget(label(tbsOaviVideoSetting, tr("视频质量")), 0, 0);
        cmbCompressionQuality = comboOf(tbsOaviVideoSetting, CompressionQualities());
        grid->addWidget(cmbCompressionQuality, 0, 1);
        lblPlaySpeed = label(tbsOaviVideoSetting, tr("每秒播放帧数"));
        cmbPlaySpeed = comboOf(tbsOaviVideoSetting, PlaySpeeds());
        grid->addWidget(lblPlaySpeed, 1, 0);
        grid->addWidget(cmbPlaySpeed, 1, 1);
        lblVideoType = label(tbsOaviVideoSetting, tr("影音类型"));
        cmbVideoType = comboOf(tbsOaviVideoSetting, VideoTypes());
        grid->addWidget(lblVideoType, 2, 0);
        grid->addWidget(cmbVideoType, 2, 1);
        lblExistSrt = label(tbsOaviVideoSetting, tr("字幕有无"));
        chkExistSrt = new QCheckBox(tr("有字幕"), tbsOaviVideoSetting);
        grid->addWidget(lblExistSrt, 3, 0);
        grid->addWidget(chkExistSrt, 3, 1);
        grid->addWidget(new QLabel(tr("画面比例"), tbsOaviVideoSetting), 4, 0);
        cmbFit = new QComboBox(tbsOaviVideoSetting);
        cmbFit->setObjectName(QStringLiteral("cmbFit"));
        // Each item carries the setting's own name of its fit.
        auto addFit = [this](const QString& Text, TPictureFit Fit) {
            // The item data is the fit's setting name: the load finds the item with findData and
            // the save parses it back with ParsePictureFit.
            cmbFit->addItem(Text, QString::fromLatin1(PictureFitName(Fit)));
        };
        addFit(tr("拉伸铺满屏幕"), TPictureFit::Stretch);
        addFit(tr("保持比例，加黑边"), TPictureFit::Letterbox);
        addFit(tr("保持比例，裁切铺满"), TPictureFit::Crop);
        cmbFit->setToolTip(tr("与设备屏幕比例不同的视频如何放到屏幕上：拉伸会改变画面比例，"
                              "加黑边保留整个画面，裁切去掉超出屏幕的部分"));
        grid->addWidget(cmbFit, 4, 1);
        grid->setRowStretch(5, 1);
        grid->setColumnStretch(2, 1);
    }
    pgcOAVI->addTab(tbsOaviVideoSetting, tr("视频设置"));

    // 音频设置.
    tbsSoundSetting = page("tbsSoundSetting");
    {
        auto* grid = new QGridLayout(tbsSoundSetting);
        grid->addWidget(label(tbsSoundSetting, tr("声道数目")), 0, 0);
        cbChannels = comboOf(tbsSoundSetting, ChannelNames());
        grid->addWidget(cbChannels, 0, 1);
        auto* note = label(tbsSoundSetting, tr("注意：此功能对少数DIVX压缩过的AVI音频无效。"));
        note->setWordWrap(true);
        grid->addWidget(note, 1, 0, 1, 3);
        grid->addWidget(label(tbsSoundSetting, tr("采样率(b/s)")), 2, 0);
        cbSampleRate = comboOf(tbsSoundSetting, SampleRates());
        grid->addWidget(cbSampleRate, 2, 1);
        grid->addWidget(label(tbsSoundSetting, tr("波特率(Kb/s)")), 3, 0);
        cbBitRate = comboOf(tbsSoundSetting, BitRates());
        grid->addWidget(cbBitRate, 3, 1);
        auto* recordLabel = label(tbsSoundSetting, tr("最长采样时间："));
        cmbRecordTime = comboOf(tbsSoundSetting, RecordTimes());
        cmbRecordTime->setToolTip(tr("采样时间超过此时间，系统自动停止录音"));
        auto* minutes = label(tbsSoundSetting, tr("分钟"));
        grid->addWidget(recordLabel, 4, 0);
        grid->addWidget(cmbRecordTime, 4, 1);
        grid->addWidget(minutes, 4, 2);
        // The record-time row is hidden, but cmbRecordTime is still loaded and saved.
        for (QWidget* hidden :
             {static_cast<QWidget*>(recordLabel), static_cast<QWidget*>(cmbRecordTime),
              static_cast<QWidget*>(minutes)})
            hidden->hide();
        grid->setRowStretch(5, 1);
        grid->setColumnStretch(3, 1);
    }
    pgcOAVI->addTab(tbsSoundSetting, tr("音频设置"));

    // The two hidden pages: never shown, loaded and saved all the same.
    tbsOAVIRecordSound = page("tbsOAVIRecordSound");
    // The two hidden pages are children of the dialog rather than tabs. Their boxes and sliders
    // still hold the OAVI rate, baud rate and volume that load and save use.
    tbsOAVIRecordSound->setParent(this);
    tbsOAVIRecordSound->hide();
    tbsOAVIRecordSound->setEnabled(false);
    cmbOaviSoundBaudRate = comboOf(tbsOAVIRecordSound, BaudRates());
    tbOaviRecordSound = trackBar(tbsOAVIRecordSound);
    tbsOAVISamplingSet = page("tbsOAVISamplingSet");
    tbsOAVISamplingSet->setParent(this);
    tbsOAVISamplingSet->hide();
    tbsOAVISamplingSet->setEnabled(false);
    cmbOaviImageSamplingNumber = comboOf(tbsOAVISamplingSet, OAVIPictureRates());
    auto* scene = new QGroupBox(tr("场景选择"), tbsOAVISamplingSet);
    cmbVideoCompress = comboOf(scene, SceneKinds());

    // 附加设置.
    tbsOAVIAddSetting = page("tbsOAVIAddSetting");
    {
        auto* columnAdd = new QVBoxLayout(tbsOAVIAddSetting);
        auto* delay = new QGroupBox(tr("延时设置"), tbsOAVIAddSetting);
        auto* delayGrid = new QGridLayout(delay);
        delayGrid->addWidget(label(delay, tr("每帧微调时间")), 0, 0);
        spTime = new QSpinBox(delay);
        // A delay of -5000 to 5000 ms in steps of 10.
        spTime->setRange(-5000, 5000);
        spTime->setSingleStep(10);
        delayGrid->addWidget(spTime, 0, 1);
        delayGrid->addWidget(label(delay, tr("毫秒(ms)")), 0, 2);
        auto* delayNote = label(delay, tr("注意：此功能特别用于那些语音与画面不同步的情况。"));
        delayNote->setWordWrap(true);
        delayGrid->addWidget(delayNote, 1, 0, 1, 3);
        auto* power = new QGroupBox(tr("省电设置"), tbsOAVIAddSetting);
        auto* powerGrid = new QGridLayout(power);
        powerGrid->addWidget(label(power, tr("转换结束后关机")), 0, 0);
        ckbShutDown = new QCheckBox(tr("是"), power);
        powerGrid->addWidget(ckbShutDown, 0, 1);
        auto* powerNote = label(power, tr("注意：此功能启用后将在转换结束后自动强制关机。"));
        powerNote->setWordWrap(true);
        powerGrid->addWidget(powerNote, 1, 0, 1, 3);
        columnAdd->addWidget(delay);
        columnAdd->addWidget(power);
        columnAdd->addStretch(1);
    }
    pgcOAVI->addTab(tbsOAVIAddSetting, tr("附加设置"));

    // Disabled pages show their values but take no input.
    for (QWidget* disabled :
         {tbsRecordSound, tbsScript, tbsRect, tbsOAVILMSet, tbsOaviVideoSetting, tbsOAVIAddSetting})
        disabled->setEnabled(false);

    connect(PgcMediaTranslate, &QTabWidget::currentChanged, this, [this](int index) {
        // Index 1 is the OAVI tab, and the mode follows the tab the user picks.
        OAVIMode = index == 1;
        (index == 1 ? pgcOAVI : pgcOFlash)->setCurrentIndex(0);
    });

    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(41);
    btnDefault = new QPushButton(tr("默认值"), bottom);
    btnOK = new QPushButton(tr("确定"), bottom);
    btnCancel = new QPushButton(tr("取消"), bottom);
    // The buttons are placed by hand rather than by a layout: 70 wide and 90 apart, at x = 82, 172
    // and 262, 8 down in the 41-high strip.
    int left = 82;
    for (QPushButton* button : {btnDefault, btnOK, btnCancel}) {
        button->setGeometry(left, 8, 70, 25);
        // Without auto-default, a focused Default or Cancel button never takes Enter away from OK.
        button->setAutoDefault(false);
        left += 90;
    }
    // Enter confirms what the user chose (never the defaults); Esc cancels.
    btnOK->setDefault(true);
    column->addWidget(bottom);
    connect(btnOK, &QPushButton::clicked, this, &TSettingsForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TSettingsForm::btnCancelClick);
    connect(btnDefault, &QPushButton::clicked, this, &TSettingsForm::btnDefaultClick);
    connect(vgScript, &TPropertyGrid::RowEdited, this, [this](int row) {
        // Of the script rows, only the model row has a handler.
        if (row == ScriptModelRow)
            ModelRowChanged(vgScript);
    });
    connect(vgOaviVideoLMset, &TPropertyGrid::RowEdited, this, [this](int row) {
        if (row == OAVIModelRow)
            ModelRowChanged(vgOaviVideoLMset);
    });
    connect(vgSimplingArea, &TPropertyGrid::RowEdited, this,
            [this](int row) { relatedChange(vgSimplingArea, row); });
    connect(vgTargetArea, &TPropertyGrid::RowEdited, this,
            [this](int row) { relatedChange(vgTargetArea, row); });
}

std::string TSettingsForm::currentModel() const {
    const TLMSetConst* set = modelSet();
    // Without a loaded model set the name is empty, so a check such as updateLM63Controls then
    // finds no match.
    return set ? set->ModelName : std::string();
}

void TSettingsForm::SetOAVIMode(bool Value) {
    OAVIMode = Value;
    // The blocker keeps the tab lambda from running, so the mode and the inner tab reset are set
    // here directly.
    QSignalBlocker block(PgcMediaTranslate);
    PgcMediaTranslate->setCurrentIndex(Value ? 1 : 0);
    (Value ? pgcOAVI : pgcOFlash)->setCurrentIndex(0);
}

// ---- Rows ---------------------------------------------------------------------------------

void TSettingsForm::BuildScriptRows() {
    // The rows are created only on the first call; every call writes the default texts.
    if (vgScript->IsEmpty()) {
        vgScript->AddComboRow(tr("适用机型"), tr("目前适用机型种类"), toList(ModelNames()));
        vgScript->AddTextRow(tr("设置内部文件名"), tr("允许最多输入32字节。不含空格和特殊字符。"),
                             CoursewareNameLimit);
        // The course type list holds only the default type.
        vgScript->AddComboRow(tr("课件类型"), tr("课件类型"),
                              {QString::fromUtf8(DefaultCourseType)});
        vgScript->SetCaptionWidth(150);
    }
    // SetText on a combo ignores a name the list lacks, so a default model missing from the list
    // leaves the row unchanged.
    vgScript->SetText(ScriptModelRow, DefaultScriptModel);
    vgScript->SetText(CoursewareNameRow, QString::fromUtf8(DefaultCoursewareName));
    vgScript->SetText(CourseTypeRow, QString::fromUtf8(DefaultCourseType));
}

void TSettingsForm::BuildOAVIModelRow() {
    if (vgOaviVideoLMset->IsEmpty()) {
        // The OAVI row lists the sampling parameter's OAVI models, not every model name.
        vgOaviVideoLMset->AddComboRow(tr("适用机型"), tr("目前适用机型种类"),
                                      toList(sampling().OAVIModels));
        vgOaviVideoLMset->SetCaptionWidth(160);
    }
    vgOaviVideoLMset->SetText(OAVIModelRow, DefaultScriptModel);
}

void TSettingsForm::BuildAreaRows() {
    const TLMSetConst* set = modelSet();
    for (auto [grid, kind] : {std::pair{vgSimplingArea, TAreaGridKind::Sampling},
                              std::pair{vgTargetArea, TAreaGridKind::Target}}) {
        // The rules come from the current model, which may be null. The first call adds four spin
        // rows; later calls re-rule the existing rows, which pulls their values into the new
        // ranges without RowEdited.
        const auto rules = AreaGridRows(kind, set);
        for (int row = 0; row < 4; ++row) {
            if (grid->RowCount() <= row)
                grid->AddSpinRow(rules[size_t(row)]);
            else
                grid->SetSpinRule(row, rules[size_t(row)]);
        }
        grid->SetCaptionWidth(95);
    }
}

void TSettingsForm::BuildOutputRows() {
    const TLMSetConst* set = modelSet();
    // Without a model or video profile the rows allow 1 to 320 wide and 1 to 240 high; otherwise
    // the model's video size is each row's maximum.
    const int width = set && set->VideoInfo ? set->VideoInfo->VideoWidth : 320;
    const int height = set && set->VideoInfo ? set->VideoInfo->VideoHeight : 240;
    const TSpinRowRule rules[] = {{QT_TRANSLATE_NOOP("GridRow", "输出视频宽度"),
                                   QT_TRANSLATE_NOOP("GridRow", "输出视频宽度"), 1, width},
                                  {QT_TRANSLATE_NOOP("GridRow", "输出视频高度"),
                                   QT_TRANSLATE_NOOP("GridRow", "输出视频高度"), 1, height}};
    for (int row = 0; row < 2; ++row) {
        if (vgOaviVideoSet->RowCount() <= row)
            vgOaviVideoSet->AddSpinRow(rules[row]);
        else
            vgOaviVideoSet->SetSpinRule(row, rules[row]);
    }
    vgOaviVideoSet->SetCaptionWidth(160);
}

// ---- Load and save ------------------------------------------------------------------------

void TSettingsForm::LoadFromSettings() {
    // The settings objects in memory are current (the start-up read plus every change
    // since): reading the file again here would drop area changes not yet saved.
    const TSamplingParameter& s = sampling();
    rbAlwaysSoundSimpling->setChecked(s.AlwaysSoundSimpling);
    rbSoundSimplingTimeSpace->setChecked(!s.AlwaysSoundSimpling);
    // setChecked emits nothing when the state is unchanged, so the enabled state of the interval
    // box is set by calling the handler directly.
    rbSoundSimplingTimeSpaceClick();
    // Each rate box shows its own setting: the Flash box the Flash rate, the OAVI box the
    // OAVI rate, whichever page is active.
    cbImageSimplingTimeSpace->setCurrentIndex(
        PictureRateIndex(FlashPictureRates(), s.ImageSimplingTimeSpace));
    cbSoundSimplingTimeSpace->setCurrentIndex(SoundIntervalIndex(s.SoundSimplingTimeSpace));
    // These writes raise no RowEdited, so loading does not touch the main window's grids.
    ShowFlashSamplingRect(s.SimplingArea);
    ShowTargetArea(s.TargetArea);
    selectItem(cmbBaudRate, s.BaudRate);
    tbVolume->setValue(s.Volume);
    cmbOaviImageSamplingNumber->setCurrentIndex(
        PictureRateIndex(OAVIPictureRates(), s.OAVIImageSimplingTimeSpace));
    selectItem(cmbOaviSoundBaudRate, s.OAVIBaudRate);
    tbOaviRecordSound->setValue(s.OAVIVolume);

    // Without a model that has a video profile, the profile widgets keep what they showed before.
    if (const TLMSetConst* set = modelSet(); set && set->VideoInfo) {
        const TLMSetVideoInfo& profile = *set->VideoInfo;
        spTime->setValue(profile.DelayTime);
        selectItem(cmbPlaySpeed, profile.PlaySpeed);
        selectItem(cmbCompressionQuality, profile.CompressGrade);
        // VideoType 1 or 2 selects item 0 or 1 (e.g. 2 selects item 1); any other value clears the
        // box, and a cleared box is not written back on save.
        cmbVideoType->setCurrentIndex(
            profile.VideoType >= 1 && profile.VideoType <= 2 ? profile.VideoType - 1 : -1);
        chkExistSrt->setChecked(profile.Srt);
        cmbFit->setCurrentIndex(cmbFit->findData(QString::fromLatin1(PictureFitName(profile.Fit))));
        const int channels = profile.SoundInfo.Channels;
        cbChannels->setCurrentIndex(channels >= 1 && channels <= 2 ? channels - 1 : -1);
        selectItem(cbSampleRate, profile.SoundInfo.SampleRate);
        const int bitRate = profile.SoundInfo.BitRate;
        // The bit rate is stored as the item index itself, not as a number shown in the box.
        cbBitRate->setCurrentIndex(bitRate >= 0 && bitRate < cbBitRate->count() ? bitRate : -1);
        ckbShutDown->setChecked(profile.AddSettings.ShutDownP);
    }
    // Runs after the model is known, because the LM63 rows' visibility depends on it.
    updateLM63Controls();
    selectItem(cmbRecordTime, s.RecordTime);
    vgOaviVideoLMset->SetText(OAVIModelRow, QString::fromStdString(s.VideoLMSet));
    // The rows get the current model's ranges before the stored sizes go in, so a stored size over
    // the model's maximum is pulled into range.
    BuildOutputRows();
    vgOaviVideoSet->SetValue(OutputHeightRow, s.VideoHeight);
    vgOaviVideoSet->SetValue(OutputWidthRow, s.VideoWidth);

    const TScriptParameter& script = *system().ScriptParameter;
    // Names that are not in a combo's list leave that row as it was.
    vgScript->SetText(ScriptModelRow, QString::fromStdString(script.ModelName.Name));
    vgScript->SetText(CoursewareNameRow, QString::fromStdString(script.CoursewareName.Name));
    vgScript->SetText(CourseTypeRow, QString::fromStdString(script.CourseType.Name));
}

void TSettingsForm::updateLM63Controls() {
    // The play speed, video type and subtitle rows are shown only for the LM63 model.
    const bool lm63 = currentModel() == "LM63";
    for (QWidget* widget :
         {static_cast<QWidget*>(cmbPlaySpeed), static_cast<QWidget*>(lblPlaySpeed),
          static_cast<QWidget*>(cmbVideoType), static_cast<QWidget*>(lblVideoType),
          static_cast<QWidget*>(chkExistSrt), static_cast<QWidget*>(lblExistSrt)})
        widget->setVisible(lm63);
}

void TSettingsForm::SaveToSettings() {
    TSamplingParameter& s = sampling();
    s.AlwaysSoundSimpling = rbAlwaysSoundSimpling->isChecked();
    // Each key from its own box: the Flash rate never comes from the hidden OAVI box.
    if (const int ms = PictureRateToMs(cbImageSimplingTimeSpace->currentText().toStdString()))
        s.ImageSimplingTimeSpace = ms;
    if (const int ms = SoundIntervalToMs(cbSoundSimplingTimeSpace->currentText().toStdString()))
        s.SoundSimplingTimeSpace = ms;
    // The target rows are read first: applying the sampling area recomputes the target
    // area and shows it in these rows.
    const TAreaRect target = ReadTargetArea();
    s.ApplySamplingArea(ReadFlashSamplingRect());
    s.TargetArea = target;
    ShowTargetArea(target);
    // The main window's grid is written only when it has its four area rows.
    if (MainTarget_ && MainTarget_->RowCount() == 4)
        showArea(MainTarget_, target);
    if (cmbBaudRate->currentIndex() >= 0)
        s.BaudRate = itemNumber(cmbBaudRate);
    s.Volume = tbVolume->value();
    if (const int ms = PictureRateToMs(cmbOaviImageSamplingNumber->currentText().toStdString()))
        s.OAVIImageSimplingTimeSpace = ms;
    if (cmbOaviSoundBaudRate->currentIndex() >= 0)
        s.OAVIBaudRate = itemNumber(cmbOaviSoundBaudRate);
    s.OAVIVolume = tbOaviRecordSound->value();
    if (cmbRecordTime->currentIndex() >= 0)
        s.RecordTime = itemNumber(cmbRecordTime);

    if (TLMSetConst* set = modelSet(); set && set->VideoInfo) {
        TLMSetVideoInfo& profile = *set->VideoInfo;
        // A box without a selection keeps the stored value rather than writing 0.
        if (cmbPlaySpeed->currentIndex() >= 0)
            profile.PlaySpeed = itemNumber(cmbPlaySpeed);
        if (cmbCompressionQuality->currentIndex() >= 0)
            profile.CompressGrade = itemNumber(cmbCompressionQuality);
        profile.DelayTime = spTime->value();
        if (cmbVideoType->currentIndex() >= 0)
            profile.VideoType = uint8_t(cmbVideoType->currentIndex() + 1);
        profile.Srt = chkExistSrt->isChecked();
        // Without a known fit in the item data, the stored fit stays.
        if (const std::optional<TPictureFit> fit =
                ParsePictureFit(cmbFit->currentData().toString().toStdString()))
            profile.Fit = *fit;
        if (cbChannels->currentIndex() >= 0)
            profile.SoundInfo.Channels = cbChannels->currentIndex() + 1;
        if (cbSampleRate->currentIndex() >= 0)
            profile.SoundInfo.SampleRate = itemNumber(cbSampleRate);
        if (cbBitRate->currentIndex() >= 0)
            profile.SoundInfo.BitRate = cbBitRate->currentIndex();
        profile.AddSettings.ShutDownP = ckbShutDown->isChecked();
        // The profile and the sampling parameter both get the output size, but the profile only
        // when the model has one.
        profile.VideoWidth = vgOaviVideoSet->Value(OutputWidthRow);
        profile.VideoHeight = vgOaviVideoSet->Value(OutputHeightRow);
    }
    s.VideoWidth = vgOaviVideoSet->Value(OutputWidthRow);
    s.VideoHeight = vgOaviVideoSet->Value(OutputHeightRow);
    s.VideoLMSet = vgOaviVideoLMset->Text(OAVIModelRow).toStdString();
    // SaveAll may throw; btnOKClick catches it and keeps the dialog open. The script parameter is
    // then left unchanged, because its assignments come after this call.
    s.SaveAll();

    TScriptParameter& script = *system().ScriptParameter;
    script.ModelName.Name = vgScript->Text(ScriptModelRow).trimmed().toStdString();
    // The name is normalised by CoursewareName, and the row is refreshed at the end so it shows
    // the stored form.
    script.CoursewareName.Name = CoursewareName(vgScript->Text(CoursewareNameRow).toStdString());
    script.CourseType.Name = vgScript->Text(CourseTypeRow).toStdString();
    script.SaveAll();
    vgScript->SetText(CoursewareNameRow, QString::fromStdString(script.CoursewareName.Name));
}

// ---- Areas --------------------------------------------------------------------------------

void TSettingsForm::ShowFlashSamplingRect(const TAreaRect& Rect) {
    showArea(vgSimplingArea, Rect);
}

TAreaRect TSettingsForm::ReadFlashSamplingRect() const {
    return readArea(vgSimplingArea);
}

void TSettingsForm::ShowTargetArea(const TAreaRect& Rect) {
    showArea(vgTargetArea, Rect);
}

TAreaRect TSettingsForm::ReadTargetArea() const {
    return readArea(vgTargetArea);
}

void TSettingsForm::ResetAreaSizes() {
    // Without a model screen size the fallbacks are a 240 by 120 target and a 480 by 240 sampling
    // preview.
    int width = 240, height = 120, previewWidth = 480, previewHeight = 240;
    if (const TLMSetConst* set = modelSet(); set && set->ScreenSize) {
        width = set->ScreenSize->Width;
        height = set->ScreenSize->Height;
        previewWidth = set->ScreenSize->ScaledWidth();
        previewHeight = set->ScreenSize->ScaledHeight();
    }
    // The rows are re-ruled for the current model before the sizes are written, so the sizes fall
    // inside the new ranges.
    BuildAreaRows();
    // Rows 2 and 3 are height and width: the sampling grid gets the scaled preview size and the
    // target grid gets the screen size.
    vgSimplingArea->SetValue(2, previewHeight);
    vgSimplingArea->SetValue(3, previewWidth);
    vgTargetArea->SetValue(2, height);
    vgTargetArea->SetValue(3, width);
    // The main window's grids follow, but only when they hold the four area rows.
    if (MainSampling_ && MainSampling_->RowCount() == 4) {
        MainSampling_->SetValue(2, previewHeight);
        MainSampling_->SetValue(3, previewWidth);
    }
    if (MainTarget_ && MainTarget_->RowCount() == 4) {
        MainTarget_->SetValue(2, height);
        MainTarget_->SetValue(3, width);
    }
}

void TSettingsForm::ResetAreas() {
    BuildAreaRows();
    BuildOutputRows();
    // Rows come first, then sizes; the origin of every area grid is then set to 0,0.
    ResetAreaSizes();
    for (TPropertyGrid* grid : {vgSimplingArea, vgTargetArea}) {
        grid->SetValue(0, 0);
        grid->SetValue(1, 0);
    }
    // The output rows take the stored sampling sizes, not the model's full size.
    RefreshOAVIVideoRows();
    for (TPropertyGrid* grid : {MainSampling_, MainTarget_})
        if (grid && grid->RowCount() == 4) {
            grid->SetValue(0, 0);
            grid->SetValue(1, 0);
        }
}

void TSettingsForm::RefreshOAVIVideoRows() {
    vgOaviVideoSet->SetValue(OutputWidthRow, sampling().VideoWidth);
    vgOaviVideoSet->SetValue(OutputHeightRow, sampling().VideoHeight);
}

void TSettingsForm::BindRelatingRows(TPropertyGrid* MainSampling, TPropertyGrid* MainTarget) {
    // The grids belong to the main window and may be null; every use checks for null and the row
    // count.
    MainSampling_ = MainSampling;
    MainTarget_ = MainTarget;
}

void TSettingsForm::relatedChange(TPropertyGrid* Grid, int Row) {
    // The grid has already pulled the value into the row's range; the related rows get
    // the same value (the target row of a sampling row the value divided by the scale).
    const int value = Grid->Value(Row);
    if (Grid == vgSimplingArea) {
        // Row is checked against the main grid's row count, so a main grid with fewer rows is
        // skipped.
        if (MainSampling_ && Row < MainSampling_->RowCount())
            MainSampling_->SetValue(Row, value);
        // Written with SetValue, which raises no RowEdited, so this value does not reach
        // MainTarget_ through the target branch below.
        vgTargetArea->SetValue(Row, ScaledRelatedValue(value, sampling().AreaScale));
    } else if (Grid == vgTargetArea) {
        if (MainTarget_ && Row < MainTarget_->RowCount())
            MainTarget_->SetValue(Row, value);
    }
}

// ---- Models -------------------------------------------------------------------------------

void TSettingsForm::ApplyModel(const std::string& Name) {
    SwitchOAVIModel(Name);
}

void TSettingsForm::SwitchOAVIModel(const std::string& Name) {
    // Unknown names and the model already current are ignored, so a repeated pick does nothing.
    if (!isModelName(Name) || Name == currentModel())
        return;
    // The model is set first, because ResetAreaSizes, BuildOutputRows and updateLM63Controls all
    // read modelSet().
    setControl().SetModel(Name);
    vgScript->SetText(ScriptModelRow, QString::fromStdString(Name));
    ResetAreaSizes();
    // The OAVI row and VideoLMSet follow only for OAVI models; VideoLMSet changes in memory at
    // once, and reject puts it back.
    if (sampling().IsOAVIModel(Name) &&
        vgOaviVideoLMset->Text(OAVIModelRow).toStdString() != Name) {
        vgOaviVideoLMset->SetText(OAVIModelRow, QString::fromStdString(Name));
        sampling().VideoLMSet = Name;
    }
    BuildOutputRows();
    // The output rows then take the new model's full video size.
    if (const TLMSetConst* set = modelSet(); set && set->VideoInfo) {
        vgOaviVideoSet->SetValue(OutputWidthRow, set->VideoInfo->VideoWidth);
        vgOaviVideoSet->SetValue(OutputHeightRow, set->VideoInfo->VideoHeight);
    }
    updateLM63Controls();
}

void TSettingsForm::ModelRowChanged(TPropertyGrid* Grid) {
    // Each model row acts only while its own kind's tab is current: the script row in Flash mode
    // and the OAVI row in OAVI mode.
    if (!OAVIMode && Grid == vgScript) {
        const QString text = vgScript->Text(ScriptModelRow).trimmed();
        // The hint becomes the caption, two spaces and the chosen name.
        vgScript->SetRowHint(ScriptModelRow, vgScript->Caption(ScriptModelRow) + "  " + text);
        const std::string name = text.toStdString();
        if (!isModelName(name) || name == currentModel())
            return;
        setControl().SetModel(name);
        ResetAreaSizes();
        // This path updates only the OAVI row; VideoLMSet and the output rows are left as they
        // were.
        if (sampling().IsOAVIModel(name) &&
            vgOaviVideoLMset->Text(OAVIModelRow).toStdString() != name)
            vgOaviVideoLMset->SetText(OAVIModelRow, text);
        updateLM63Controls();
    } else if (OAVIMode && Grid == vgOaviVideoLMset) {
        const QString text = vgOaviVideoLMset->Text(OAVIModelRow);
        vgOaviVideoLMset->SetRowHint(OAVIModelRow,
                                     vgOaviVideoLMset->Caption(OAVIModelRow) + "  " + text);
        // The script row follows even when the switch is skipped, but SetText ignores a name
        // missing from its list.
        SwitchOAVIModel(text.toStdString());
        vgScript->SetText(ScriptModelRow, text);
    }
}

// ---- Buttons ------------------------------------------------------------------------------

int TSettingsForm::Open() {
    // Recorded for reject, which puts these models back if the dialog is cancelled.
    ModelAtOpening_ = currentModel();
    VideoModelAtOpening_ = sampling().VideoLMSet;
    return exec();
}

void TSettingsForm::btnOKClick() {
    // The check reads the two boxes whose values are saved as the Flash rates.
    if (!SamplingProductAllowed(itemNumber(cbSoundSimplingTimeSpace),
                                itemNumber(cbImageSimplingTimeSpace))) {
        TPublicFunction().ShowMessageBox(OverflowText, OverflowCaption, MbOk | MbIconError);
        return;
    }
    const std::string chosen = vgOaviVideoLMset->Text(OAVIModelRow).toStdString();
    // In OAVI mode, a current model that differs from VideoLMSet (ignoring case) is switched to
    // the OAVI row's choice before saving.
    if (OAVIMode && QString::fromStdString(currentModel()).toUpper() !=
                        QString::fromStdString(sampling().VideoLMSet).toUpper())
        SwitchOAVIModel(chosen);
    try {
        SaveToSettings();
    } catch (const std::exception& e) {
        // The dialog stays open, so the values can be saved once the file is writable.
        TPublicFunction().ShowMessageBox(
            tr("设置未能保存：%1").arg(QString::fromUtf8(e.what())).toStdString(),
            tr("参数设置").toStdString(), MbOk | MbIconError);
        // Returning without accept keeps the dialog open for another try.
        return;
    }
    accept();
}

void TSettingsForm::btnCancelClick() {
    reject();
}

void TSettingsForm::reject() {
    // Cancel puts back the model of the opening (a switch made in the dialog would
    // otherwise stay, and in the OAVI kind free the batch list), and the main window's
    // grids show the stored areas again.
    if (!ModelAtOpening_.empty() && ModelAtOpening_ != currentModel()) {
        setControl().SetModel(ModelAtOpening_);
        BuildAreaRows();
        BuildOutputRows();
        updateLM63Controls();
    }
    if (!VideoModelAtOpening_.empty())
        sampling().VideoLMSet = VideoModelAtOpening_;
    // Area edits reached the main window's grids through relatedChange, so they are shown again
    // from the stored areas.
    if (MainSampling_ && MainSampling_->RowCount() == 4)
        showArea(MainSampling_, sampling().SimplingArea);
    if (MainTarget_ && MainTarget_->RowCount() == 4)
        showArea(MainTarget_, sampling().TargetArea);
    // Esc also ends here, because QDialog routes it to this virtual reject.
    QDialog::reject();
}

void TSettingsForm::btnDefaultClick() {
    // Only the widgets change: the stored settings stay as they were until OK saves. The model,
    // the profile boxes and the output sizes are not reset here.
    BuildScriptRows();
    BuildOAVIModelRow();
    ResetBasicDefaults();
    ResetAreas();
}

void TSettingsForm::ResetBasicDefaults() {
    cbImageSimplingTimeSpace->setCurrentIndex(DefaultFlashPictureIndex);
    cbSoundSimplingTimeSpace->setCurrentIndex(DefaultSoundIntervalIndex);
    rbSoundSimplingTimeSpace->setChecked(true);
    // The default baud rate is found by its text, so a default missing from the list clears the
    // box.
    cmbBaudRate->setCurrentIndex(cmbBaudRate->findText(DefaultBaudRate));
    tbVolume->setValue(DefaultVolume);
    cmbOaviImageSamplingNumber->setCurrentIndex(DefaultOAVIPictureIndex);
    cmbOaviSoundBaudRate->setCurrentIndex(cmbOaviSoundBaudRate->findText(DefaultOAVIBaudRate));
    tbOaviRecordSound->setValue(DefaultOAVIVolume);
}

void TSettingsForm::rbSoundSimplingTimeSpaceClick() {
    // The interval box and its unit are usable only while the interval button is chosen.
    const bool interval = rbSoundSimplingTimeSpace->isChecked();
    cbSoundSimplingTimeSpace->setEnabled(interval);
    lblSoundUnit->setEnabled(interval);
}
