// libFuzzer target: any bytes as the settings file, read as the program reads it at
// start. A file it cannot take must raise EIniFileError; every area read lies within the
// bounds of the largest model, and checking, clamping and applying areas never overflows.

#include "FuzzTempFile.h"
#include "settings/IniFileUnit.h"
#include "settings/SamplingParameterUnit.h"

#include <cstdint>
#include <cstdlib>

namespace {

void CheckArea(const TAreaRect& A, int MaxW, int MaxH) {
    if (A.Left < 0 || A.Top < 0 || A.Width < 0 || A.Height < 0 || A.Left > MaxW || A.Width > MaxW ||
        A.Top > MaxH || A.Height > MaxH)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string& Name = fuzz::TempFileName(".ini");
    fuzz::WriteTempFile(Name, Data, Size);
    try {
        TIniFile Ini(Name);
        TSamplingParameter Sampling;
        Sampling.ReadFrom(Ini);
        CheckArea(Sampling.SimplingArea, 480, 480);
        CheckArea(Sampling.OAVISimplingArea, 480, 480);
        CheckArea(Sampling.TargetArea, 320, 240);
        std::string Message;
        Sampling.CheckSamplingArea(Sampling.SimplingArea, Message);
        Sampling.CheckOAVIArea(Sampling.OAVISimplingArea, Message);
        Sampling.ApplySamplingArea(Sampling.SimplingArea);
        Sampling.ApplyOAVIArea(Sampling.OAVISimplingArea);
        for (const TIniEntry& E : Ini.Entries())
            if (E.Section.empty() && E.Key.empty())
                std::abort();
    } catch (const EIniFileError&) {
    }
    std::remove(Name.c_str());
    return 0;
}
