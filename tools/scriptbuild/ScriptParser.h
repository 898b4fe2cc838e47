#pragma once
// Reads an OFlash script (".os") into data: GBK text, lines ending in CR LF, three head
// lines, four-line frame blocks, then the SetID table. Every line is checked for its
// form here (command words, fixed arguments, numbers, picture counts, quoting); what
// needs the resources or the whole script (IDs defined once, files, sizes) is checked by
// the compiler afterwards.

#include <cstdint>
#include <string>
#include <vector>

namespace scriptbuild {

enum class TSeverity { Warning, Error };

struct TDiagnostic {
    TSeverity Severity = TSeverity::Error;
    int Line = 0;     // 1-based; 0 when the message is about the whole script
    std::string Text; // UTF-8
};

struct TPictureUse {
    uint32_t Id = 0;
    int32_t X = 0;
    int32_t Y = 0;
};

struct TScriptBlock {
    uint32_t Frame = 0; // the N of the Rem line's "第 N 帧"
    int RemLine = 0;
    uint32_t SoundId = 0;
    int SoundLine = 0;
    std::vector<TPictureUse> Pictures;
    int PicturesLine = 0;
};

struct TSetId {
    uint32_t Id = 0;
    std::string Path; // UTF-8, as written (after undoing the doubled backslashes)
    int Line = 0;
};

struct TScript {
    std::string Bytes; // the file as read
    std::string Model;
    std::string NameGbk;
    std::string CourseCodeText; // empty when the MCCdef line has nothing after the blank
    int LineCount = 0;
    std::vector<TScriptBlock> Blocks;
    std::vector<TSetId> SetIds;
};

// Decodes strictly: true when every byte sequence is GBK. Otherwise BadOffset is the
// offset of the first byte that is not.
bool DecodeGbkStrict(const std::string& Bytes, std::string& Utf8, size_t& BadOffset);

// Parses Bytes; appends what is wrong to Diagnostics (errors and warnings, each naming
// its line). The script is usable only when no error was added.
TScript ParseScript(std::string Bytes, std::vector<TDiagnostic>& Diagnostics);

} // namespace scriptbuild
