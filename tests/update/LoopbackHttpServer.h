#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the update tests, optionally over TLS with a
// certificate made at test time. Each path answers as its route says: a file, an error
// status, a redirect, a connection that never answers, or an endless body.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <filesystem>
#include <memory>

class QTcpServer;
class QTcpSocket;

struct TRoute {
    enum class TMode {
        Answer,  // status, headers and body, then close
        Stall,   // read the request and never answer
        Endless, // 200 without Content-Length, then body bytes until the client gives up
    };
    TMode Mode = TMode::Answer;
    int Status = 200;
    QByteArray Body;
    QList<QPair<QByteArray, QByteArray>> Headers;
    int DelayMs = 0;   // Answer: the answer starts this long after the request
    QByteArray Reason; // the status line's reason phrase; empty for the usual one

    static TRoute File(QByteArray Body) { return {TMode::Answer, 200, std::move(Body), {}}; }
    static TRoute Redirect(const QString& To) {
        return {TMode::Answer, 302, {}, {{"Location", To.toUtf8()}}};
    }
};

// A self-signed certificate for 127.0.0.1, made with openssl in Folder.
struct TTestCertificate {
    QSslCertificate Certificate;
    QSslKey Key;
    bool Valid() const { return !Certificate.isNull() && !Key.isNull(); }
};
TTestCertificate MakeTestCertificate(const std::filesystem::path& Folder);

class TLoopbackHttpServer {
public:
    // Without a certificate the server speaks plain HTTP.
    explicit TLoopbackHttpServer(const TTestCertificate* Tls = nullptr);
    ~TLoopbackHttpServer();

    void Route(const QString& Path, TRoute Route) { Routes_[Path] = std::move(Route); }
    // "http://127.0.0.1:PORT/Path" (https with a certificate).
    QString Url(const QString& Path) const;
    int Requests(const QString& Path) const { return Counts_.value(Path); }
    int AllRequests() const;
    quint16 Port() const;
    // Stops listening and drops every connection (the port then refuses).
    void Close();

private:
    void OnConnection();
    void OnReadable(QTcpSocket* Socket);
    void Answer(QTcpSocket* Socket, const QString& Path);

    std::unique_ptr<QTcpServer> Server_;
    QMap<QString, TRoute> Routes_;
    QMap<QString, int> Counts_;
    QMap<QTcpSocket*, QByteArray> Pending_;
    bool Tls_ = false;
};

// Runs the event loop until Done() holds or TimeoutMs passed; returns Done().
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 10000);
