/*
 * Records mono PCM through an input session into a WAV file via WavFileWriter, which Start opens
 * before the session so the callback can append at once. The callback appends under the lock and
 * keeps the first write error. Stop ends the session, then finishes or aborts the file, and
 * reports any failure in LastError.
 */
#include "sound/Record_MediaPlayerUnit.h"
#include "base/Translate.h"

#include "platform/audio/RecordingInputs.h"
#include "platform/audio/WavFileWriter.h"

#include <cstring>

namespace {

// Both helpers store values little-endian, as RIFF requires.
void Put16(uint8_t* P, uint32_t V) {
    P[0] = uint8_t(V);
    P[1] = uint8_t(V >> 8);
}
void Put32(uint8_t* P, uint32_t V) {
    for (int I = 0; I < 4; ++I)
        P[I] = uint8_t(V >> (8 * I));
}

} // namespace

TRecord_MediaPlayer::TRecord_MediaPlayer(omm::audio::RecordingInputs& Inputs)
    : TSessionRecord(Inputs) {}

TRecord_MediaPlayer::~TRecord_MediaPlayer() {
    Stop();
}

std::array<uint8_t, TRecord_MediaPlayer::WaveHeaderSize>
TRecord_MediaPlayer::WaveHeader(int Channels, int Bits, int Rate) {
    std::array<uint8_t, WaveHeaderSize> H{};
    std::memcpy(H.data(), "RIFF", 4);
    // 36 is the RIFF size for an empty data chunk: the 44-byte header minus the 8 bytes of "RIFF"
    // and this size field. The data size at offset 40 stays zero from the zeroed array.
    Put32(H.data() + 4, 36);
    std::memcpy(H.data() + 8, "WAVEfmt ", 8);
    Put32(H.data() + 16, 16);
    Put16(H.data() + 20, 1);
    Put16(H.data() + 22, uint32_t(Channels));
    Put32(H.data() + 24, uint32_t(Rate));
    // Example: 1 channel, 16 bits and 8000 Hz give 16000 bytes per second and a block align of 2.
    Put32(H.data() + 28, uint32_t(Channels * Rate * (Bits / 8)));
    Put16(H.data() + 32, uint32_t(Channels * (Bits / 8)));
    Put16(H.data() + 34, uint32_t(Bits));
    std::memcpy(H.data() + 36, "data", 4);
    return H;
}

bool TRecord_MediaPlayer::Start() {
    LastError_.clear();
    auto Fail = [this](const std::string& Why) {
        Session_.reset();
        if (Writer_)
            Writer_->Abort();
        LastError_ = Tr(QCoreApplication::translate("Sound", "%1 %2: %3")
                            .arg(Q(TrNoop("Sound", RecordStartFailedText)), Q(FileName), Q(Why)));
        return false;
    };
    if (Session_)
        return Fail(Tr(QCoreApplication::translate("Sound", "the recorder is already recording")));
    if (FileName.empty())
        return Fail(Tr(QCoreApplication::translate("Sound", "no file name given")));
    // A fresh writer is made for each recording, so no state from a previous one carries over.
    Writer_ = std::make_unique<omm::audio::WavFileWriter>();
    std::string Error;
    if (!Writer_->Open(FileName, omm::audio::PcmFormat{SampleRateHz, Channels}, Error))
        return Fail(Error);
    {
        std::lock_guard Lock(Mutex_);
        WriteError_.clear();
        Paused_ = false;
    }
    Session_ = Inputs_.Open(
        omm::audio::PcmFormat{SampleRateHz, Channels},
        [this](const int16_t* S, size_t N) {
            std::lock_guard Lock(Mutex_);
            std::string Why;
            if (WriteError_.empty() && !Writer_->Append(S, N, Why))
                WriteError_ = Why;
        },
        Error);
    if (!Session_)
        return Fail(Error.empty() ? "the recording input cannot be opened" : Error);
    return true;
}

bool TRecord_MediaPlayer::Stop() {
    if (!Session_)
        return true;
    Session_->Stop();
    Session_.reset();
    std::string Failure = WriteError_;
    if (Failure.empty())
        Writer_->Finish(Failure);
    else
        Writer_->Abort();
    if (!Failure.empty())
        LastError_ =
            Tr(QCoreApplication::translate("Sound", "%1 %2: %3")
                   .arg(Q(TrNoop("Sound", RecordSaveFailedText)), Q(FileName), Q(Failure)));
    return Failure.empty();
}

long long TRecord_MediaPlayer::FramesRecorded() const {
    std::lock_guard Lock(Mutex_);
    // The writer pointer is read under the lock, and zero is returned before the first Start.
    return Writer_ ? static_cast<long long>(Writer_->FramesWritten()) : 0;
}
