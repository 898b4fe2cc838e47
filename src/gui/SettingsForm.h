#pragma once
// The settings dialog ("参数设置"): the settings of both conversion kinds on two top
// pages with inner pages, loaded from and saved to the settings objects of the root.
// Created once by the main window and only hidden when closed.
//
// The rules it applies (item lists, picture-rate encoding, the product check, the
// courseware name) live in settings/SettingsDialogRules.h.

#include <QDialog>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TPropertyGrid;
class TPublic;
class TSystemParameter;
class TSamplingParameter;
class TLMSetConst;
class TLMSetControl;
struct TAreaRect;

class TSettingsForm : public QDialog {
    Q_OBJECT
public:
    // FormCreate: builds the pages and rows and loads the settings of Root.
    TSettingsForm(TPublic& Root, QWidget* Owner);

    bool OAVIMode = false;
    void SetOAVIMode(bool Value);

    void LoadFromSettings();
    void SaveToSettings();

    // Opens the dialog modally; Cancel puts back the model that was current here.
    int Open();

    void ShowFlashSamplingRect(const TAreaRect& Rect);
    TAreaRect ReadFlashSamplingRect() const;
    void ShowTargetArea(const TAreaRect& Rect);
    TAreaRect ReadTargetArea() const;

    void ResetBasicDefaults();
    void ResetAreaSizes();
    void ResetAreas();
    // The OAVI output rows from the stored video size.
    void RefreshOAVIVideoRows();
    // Links the dialog's area rows to the main window's Flash area grids.
    void BindRelatingRows(TPropertyGrid* MainSampling, TPropertyGrid* MainTarget);

    // The main window's model box chose Name.
    void ApplyModel(const std::string& Name);
    void SwitchOAVIModel(const std::string& Name);
    void ModelRowChanged(TPropertyGrid* Grid);

    void btnOKClick();
    void btnCancelClick();
    void btnDefaultClick();

    // ---- Components -------------------------------------------------------------------
    QTabWidget* PgcMediaTranslate = nullptr;
    QWidget* tbsOFlash = nullptr;
    QWidget* tbsOMV = nullptr;
    QTabWidget* pgcOFlash = nullptr;
    QTabWidget* pgcOAVI = nullptr;
    QWidget* tbsSample = nullptr;
    QWidget* tbsRecordSound = nullptr;
    QWidget* tbsScript = nullptr;
    QWidget* tbsRect = nullptr;
    QWidget* tbsOAVILMSet = nullptr;
    QWidget* tbsOaviVideoSetting = nullptr;
    QWidget* tbsSoundSetting = nullptr;
    QWidget* tbsOAVIRecordSound = nullptr; // hidden page
    QWidget* tbsOAVISamplingSet = nullptr; // hidden page
    QWidget* tbsOAVIAddSetting = nullptr;

    QComboBox* cbImageSimplingTimeSpace = nullptr;
    QRadioButton* rbAlwaysSoundSimpling = nullptr;
    QRadioButton* rbSoundSimplingTimeSpace = nullptr;
    QComboBox* cbSoundSimplingTimeSpace = nullptr;
    QLabel* lblSoundUnit = nullptr;
    QComboBox* cmbBaudRate = nullptr;
    QLabel* lblDeclaration = nullptr;
    QSlider* tbVolume = nullptr;
    TPropertyGrid* vgScript = nullptr;
    TPropertyGrid* vgSimplingArea = nullptr;
    TPropertyGrid* vgTargetArea = nullptr;
    TPropertyGrid* vgOaviVideoLMset = nullptr;
    TPropertyGrid* vgOaviVideoSet = nullptr;
    QComboBox* cmbCompressionQuality = nullptr;
    QComboBox* cmbPlaySpeed = nullptr;
    QLabel* lblPlaySpeed = nullptr;
    QComboBox* cmbVideoType = nullptr;
    QLabel* lblVideoType = nullptr;
    QCheckBox* chkExistSrt = nullptr;
    QLabel* lblExistSrt = nullptr;
    // How a picture of another shape is put on the screen: items in TPictureFit's order.
    QComboBox* cmbFit = nullptr;
    QComboBox* cbChannels = nullptr;
    QComboBox* cbSampleRate = nullptr;
    QComboBox* cbBitRate = nullptr;
    QComboBox* cmbRecordTime = nullptr;
    QComboBox* cmbOaviSoundBaudRate = nullptr;
    QSlider* tbOaviRecordSound = nullptr;
    QComboBox* cmbOaviImageSamplingNumber = nullptr;
    QComboBox* cmbVideoCompress = nullptr;
    QSpinBox* spTime = nullptr;
    QCheckBox* ckbShutDown = nullptr;
    QPushButton* btnDefault = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Row indexes.
    static constexpr int ScriptModelRow = 0;
    static constexpr int CoursewareNameRow = 1;
    static constexpr int CourseTypeRow = 2;
    static constexpr int OAVIModelRow = 0;
    static constexpr int OutputWidthRow = 0;
    static constexpr int OutputHeightRow = 1;

protected:
    void reject() override;

private:
    void buildPages();
    void BuildScriptRows();
    void BuildOAVIModelRow();
    void BuildAreaRows();
    void BuildOutputRows();
    void rbSoundSimplingTimeSpaceClick();
    void updateLM63Controls();
    void relatedChange(TPropertyGrid* Grid, int Row);
    std::string currentModel() const;
    TSystemParameter& system() const;
    TSamplingParameter& sampling() const;
    TLMSetConst* modelSet() const;
    TLMSetControl& setControl() const;

    TPublic& Root_;

    TPropertyGrid* MainSampling_ = nullptr;
    TPropertyGrid* MainTarget_ = nullptr;
    std::string ModelAtOpening_;
    std::string VideoModelAtOpening_;
    bool Switching_ = false;
};
