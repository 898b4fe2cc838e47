/*
 * Runs one asynchronous GET through QNetworkAccessManager and reports it to a single Done
 * callback. Start checks the address, asks Qt to wait for approval at each redirect, and hooks the
 * reply's redirected, metaDataChanged, readyRead and finished signals; the timer's timeout also
 * goes to Fail. Fail records only the first own error and queues an abort, so any ending passes
 * through OnFinished. OnFinished maps the reply's state to a TTransferResult and hands it to
 * Finish, which stops the timer, releases the reply and calls Done last. A non-null Reply_ marks a
 * running transfer.
 */
#include "update/UpGraderTransferUnit.h"

#include "base/Translate.h"
#include "update/UpGraderInfoFileUnit.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

namespace {

constexpr int MaxRedirects = 5;

bool IsHttpScheme(const QUrl& Url) {
    return Url.scheme() == QLatin1String("http") || Url.scheme() == QLatin1String("https");
}

} // namespace

// https is followed from any start; http only from http, and only when https is not required. So
// https to http, http to ftp and an invalid target are all refused.
bool IsSafeRedirect(const QUrl& From, const QUrl& To, bool RequireHttps) {
    if (!To.isValid())
        return false;
    if (To.scheme() == QLatin1String("https"))
        return true;
    return To.scheme() == QLatin1String("http") && From.scheme() == QLatin1String("http") &&
           !RequireHttps;
}

TNetTransfer::TNetTransfer(QNetworkAccessManager& Manager, TTransferOptions Options)
    : Manager_(Manager), Options_(std::move(Options)), Timer_(std::make_unique<QTimer>()) {
    Timer_->setSingleShot(true);
    QObject::connect(Timer_.get(), &QTimer::timeout, [this] {
        // The time-out is shown in seconds: 15000 ms gives "15". Fail ignores it when no reply
        // runs.
        Fail(TTransferError::TimedOut,
             Tr(QCoreApplication::translate("Update", "no answer within %1 s")
                    .arg(QString::number(Options_.TimeoutMs / 1000.0))));
    });
}

TNetTransfer::~TNetTransfer() {
    // Reply_ is cleared and the reply disconnected before abort, so the finished signal that abort
    // raises reaches neither OnFinished nor Done.
    if (Reply_) {
        QNetworkReply* reply = Reply_;
        Reply_ = nullptr;
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
}

std::string TNetTransfer::Describe() const {
    return Url_.toDisplayString().toStdString();
}

void TNetTransfer::Start(const QUrl& Url, TDone Done, TDataSink Sink) {
    // Every field of a transfer is reset here, so the object can be started again, also from
    // inside Done.
    Url_ = Url;
    CurrentUrl_ = Url;
    Done_ = std::move(Done);
    Sink_ = std::move(Sink);
    Body_.clear();
    Received_ = 0;
    Redirects_ = 0;
    // The start address counts as visited, so a redirect straight back to it is reported as a
    // loop.
    Visited_ = {Url.adjusted(QUrl::NormalizePathSegments)};
    OwnError_ = TTransferError::None;
    OwnMessage_.clear();

    // A URL without a host, such as "https:/x", fails here as well as a wrong scheme.
    const bool schemeOk =
        Url.isValid() && !Url.host().isEmpty() &&
        (Options_.RequireHttps ? Url.scheme() == QLatin1String("https") : IsHttpScheme(Url));
    if (!schemeOk) {
        TTransferResult result;
        result.Error = TTransferError::BadAddress;
        result.Message =
            Tr((Options_.RequireHttps
                    ? QCoreApplication::translate("Update", "%1: not an https address")
                    : QCoreApplication::translate("Update", "%1: not an http or https address"))
                   .arg(Q(Describe())));
        // Done is promised from the event loop, so the caller's state is settled first.
        QTimer::singleShot(0, Timer_.get(), [this, result] { Finish(result); });
        return;
    }

    QNetworkRequest request(Url);
    // With this policy Qt holds each redirect until redirectAllowed is emitted, so the redirected
    // handler decides every hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    // Our own timer limits the transfer; Qt's default would end it after 30 s silently.
    request.setTransferTimeout(0);
    if (!Options_.ExtraCaCertificates.isEmpty()) {
        // The extra authorities are added to a copy of the default configuration, so the system's
        // authorities stay trusted.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(Options_.ExtraCaCertificates);
        request.setSslConfiguration(ssl);
    }
    Reply_ = Manager_.get(request);
    QNetworkReply* reply = Reply_;
    // The reply is the context of each connection, so the handlers go with the reply. A target may
    // be relative and is resolved against the hop just taken, not the first address.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl& To) {
        const QUrl target = CurrentUrl_.resolved(To);
        // A loop is named as such at once (Qt ends a reply that comes back to an address
        // it has asked with no error and a meaningless status); a long chain after
        // MaxRedirects hops.
        if (Visited_.contains(target.adjusted(QUrl::NormalizePathSegments))) {
            Fail(TTransferError::TooManyRedirects,
                 Tr(QCoreApplication::translate("Update", "too many redirects (a loop back to %1)")
                        .arg(target.toDisplayString())));
            return;
        }
        // With MaxRedirects at 5 the sixth hop fails. A hop counts after the loop test and before
        // the scheme test.
        if (++Redirects_ > MaxRedirects) {
            Fail(TTransferError::TooManyRedirects,
                 Tr(QCoreApplication::translate("Update",
                                                "too many redirects (more than %1; the last to %2)")
                        .arg(QString::number(MaxRedirects), target.toDisplayString())));
            return;
        }
        Visited_.append(target.adjusted(QUrl::NormalizePathSegments));
        // The comparison is with the hop just left: after a redirect to https, a later hop to http
        // is refused even without RequireHttps.
        if (!IsSafeRedirect(CurrentUrl_, target, Options_.RequireHttps)) {
            Fail(TTransferError::InsecureRedirect,
                 Tr(QCoreApplication::translate("Update", "refused redirect to %1")
                        .arg(target.toDisplayString())));
            return;
        }
        // Moved only after every check passed, so the next relative target resolves against the
        // address actually asked.
        CurrentUrl_ = target;
        Q_EMIT reply->redirectAllowed();
    });
    // An announced Content-Length above the cap fails before any body arrives. Redirect answers
    // are exempt because their body is skipped, and an answer without a length is capped in
    // OnReadyRead.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool redirect = status >= 300 && status < 400;
        if (!redirect && length.isValid() && length.toLongLong() > Options_.MaxBytes)
            Fail(TTransferError::TooLarge,
                 Tr(QCoreApplication::translate("Update",
                                                "answer of %1 bytes, more than the %2 allowed")
                        .arg(length.toLongLong())
                        .arg(qlonglong(Options_.MaxBytes))));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { OnReadyRead(); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this] { OnFinished(); });
    Timer_->start(Options_.TimeoutMs);
}

void TNetTransfer::Fail(TTransferError Error, const std::string& Message) {
    // Only the first error is kept; calls after it, or after the reply is released, do nothing.
    if (!Reply_ || OwnError_ != TTransferError::None)
        return;
    OwnError_ = Error;
    OwnMessage_ = Message;
    // abort() emits finished, which reports OwnError_. It runs from the event loop: the
    // reply does not take being aborted from inside its own header signal.
    QMetaObject::invokeMethod(
        Reply_, [reply = Reply_] { reply->abort(); }, Qt::QueuedConnection);
}

void TNetTransfer::OnReadyRead() {
    if (!Reply_ || OwnError_ != TTransferError::None)
        return;
    const int status = Reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Nothing is counted for a redirect, so Received_ holds only bytes of the final answer.
    if (status >= 300 && status < 400)
        return; // the body of a redirect is not the file
    const QByteArray chunk = Reply_->readAll();
    Received_ += chunk.size();
    // Example: with a cap of 65536, chunks of 40000 and 30000 bring Received_ to 70000, and the
    // second chunk fails before the sink or Body_ sees it.
    if (Received_ > Options_.MaxBytes) {
        Fail(TTransferError::TooLarge,
             Tr(QCoreApplication::translate("Update", "answer longer than the %1 bytes allowed")
                    .arg(qlonglong(Options_.MaxBytes))));
        return;
    }
    // Each accepted chunk restarts the full time-out here, so only a silence of TimeoutMs ends a
    // running package download.
    if (!Options_.TimeoutIsTotal)
        Timer_->start(Options_.TimeoutMs);
    if (Sink_) {
        // A sink that returns false ends the transfer as Refused; the chunk is never added to
        // Body_.
        if (!Sink_(chunk))
            Fail(TTransferError::Refused, Tr(QCoreApplication::translate(
                                              "Update", "the received data could not be stored")));
    } else {
        Body_.append(chunk);
    }
}

void TNetTransfer::OnFinished() {
    if (!Reply_)
        return;
    // Only when no error was recorded and Qt reports none, so a failed transfer reads no more
    // bytes.
    if (OwnError_ == TTransferError::None && Reply_->error() == QNetworkReply::NoError)
        OnReadyRead(); // the last bytes may come with finished alone
    TTransferResult result;
    // After followed redirects the reply's url is the last address asked.
    result.FinalUrl = Reply_->url();
    const int status = Reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An own error wins over Qt's, and Qt's errors win over the status; only a 2xx status with no
    // error succeeds, and only then does Body_ go into the result.
    if (OwnError_ != TTransferError::None) {
        result.Error = OwnError_;
        result.Message = Describe() + ": " + OwnMessage_;
    } else if (Reply_->error() == QNetworkReply::TooManyRedirectsError) {
        result.Error = TTransferError::TooManyRedirects;
        result.Message =
            Tr(QCoreApplication::translate("Update", "%1: too many redirects").arg(Q(Describe())));
    } else if (Reply_->error() == QNetworkReply::InsecureRedirectError) {
        result.Error = TTransferError::InsecureRedirect;
        result.Message = Describe() + ": " + Reply_->errorString().toStdString();
    } else if (Reply_->error() != QNetworkReply::NoError) {
        result.Error = TTransferError::Network;
        result.Message = Describe() + ": " + Reply_->errorString().toStdString();
    } else if (Redirects_ > 0 && (status < 200 || (status >= 300 && status < 400))) {
        // Qt may end a chain of redirects early with no error and a status that is no
        // answer (100): the chain led nowhere.
        result.Error = TTransferError::TooManyRedirects;
        result.Message =
            Tr(QCoreApplication::translate("Update",
                                           "%1: too many redirects (%2 followed, the last to %3)")
                   .arg(Q(Describe()), QString::number(Redirects_), CurrentUrl_.toDisplayString()));
    } else if (status < 200 || status > 299) {
        result.Error = TTransferError::Network;
        result.Message = Tr(QCoreApplication::translate("Update", "%1: HTTP status %2")
                                .arg(Q(Describe()), QString::number(status)));
    } else {
        result.Body = std::move(Body_);
    }
    Finish(std::move(result));
}

// Also called directly, with no reply, for a refused address.
void TNetTransfer::Finish(TTransferResult Result) {
    Timer_->stop();
    // The message may quote the server (a reason phrase, an address it sent).
    Result.Message = PrintableText(Result.Message);
    if (Reply_) {
        // The disconnect comes before deleteLater, so no later signal of the reply reaches this
        // object.
        Reply_->disconnect();
        Reply_->deleteLater();
        Reply_ = nullptr;
    }
    Body_.clear();
    // Done_ is moved out and cleared before the call, so a Start inside Done stores a fresh Done_
    // that nothing here overwrites.
    TDone done = std::move(Done_);
    Done_ = nullptr;
    if (done)
        done(Result); // last: the callback may destroy this object
}
