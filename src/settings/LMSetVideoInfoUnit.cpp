#include "settings/LMSetVideoInfoUnit.h"

#include "settings/IniFileUnit.h"
#include "settings/VideoInfoUnit.h"

#include <filesystem>
#include <stdexcept>

namespace {

std::string withExtension(const std::string& fileName, const char* ext) {
    return std::filesystem::path(fileName).replace_extension(ext).string();
}

[[noreturn]] void noVideoFormat(const char* what) {
    throw std::logic_error(std::string("this model takes no device video (") + what + ")");
}

} // namespace

TMediaFileItem TMediaFileItem::ForFile(const std::string& FileName) {
    TMediaFileItem item;
    item.FileName = FileName;
    std::error_code ec;
    item.HasSrt = std::filesystem::exists(withExtension(FileName, ".srt"), ec);
    item.HasMp3 = std::filesystem::exists(withExtension(FileName, ".mp3"), ec);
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
    CompressGrade = Ini.ReadInteger("CompressParams", "CompressGrade", 80, 1, 100);
    DelayTime = Ini.ReadInteger("CompressParams", "DelayTime", 0, -60000, 60000);
    PlaySpeed = Ini.ReadInteger("CompressParams", "PlaySpeed", 10, 1, 30);
    Srt = Ini.ReadBool("CompressParams", "Srt", false);
    // A type that does not fit the profile's byte reads as the default, not as another type.
    const int videoType = Ini.ReadInteger("CompressParams", "VideoType", 1);
    VideoType = uint8_t(videoType >= 0 && videoType <= 255 ? videoType : 1);
    SoundInfo.Channels = Ini.ReadInteger("SoundInfo", "Channels", 2, 1, 2);
    SoundInfo.SampleRate = Ini.ReadInteger("SoundInfo", "SampleRate", 22050, 8000, 96000);
    SoundInfo.BitRate = Ini.ReadInteger("SoundInfo", "BitRate", 5, 0, 17);
    AddSettings.ShutDownP = Ini.ReadBool("AddSettings", "ShutDownP", false);
}

uint32_t TLMSetVideoInfo::GetFormatWord() const {
    return GetTypeBits() | GetCodecBits() | uint32_t(GetFormatBits()) | (GetFlagBits() & 0xFFu);
}

const std::vector<uint32_t>& TLMSetVideoInfo::GetChapters() {
    Chapters.assign(1, 100);
    return Chapters;
}

std::string TLMSetVideoInfo::GetCurrentFile() {
    if (FileIndex < 0 || size_t(FileIndex) >= FileList.size())
        return {};
    const std::string& name = FileList[size_t(FileIndex)].FileName;
    if (SourceInfo)
        SourceInfo->LoadFromFile(name);
    return name;
}

std::string TLMSetVideoInfo::GetNextFile() {
    ++FileIndex;
    if (FileIndex < 0 || size_t(FileIndex) >= FileList.size())
        return {};
    return FileList[size_t(FileIndex)].FileName;
}

std::string TLMSetVideoInfo::GetMp3FileName(int Index) const {
    if (Index == -1)
        Index = FileIndex;
    if (Index < 0 || size_t(Index) >= FileList.size())
        return {};
    return withExtension(FileList[size_t(Index)].FileName, ".mp3");
}

uint32_t TLMSetVideoInfo_LM52A::GetTypeBits() const {
    switch (VideoType) {
    case 1:
        return 0x81000000;
    case 2:
        return 0x82000000;
    default:
        return 0x01000000;
    }
}
