/*
 * Downloads the package named by an information file and saves it in a download folder under a
 * free name. Start checks the information first, refusing without network access when it lacks a
 * package address or checksum, or when either address is not https. Otherwise Start opens a hidden
 * temporary file in the target folder and streams the transfer into it while hashing each chunk.
 * OnTransferDone compares the SHA-256, then moves the file into place with MoveToFreeName. Finish
 * drops the temporary file unless it was moved, and calls Done once.
 */
#include "update/UpGraderDownloadUnit.h"

#include "base/Translate.h"
#include "update/UpGraderInfoFileUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* FallbackPackageName = "OndrelMediaMaker-update";

// A file name taken from the address that cannot climb out of the folder or hide itself.
std::string PackageNameOf(const QUrl& Url) {
    // Takes only the last path segment; an empty, hidden or slash-bearing name falls back to a
    // fixed name.
    const QString name = QFileInfo(Url.path()).fileName();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')))
        return FallbackPackageName;
    return name.toStdString();
}

// "name-1.08 (2).tar.gz" for "name-1.08.tar.gz": the number goes before the extension,
// which is the last one, or the last two for a compressed tar archive.
std::string NumberedName(const std::string& Name, int N) {
    // For example, with "pkg.tar.gz" and N 2, the last dot is at 7 and ".tar." is found at 3.
    // Since 3 + 4 == 7, the cut moves to 3, giving "pkg (2).tar.gz". A name without a dot, or with
    // only a leading dot, gets the number at the end.
    size_t dot = Name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        const size_t tar = Name.rfind(".tar.", dot);
        if (tar != std::string::npos && tar > 0 && tar + 4 == dot)
            dot = tar;
    } else {
        dot = std::string::npos;
    }
    const std::string stem = dot == std::string::npos ? Name : Name.substr(0, dot);
    const std::string suffix = dot == std::string::npos ? "" : Name.substr(dot);
    return stem + " (" + std::to_string(N) + ")" + suffix;
}

} // namespace

std::string UserDownloadFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder.toStdString();
}

std::string MoveToFreeName(const std::string& Temporary, const std::string& Folder,
                           const std::string& Name) {
    // The loop tries Name and then "Name (2)" through "Name (999)". When all are taken it returns
    // empty, with errno EEXIST.
    for (int n = 1; n < 1000; ++n) {
        const std::string target =
            (fs::path(Folder) / (n == 1 ? Name : NumberedName(Name, n))).string();
        // RENAME_NOREPLACE closes the window between "does it exist" and "rename over it".
        if (::renameat2(AT_FDCWD, Temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
            0)
            return target;
        if (errno == EEXIST)
            continue;
        // EINVAL and ENOSYS mean the flag or the call is unsupported; any other error ends the
        // attempt.
        if (errno != EINVAL && errno != ENOSYS)
            return {};
        // A file system without RENAME_NOREPLACE: a hard link fails as well when the name
        // is taken.
        if (::link(Temporary.c_str(), target.c_str()) == 0) {
            ::unlink(Temporary.c_str());
            return target;
        }
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

// The lambda reads Options_, which is declared before Transfer_ and so is already initialized.
// Here the timeout is a stall limit, not a total one.
TPackageDownload::TPackageDownload(QNetworkAccessManager& Manager, TDownloadOptions Options)
    : Options_(std::move(Options)), Transfer_(Manager, [this] {
          TTransferOptions transfer;
          transfer.TimeoutMs = Options_.StallTimeoutMs;
          transfer.TimeoutIsTotal = false;
          transfer.MaxBytes = Options_.MaxBytes;
          transfer.RequireHttps = true;
          transfer.ExtraCaCertificates = Options_.ExtraCaCertificates;
          return transfer;
      }()) {}

TPackageDownload::~TPackageDownload() = default;

// The checks run in order, and the first failing one decides the refusal status.
void TPackageDownload::Start(const TUpgradeInfo& Info, const QUrl& InfoUrl, TDone Done) {
    Done_ = std::move(Done);
    Url_ = Info.DownloadUrl;
    Folder_ = Options_.Folder.empty() ? UserDownloadFolder() : Options_.Folder;
    ExpectedSha256_ = Info.Sha256;
    // Clears the hash and any earlier temporary file, so a repeated Start begins afresh.
    Hash_.reset();
    Part_.reset();

    TDownloadResult refusal;
    refusal.Url = Url_;
    const QUrl url(QString::fromStdString(Info.DownloadUrl));
    if (Info.DownloadUrl.empty()) {
        refusal.Status = TDownloadStatus::NoPackage;
        refusal.Message = Tr(QCoreApplication::translate("Update", "%1: names no package")
                                 .arg(InfoUrl.toDisplayString()));
    } else if (Info.Sha256.empty()) {
        refusal.Status = TDownloadStatus::NoChecksum;
        refusal.Message = Tr(QCoreApplication::translate("Update", "%1: gives no valid SHA-256")
                                 .arg(InfoUrl.toDisplayString()));
    } else if (InfoUrl.scheme() != QLatin1String("https")) {
        refusal.Status = TDownloadStatus::InsecureInfo;
        refusal.Message =
            Tr(QCoreApplication::translate(
                   "Update", "%1: came over plain http, so its checksum cannot be trusted")
                   .arg(InfoUrl.toDisplayString()));
    } else if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        refusal.Status = TDownloadStatus::NotHttps;
        refusal.Message = Tr(QCoreApplication::translate("Update", "%1: not an https address")
                                 .arg(Q(Info.DownloadUrl)));
    } else {
        FileName_ = PackageNameOf(url);
        std::error_code ec;
        fs::create_directories(Folder_, ec);
        // The temporary file lives in the target folder, so the final rename or link stays on one
        // file system. Its leading dot hides it while it grows.
        Part_ = std::make_unique<QTemporaryFile>(QString::fromStdString(
            (fs::path(Folder_) / ("." + FileName_ + ".XXXXXX.part")).string()));
        if (!Part_->open()) {
            refusal.Status = TDownloadStatus::NotSaved;
            refusal.Message =
                Tr(QCoreApplication::translate("Update", "%1: cannot write there (%2)")
                       .arg(Q(Folder_), Part_->errorString()));
            Part_.reset();
        } else {
            Transfer_.Start(
                url, [this](const TTransferResult& Result) { OnTransferDone(Result); },
                [this](const QByteArray& Chunk) {
                    Hash_.addData(Chunk);
                    // The chunk is hashed before it is written; the callback returns whether the
                    // whole chunk reached the file.
                    return Part_->write(Chunk) == Chunk.size();
                });
            return;
        }
    }
    // A refusal also finishes from the event loop, so Done never runs inside Start.
    QTimer::singleShot(0, &Context_, [this, refusal] { Finish(refusal); });
}

void TPackageDownload::OnTransferDone(const TTransferResult& Result) {
    TDownloadResult result;
    result.Url = Url_;
    if (Result.Error != TTransferError::None) {
        result.Status = TDownloadStatus::TransferFailed;
        result.Message = Result.Message;
    } else if (Hash_.result().toHex().toStdString() != ExpectedSha256_) {
        result.Status = TDownloadStatus::ChecksumMismatch;
        result.Message =
            Tr(QCoreApplication::translate(
                   "Update", "%1: SHA-256 %2 differs from the %3 of the information file")
                   .arg(Q(Url_), QString::fromLatin1(Hash_.result().toHex()), Q(ExpectedSha256_)));
    } else if (!Part_->flush()) {
        result.Status = TDownloadStatus::NotSaved;
        result.Message =
            Part_->fileName().toStdString() + ": " + Part_->errorString().toStdString();
    } else {
        Part_->close();
        const std::string saved =
            MoveToFreeName(Part_->fileName().toStdString(), Folder_, FileName_);
        if (saved.empty()) {
            result.Status = TDownloadStatus::NotSaved;
            result.Message = Tr(QCoreApplication::translate("Update", "%1: cannot be created")
                                    .arg(Q((fs::path(Folder_) / FileName_).string())));
        } else {
            // After the move the temporary name no longer exists; turning off auto-removal keeps
            // Part_.reset() away from that path.
            Part_->setAutoRemove(false);
            result.Status = TDownloadStatus::Saved;
            result.Path = saved;
        }
    }
    Finish(result);
}

void TPackageDownload::Finish(TDownloadResult Result) {
    Part_.reset(); // removes the partial file unless it was moved into place
    // Done_ is moved out and cleared before the call, so it runs at most once per Start.
    TDone done = std::move(Done_);
    Done_ = nullptr;
    if (done)
        done(Result);
}
