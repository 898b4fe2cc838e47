/*
 * Records through an input session into a temporary file beside the target, encoding each batch of
 * samples with LAME as the input thread delivers it. Start opens the file and the encoder before
 * the session, so the callback always finds them ready. Encode runs on the input thread under the
 * lock and keeps the first failure in WriteError_. Stop ends the session, flushes the encoder,
 * closes the file and renames it over the target only if nothing failed.
 */
#include "sound/Record_MP3PlayerUnit.h"
#include "base/Translate.h"

#include "platform/audio/RecordingInputs.h"

#include <lame/lame.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// LAME's own bound for the output of one call: 1.25 x samples + 7200 bytes.
size_t Mp3BufferBytes(size_t Frames) {
    // Example: 1024 frames give 1280 + 7200 = 8480 bytes.
    return Frames * 5 / 4 + 7200;
}

std::filesystem::path TempBeside(const std::filesystem::path& Target) {
    static std::atomic<unsigned> Counter{0};
    std::filesystem::path Temp = Target;
    // The process id and a counter keep the names distinct: "clip.mp3" becomes
    // "clip.mp3.part4321-0", then "clip.mp3.part4321-1".
    Temp += ".part" + std::to_string(::getpid()) + "-" + std::to_string(Counter++);
    return Temp;
}

} // namespace

TRecord_MP3Player::TRecord_MP3Player(omm::audio::RecordingInputs& Inputs)
    : TSessionRecord(Inputs) {}

TRecord_MP3Player::~TRecord_MP3Player() {
    Stop();
}

bool TRecord_MP3Player::Start() {
    LastError_.clear();
    // Each start failure releases whatever was opened so far and removes the partial file, leaving
    // the recorder ready for another Start.
    auto Fail = [this](const std::string& Why) {
        Close();
        std::error_code Ignored;
        if (!Temp_.empty())
            std::filesystem::remove(Temp_, Ignored);
        LastError_ = Tr(QCoreApplication::translate("Sound", "%1 %2: %3")
                            .arg(Q(TrNoop("Sound", RecordStartFailedText)), Q(FileName), Q(Why)));
        return false;
    };
    if (Session_)
        return Fail(Tr(QCoreApplication::translate("Sound", "the recorder is already recording")));
    if (FileName.empty())
        return Fail(Tr(QCoreApplication::translate("Sound", "no file name given")));
    Target_ = FileName;
    Temp_ = TempBeside(Target_);
    File_ = std::fopen(Temp_.c_str(), "wb");
    if (!File_) {
        // No file was created, so the path is cleared to keep Fail from removing anything.
        Temp_.clear();
        return Fail(std::strerror(errno));
    }
    Lame_ = lame_init();
    if (!Lame_)
        return Fail(Tr(QCoreApplication::translate("Sound", "the MP3 encoder cannot be set up")));
    lame_set_num_channels(Lame_, Channels);
    lame_set_in_samplerate(Lame_, SampleRateHz);
    lame_set_out_samplerate(Lame_, SampleRateHz);
    lame_set_mode(Lame_, JOINT_STEREO);
    lame_set_VBR(Lame_, vbr_off);
    lame_set_brate(Lame_, BitRateKbps);
    lame_set_quality(Lame_, 5);
    lame_set_bWriteVbrTag(Lame_, 0); // a plain constant-rate stream for the device
    if (lame_init_params(Lame_) < 0)
        return Fail(Tr(QCoreApplication::translate(
            "Sound", "the MP3 encoder refuses 22050 Hz stereo at 32 kbit/s")));
    {
        // The counters are reset under the lock, so FramesRecorded on another thread never reads
        // them mid-change.
        std::lock_guard Lock(Mutex_);
        WriteError_.clear();
        Frames_ = 0;
        Paused_ = false;
    }
    std::string Error;
    Session_ = Inputs_.Open(
        omm::audio::PcmFormat{SampleRateHz, Channels},
        [this](const int16_t* S, size_t N) { Encode(S, N); }, Error);
    if (!Session_)
        return Fail(Error.empty() ? "the recording input cannot be opened" : Error);
    return true;
}

void TRecord_MP3Player::Encode(const int16_t* Samples, size_t Frames) {
    std::lock_guard Lock(Mutex_);
    // After the first failure, later batches are dropped; the error waits for Stop to report it.
    if (!WriteError_.empty() || !Lame_ || !File_)
        return;
    std::vector<unsigned char> Out(Mp3BufferBytes(Frames));
    // LAME takes the input as a non-const pointer but does not write to it.
    const int Bytes =
        lame_encode_buffer_interleaved(Lame_, const_cast<short*>(Samples), static_cast<int>(Frames),
                                       Out.data(), static_cast<int>(Out.size()));
    if (Bytes < 0) {
        WriteError_ = "the MP3 encoder failed (" + std::to_string(Bytes) + ")";
        return;
    }
    if (Bytes > 0 && std::fwrite(Out.data(), 1, size_t(Bytes), File_) != size_t(Bytes))
        WriteError_ = std::strerror(errno);
    // Frames are counted for each batch the encoder accepted.
    Frames_ += static_cast<long long>(Frames);
}

bool TRecord_MP3Player::Stop() {
    if (!Session_)
        return true;
    // After this the input no longer calls Encode, so the rest runs alone.
    Session_->Stop();
    Session_.reset();
    // The first failure wins: an encode or write error skips the flush, and a later flush, close
    // or rename error is kept only when none came before.
    std::string Failure = WriteError_;
    if (Failure.empty()) {
        std::vector<unsigned char> Out(7200);
        // The flush emits the encoder's last buffered frames; 7200 bytes is LAME's bound for this
        // call.
        const int Bytes = lame_encode_flush(Lame_, Out.data(), static_cast<int>(Out.size()));
        if (Bytes > 0 && std::fwrite(Out.data(), 1, size_t(Bytes), File_) != size_t(Bytes))
            Failure = std::strerror(errno);
    }
    if (std::fflush(File_) != 0 && Failure.empty())
        Failure = std::strerror(errno);
    if (std::fclose(File_) != 0 && Failure.empty())
        Failure = std::strerror(errno);
    File_ = nullptr;
    lame_close(Lame_);
    Lame_ = nullptr;
    std::error_code Ec;
    if (Failure.empty()) {
        // Only a complete file replaces the target; on any failure the partial file is removed and
        // the target is left as it was.
        std::filesystem::rename(Temp_, Target_, Ec);
        if (Ec)
            Failure = Ec.message();
    }
    if (!Failure.empty()) {
        std::filesystem::remove(Temp_, Ec);
        LastError_ =
            Tr(QCoreApplication::translate("Sound", "%1 %2: %3")
                   .arg(Q(TrNoop("Sound", RecordSaveFailedText)), Q(Target_.string()), Q(Failure)));
    }
    Temp_.clear();
    return Failure.empty();
}

void TRecord_MP3Player::Close() {
    Session_.reset();
    if (File_)
        std::fclose(File_);
    File_ = nullptr;
    if (Lame_)
        lame_close(Lame_);
    Lame_ = nullptr;
}

long long TRecord_MP3Player::FramesRecorded() const {
    std::lock_guard Lock(Mutex_);
    return Frames_;
}
