#pragma once
// The upgrader's last step after the user's OK: fetch the package named by the chosen
// information file and keep it for the user to install. Nothing downloaded is ever run or
// unpacked. The package comes over https only (from an information file that came over
// https too, or its checksum could have been swapped on the way), is checked against the
// SHA-256 of the information file, and is stored in the user's download folder under a
// name no existing file has; on any failure nothing is left behind.

#include "update/UpGraderTransferUnit.h"

#include <QCryptographicHash>
#include <QObject>
#include <QTemporaryFile>
#include <functional>
#include <memory>
#include <string>

struct TUpgradeInfo;

enum class TDownloadStatus {
    Saved,
    NotNewer,         // the chosen version is not newer than the one considered installed
    NoPackage,        // the information file names no package
    NoChecksum,       // it gives no valid "#sha256" line
    InsecureInfo,     // the information file itself came over plain http
    NotHttps,         // the package address is not https
    TransferFailed,   // network, time-out, size cap, redirect
    ChecksumMismatch, // the bytes are not the ones the information file describes
    NotSaved,         // the download folder cannot take the file
};

struct TDownloadResult {
    TDownloadStatus Status = TDownloadStatus::TransferFailed;
    std::string Path;    // where the package was saved
    std::string Url;     // the package address
    std::string Message; // what went wrong, naming the address or the file
};

struct TDownloadOptions {
    std::string Folder;                // empty: the user's download folder
    int StallTimeoutMs = 15000;        // no bytes for this long ends the transfer
    qint64 MaxBytes = qint64(1) << 30; // a package is never this big
    QList<QSslCertificate> ExtraCaCertificates;
};

// The user's download folder (XDG "DOWNLOAD", else the home folder).
std::string UserDownloadFolder();

class TPackageDownload {
public:
    using TDone = std::function<void(const TDownloadResult& Result)>;

    TPackageDownload(QNetworkAccessManager& Manager, TDownloadOptions Options);
    ~TPackageDownload();
    TPackageDownload(const TPackageDownload&) = delete;
    TPackageDownload& operator=(const TPackageDownload&) = delete;

    // InfoUrl is where Info came from (after redirects). Done is called once, from the
    // event loop; it must not destroy this object.
    void Start(const TUpgradeInfo& Info, const QUrl& InfoUrl, TDone Done);

private:
    void Finish(TDownloadResult Result);
    void OnTransferDone(const TTransferResult& Result);

    TDownloadOptions Options_;
    TNetTransfer Transfer_;
    std::unique_ptr<QTemporaryFile> Part_;
    QCryptographicHash Hash_{QCryptographicHash::Sha256};
    std::string Folder_;
    std::string FileName_;
    std::string ExpectedSha256_;
    std::string Url_;
    TDone Done_;
    QObject Context_; // ends queued calls with this object
};

// Moves Temporary into Folder as Name, or "Name (2)", "Name (3)", ... when that exists;
// never replaces a file. Returns the final path, or empty (errno set) on failure.
std::string MoveToFreeName(const std::string& Temporary, const std::string& Folder,
                           const std::string& Name);
