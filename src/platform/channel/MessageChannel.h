#pragma once
// The one-way message channel from a sibling program (the script compiler) to this one.
//
// The receiving side listens on a local socket whose name is made from a channel id, a
// random 64-bit number chosen per run and passed to the sender as a decimal argument;
// only processes of the same user may connect, and only the first connection is taken.
// The sender writes records, each
//
//   int32  code     little-endian, signed
//   uint32 length   little-endian, bytes of text that follow, at most MaxTextSize
//   bytes  text     GBK, exactly `length` bytes, no terminating zero
//
// so that a whole record is at most MaxRecordSize bytes. A record whose length is
// larger is malformed: the receiver closes the channel rather than guess where the next
// record starts, and reports it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QObject;
class QString;

namespace channel {

constexpr size_t RecordHeaderSize = 8;
constexpr size_t MaxRecordSize = 4096;
constexpr size_t MaxTextSize = MaxRecordSize - RecordHeaderSize;

struct TChannelRecord {
    int32_t Code = 0;
    std::string Text; // GBK bytes as sent

    bool operator==(const TChannelRecord&) const = default;
};

// The bytes of one record. Text must be at most MaxTextSize bytes (std::length_error).
std::string EncodeRecord(int32_t Code, std::string_view Text);

// Splits a byte stream into records. Bytes may arrive in any pieces.
class TRecordDecoder {
public:
    // Appends the complete records of the bytes seen so far to Records. Returns false
    // when a malformed record was met (then and from then on nothing more is decoded).
    bool Feed(const char* Data, size_t Size, std::vector<TChannelRecord>& Records);
    bool Broken() const { return Broken_; }
    // Bytes of a record that has not arrived completely.
    size_t PendingBytes() const { return Buffer_.size(); }

private:
    std::string Buffer_;
    bool Broken_ = false;
};

// A fresh random channel id (never 0; 0 means "no channel" to the sender).
uint64_t NewChannelId();
// Reads a channel id written in decimal digits only; false for anything else.
bool ParseChannelId(std::string_view Text, uint64_t& Id);
// The local socket name of a channel id.
QString ChannelName(uint64_t Id);

// The receiving end. Lives on the thread that runs its event loop.
class TChannelServer {
public:
    TChannelServer();
    ~TChannelServer();
    TChannelServer(const TChannelServer&) = delete;
    TChannelServer& operator=(const TChannelServer&) = delete;

    // Each record, in order, from the event loop (or from Drain).
    std::function<void(const TChannelRecord&)> OnRecord;
    // A malformed record closed the channel; the text says what was wrong.
    std::function<void(const std::string&)> OnBroken;

    // Starts listening on the name of Id. False with Error when the name cannot be used.
    bool Listen(uint64_t Id, std::string& Error);
    // Reads synchronously whatever the sender wrote and has not been handled yet, waiting
    // at most TimeoutMs for the sender's end of the connection to close. Call it once the
    // sending process has ended, so that records still in transit are not lost.
    void Drain(int TimeoutMs);
    // Stops listening and drops the connection.
    void Close();

    bool Listening() const;
    bool EverConnected() const { return EverConnected_; }
    bool Broken() const { return Decoder_.Broken(); }
    // True while a record is being handed to OnRecord.
    bool Dispatching() const { return Dispatching_; }

private:
    void Accept();
    void ReadAvailable();
    void Dispatch();

    std::unique_ptr<QObject> Context_;
    std::unique_ptr<QLocalServer> Server_;
    QLocalSocket* Socket_ = nullptr; // owned by Context_
    TRecordDecoder Decoder_;
    bool EverConnected_ = false;
    std::deque<TChannelRecord> Pending_;
    bool Dispatching_ = false;
    bool BrokenPending_ = false;
};

// The sending end; blocking calls, no event loop needed.
class TChannelClient {
public:
    TChannelClient();
    ~TChannelClient();
    TChannelClient(const TChannelClient&) = delete;
    TChannelClient& operator=(const TChannelClient&) = delete;

    bool Connect(uint64_t Id, int TimeoutMs, std::string& Error);
    // Sends one record and waits until it has been handed to the system. Text longer
    // than MaxTextSize is refused (false).
    bool Send(int32_t Code, std::string_view Text);
    void Disconnect();

private:
    std::unique_ptr<QLocalSocket> Socket_;
};

} // namespace channel
