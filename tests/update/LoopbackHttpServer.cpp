#include "LoopbackHttpServer.h"

#include <QTimer>

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>

namespace {

// 64 << 20 is 64 MiB and 16 << 10 is 16 KiB: an endless body is written in 16 KiB chunks and stops
// after 64 MiB even if the client keeps reading.
constexpr qint64 EndlessLimit = 64 << 20; // an endless body stops here all the same
constexpr int EndlessChunk = 16 << 10;

// Supplies the reason phrase for routes that give none; any status not listed gets the word
// Status.
const char* Reason(int Status) {
    switch (Status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

TTestCertificate MakeTestCertificate(const std::filesystem::path& Folder) {
    const auto key = Folder / "key.pem";
    const auto cert = Folder / "cert.pem";
    const auto r = omm::test::run(
        "openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key.string(), "-out", cert.string(), "-days", "2", "-subj",
                    "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    TTestCertificate made;
    // If openssl fails, both fields stay null, so Valid() on the result is false.
    if (r.exitCode != 0)
        return made;
    const auto certs = QSslCertificate::fromPath(QString::fromStdString(cert.string()));
    if (!certs.isEmpty())
        made.Certificate = certs.front();
    QFile keyFile(QString::fromStdString(key.string()));
    if (keyFile.open(QIODevice::ReadOnly))
        made.Key = QSslKey(&keyFile, QSsl::Ec);
    return made;
}

TLoopbackHttpServer::TLoopbackHttpServer(const TTestCertificate* Tls) {
    if (Tls) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setLocalCertificate(Tls->Certificate);
        ssl.setPrivateKey(Tls->Key);
        // With VerifyNone the server asks the client for no certificate.
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(ssl);
        Server_ = std::move(server);
        Tls_ = true;
    } else {
        Server_ = std::make_unique<QTcpServer>();
    }
    // Port 0 lets the system choose a free port, which Port() and Url() read back.
    Server_->listen(QHostAddress::LocalHost, 0);
    // A TLS server offers a connection only after its handshake, which
    // pendingConnectionAvailable announces; a plain one announces it with newConnection.
    QObject::connect(Server_.get(), &QTcpServer::newConnection, Server_.get(),
                     [this] { OnConnection(); });
    QObject::connect(Server_.get(), &QTcpServer::pendingConnectionAvailable, Server_.get(),
                     [this] { OnConnection(); });
}

TLoopbackHttpServer::~TLoopbackHttpServer() {
    Close();
}

QString TLoopbackHttpServer::Url(const QString& Path) const {
    return QString("%1://127.0.0.1:%2/%3").arg(Tls_ ? "https" : "http").arg(Port()).arg(Path);
}

quint16 TLoopbackHttpServer::Port() const {
    return Server_ ? Server_->serverPort() : 0;
}

int TLoopbackHttpServer::AllRequests() const {
    int all = 0;
    for (int count : Counts_)
        all += count;
    return all;
}

void TLoopbackHttpServer::Close() {
    if (!Server_)
        return;
    Server_->close();
    // The sockets are children of the server because OnConnection made them so. disconnect() first
    // drops their handlers, so aborting them does not run the disconnected handler, and resetting
    // the server then deletes them.
    for (QTcpSocket* socket : Server_->findChildren<QTcpSocket*>()) {
        socket->disconnect();
        socket->abort();
    }
    Pending_.clear();
    Server_.reset();
}

void TLoopbackHttpServer::OnConnection() {
    // Drains every waiting connection, so if both signals fire for one connection, the second call
    // finds none.
    while (QTcpSocket* socket = Server_->nextPendingConnection()) {
        socket->setParent(Server_.get());
        Pending_[socket] = {};
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [this, socket] { OnReadable(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            Pending_.remove(socket);
            socket->deleteLater();
        });
        // Bytes may have arrived before readyRead was connected; reading them now keeps a complete
        // request from waiting for data that never comes.
        if (socket->bytesAvailable() > 0)
            OnReadable(socket);
    }
}

void TLoopbackHttpServer::OnReadable(QTcpSocket* Socket) {
    // A socket leaves Pending_ once its request is answered, so any further data from it is
    // ignored.
    if (!Pending_.contains(Socket))
        return;
    QByteArray& request = Pending_[Socket];
    request += Socket->readAll();
    const qsizetype end = request.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // "GET /path HTTP/1.1"
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    // For "GET /moved/OMM_setup.inf HTTP/1.1" the key is "moved/OMM_setup.inf". A query string
    // stays in the key, and a line without a second word gives the empty path.
    QString path = words.size() >= 2 ? QString::fromUtf8(words[1]) : QString();
    if (path.startsWith('/'))
        path.remove(0, 1);
    Pending_.remove(Socket);
    // The path is counted before the answer, so stalled and unrouted requests count as well.
    Counts_[path] += 1;
    Answer(Socket, path);
}

void TLoopbackHttpServer::Answer(QTcpSocket* Socket, const QString& Path) {
    // A path without a route gets 404 with the body "not here".
    const TRoute route = Routes_.value(Path, TRoute{TRoute::TMode::Answer, 404, "not here", {}});
    if (route.Mode == TRoute::TMode::Stall)
        return;
    if (route.DelayMs > 0) {
        TRoute now = route;
        now.DelayMs = 0;
        // The copy without a delay is stored under its own key so that the timer's call finds it
        // and writes at once; the original route stays as it is for later requests.
        const QString key = QStringLiteral("delayed:") + QChar(1) + Path;
        Routes_[key] = now;
        // With Socket as the context, the call is dropped if the socket is gone before the delay
        // ends.
        QTimer::singleShot(route.DelayMs, Socket, [this, Socket, key] { Answer(Socket, key); });
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(route.Status) + " " +
                      (route.Reason.isEmpty() ? QByteArray(Reason(route.Status)) : route.Reason) +
                      "\r\nConnection: close\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : route.Headers) {
        head += name + ": " + value + "\r\n";
        // A route's own Content-Length, in any letter case, is kept and no second one is added, so
        // a declared length can differ from the body.
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    if (route.Mode == TRoute::TMode::Endless) {
        Socket->write(head + "\r\n");
        // The counter is shared by every call of more: the first one here and each one from the
        // bytesWritten signal.
        auto sent = std::make_shared<qint64>(0);
        auto more = [Socket, sent] {
            // Nothing more is queued while over four chunks (64 KiB) wait to be written, or once
            // the limit is reached; bytesWritten calls more again as the client reads.
            if (*sent >= EndlessLimit || Socket->bytesToWrite() > 4 * EndlessChunk)
                return;
            Socket->write(QByteArray(EndlessChunk, 'x'));
            *sent += EndlessChunk;
        };
        QObject::connect(Socket, &QTcpSocket::bytesWritten, Socket, more);
        more();
        return;
    }
    if (!hasLength)
        head += "Content-Length: " + QByteArray::number(route.Body.size()) + "\r\n";
    Socket->write(head + "\r\n" + route.Body);
    // The connection closes only after the queued answer has been written.
    Socket->disconnectFromHost();
}

bool WaitFor(const std::function<bool()>& Done, int TimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // Asks once more after the loop, so a condition met on the last pass still counts.
    return Done();
}
