/*
 * Implements the base device profile and the LM52A type bits. ReadModelKeys lays the settings file
 * over a profile's own defaults, GetFormatWord combines the per-model slots, and the file-list
 * methods walk FileList by FileIndex. The base profile's video slots throw std::logic_error, so
 * only profiles that override them can produce a format word.
 */
#include "settings/LMSetVideoInfoUnit.h"

#include "settings/IniFileUnit.h"
#include "settings/VideoInfoUnit.h"

#include <filesystem>
#include <stdexcept>

namespace {

std::string withExtension(const std::string& fileName, const char* ext) {
    // Replaces the last extension or adds one: "a/clip.avi" gives "a/clip.srt", and "clip" gives
    // "clip.srt".
    return std::filesystem::path(fileName).replace_extension(ext).string();
}

// Being noreturn, it lets the non-void slots below end without a return statement.
[[noreturn]] void noVideoFormat(const char* what) {
    throw std::logic_error(std::string("this model takes no device video (") + what + ")");
}

} // namespace

TPictureFit ReadPictureFit(const TIniFile& Ini) {
    const char* stretch = PictureFitName(TPictureFit::Stretch);
    const std::string name = Ini.ReadChoice(
        "CompressParams", "Fit",
        {stretch, PictureFitName(TPictureFit::Letterbox), PictureFitName(TPictureFit::Crop)},
        stretch);
    // value_or gives Stretch should ParsePictureFit find no fit for the returned name.
    return ParsePictureFit(name).value_or(TPictureFit::Stretch);
}

TMediaFileItem TMediaFileItem::ForFile(const std::string& FileName) {
    TMediaFileItem item;
    item.FileName = FileName;
    std::error_code ec;
    // The error code makes a failed check read as false instead of throwing; HasSound starts as
    // HasMp3 alone.
    item.HasSrt = std::filesystem::exists(withExtension(FileName, ".srt"), ec);
    item.HasMp3 = std::filesystem::exists(withExtension(FileName, ".mp3"), ec);
    item.HasSound = item.HasMp3;
    return item;
}

uint32_t TLMSetVideoInfo::GetCodecBits() const {
    noVideoFormat("codec bits");
}
int TLMSetVideoInfo::GetKeyFrameInterval() const {
    noVideoFormat("key-frame interval");
}
int TLMSetVideoInfo::GetHeadOption() const {
    noVideoFormat("head option");
}
uint16_t TLMSetVideoInfo::GetFormatBits() const {
    noVideoFormat("format bits");
}
uint32_t TLMSetVideoInfo::GetTypeBits() const {
    noVideoFormat("type bits");
}

void TLMSetVideoInfo::ReadModelKeys(const TIniFile& Ini) {
    // A key the file does not hold leaves the model's own default in place (LM63 takes
    // subtitles, the others do not) unless that default lies outside the key's range
    // (the sound format of a model without video is all zeros), which would be written
    // and then refused on the next start; a stored value outside its range reads as the
    // store's default, as it does for the store itself.
    auto integer = [&Ini](const char* section, const char* key, int& field, int storeDefault,
                          int low, int high) {
        if (Ini.ValueExists(section, key))
            field = Ini.ReadInteger(section, key, storeDefault, low, high);
        else if (field < low || field > high)
            field = storeDefault;
    };
    auto boolean = [&Ini](const char* section, const char* key, bool& field) {
        if (Ini.ValueExists(section, key))
            field = Ini.ReadBool(section, key, field);
    };
    integer("CompressParams", "CompressGrade", CompressGrade, 80, 1, 100);
    integer("CompressParams", "DelayTime", DelayTime, 0, -60000, 60000);
    integer("CompressParams", "PlaySpeed", PlaySpeed, 10, 1, 30);
    boolean("CompressParams", "Srt", Srt);
    // VideoType is a uint8_t, so it goes through an int for the lambda; the range 0 to 255 keeps
    // the cast lossless.
    int videoType = VideoType;
    integer("CompressParams", "VideoType", videoType, 1, 0, 255);
    VideoType = uint8_t(videoType);
    integer("SoundInfo", "Channels", SoundInfo.Channels, 2, 1, 2);
    integer("SoundInfo", "SampleRate", SoundInfo.SampleRate, 22050, 8000, 96000);
    integer("SoundInfo", "BitRate", SoundInfo.BitRate, 5, 0, 17);
    boolean("CompressParams", "ViaFrames", ViaFrames);
    // Read only when present, so a missing key keeps the profile's current Fit.
    if (Ini.ValueExists("CompressParams", "Fit"))
        Fit = ReadPictureFit(Ini);
    boolean("AddSettings", "ShutDownP", AddSettings.ShutDownP);
}

uint32_t TLMSetVideoInfo::GetFormatWord() const {
    // On the base profile a slot throws. For LM52A with VideoType 1: 0x81000000 | 0x00820000 |
    // 0x0700 | 0x81 = 0x81820781.
    return GetTypeBits() | GetCodecBits() | uint32_t(GetFormatBits()) | (GetFlagBits() & 0xFFu);
}

const std::vector<uint32_t>& TLMSetVideoInfo::GetChapters() {
    // Each call replaces the list with the single entry 100.
    Chapters.assign(1, 100);
    return Chapters;
}

std::string TLMSetVideoInfo::GetCurrentFile() {
    // The check also catches a negative FileIndex; SourceInfo is reloaded on every call that finds
    // an entry.
    if (FileIndex < 0 || size_t(FileIndex) >= FileList.size())
        return {};
    const std::string& name = FileList[size_t(FileIndex)].FileName;
    if (SourceInfo)
        SourceInfo->LoadFromFile(name);
    return name;
}

std::string TLMSetVideoInfo::GetNextFile() {
    // Increments before reading, so from FileIndex 0 the first call returns entry 1; past the end
    // FileIndex keeps growing on each call and the result stays empty.
    ++FileIndex;
    if (FileIndex < 0 || size_t(FileIndex) >= FileList.size())
        return {};
    return FileList[size_t(FileIndex)].FileName;
}

std::string TLMSetVideoInfo::GetMp3FileName(int Index) const {
    // -1 stands for the current entry; any other negative index gives an empty name.
    if (Index == -1)
        Index = FileIndex;
    if (Index < 0 || size_t(Index) >= FileList.size())
        return {};
    return withExtension(FileList[size_t(Index)].FileName, ".mp3");
}

uint32_t TLMSetVideoInfo_LM52A::GetTypeBits() const {
    // Only types 1 and 2 have their own bits; every other value gets 0x01000000.
    switch (VideoType) {
    case 1:
        return 0x81000000;
    case 2:
        return 0x82000000;
    default:
        return 0x01000000;
    }
}
