// libFuzzer target: any bytes as an AVI file, walked by the AVI probe. A file it cannot
// use raises std::runtime_error; an accepted one gives a size, a frame time and a frame
// count that the file's size can hold.

#include "FuzzTempFile.h"
#include "acquire/uAviProbe.h"
#include "settings/VideoInfoUnit.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string& Name = fuzz::TempFileName(".avi");
    fuzz::WriteTempFile(Name, Data, Size);
    try {
        const TAviProbe Probe = TAviProbe::Read(Name);
        if (Probe.ChunkFrames < 0 || Probe.RiffParts < 0)
            std::abort();
        const int64_t Planned = Probe.PlannedFrames(Size);
        if (Planned < 0 || (Probe.ChunkFrames > 0 && Planned != Probe.ChunkFrames))
            std::abort();
        TVideoInfo Info;
        Probe.FillInfo(Info, Name, Size);
    } catch (const std::runtime_error&) {
    }
    std::remove(Name.c_str());
    return 0;
}
