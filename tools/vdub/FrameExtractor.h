#pragma once
// Decodes the video of one export job and writes every frame of its range. While it runs,
// lines "frames N" on the standard output tell how many frames of its range are saved;
// at its end a line "damaged N REASON" tells how many pictures were damaged (none: no
// line).

#include "JobScript.h"

#include <cstdint>
#include <string>

namespace vdub {

struct ExportResult {
    int64_t FramesWritten = 0;
    std::string Error;   // why nothing (or not everything) could be written
    std::string Warning; // damage that was skipped over
    // Pictures the decoder found damaged: a refused one is a missing frame, written as
    // the picture before it; one the decoder patched up is written as it is.
    // DamageReason: the first one's reason.
    int64_t DamagedFrames = 0;
    std::string DamageReason;
};

ExportResult RunExport(const ExportJob& job);

} // namespace vdub
