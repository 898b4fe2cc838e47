#pragma once
// The main window's update check: the window's "检查更新" command and its quiet check at
// the first show, carried out by the update window of the update module.

#include "gui/MainWindowPorts.h"

#include <string>

class QWidget;

class TUpdateCheckService : public TUpdateService {
public:
    TUpdateCheckService(QWidget* MainWindow, std::string Title, std::string Version);
    void CheckForUpdate(bool WithMessages) override;

private:
    QWidget* MainWindow_;
    std::string Title_;
    std::string Version_;
};
