// libFuzzer target: any bytes as an update information file from the server, and as the
// address of one. No value taken from it may hold a control character, and a SHA-256 is
// 64 lower-case hex digits or nothing.

#include "update/UpGraderInfoFileUnit.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool HasControl(const std::string& Text) {
    for (size_t I = 0; I < Text.size(); ++I) {
        const auto C = static_cast<unsigned char>(Text[I]);
        if (C < 0x20 || C == 0x7F)
            return true;
        if (C == 0xC2 && I + 1 < Text.size() && static_cast<unsigned char>(Text[I + 1]) >= 0x80 &&
            static_cast<unsigned char>(Text[I + 1]) <= 0x9F)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    const TUpgradeInfo Info = ParseInfoFile(Bytes);
    if (HasControl(Info.Version) || HasControl(Info.DownloadUrl))
        std::abort();
    if (!Info.Sha256.empty()) {
        if (Info.Sha256.size() != 64)
            std::abort();
        for (const char C : Info.Sha256)
            if (!((C >= '0' && C <= '9') || (C >= 'a' && C <= 'f')))
                std::abort();
    }
    const std::string Url(Bytes);
    const TIPAddress Address(Url);
    if (InfoUrlOf(Address.ReleaseInfoAddress).empty() || InfoUrlOf(Address.BetaInfoAddress).empty())
        std::abort();
    if (HasControl(PrintableText(Bytes)))
        std::abort();
    return 0;
}
