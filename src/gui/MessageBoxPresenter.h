#pragma once
// The message box of the program: a QMessageBox with the texts, buttons and icon the
// caller's Flags choose, answering the result of the button pressed in the numbering
// callers use (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No), not Qt's.
//
// The window installs it as the process-wide presenter of TPublicFunction::ShowMessageBox;
// tests install their own presenter to record and answer the boxes.

#include "core/PublicUnit.h"

class QMessageBox;
class QWidget;

// Builds the box (not shown); each button carries its result in the property "result".
QMessageBox* CreateMessageBox(QWidget* Parent, const TMessageBoxRequest& Request);
// Shows the box modally over the active window and returns the result.
int ExecMessageBox(const TMessageBoxRequest& Request);
// Installs ExecMessageBox as the presenter of ShowMessageBox.
void InstallMessageBoxPresenter();

// The flags of the boxes of the windows (the values of the system message box).
inline constexpr int MbOk = 0;
inline constexpr int MbIconError = 16;
inline constexpr int MbIconWarning = 48;
