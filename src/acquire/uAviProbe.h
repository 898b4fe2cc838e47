#pragma once
// What an AVI file really holds, read from its structure rather than trusted from its
// main header: the main header counts only the frames of the first RIFF part (an AVI
// over 1 GB, OpenDML, has several), a damaged or hostile header may claim any number,
// and a cut copy announces frames it no longer has. The frames are counted by walking
// the video chunks of every "movi" list, which is bounded by the file's size.

#include <cstdint>
#include <string>

class TVideoInfo;

struct TAviProbe {
    int MicroSecPerFrame = 0;    // main header (or the video stream's rate when it is 0)
    int Width = 0, Height = 0;   // main header
    int64_t HeaderFrames = 0;    // main header: frames of the first RIFF part
    int64_t ExtendedFrames = -1; // OpenDML extended header (dmlh), -1 without one
    int64_t StreamLength = -1;   // the video stream header's length, -1 without one
    int64_t ChunkFrames = 0;     // video chunks present in the file
    int RiffParts = 0;           // "RIFF AVI " plus every "RIFF AVIX"
    bool CutShort = false;       // a chunk runs past the end of the file

    // The number of frames to plan with: the chunks present when any were found,
    // otherwise the largest header count bounded by what the file's size can hold.
    int64_t PlannedFrames(uint64_t FileBytes) const;

    // Reads File; throws std::runtime_error with the reason (without the file's name)
    // when it is not an AVI file with a usable video stream.
    static TAviProbe Read(const std::string& File);
    // Fills Info (frames, frame duration, size, durations) from a probe.
    void FillInfo(TVideoInfo& Info, const std::string& File, uint64_t FileBytes) const;
};
