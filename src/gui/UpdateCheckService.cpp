/*
 * Forwards the window's update check to the update module's window for this main window, title and
 * version.
 */
#include "gui/UpdateCheckService.h"

#include "gui/update/AutoUpGraderWindow.h"

TUpdateCheckService::TUpdateCheckService(QWidget* MainWindow, std::string Title,
                                         std::string Version)
    : MainWindow_(MainWindow), Title_(std::move(Title)), Version_(std::move(Version)) {}

void TUpdateCheckService::CheckForUpdate(bool WithMessages) {
    TAutoUpgraderWindow::Of(MainWindow_, Title_, Version_).StartCheck(WithMessages);
}
