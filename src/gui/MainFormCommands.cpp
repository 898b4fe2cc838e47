// The commands of the main window: thin handlers over the root's controllers and the
// services of MainWindowPorts.h.

#include "gui/AboutForm.h"
#include "gui/FrameParamSettingsForm.h"
#include "gui/HintForm.h"
#include "gui/MainForm.h"
#include "gui/MainFormHelpers.h"
#include "gui/SettingsForm.h"

#include "core/LMSetControlUnit.h"
#include "settings/LMSetConstUnit.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

// ---- Commands -----------------------------------------------------------------------------

void TMainForm::acFileOpenExecute() {
    // Without an installed open service the command does nothing.
    if (!MediaOpen_)
        return;
    MediaOpen_->OpenMedia(this);
    // The media-type handler runs after each open, whether or not the user picked anything.
    cmbMediaTypeChange();
}

void TMainForm::acFileCloseExecute() {
    // The movie is not unloaded: it is rewound to the start and left paused.
    flash().Rewind();
    flash().Pause();
}

void TMainForm::acPlayExecute() {
    if (!Playback_)
        return;
    // One button toggles playback: states 0 and 4 (stopped) start play, 1 and 3 (playing) pause, 2
    // (paused) continues, and -1 or any other value does nothing.
    switch (Playback_->PlayState()) {
    case 0:
    case 4:
        Playback_->Play();
        break;
    case 1:
    case 3:
        Playback_->Pause();
        break;
    case 2:
        Playback_->Continue();
        break;
    default:
        break;
    }
}

void TMainForm::acStopExecute() {
    if (Playback_)
        Playback_->Stop();
}

void TMainForm::acLoopExecute() {
    // Looping follows the action's checked state at the time the handler runs.
    flash().SetLoop(Action("acLoop")->isChecked());
}

void TMainForm::acConvertExecute() {
    if (Conversion_)
        Conversion_->Convert();
}

void TMainForm::acStopConvertExecute() {
    if (Conversion_)
        Conversion_->StopConvert();
}

void TMainForm::acStopBatchExecute() {
    if (Conversion_)
        Conversion_->StopBatch();
}

void TMainForm::acConvertInfoExecute() {
    ShowConvertInfo(Action("acConvertInfo")->isChecked());
}

void TMainForm::acEmulateExecute() {
    if (Conversion_)
        Conversion_->Emulate();
}

void TMainForm::acSettingExecute() {
    // A movie that was playing is paused while the dialog is open and resumed afterwards.
    aroundFlashPause([this] {
        if (pnlRect->isVisible())
            pnlRect->setFocus();
        // The target grid is read before the sampling area is applied, because applying it
        // recomputes the target area.
        const TAreaRect target = TargetGridArea();
        if (!(SamplingGridArea() == sampling().SimplingArea))
            sampling().ApplySamplingArea(SamplingGridArea());
        sampling().TargetArea = target;
        // The dialog opens on the tab matching the kind of media now loaded.
        Settings_->SetOAVIMode(IsOAVIKind(MediaKind()));
        // The dialog is loaded from the in-memory settings before Open, which records the opening
        // model and runs it modally.
        Settings_->LoadFromSettings();
        Settings_->Open();
        Root_->PublicObject->GUIComponent->LMSetControl->GUI->RefreshFlash();
        // The box shows the model that is current now (the dialog may have switched it);
        // a model the kind does not list leaves the box as it was.
        const QString model = QString::fromStdString(Root_->PublicConst->LMSet->ModelName);
        // The comparison ignores case, and findText with MatchFixedString also ignores case.
        if (cmbLMSet->currentText().toUpper() != model.toUpper() &&
            cmbLMSet->findText(model, Qt::MatchFixedString) >= 0) {
            // Blocking signals keeps this program change from running the box's handler as if the
            // user had picked a model.
            QSignalBlocker block(cmbLMSet);
            cmbLMSet->setCurrentIndex(cmbLMSet->findText(model, Qt::MatchFixedString));
        }
    });
}

void TMainForm::acAboutExecute() {
    aroundFlashPause([this] {
        // The dialog lives on the stack and is destroyed before the movie resumes.
        TAboutForm about(*Root_, this);
        about.exec();
    });
}

void TMainForm::acShowHintFormExecute() {
    aroundFlashPause([this] {
        THintForm hint(*Root_, this);
        hint.exec();
    });
}

void TMainForm::acAutoUpgraderExecute() {
    // true asks for a message also when there is no newer version or the check fails.
    if (Update_)
        Update_->CheckForUpdate(true);
}

void TMainForm::acRectExecute() {
    const bool down = Action("acRect")->isChecked();
    // Video media hides both area group boxes; with no playback service the media counts as not
    // video.
    const bool video = Playback_ && Playback_->MediaKind() == 1;
    gbSimplingArea->setVisible(!video);
    gbTargetArea->setVisible(!video);
    ShowRectPanel(down);
    if (Playback_)
        Playback_->ShowSamplingRect(down);
}

void TMainForm::acRectColorExecute() {
    if (!Playback_)
        return;
    // The picker opens with red chosen; cancelling it gives an invalid colour, and the rectangle
    // keeps its colour.
    const QColor color = QColorDialog::getColor(Qt::red, this, tr("边框颜色"));
    if (color.isValid())
        Playback_->SetSamplingRectColor(color);
}

void TMainForm::acRectInitExecute() {
    Settings_->RefreshOAVIVideoRows();
    // Both grids are read first: applying the sampling area recomputes the target area.
    const TAreaRect area = SamplingGridArea();
    const TAreaRect target = TargetGridArea();
    if (!(area == sampling().SimplingArea))
        sampling().ApplySamplingArea(area);
    if (!(target == sampling().TargetArea)) {
        sampling().TargetArea = target;
        ShowTargetGridArea(target);
    }
    if (Playback_)
        Playback_->RefreshSamplingRect();
}

void TMainForm::acZoomOutExecute() {
    if (flash().GetMovie().empty())
        return; // nothing to enlarge without a movie
    // Enlarging moves one step, and the spin box is then set to the resulting ZoomLevel.
    flash().EnlargeStep();
    const int percent = flash().ZoomLevel;
    {
        // Blocked, so that sedtZoomPercentChange does not run and apply the shown percent a second
        // time.
        QSignalBlocker block(sedtZoomPercent);
        sedtZoomPercent->setValue(percent);
    }
    sedtZoomPercent->setToolTip(QString::fromStdString(zoom_rules::SpinHint(percent)));
    tlbtnZoomOut->setToolTip(QString::fromStdString(zoom_rules::ButtonHint(percent)));
}

void TMainForm::acZoomInExecute() {
    // The negative step is handed to the flash component as is; unlike enlarging, the spin box and
    // hints are not updated here.
    flash().SetZoomLevel(-zoom_rules::Step);
}

void TMainForm::acOriginalSizeExecute() {
    if (flash().GetMovie().empty())
        return;
    flash().ResetZoom();
    QSignalBlocker block(sedtZoomPercent);
    // 0 in the spin box stands for the original size; the blocker lasts to the end of the
    // function.
    sedtZoomPercent->setValue(0);
}

void TMainForm::sedtZoomPercentChange() {
    if (flash().GetMovie().empty())
        return;
    const zoom_rules::TEntry entry =
        zoom_rules::Entry(sedtZoomPercent->text().toStdString(), flash().ZoomLevel);
    if (entry.Accepted) {
        // The zoom is reset before the entry's percent is applied.
        flash().ResetZoom();
        flash().SetZoomLevel(entry.Percent);
        sedtZoomPercent->setToolTip(QString::fromStdString(zoom_rules::SpinHint(entry.Percent)));
    } else if (entry.Emptied) {
        flash().ResetZoom();
        QSignalBlocker block(sedtZoomPercent);
        sedtZoomPercent->setValue(0);
        sedtZoomPercent->setToolTip(QString::fromStdString(zoom_rules::SpinHintReset()));
    } else {
        QSignalBlocker block(sedtZoomPercent);
        // A rejected entry leaves the zoom alone and writes the entry's percent back to the box
        // without signals.
        sedtZoomPercent->setValue(entry.Percent);
    }
}

void TMainForm::acFrameParamExecute() {
    // Unlike the about, hint and settings dialogs, this one does not pause the movie.
    TFrameParamSettingsForm dialog(*Root_, this);
    dialog.exec();
}
