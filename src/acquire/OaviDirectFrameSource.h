#pragma once
// The frame source of the direct path: FFmpeg decodes the source in this process and
// hands each kept picture straight to the encoder, no bitmap is written (see
// uDirectFrameSource.h for how the pictures equal those vdub writes). The job encodes
// while it decodes (DeliversPictures); the progress counts the decoded source frames.

#include "acquire/OaviFrameSource.h"

#include <string>

class TDirectOaviFrameSource : public TOaviFrameSource {
public:
    bool DeliversPictures() const override { return true; }
    void Feed(const TFrameSourceRequest& Request, const TPictureSink& Deliver) override;
    // Pictures are never written: Run refuses (the job calls Feed).
    void Run(const TFrameSourceRequest& Request) override;
    long DecodedFrames() const override { return Decoded_; }
    long DamagedFrames() const override { return Damaged_; }
    std::string DamageReason() const override { return DamageReason_; }

private:
    long Decoded_ = 0;
    long Damaged_ = 0;
    std::string DamageReason_;
};
