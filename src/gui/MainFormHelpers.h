#pragma once
// Helpers shared by the files of the main window (not for other users).

#include "core/PublicUnit.h"
#include "gui/MainForm.h"
#include "gui/MessageBoxPresenter.h"
#include "oflash/FlashComponentUnit.h"
#include "settings/SystemParameterUnit.h"

#include <QCoreApplication>
#include <exception>
#include <string>

template <class F> void TMainForm::guarded(const char* Command, F&& Body) {
    try {
        Body();
    } catch (const std::exception& e) {
        Root_->PublicFunction->ShowMessageBox(QCoreApplication::translate("TMainForm", "%1：%2")
                                                  .arg(tr(Command), QString::fromUtf8(e.what()))
                                                  .toStdString(),
                                              "OndrelMediaMaker", MbIconError);
    }
}

// The about, hint and settings windows stop a playing movie while they are open and
// start it again afterwards; a movie that was paused stays paused.
template <class F> void TMainForm::aroundFlashPause(F&& Body) {
    const bool wasPlaying = flash().IsPlaying();
    if (wasPlaying)
        flash().Pause();
    Body();
    if (wasPlaying)
        flash().Play();
}
