#pragma once
// The readers of files take names only: the fuzz input is written to one private file of
// this process, named once.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz {

inline const std::string& TempFileName(const char* Suffix) {
    static const std::string Name = [&] {
        const char* Dir = std::getenv("TMPDIR");
        return std::string(Dir && *Dir ? Dir : "/tmp") + "/omm_fuzz_" + std::to_string(getpid()) +
               Suffix;
    }();
    return Name;
}

// Writes Data to the file; aborts when it cannot (the run would prove nothing).
inline void WriteTempFile(const std::string& Name, const uint8_t* Data, size_t Size) {
    std::FILE* F = std::fopen(Name.c_str(), "wb");
    if (!F)
        std::abort();
    if (Size && std::fwrite(Data, 1, Size, F) != Size)
        std::abort();
    std::fclose(F);
}

} // namespace fuzz
