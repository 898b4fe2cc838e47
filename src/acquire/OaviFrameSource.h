#pragma once
// The step of a conversion job that turns the source video into the kept frames: the
// frames at the device frame rate, each a 24-bit bitmap file with its time, in the frame
// list the encoder reads. The job does not care how they are made; the first source
// runs the sibling program vdub on a job script and picks the bitmaps it writes.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class TBitmap;
class TJobControl;
class TLMSetVideoInfo;
class TMediaResManager;
class TProgressSink;
class TVideoInfo;

// What one run of a frame source reads and fills.
struct TFrameSourceRequest {
    std::string Source;                 // the AVI file
    std::string FrameFolder;            // an empty folder the job created; the bitmaps go here
    const TVideoInfo* Info = nullptr;   // the source's values (frames bounded by the file)
    TLMSetVideoInfo* Profile = nullptr; // PlaySpeed, key-frame interval; BaseFrames are filled
    TMediaResManager* Frames = nullptr; // the list to fill
    TProgressSink* Progress = nullptr;  // SetCount(done, total, "frames"); may be null
    // Set (from anywhere, also a signal handler) to stop as soon as possible.
    const std::atomic<bool>* Cancel = nullptr;
    // The pause and continue requests of the run; may be null.
    TJobControl* Control = nullptr;
};

class TOaviFrameSource {
public:
    virtual ~TOaviFrameSource() = default;
    // Fills Frames (and the profile's base frames). Throws std::runtime_error with the
    // reason (without the file's name) when the frames cannot be made; returns normally
    // after a cancel with whatever it had (the job checks the flag).
    virtual void Run(const TFrameSourceRequest& Request) = 0;
    // Source frames the last run decoded (0 when unknown), to tell a short result.
    virtual long DecodedFrames() const { return 0; }
    // Pictures of the last run the decoder found damaged (refused ones stand as missing
    // frames, showing the picture before them), and the first one's reason.
    virtual long DamagedFrames() const { return 0; }
    virtual std::string DamageReason() const { return {}; }

    // Sources that decode in memory hand each kept picture to the encoder instead of
    // writing bitmap files: the job then encodes while they decode, through Feed.
    virtual bool DeliversPictures() const { return false; }
    using TPictureSink = std::function<void(const TBitmap& Picture)>;
    // Like Run, but every kept frame's picture (24 bits) goes to Deliver in frame order
    // and the list's items name no file. Deliver may throw to stop the run.
    virtual void Feed(const TFrameSourceRequest& Request, const TPictureSink& Deliver);
};

// The frame source of the vdub job script: one vdub run per chunk of the source, every
// frame as a bitmap, then the frames nearest to each device frame are kept.
class TVdubFrameSource : public TOaviFrameSource {
public:
    // ProgramFolder: the folder holding vdub. DistillFolder: where the job files go
    // (empty: the sound extraction's folder).
    explicit TVdubFrameSource(std::string ProgramFolder, std::string DistillFolder = {});
    void Run(const TFrameSourceRequest& Request) override;
    long DecodedFrames() const override { return Decoded_; }
    long DamagedFrames() const override { return Damaged_; }
    std::string DamageReason() const override { return DamageReason_; }

private:
    std::string ProgramFolder_;
    std::string DistillFolder_;
    long Decoded_ = 0;
    long Damaged_ = 0;
    std::string DamageReason_;
};
