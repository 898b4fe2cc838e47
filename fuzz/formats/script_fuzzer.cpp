// libFuzzer target: any bytes as an OFlash script, parsed by the compiler's parser. Every
// message names a line of the script (or none) and says something, and a script without errors has
// its head, and each of its blocks a sound and at least one picture.

#include "ScriptParser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    std::vector<scriptbuild::TDiagnostic> Diagnostics;
    const scriptbuild::TScript Script = scriptbuild::ParseScript(
        std::string(reinterpret_cast<const char*>(Data), Size), Diagnostics);
    // Lines of the bytes (a message may name the missing head lines 1 to 3 of a shorter one).
    const int Lines = int(std::count(Data, Data + Size, uint8_t('\n'))) + 1;
    bool Errors = false;
    for (const scriptbuild::TDiagnostic& D : Diagnostics) {
        if (D.Line < 0 || D.Line > std::max(Lines, 3) || D.Text.empty())
            std::abort();
        Errors = Errors || D.Severity == scriptbuild::TSeverity::Error;
    }
    if (!Errors) {
        if (Script.Model.empty())
            std::abort();
        for (const scriptbuild::TScriptBlock& B : Script.Blocks)
            if (B.SoundId == 0 || B.Pictures.empty())
                std::abort();
        for (const scriptbuild::TSetId& S : Script.SetIds)
            if (S.Id == 0)
                std::abort();
    }
    return 0;
}
