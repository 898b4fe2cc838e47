#pragma once
// What an AVI file really holds, read from its structure rather than trusted from its
// main header: the main header counts only the frames of the first RIFF part (an AVI
// over 1 GB, OpenDML, has several), a damaged or hostile header may claim any number,
// and a cut copy announces frames it no longer has. The frames are counted by walking
// the video chunks of every "movi" list, which is bounded by the file's size.
//
// The main header's frame time and picture size are only a summary of the video stream's
// own header (dwScale/dwRate) and format (BITMAPINFOHEADER), which players and decoders
// follow: when the two disagree, the stream's values are taken and a warning says so.

#include <cstdint>
#include <string>
#include <vector>

class TVideoInfo;

struct TAviProbe {
    // The values to plan with: the video stream's rate and picture size, or the main
    // header's where the stream gives none or the two agree (within rounding).
    int MicroSecPerFrame = 0;
    int Width = 0, Height = 0;
    int HeaderMicroSecPerFrame = 0;        // main header (avih)
    int HeaderWidth = 0, HeaderHeight = 0; // main header
    double StreamMicroSecPerFrame = 0;     // video stream header (1e6 x scale / rate), 0 without
    int StreamWidth = 0, StreamHeight = 0; // video stream format (strf), 0 without
    int64_t HeaderFrames = 0;              // main header: frames of the first RIFF part
    int64_t ExtendedFrames = -1;           // OpenDML extended header (dmlh), -1 without one
    int64_t StreamLength = -1;             // the video stream header's length, -1 without one
    int64_t ChunkFrames = 0;               // video chunks present in the file
    int RiffParts = 0;                     // "RIFF AVI " plus every "RIFF AVIX"
    bool CutShort = false;                 // a chunk runs past the end of the file
    // Where the headers disagree, which value was taken (for the user).
    std::vector<std::string> Warnings;

    // The number of frames to plan with: the chunks present when any were found,
    // otherwise the largest header count bounded by what the file's size can hold.
    int64_t PlannedFrames(uint64_t FileBytes) const;

    // Reads File; throws std::runtime_error with the reason (without the file's name)
    // when it is not an AVI file with a usable video stream.
    static TAviProbe Read(const std::string& File);
    // Fills Info (frames, frame duration, size, durations) from a probe.
    void FillInfo(TVideoInfo& Info, const std::string& File, uint64_t FileBytes) const;
    // The header facts of a source with Frames frames of MicroSecPerFrame each; throws
    // when the length cannot be handled. Shared by every kind of source.
    static void FillVideoInfo(TVideoInfo& Info, const std::string& File, int64_t Frames,
                              int MicroSecPerFrame, int Width, int Height);

private:
    // Sets the values to plan with from the header and stream values, with the warnings.
    void Reconcile();
};
