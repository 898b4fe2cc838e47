#pragma once
// The update check as the main window runs it: the engine's check with the offer dialog
// and message boxes of the window. One object per main window, a child of it:
//
//     // FormShow, after the hint window:
//     TAutoUpgraderWindow::Of(this, Title, Version).StartCheck(false);
//     // acAutoUpgraderExecute:
//     TAutoUpgraderWindow::Of(this, Title, Version).StartCheck(true);
//
// The check never blocks the window; only its dialogs are modal. A second request while
// a check runs joins it (see TAutoUpgraderManager::StartCheck).

#include "update/AutoUpGraderManagerUnit.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

class TAutoUpgraderWindow : public QObject, private TUpGraderPort {
    Q_OBJECT

public:
    // The window's check, made on first use with Title and Version of the program.
    static TAutoUpgraderWindow& Of(QWidget* MainWindow, const std::string& Title,
                                   const std::string& Version);

    TAutoUpgraderWindow(QWidget* MainWindow, TUpGraderOptions Options);
    ~TAutoUpgraderWindow() override;

    // Manual false: the quiet check after the first show; true: "检查更新".
    void StartCheck(bool Manual, TAutoUpgraderManager::TDone Done = {});
    TAutoUpgraderManager& Manager() { return *Manager_; }

private:
    TOfferAnswer AskUser(const TOfferRequest& Request) override;
    void ShowCheckFailed(const std::string& Text) override;
    void ShowDownloadResult(const TDownloadResult& Result) override;
    void ShowSettingsProblem(const std::string& Message) override;

    QPointer<QWidget> MainWindow_;
    std::unique_ptr<TAutoUpgraderManager> Manager_;
};

// The text the window shows for the end of a download.
std::string DownloadResultText(const TDownloadResult& Result);
