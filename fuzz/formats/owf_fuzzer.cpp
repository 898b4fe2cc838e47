// libFuzzer target: any bytes as a courseware, read and checked by owf::ReadOwf. A refused
// file must be refused with TOwfError naming an offset inside the file; an accepted file
// of version 1.0 must be exactly what the writer makes of what was read (the reader
// policy leaves no byte of such a file unread or unchecked).

#include "oflash/OwfFormat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    owf::TCourseware C;
    try {
        C = owf::ReadOwf(Data, Size, "fuzz.owf");
    } catch (const owf::TOwfError& E) {
        if (!E.Offset || *E.Offset > Size)
            std::abort();
        return 0;
    }
    const uint16_t Minor = uint16_t(Data[10] | Data[11] << 8);
    if (Minor != owf::VersionMinor)
        return 0;
    std::vector<uint8_t> Again;
    Again.reserve(Size);
    owf::TCourseware Copy = C;
    owf::WriteOwf(
        Copy,
        [&](size_t Index, const owf::TPut& Put) {
            Put(Data + C.Resources[Index].Offset, C.Resources[Index].Size);
        },
        [&](const uint8_t* P, size_t N) { Again.insert(Again.end(), P, P + N); });
    if (Again.size() != Size || std::memcmp(Again.data(), Data, Size) != 0)
        std::abort();
    return 0;
}
