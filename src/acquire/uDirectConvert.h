#pragma once
// One listed AVI source through the direct path: its sound goes to the ".mp3" beside it
// (unless one is there) on a worker while FFmpeg decodes the video in this process;
// the frames the device keeps are scaled and compressed on worker threads as they come,
// and the device video is written when both are done. No bitmap is written; the result
// is byte for byte the device video the bitmap path (vdub, then the encoder) writes.

#include <cstdint>
#include <functional>
#include <string>

class TLMSetVideoInfo;
class TMediaResManager;
class TProgressSink;

struct TDirectConvertRequest {
    std::string SourceFile;
    std::string OutputFile;             // the device video to write
    std::string ModelName;              // "LM41", "LM52" or "LM63"
    TLMSetVideoInfo* Profile = nullptr; // PlaySpeed, CompressGrade, size, sound format
    TMediaResManager* Frames = nullptr; // filled while decoding; cleared at the end
    TProgressSink* Progress = nullptr;  // may be null
    // The folder holding libAudioPrep.so (see TDistillSound); empty: this program's.
    std::string ProgramFolder;
    bool ExtractSound = true; // false: only an ".mp3" already beside the source is used
    int ScaleThreads = 3;
};

struct TDirectConvertResult {
    int64_t Frames = 0;
    int DurationMs = 0;
    int64_t DecodedFrames = 0;
    bool NoSoundTrack = false; // the source has no sound: the video is silent
    std::string Warning;       // damaged video data that was skipped, or empty
};

class TDirectConvert {
public:
    // Converts one source; throws std::runtime_error naming the file and what is wrong.
    // The output is written under a temporary name and renamed when complete.
    TDirectConvertResult Run(const TDirectConvertRequest& Request);

    // Called on the calling thread while decoding: source frames decoded so far and the
    // number the source holds (0 when unknown).
    std::function<void(int64_t Decoded, int64_t Total)> OnDecoded;
    // Receives the encoder's messages for the author (text, caption).
    std::function<void(const std::string&, const std::string&)> ShowMessage;
};
