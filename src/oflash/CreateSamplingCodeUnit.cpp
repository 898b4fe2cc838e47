/*
 * Builds the script body. Each frame with pictures becomes four lines, and every path it uses is
 * given an ID through GetResourceId. After all frames, the SetID table queued during that pass is
 * written in order of first use.
 */
#include "oflash/CreateSamplingCodeUnit.h"

#include "oflash/FlashResObjectListUnit.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string_view>

namespace {

constexpr const char* LineEnd = "\r\n";

// Pieces joined into one text. (GCC 12 warns falsely about "literal" + std::string
// temporaries under -O3, so texts are built by appending.)
std::string Join(std::initializer_list<std::string_view> Pieces) {
    std::string Text;
    for (std::string_view Piece : Pieces)
        Text.append(Piece);
    return Text;
}

bool IsGbkLead(unsigned char Byte) {
    return Byte >= 0x81 && Byte <= 0xFE;
}

bool SameIgnoringCase(const std::string& A, const std::string& B) {
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](unsigned char X, unsigned char Y) {
               return std::tolower(X) == std::tolower(Y);
           });
}

} // namespace

std::string TCreateSamplingCode::CheckedGbkPath(const std::string& Path) {
    if (Path.find_first_of("\"\r\n") != std::string::npos)
        throw EScriptError(
            Join({"the path ", Path,
                  " holds a double quote or a line break, which the script cannot carry"}));
    return ScriptGbk(Path, "the path");
}

std::string TCreateSamplingCode::QuotePath(const std::string& GbkPath) {
    std::string Quoted = "\"";
    // A lead byte followed by another byte is copied as a pair, so a trail byte equal to the
    // backslash byte is not doubled. A lead byte in the last position is copied alone. Example:
    // C:\a becomes "C:\\a".
    for (size_t I = 0; I < GbkPath.size(); ++I) {
        const auto Byte = static_cast<unsigned char>(GbkPath[I]);
        if (IsGbkLead(Byte) && I + 1 < GbkPath.size()) {
            Quoted += GbkPath[I];
            Quoted += GbkPath[++I];
        } else if (Byte == '\\') {
            Quoted += "\\\\";
        } else {
            Quoted += GbkPath[I];
        }
    }
    Quoted += '"';
    return Quoted;
}

std::string TCreateSamplingCode::GetResourceId(const std::string& Path) {
    auto Found = std::find_if(IdPaths.begin(), IdPaths.end(), [&](const std::string& Known) {
        return SameIgnoringCase(Known, Path);
    });
    // IDs start at 1, so the third distinct path is ID3, and a later path differing only in case
    // gets the same ID.
    if (Found != IdPaths.end())
        return Join({"ID", std::to_string(Found - IdPaths.begin() + 1)});
    // The check runs before push_back, so a rejected path receives no number and queues no line.
    const std::string Gbk = CheckedGbkPath(Path);
    IdPaths.push_back(Path);
    const std::string Id = Join({"ID", std::to_string(IdPaths.size())});
    SetIdLines.push_back(Join({"SetID ", Id, " ", QuotePath(Gbk)}));
    return Id;
}

std::string TCreateSamplingCode::WriteBody(const TFlashResObjectList& List, int X, int Y) {
    // Both tables are cleared, so every call numbers its paths from ID1 again.
    IdPaths.clear();
    SetIdLines.clear();
    std::string Body;
    const std::string Place = Join({" ", std::to_string(X), " ", std::to_string(Y), " 0 0 1"});
    for (int I = 0; I < List.Count(); ++I) {
        const TFlashResObject& Entry = *List.Items(I);
        // A segment without pictures is skipped whole, its sound included.
        if (Entry.Pictures.empty())
            continue;
        Body += ScriptGbk(Join({"Rem \"第 ", std::to_string(Entry.SimplingIndex + 1), " 帧\""}),
                          "the frame comment");
        Body += LineEnd;
        Body += "PlaySound ";
        Body += GetResourceId(Entry.SoundSimplingSoundPath);
        Body += " 1 1";
        Body += LineEnd;
        Body += Join({"BGCarton ", std::to_string(Entry.Pictures.size()), " 0"});
        for (const std::string& Picture : Entry.Pictures) {
            Body += ' ';
            Body += GetResourceId(Picture);
            Body += Place;
        }
        Body += LineEnd;
        Body += "WaitBgFinish 0";
        Body += LineEnd;
    }
    // SetID lines are separated by CR LF, with none after the last line.
    for (size_t I = 0; I < SetIdLines.size(); ++I) {
        if (I > 0)
            Body += LineEnd;
        Body += SetIdLines[I];
    }
    return Body;
}
