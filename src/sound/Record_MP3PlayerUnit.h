#pragma once
// Records 22 050 Hz 16-bit stereo from the selected input and encodes it as it arrives
// into a constant-rate MP3 file of 32 kbit/s (LAME).

#include "sound/RecordUnit.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

namespace omm::audio {
class RecordingSession;
}
struct lame_global_struct;

class TRecord_MP3Player : public TSessionRecord {
public:
    static constexpr int SampleRateHz = 22050;
    static constexpr int Channels = 2;
    static constexpr int BitRateKbps = 32;

    explicit TRecord_MP3Player(omm::audio::RecordingInputs& Inputs);
    ~TRecord_MP3Player() override; // a running recording is stopped and its file completed

    bool Start() override;
    bool Stop() override;
    long long FramesRecorded() const override;
    int SampleRate() const override { return SampleRateHz; }

private:
    void Encode(const int16_t* Samples, size_t Frames);
    void Close();

    lame_global_struct* Lame_ = nullptr;
    std::FILE* File_ = nullptr;
    std::filesystem::path Target_, Temp_;
    std::string WriteError_;
    long long Frames_ = 0;
};
