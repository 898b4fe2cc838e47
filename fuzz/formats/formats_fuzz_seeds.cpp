// Writes a starting corpus for the format fuzzers into OUTDIR/{owf,script,channel,info,
// settings}: a courseware of each sound format written by the program's own writer, a
// script of two blocks, records of every code, information files and a settings file.
//   formats_fuzz_seeds OUTDIR

#include "oflash/OwfFormat.h"
#include "platform/channel/MessageChannel.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Makes any missing folders first, so any subfolder path given works. The temporary stream flushes
// and closes at the end of the statement.
void Write(const fs::path& File, const std::string& Bytes) {
    fs::create_directories(File.parent_path());
    std::ofstream(File, std::ios::binary) << Bytes;
}

// Appends V least significant byte first; V = 0x1234 with Bytes = 2 gives 0x34 then 0x12.
void Le(std::string& Out, uint32_t V, int Bytes) {
    for (int I = 0; I < Bytes; ++I)
        Out += char(uint8_t(V >> (8 * I)));
}

// Builds a 24-bit BMP whose pixel data starts after a 54-byte header (a 14-byte file header plus a
// 40-byte info header). Each row is padded to a multiple of 4 bytes: W = 4 gives Stride 12, so a 4
// × 2 image has 24 pixel bytes and a file of 78 bytes.
std::string Bmp(uint32_t W, uint32_t H) {
    const uint32_t Stride = (W * 3 + 3) / 4 * 4;
    std::string B = "BM";
    Le(B, 54 + Stride * H, 4);
    Le(B, 0, 4);
    Le(B, 54, 4);
    Le(B, 40, 4);
    Le(B, W, 4);
    Le(B, H, 4);
    Le(B, 1, 2);
    Le(B, 24, 2);
    Le(B, 0, 4);
    Le(B, Stride * H, 4);
    Le(B, 2835, 4);
    Le(B, 2835, 4);
    Le(B, 0, 4);
    Le(B, 0, 4);
    for (uint32_t I = 0; I < Stride * H; ++I)
        B += char(I * 7);
    return B;
}

// Builds 16-bit mono PCM at 8000 Hz, with a byte rate of 8000 × 2 = 16000 and a block of 2 bytes.
// With 80 samples the data is 160 bytes, the RIFF size is 196, and the sound lasts 10 ms, which
// matches DurationMs below.
std::string Wav(uint32_t Samples) {
    std::string B = "RIFF";
    Le(B, 36 + 2 * Samples, 4);
    B += "WAVEfmt ";
    Le(B, 16, 4);
    Le(B, 1, 2);
    Le(B, 1, 2);
    Le(B, 8000, 4);
    Le(B, 16000, 4);
    Le(B, 2, 2);
    Le(B, 16, 2);
    B += "data";
    Le(B, 2 * Samples, 4);
    for (uint32_t I = 0; I < Samples; ++I)
        Le(B, I * 300, 2);
    return B;
}

std::string Courseware(bool WavSound) {
    owf::TCourseware C;
    C.Head.Model = WavSound ? "LM17" : "LM41";
    C.Head.Name = "\xCE\xD2\xB5\xC4";
    C.Head.CourseCode = WavSound ? owf::NoCourseCode : 256;
    C.Head.ScreenWidth = WavSound ? 240 : 320;
    C.Head.ScreenHeight = WavSound ? 120 : 240;
    C.Head.ModelSound = WavSound ? owf::TSoundFormat::Wav : owf::TSoundFormat::Mp3;
    const std::vector<std::string> Bytes{
        Bmp(4, 2), Bmp(4, 2), WavSound ? Wav(80) : std::string("ID3\x03\0\0\0\0\0\0", 10)};
    for (uint32_t I = 0; I < 3; ++I) {
        owf::TResource R;
        // Ids 1 to 3 follow the order of Bytes. Id 3 is the sound that the block refers to through
        // SoundId 3.
        R.Id = I + 1;
        R.Size = uint32_t(Bytes[I].size());
        // The hash is taken over exactly the bytes the writer will later receive for this
        // resource.
        R.Sha256 = owf::Sha256(reinterpret_cast<const uint8_t*>(Bytes[I].data()), Bytes[I].size());
        if (I < 2) {
            R.Kind = owf::TResourceKind::Picture;
            R.Format = uint8_t(owf::TPictureFormat::Bmp);
            R.Width = 4;
            R.Height = 2;
            R.BitsPerPixel = 24;
        } else {
            R.Kind = owf::TResourceKind::Sound;
            R.Format = uint8_t(C.Head.ModelSound);
            R.SampleRate = WavSound ? 8000 : 22050;
            R.Channels = WavSound ? 1 : 2;
            R.BitsPerSample = WavSound ? 16 : 0;
            R.BitRate = WavSound ? 128000 : 32000;
            R.DurationMs = WavSound ? 10 : 2000;
        }
        C.Resources.push_back(R);
    }
    owf::TBlock B;
    B.Frame = 1;
    B.SoundId = 3;
    B.DurationMs = C.Resources[2].DurationMs;
    for (uint32_t I = 0; I < 2; ++I) {
        // The two pictures split the block's duration between them. Each one's length is the next
        // start minus its own start, so together they cover the block without gaps.
        const uint32_t Start = owf::PictureStartMs(B.DurationMs, 2, I);
        B.Pictures.push_back({I + 1, int32_t(10 * I), int32_t(20 * I), Start,
                              owf::PictureStartMs(B.DurationMs, 2, I + 1) - Start});
    }
    C.Blocks.push_back(B);
    C.Script = "LMset " + C.Head.Model + "\r\n";
    std::string Out;
    // The writer asks for each resource's bytes by its index into Resources, which here matches
    // Bytes. The second callback collects the whole file in Out.
    owf::WriteOwf(
        C,
        [&](size_t Index, const owf::TPut& Put) {
            Put(reinterpret_cast<const uint8_t*>(Bytes[Index].data()), Bytes[Index].size());
        },
        [&](const uint8_t* P, size_t N) { Out.append(reinterpret_cast<const char*>(P), N); });
    return Out;
}

} // namespace

int main(int argc, char** argv) {
    // Any argument count other than one output folder prints usage and returns 2.
    if (argc != 2) {
        std::cerr << "usage: formats_fuzz_seeds OUTDIR\n";
        return 2;
    }
    const fs::path Out = argv[1];
    Write(Out / "owf" / "mp3.owf", Courseware(false));
    Write(Out / "owf" / "wav.owf", Courseware(true));

    const std::string Di = "\xB5\xDA", Zhen = "\xD6\xA1";
    // Two blocks, the first with two pictures and the second with one. Each doubled backslash in
    // the source puts two backslashes in the file, and the third SetID uses an absolute path.
    Write(Out / "script" / "lesson.os",
          "LMset LM63\r\nSetOFlashName \xCE\xD2\r\nMCCdef 256\r\nRem \"" + Di + " 1 " + Zhen +
              "\"\r\nPlaySound ID1 1 1\r\nBGCarton 2 0 ID2 0 0 0 0 1 ID3 10 20 0 0 1\r\n"
              "WaitBgFinish 0\r\nRem \"" +
              Di + " 5 " + Zhen +
              "\"\r\nPlaySound ID1 1 1\r\nBGCarton 1 0 ID2 0 0 0 0 1\r\nWaitBgFinish 0\r\n"
              "SetID ID1 \"Sound\\\\0_0.mp3\"\r\nSetID ID2 \"Image\\\\0_0.Bmp\"\r\n"
              "SetID ID3 \"/tmp/x.bmp\"\r\n");

    std::string Records;
    // One record for each of the five codes, with -2 carrying empty text, joined back to back.
    for (const int32_t Code : {0, 1, 2, -2, -1})
        Records += channel::EncodeRecord(Code, Code == -2 ? "" : "Compiling lesson.os \xB5\xDA");
    // The leading 5 is the first byte that the channel fuzzer reads as its piece size, so the
    // records are fed in pieces of 5 + 1 = 6 bytes.
    Write(Out / "channel" / "records", std::string(1, '\x05') + Records);

    Write(Out / "info" / "release.inf",
          "; OndrelMediaMaker\r\n#version=1.08.0801\r\n#download=https://h/OMM-1.08.0801.tar.gz\r\n"
          "#sha256=" +
              std::string(64, 'a') + "\r\n");
    Write(Out / "info" / "url", "https://update.example/OMM/OMM_setup.inf?x=1#y");

    // Every area here lies within the largest bounds the settings fuzzer checks: 480 × 480 for the
    // sampling areas and 320 × 240 for the target.
    Write(Out / "settings" / "omm.ini",
          "[SamplingParameter]\nAlwaysSoundSimpling=0\nImageSimplingTimeSpace=250\n"
          "SoundSimplingTimeSpace=5000\nBaudRate=128\nVolume=80\nRecordTime=120\n"
          "[SimplingArea]\nLeft=10\nTop=10\nHeight=100\nWidth=100\n"
          "[TargetArea]\nLeft=0\nTop=0\nHeight=120\nWidth=240\n"
          "[OAVISimplingArea]\nLeft=0\nTop=0\nHeight=240\nWidth=480\n"
          "[LMSet]\nModel=LM63\n");
    return 0;
}
