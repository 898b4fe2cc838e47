#pragma once
// Records 8 000 Hz 16-bit mono PCM from the selected input into a WAV file.

#include "sound/RecordUnit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace omm::audio {
class RecordingSession;
class WavFileWriter;
} // namespace omm::audio

class TRecord_MediaPlayer : public TSessionRecord {
public:
    static constexpr int SampleRateHz = 8000;
    static constexpr int Channels = 1;
    static constexpr int BitsPerSample = 16;
    static constexpr size_t WaveHeaderSize = 44;

    explicit TRecord_MediaPlayer(omm::audio::RecordingInputs& Inputs);
    ~TRecord_MediaPlayer() override;

    bool Start() override;
    bool Stop() override;
    long long FramesRecorded() const override;
    int SampleRate() const override { return SampleRateHz; }

    // The header of a PCM WAV file with an empty data chunk, every derived field computed
    // from the three values (byte rate, block align).
    static std::array<uint8_t, WaveHeaderSize> WaveHeader(int Channels, int Bits, int Rate);

private:
    std::unique_ptr<omm::audio::WavFileWriter> Writer_;
    std::string WriteError_;
};
