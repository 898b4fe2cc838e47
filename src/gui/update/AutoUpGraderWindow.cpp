/*
 * Binds the engine's update check to one main window. Of finds the existing object by its object
 * name among the window's direct children, or creates one parented to the window, which deletes
 * it. The manager is built with this object as its port and calls back AskUser for the offer,
 * ShowCheckFailed, ShowDownloadResult and ShowSettingsProblem; each of these opens a modal dialog
 * over MainWindow_. DownloadResultText maps each download status to its translated text.
 */
#include "gui/update/AutoUpGraderWindow.h"

#include "gui/update/DefaultUpGraderFrm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

QString Q(const std::string& Text) {
    return QString::fromStdString(Text);
}

// The name Of searches for, so each window has at most one instance.
constexpr const char* ObjectName = "AutoUpgraderWindow";

} // namespace

TAutoUpgraderWindow& TAutoUpgraderWindow::Of(QWidget* MainWindow, const std::string& Title,
                                             const std::string& Version) {
    // When an instance already exists, the Title and Version of later calls are ignored.
    if (auto* existing =
            MainWindow->findChild<TAutoUpgraderWindow*>(ObjectName, Qt::FindDirectChildrenOnly))
        return *existing;
    TUpGraderOptions options;
    options.Title = Title;
    options.Version = Version;
    // The object is owned by MainWindow through its QObject parent.
    return *new TAutoUpgraderWindow(MainWindow, options);
}

TAutoUpgraderWindow::TAutoUpgraderWindow(QWidget* MainWindow, TUpGraderOptions Options)
    : QObject(MainWindow), MainWindow_(MainWindow),
      Manager_(std::make_unique<TAutoUpgraderManager>(static_cast<TUpGraderPort&>(*this),
                                                      std::move(Options))) {
    setObjectName(ObjectName);
}

TAutoUpgraderWindow::~TAutoUpgraderWindow() = default;

void TAutoUpgraderWindow::StartCheck(bool Manual, TAutoUpgraderManager::TDone Done) {
    Manager_->StartCheck(Manual, std::move(Done));
}

// A rejected form returns the default-constructed answer unchanged.
TOfferAnswer TAutoUpgraderWindow::AskUser(const TOfferRequest& Request) {
    TDefaultUpGraderForm form(MainWindow_);
    form.TitleText = Request.TitleText;
    form.ReleaseItemText = Request.ReleaseItemText;
    form.BetaItemText = Request.BetaItemText;
    form.SetVersion(Request.VersionText);
    form.chkDownHint->setChecked(Request.AutoDown);
    TOfferAnswer answer;
    if (form.exec() != QDialog::Accepted)
        return answer;
    answer.Accepted = true;
    // Choice is 1 only when the form's selected item is the beta item.
    answer.ChosenRelease = form.Choice == 0;
    answer.AutoDown = form.chkDownHint->isChecked();
    return answer;
}

void TAutoUpgraderWindow::ShowCheckFailed(const std::string& Text) {
    QMessageBox::warning(MainWindow_, QString(), Q(Text));
}

namespace {

// The translation of a text of the download result, with its one argument.
std::string T(const char* Text, const std::string& Arg = {}) {
    // The argument goes in only when the translation has a %1, so texts without a placeholder stay
    // as they are.
    QString text = QCoreApplication::translate("TAutoUpgraderWindow", Text);
    if (text.contains(QLatin1String("%1")))
        text = text.arg(QString::fromStdString(Arg));
    return text.toStdString();
}

} // namespace

std::string DownloadResultText(const TDownloadResult& Result) {
    switch (Result.Status) {
    case TDownloadStatus::Saved:
        return T(QT_TRANSLATE_NOOP(
                     "TAutoUpgraderWindow",
                     "新版本的安装包已下载并通过校验，保存在：\n%1\n\n请退出本程序后自行安装。"),
                 Result.Path);
    case TDownloadStatus::NotNewer:
        return T(QT_TRANSLATE_NOOP("TAutoUpgraderWindow", "服务器上没有比当前更新的版本。"));
    case TDownloadStatus::NoPackage:
        return T(
            QT_TRANSLATE_NOOP("TAutoUpgraderWindow", "更新信息中没有安装包的地址，无法下载。"));
    case TDownloadStatus::NoChecksum:
        return T(QT_TRANSLATE_NOOP("TAutoUpgraderWindow",
                                   "更新信息中没有安装包的 SHA-256 校验值，已拒绝下载。"));
    case TDownloadStatus::InsecureInfo:
    // Both insecure cases share one text carrying the result's message.
    case TDownloadStatus::NotHttps:
        return T(QT_TRANSLATE_NOOP("TAutoUpgraderWindow",
                                   "更新地址不是安全的 HTTPS 地址，已拒绝下载。\n\n%1"),
                 Result.Message);
    case TDownloadStatus::TransferFailed:
        return T(QT_TRANSLATE_NOOP("TAutoUpgraderWindow", "网络错误，下载更新失败!\n\n%1"),
                 Result.Message);
    case TDownloadStatus::ChecksumMismatch:
        return T(QT_TRANSLATE_NOOP("TAutoUpgraderWindow",
                                   "下载的文件与更新信息中的 SHA-256 校验值不符，已丢弃。\n\n%1"),
                 Result.Message);
    case TDownloadStatus::NotSaved:
        return T(QT_TRANSLATE_NOOP("TAutoUpgraderWindow", "下载的文件无法保存。\n\n%1"),
                 Result.Message);
    }
    // Any status not listed above shows the raw message.
    return Result.Message;
}

void TAutoUpgraderWindow::ShowDownloadResult(const TDownloadResult& Result) {
    // Only a saved package is shown as information; every other status is shown as a warning.
    if (Result.Status == TDownloadStatus::Saved)
        QMessageBox::information(MainWindow_, tr("检查更新"), Q(DownloadResultText(Result)));
    else
        QMessageBox::warning(MainWindow_, tr("检查更新"), Q(DownloadResultText(Result)));
}

void TAutoUpgraderWindow::ShowSettingsProblem(const std::string& Message) {
    QMessageBox::warning(MainWindow_, tr("检查更新"),
                         tr("无法读写更新设置文件：\n%1").arg(Q(Message)));
}
