#pragma once
// One HTTP(S) transfer of the update check, on a QNetworkAccessManager of the calling
// (GUI) thread: it never blocks, it ends on its own after a time-out, it refuses more
// bytes than its cap, and it follows a redirect only to an equally safe scheme (an
// https address never continues over http; no other scheme is ever followed).

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

enum class TTransferError {
    None,
    BadAddress,       // not an http or https URL (or not https where that is required)
    Network,          // no connection, refused, TLS failure, HTTP error status
    TimedOut,         // no complete answer within the time-out
    TooLarge,         // more bytes than the cap
    InsecureRedirect, // a redirect to a weaker or foreign scheme
    TooManyRedirects, // more redirects than allowed (a loop)
    Refused,          // the data sink refused the data (for instance a full disk)
};

struct TTransferResult {
    TTransferError Error = TTransferError::None;
    std::string Message; // names the address and what went wrong; empty on success
    QByteArray Body;     // the whole answer when no data sink was given
    QUrl FinalUrl;       // the address the data came from, after redirects
};

struct TTransferOptions {
    int TimeoutMs = 15000;
    // True: the time-out counts from the start (an information file is small and must be
    // had at once). False: it counts from the last bytes received (a package may be big).
    bool TimeoutIsTotal = true;
    qint64 MaxBytes = 64 * 1024;
    bool RequireHttps = false;
    // Further certificate authorities to trust besides the system's (tests serve HTTPS
    // with a certificate of their own).
    QList<QSslCertificate> ExtraCaCertificates;
};

class TNetTransfer {
public:
    // Receives the data as it arrives instead of collecting it; returns false to stop.
    using TDataSink = std::function<bool(const QByteArray& Chunk)>;
    using TDone = std::function<void(const TTransferResult& Result)>;

    TNetTransfer(QNetworkAccessManager& Manager, TTransferOptions Options);
    ~TNetTransfer(); // aborts a running transfer without calling Done
    TNetTransfer(const TNetTransfer&) = delete;
    TNetTransfer& operator=(const TNetTransfer&) = delete;

    // Starts the transfer. Done is called exactly once, from the event loop, never from
    // inside Start. Done may start a new transfer on this object but must not destroy it
    // (it runs inside a signal of the reply or the timer); destroy it later.
    void Start(const QUrl& Url, TDone Done, TDataSink Sink = {});
    bool Running() const { return Reply_ != nullptr; }
    // The time-out of the next Start (the update check shares one budget among its files).
    void SetTimeoutMs(int TimeoutMs) { Options_.TimeoutMs = TimeoutMs; }

private:
    void Fail(TTransferError Error, const std::string& Message);
    void OnReadyRead();
    void OnFinished();
    void Finish(TTransferResult Result);
    std::string Describe() const;

    QNetworkAccessManager& Manager_;
    TTransferOptions Options_;
    QNetworkReply* Reply_ = nullptr;
    std::unique_ptr<QTimer> Timer_;
    QUrl Url_;
    QUrl CurrentUrl_;
    TDone Done_;
    TDataSink Sink_;
    QByteArray Body_;
    qint64 Received_ = 0;
    int Redirects_ = 0;
    QList<QUrl> Visited_; // the addresses asked, to tell a redirect loop
    TTransferError OwnError_ = TTransferError::None;
    std::string OwnMessage_;
};

// Whether a redirect from From to To keeps the transfer as safe as it was.
bool IsSafeRedirect(const QUrl& From, const QUrl& To, bool RequireHttps);
