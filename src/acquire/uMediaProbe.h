#pragma once
// What a video file other than an AVI holds (MP4, MOV, MKV, WebM, WMV/ASF, FLV, MPEG,
// MPEG-TS, 3GP and whatever else FFmpeg opens), read through FFmpeg: the video stream's
// rate, picture size as a player shows it (a display-matrix rotation turns it), and its
// length. Such files are decoded in this process; only AVI files also take the path
// through bitmap files.
//
// A source with a variable frame rate (a phone recording) is planned at its average rate
// over its whole length: the frames are then taken by their time stamps, so the device
// video lasts as long as the source.

#include "base/PictureFit.h"

#include <cstdint>
#include <string>

class TVideoInfo;

struct TMediaProbe {
    int MicroSecPerFrame = 0;
    int Width = 0, Height = 0; // as shown: turned for a rotation of 90 or 270 degrees
    int64_t Frames = 0;        // the length in frames of MicroSecPerFrame
    double DurationSec = 0;
    // The clockwise turn players give the pictures (0, 90, 180 or 270 degrees).
    int Rotation = 0;
    // The shape of a shown pixel (the sample aspect ratio, turned with the picture);
    // 1:1 when the file says nothing.
    TPixelAspect Aspect;
    std::string FormatName; // FFmpeg's name of the container ("mov,mp4,m4a,3gp,3g2,mj2")

    // Reads File; throws std::runtime_error with the reason (without the file's name) when
    // FFmpeg cannot open it or it holds no usable video stream.
    static TMediaProbe Read(const std::string& File);
    // Fills Info (frames, frame duration, size, durations).
    void FillInfo(TVideoInfo& Info, const std::string& File) const;

    // True when File starts like an AVI file ("RIFF" .... "AVI "); what the name says does
    // not count.
    static bool IsAviFile(const std::string& File);
};

// The kinds of stream a file holds beside its video, as a file list shows them.
struct TStreamKinds {
    bool Audio = false;         // a sound track FFmpeg can decode
    bool TextSubtitles = false; // a text subtitle stream (SubRip, ASS/SSA, timed text, WebVTT)
};
// What File holds; nothing when FFmpeg cannot open it (the conversion says why).
TStreamKinds ReadStreamKinds(const std::string& File);

// The marks of one listed video: it has subtitles when a usable ".srt" is beside it or it
// holds a text subtitle stream, and sound when an MP3 is beside it or it holds a sound
// track (the conversion takes them in that order).
struct TSourceMarks {
    bool Subtitles = false;
    bool Sound = false;
    bool operator==(const TSourceMarks&) const = default;
};
TSourceMarks SourceMarks(const TStreamKinds& Streams, bool SrtBeside, bool Mp3Beside);

// The clockwise turn a player gives the pictures of Stream from its display matrix: 0,
// 90, 180 or 270 (other angles are not turned).
struct AVStream;
int DisplayRotation(const AVStream* Stream);

// Writes the first text subtitle stream of Source (SubRip, ASS/SSA, MP4 timed text,
// WebVTT) as a standard SubRip file SrtFile (UTF-8). False when Source holds no such
// stream; throws std::runtime_error when it cannot be read or SrtFile not written.
bool ExtractTextSubtitles(const std::string& Source, const std::string& SrtFile);
