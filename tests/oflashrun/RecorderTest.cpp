// The recorders by model, the WAV header from its table, the recording input choice and
// the recorders' failures.

#include "platform/audio/AudioMixer.h"
#include "platform/audio/RecordingInputs.h"
#include "settings/ScriptParameterUnit.h"
#include "sound/RecordControlUnit.h"
#include "sound/SoundCardRecordControlUnit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using omm::audio::AudioMixer;
using omm::audio::RecordingInputs;

namespace {

// On the manual clock, audio reaches the recorders only through advance(frames), so each test
// decides exactly how much sound is recorded.
struct ManualMix {
    AudioMixer mixer{AudioMixer::Options{AudioMixer::Clock::Manual, false}};
    RecordingInputs inputs{mixer, false};
};

} // namespace

// The expected bytes form the 44-byte header for mono 16-bit 8000 Hz with no data. The sample rate
// 8000 = 0x1F40 is stored little-endian as 0x40 0x1F, the byte rate 8000 × 2 = 16000 = 0x3E80,
// block align is 2, and the RIFF size is 36 with a data size of 0.
TEST(Recorder, WaveHeaderFromItsTable) {
    const std::vector<uint8_t> Expected = {
        'R', 'I', 'F', 'F', 36, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
        ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x40, 0x1F, 0,   0,   0x80, 0x3E,
        0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  0,    0,   0,   0};
    const auto Header = TRecord_MediaPlayer::WaveHeader(1, 16, 8000);
    EXPECT_EQ(std::vector<uint8_t>(Header.begin(), Header.end()), Expected);
}

// Model names are compared regardless of case ("lm24" acts as LM24). Of these cases only LM24+ and
// LM63 record MP3. UpdateSoundFormat sets SoundAsMP3 from the name, and the control reads it
// through the lambda when it starts.
TEST(Recorder, ModelChoosesTheRecorder) {
    struct Case {
        const char* model;
        bool mp3;
    };
    for (const Case C : {Case{"LM24", false}, Case{"lm24", false}, Case{"LM17", false},
                         Case{"LM23", false}, Case{"LM24+", true}, Case{"LM63", true}}) {
        ManualMix Mix;
        omm::test::TempDir Dir;
        TScriptParameter Params;
        Params.ModelName.Name = C.model;
        Params.UpdateSoundFormat();
        TRecordControl Control(Mix.inputs, [&] { return Params.SoundAsMP3; });
        Control.FileName = (Dir / "clip").string();
        ASSERT_TRUE(Control.Start()) << Control.LastError();
        EXPECT_EQ(Control.MP3Recorder.Recording(), C.mp3) << C.model;
        EXPECT_EQ(Control.WaveRecorder.Recording(), !C.mp3) << C.model;
        // 44100 frames are one second on this mixer, as the MP3 test below relies on.
        Mix.mixer.advance(44100);
        ASSERT_TRUE(Control.Stop());
        const auto Bytes = omm::test::readFile(Dir / "clip");
        // 44 bytes is the WAV header, so even the MP3 clip must hold more than a header's worth.
        ASSERT_GE(Bytes.size(), 44u);
        if (C.mp3)
            EXPECT_EQ(Bytes[0], 0xFF) << "an MP3 frame starts the file";
        else
            EXPECT_EQ(std::string(Bytes.begin(), Bytes.begin() + 4), "RIFF");
    }
}

// A WAV stopped with no audio is exactly its header, with a data size of 0.
TEST(Recorder, WavStoppedAtOnceIsAValidEmptyFile) {
    ManualMix Mix;
    omm::test::TempDir Dir;
    TRecord_MediaPlayer Wave(Mix.inputs);
    Wave.FileName = (Dir / "0_0.Wav").string();
    ASSERT_TRUE(Wave.Start());
    ASSERT_TRUE(Wave.Stop());
    const auto Bytes = omm::test::readFile(Dir / "0_0.Wav");
    const auto Header = TRecord_MediaPlayer::WaveHeader(1, 16, 8000);
    EXPECT_EQ(Bytes, std::vector<unsigned char>(Header.begin(), Header.end()));
    // Stop without a recording does nothing and reports nothing.
    EXPECT_TRUE(Wave.Stop());
    EXPECT_TRUE(Wave.LastError().empty());
}

// One second recorded comes out as about 22050 frames, the recorder's own rate. The 64-frame
// tolerance covers what the resampler still held when paused, and the second advance after Pause
// adds nothing.
TEST(Recorder, PausedMp3StopsIntoACompleteFile) {
    ManualMix Mix;
    omm::test::TempDir Dir;
    TRecord_MP3Player Mp3(Mix.inputs);
    Mp3.FileName = (Dir / "0_0.Mp3").string();
    ASSERT_TRUE(Mp3.Start());
    Mix.mixer.advance(44100);
    Mp3.Pause();
    Mix.mixer.advance(44100); // not recorded
    ASSERT_TRUE(Mp3.Stop());
    // One second recorded, less what the resampler still held at the pause.
    EXPECT_NEAR(double(Mp3.FramesRecorded()), 22050.0, 64.0);
    EXPECT_TRUE(std::filesystem::is_regular_file(Dir / "0_0.Mp3"));
}

// rfind(Text, 0) == 0 checks that the error starts with the fixed failure text, and the path is
// searched for separately.
TEST(Recorder, FailuresNameTheFile) {
    ManualMix Mix;
    omm::test::TempDir Dir;
    const std::string Missing = (Dir / "no" / "0_0.Mp3").string();
    TRecord_MP3Player Mp3(Mix.inputs);
    Mp3.FileName = Missing;
    EXPECT_FALSE(Mp3.Start());
    EXPECT_EQ(Mp3.LastError().rfind(RecordStartFailedText, 0), 0u) << Mp3.LastError();
    EXPECT_NE(Mp3.LastError().find(Missing), std::string::npos);
    TRecord_MediaPlayer Wave(Mix.inputs);
    Wave.FileName = (Dir / "no" / "0_0.Wav").string();
    EXPECT_FALSE(Wave.Start());
    EXPECT_EQ(Wave.LastError().rfind(RecordStartFailedText, 0), 0u) << Wave.LastError();

    // A clip whose name is taken by a folder cannot be saved.
    std::filesystem::create_directory(Dir / "1_0.Mp3");
    Mp3.FileName = (Dir / "1_0.Mp3").string();
    ASSERT_TRUE(Mp3.Start());
    Mix.mixer.advance(4410);
    EXPECT_FALSE(Mp3.Stop());
    EXPECT_EQ(Mp3.LastError().rfind(RecordSaveFailedText, 0), 0u) << Mp3.LastError();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
}

// Selecting the stereo mix also applies the card's Volume to the chosen input.
TEST(Recorder, StereoMixIsSelectedAndTheVolumeSet) {
    ManualMix Mix;
    TSoundCardRecordControl Card(Mix.inputs);
    Card.Volume = 55;
    EXPECT_TRUE(Card.SelectStereoMix());
    EXPECT_EQ(Mix.inputs.SelectedName(), "Stereo Mix");
    EXPECT_EQ(Mix.inputs.Volume(), 55);
}
