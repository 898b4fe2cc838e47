#pragma once
// Fixtures of the compiler tests: sound clips made by ffmpeg, pictures made by the
// program's bitmap writer, and OFlash scripts written byte by byte (GBK, CR LF).

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace sbtest {

namespace fs = std::filesystem;

// GBK bytes of the Chinese texts the scripts use, written out by hand.
inline const std::string Di = "\xB5\xDA";                                   // 第
inline const std::string Zhen = "\xD6\xA1";                                 // 帧
inline const std::string MyCourseware = "\xCE\xD2\xB5\xC4\xBF\xCE\xBC\xFE"; // 我的课件

inline std::string RemLine(int frame) {
    return "Rem \"" + Di + " " + std::to_string(frame) + " " + Zhen + "\"";
}

// Lines joined with CR LF, the last one without a line end.
inline std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? "\r\n" : "") + lines[i];
    return out;
}

// A path quoted the way the script writer does: backslashes doubled, in double quotes.
inline std::string QuotePath(const std::string& gbkPath) {
    std::string out = "\"";
    for (size_t i = 0; i < gbkPath.size(); ++i) {
        const auto c = static_cast<unsigned char>(gbkPath[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < gbkPath.size()) {
            out += gbkPath.substr(i, 2);
            ++i;
        } else {
            out += c == '\\' ? std::string("\\\\") : std::string(1, char(c));
        }
    }
    return out + "\"";
}

// Clips and pictures shared by every test of a program run (made once).
struct Media {
    fs::path mp3;             // 1 s, MP3 22050 Hz stereo 32 kbit/s
    fs::path mp3Long;         // 2 s, same format
    fs::path wav;             // 1 s, WAV 8000 Hz mono 16-bit
    fs::path wav44;           // 1 s, WAV 44100 Hz stereo 16-bit
    fs::path wav24;           // 1 s, WAV 8000 Hz mono 24-bit
    fs::path ogg;             // 1 s, Vorbis
    fs::path silentMp3Header; // an MP3 name holding no sound at all
    fs::path small[3];        // 240 x 120, 24-bit, different contents
    fs::path big;             // 320 x 240, 24-bit
    fs::path bmp16;           // 240 x 120, 16-bit
    fs::path notBmp;          // text
    fs::path emptyWav;        // a WAV header with no samples
};

const Media& SharedMedia();

// Runs the event loop until Done() or Ms milliseconds have passed; returns Done().
template <class Pred> bool WaitFor(Pred done, int ms = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

// Writes a picture of Width x Height with a pattern chosen by Seed.
void WritePicture(const fs::path& path, int width, int height, int seed);

} // namespace sbtest
