/*
 * Implements the channel's record format and both of its ends over Qt local sockets. The server
 * takes a single connection and closes its listening name right after. It feeds arriving bytes to
 * a TRecordDecoder and queues the records in Pending_, which Dispatch hands to OnRecord one at a
 * time, in order, even across nested event loops. A malformed record drops the socket and is
 * reported through OnBroken once the queued records are out. The client connects write-only and
 * blocks in Send until each record is written.
 */
#include "platform/channel/MessageChannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <chrono>
#include <deque>
#include <stdexcept>
#include <unistd.h>

namespace channel {
namespace {

// Writes the four bytes lowest first; 0x01020304 becomes 04 03 02 01.
void PutLe32(char* P, uint32_t V) {
    for (int I = 0; I < 4; ++I)
        P[I] = char(uint8_t(V >> (8 * I)));
}

// Reads from the highest address down, so the first byte ends up lowest.
uint32_t GetLe32(const char* P) {
    uint32_t V = 0;
    for (int I = 3; I >= 0; --I)
        V = (V << 8) | uint8_t(P[I]);
    return V;
}

} // namespace

// Code travels as its two's-complement bit pattern, so -1 becomes FF FF FF FF. Empty text gives
// just the 8-byte header.
std::string EncodeRecord(int32_t Code, std::string_view Text) {
    if (Text.size() > MaxTextSize)
        throw std::length_error("a channel record holds at most " + std::to_string(MaxTextSize) +
                                " bytes of text");
    std::string Bytes(RecordHeaderSize, '\0');
    PutLe32(Bytes.data(), uint32_t(Code));
    PutLe32(Bytes.data() + 4, uint32_t(Text.size()));
    Bytes.append(Text);
    return Bytes;
}

// Records are cut from Buffer_ at Pos, and consumed bytes are erased once at the end. An
// incomplete tail waits for the next call: 10 bytes holding a header of length 4 plus 2 text bytes
// yield nothing and stay buffered.
bool TRecordDecoder::Feed(const char* Data, size_t Size, std::vector<TChannelRecord>& Records) {
    if (Broken_)
        return false;
    Buffer_.append(Data, Size);
    size_t Pos = 0;
    while (Buffer_.size() - Pos >= RecordHeaderSize) {
        const uint32_t Length = GetLe32(Buffer_.data() + Pos + 4);
        // The length is checked before waiting for the text, so a bad header fails at once.
        if (Length > MaxTextSize) {
            // Whatever follows cannot be trusted to start a record.
            Broken_ = true;
            Buffer_.clear();
            return false;
        }
        if (Buffer_.size() - Pos - RecordHeaderSize < Length)
            break;
        TChannelRecord R;
        R.Code = int32_t(GetLe32(Buffer_.data() + Pos));
        R.Text.assign(Buffer_, Pos + RecordHeaderSize, Length);
        Records.push_back(std::move(R));
        Pos += RecordHeaderSize + Length;
    }
    Buffer_.erase(0, Pos);
    return true;
}

// Zero is drawn again because it means no channel to the sender.
uint64_t NewChannelId() {
    uint64_t Id = 0;
    while (Id == 0)
        Id = QRandomGenerator::system()->generate64();
    return Id;
}

bool ParseChannelId(std::string_view Text, uint64_t& Id) {
    // 20 digits is the longest a uint64 can be; the overflow test below still rejects 20-digit
    // values above UINT64_MAX.
    if (Text.empty() || Text.size() > 20)
        return false;
    uint64_t V = 0;
    for (const char C : Text) {
        if (C < '0' || C > '9')
            return false;
        const uint64_t Digit = uint64_t(C - '0');
        // Rejects any value whose next step, V * 10 + Digit, would exceed UINT64_MAX.
        if (V > (UINT64_MAX - Digit) / 10)
            return false;
        V = V * 10 + Digit;
    }
    Id = V;
    return true;
}

QString ChannelName(uint64_t Id) {
    // The user id keeps the names of different users apart in the shared folder where
    // local sockets live; the random id keeps runs apart and the name unguessable.
    return QStringLiteral("OndrelMediaMaker-compile-%1-%2")
        .arg(qulonglong(getuid()))
        .arg(qulonglong(Id));
}

// ---- Server ------------------------------------------------------------------------------

TChannelServer::TChannelServer() : Context_(std::make_unique<QObject>()) {}

TChannelServer::~TChannelServer() {
    Close();
}

// Any earlier listener and connection are closed first, so Listen may be called again with a new
// id.
bool TChannelServer::Listen(uint64_t Id, std::string& Error) {
    Close();
    Server_ = std::make_unique<QLocalServer>();
    // Only processes of this user may connect.
    Server_->setSocketOptions(QLocalServer::UserAccessOption);
    Server_->setMaxPendingConnections(1);
    if (!Server_->listen(ChannelName(Id))) {
        Error = "cannot open the message channel: " + Server_->errorString().toStdString();
        Server_.reset();
        return false;
    }
    QObject::connect(Server_.get(), &QLocalServer::newConnection, Context_.get(),
                     [this] { Accept(); });
    return true;
}

bool TChannelServer::Listening() const {
    return Server_ && Server_->isListening();
}

void TChannelServer::Accept() {
    if (!Server_)
        return;
    // EverConnected_ is not cleared by Close, so once a sender has connected, this object refuses
    // every later connection.
    while (QLocalSocket* Incoming = Server_->nextPendingConnection()) {
        if (EverConnected_) {
            // One sender per channel: a second connection is refused.
            Incoming->abort();
            Incoming->deleteLater();
            continue;
        }
        EverConnected_ = true;
        Socket_ = Incoming;
        // As a child of Context_, the socket is deleted with Context_ if it still exists.
        Socket_->setParent(Context_.get());
        QObject::connect(Socket_, &QLocalSocket::readyRead, Context_.get(),
                         [this] { ReadAvailable(); });
        // Nobody else may take the name once the sender is connected.
        Server_->close();
        // Bytes that arrived before the readyRead connection was made are read at once.
        ReadAvailable();
    }
}

void TChannelServer::ReadAvailable() {
    if (!Socket_)
        return;
    const QByteArray Bytes = Socket_->readAll();
    std::vector<TChannelRecord> Records;
    const bool Ok = Decoder_.Feed(Bytes.constData(), size_t(Bytes.size()), Records);
    for (TChannelRecord& R : Records)
        Pending_.push_back(std::move(R));
    // Records decoded before the bad header are still queued, and they are dispatched before
    // OnBroken runs.
    if (!Ok) {
        Socket_->abort();
        Socket_->deleteLater();
        Socket_ = nullptr;
        BrokenPending_ = true;
    }
    Dispatch();
}

void TChannelServer::Dispatch() {
    // A handler may run a nested event loop (a modal box) in which more bytes arrive;
    // they join the queue, so records are always handed over in the order sent.
    if (Dispatching_)
        return;
    Dispatching_ = true;
    while (!Pending_.empty()) {
        // The record is moved out before the handler runs, because a nested ReadAvailable may
        // append to Pending_ meanwhile.
        const TChannelRecord R = std::move(Pending_.front());
        Pending_.pop_front();
        if (OnRecord)
            OnRecord(R);
    }
    Dispatching_ = false;
    // When the bad header was met inside a nested call, the outer Dispatch reaches this point
    // after the queue empties, so OnBroken always comes last.
    if (BrokenPending_) {
        BrokenPending_ = false;
        if (OnBroken)
            OnBroken("a message record longer than " + std::to_string(MaxRecordSize) +
                     " bytes; the channel was closed");
    }
}

// A waiting connection is accepted first. Reading then repeats until the socket leaves the
// connected state, the deadline passes, or no bytes come in time. A zero or negative TimeoutMs
// reads only what is there.
void TChannelServer::Drain(int TimeoutMs) {
    if (Server_ && Server_->isListening()) {
        bool TimedOut = false;
        if (Server_->hasPendingConnections() || Server_->waitForNewConnection(0, &TimedOut))
            Accept();
    }
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (Socket_) {
        ReadAvailable();
        if (!Socket_ || Socket_->state() != QLocalSocket::ConnectedState)
            break;
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
            Deadline - std::chrono::steady_clock::now());
        if (Left.count() <= 0 || !Socket_->waitForReadyRead(int(Left.count())))
            break;
    }
    if (Socket_)
        ReadAvailable();
}

// Records not yet dispatched are discarded. Disconnecting the socket's signals first keeps abort
// from reaching ReadAvailable.
void TChannelServer::Close() {
    Pending_.clear();
    if (Socket_) {
        QObject::disconnect(Socket_, nullptr, Context_.get(), nullptr);
        Socket_->abort();
        Socket_->deleteLater();
        Socket_ = nullptr;
    }
    if (Server_) {
        Server_->close();
        Server_.reset();
    }
}

// ---- Client ------------------------------------------------------------------------------

TChannelClient::TChannelClient() = default;

TChannelClient::~TChannelClient() {
    Disconnect();
}

bool TChannelClient::Connect(uint64_t Id, int TimeoutMs, std::string& Error) {
    Socket_ = std::make_unique<QLocalSocket>();
    Socket_->connectToServer(ChannelName(Id), QIODevice::WriteOnly);
    if (!Socket_->waitForConnected(TimeoutMs)) {
        Error = "cannot connect to the message channel " + std::to_string(Id) + ": " +
                Socket_->errorString().toStdString();
        Socket_.reset();
        return false;
    }
    return true;
}

bool TChannelClient::Send(int32_t Code, std::string_view Text) {
    // Oversized text is refused here, so EncodeRecord's length_error never reaches the caller.
    if (!Socket_ || Text.size() > MaxTextSize)
        return false;
    const std::string Bytes = EncodeRecord(Code, Text);
    if (Socket_->write(Bytes.data(), qint64(Bytes.size())) != qint64(Bytes.size()))
        return false;
    // Each wait allows 30 seconds; a stall past that returns false, and part of the record may
    // already be sent.
    while (Socket_->bytesToWrite() > 0)
        if (!Socket_->waitForBytesWritten(30000))
            return false;
    return true;
}

void TChannelClient::Disconnect() {
    if (!Socket_)
        return;
    // Pending bytes are flushed before disconnecting; the wait for the close is capped at one
    // second.
    if (Socket_->state() == QLocalSocket::ConnectedState) {
        Socket_->flush();
        Socket_->disconnectFromServer();
        if (Socket_->state() != QLocalSocket::UnconnectedState)
            Socket_->waitForDisconnected(1000);
    }
    Socket_.reset();
}

} // namespace channel
