/*
 * Holds the settings objects that share one ini file and derives the per-source file and folder
 * names of a conversion. The constructor picks the ini name and hands it to each parameter object,
 * and SetIniFileName keeps all of them in step when it changes. Names tied to the current file go
 * through GetCurrentFile, which asks the model-set provider, so SetModelSetProvider must come
 * first or those getters return empty. Names are built by plain string work on '/' and '.', and
 * the working-folder getters create their folders as they answer.
 */
#include "settings/SystemParameterUnit.h"
#include "base/Translate.h"

#include "settings/IniFileUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SettingsLocationUnit.h"

#include <sys/stat.h>

namespace {

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // Example: "  .omv " gives ".omv"; the length runs from the first to the last non-blank
    // character.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Creates one folder level; a failure shows later, when a writer uses the name.
void createFolder(const std::string& folder) {
    ::mkdir(folder.c_str(), 0777);
}

// A stem-less name would make the source's own folder (or a folder of the same name as
// one beside it) the working folder, which is wiped after the conversion.
const std::string& requireStem(const std::string& source) {
    // The stem ends at the first dot, so a name with no dot at all also has an empty stem and is
    // refused.
    if (ExtractFileStem(source).empty())
        throw ESourceNameError(
            Tr(QCoreApplication::translate(
                   "Settings", "%1: the file name has nothing before its first \".\", so no "
                               "working folder can be named after it; rename the file")
                   .arg(Q(source))));
    return source;
}

} // namespace

std::string ExtractFileDir(const std::string& Path) {
    size_t slash = Path.rfind('/');
    return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& Path) {
    size_t slash = Path.rfind('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string ExtractFileStem(const std::string& Path) {
    std::string name = ExtractFileName(Path);
    size_t dot = name.find('.');
    // Example: "/v/clip.part.avi" gives "clip", since the stem stops at the first dot.
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

TSystemParameter::TSystemParameter(std::string IniFileName_)
    : IniFileName(IniFileName_.empty() ? DefaultIniFileName() : std::move(IniFileName_)) {
    SettingParameter = std::make_unique<TSettingParameter>(IniFileName);
    SamplingParameter = std::make_unique<TSamplingParameter>(IniFileName);
    ScriptParameter = std::make_unique<TScriptParameter>(IniFileName);
    VideoInfo = std::make_unique<TVideoInfo>();
}

TSystemParameter::~TSystemParameter() {
    SamplingParameter.reset();
    ScriptParameter.reset();
    VideoInfo.reset();
    SettingParameter.reset();
}

void TSystemParameter::SetModelSetProvider(std::function<TLMSetConst*()> Provider) {
    // The provider is copied before it is moved into the sampling object, so both end up holding a
    // usable copy.
    ModelSet_ = Provider;
    SamplingParameter->ModelSet = std::move(Provider);
}

void TSystemParameter::SetIniFileName(const std::string& FileName) {
    IniFileName = FileName;
    SettingParameter->IniFileName = FileName;
    SamplingParameter->IniFileName = FileName;
    ScriptParameter->IniFileName = FileName;
}

std::string TSystemParameter::ChangeExt(const std::string& FileName, const std::string& Ext) {
    std::string ext = trimmed(Ext);
    if (FileName.empty() || ext.empty())
        return {};
    if (ext[0] != '.')
        ext.insert(ext.begin(), '.');
    size_t nameStart = FileName.rfind('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    // A dot before the start of the name belongs to a folder and is ignored. Example:
    // "/v/clip.avi" with "omv" gives "/v/clip.omv", while "/v.d/clip" gives "/v.d/clip.omv".
    size_t dot = FileName.rfind('.');
    std::string base =
        dot != std::string::npos && dot >= nameStart ? FileName.substr(0, dot) : FileName;
    return base + ext;
}

std::string TSystemParameter::GetCurrentFile() {
    TLMSetConst* set = ModelSet();
    if (!set || !set->VideoInfo)
        return {};
    // The first time the video info's source link is found unset, it is pointed at this object's
    // VideoInfo.
    if (!set->VideoInfo->SourceInfo)
        set->VideoInfo->SourceInfo = VideoInfo.get();
    return set->VideoInfo->GetCurrentFile();
}

std::string TSystemParameter::GetMediaName() const {
    return ExtractFileName(MediaFileName);
}

std::string TSystemParameter::GetScriptFileName() const {
    if (MediaFileName.empty())
        return {};
    const std::string& m = requireStem(MediaFileName);
    // Example: "/v/clip.avi" gives "/v/clip/clip.os", a script inside the source's working folder.
    return ChangeExt(ExtractFileDir(m) + ExtractFileStem(m) + "/" + ExtractFileName(m), "os");
}

std::string TSystemParameter::GetVideoFileName() {
    std::string source = GetCurrentFile();
    if (source.empty())
        return {};
    const TLMSetConst* set = ModelSet();
    // Model LM63 gets ".ovi"; every other model, or no model set, gets ".omv".
    const bool ovi = set && set->ModelName == "LM63";
    return ChangeExt(source, ovi ? ".ovi" : ".omv");
}

std::string TSystemParameter::GetWorkFolder() {
    std::string source = GetCurrentFile();
    if (source.empty())
        return {};
    requireStem(source);
    // The working folder sits beside the source and is named by its stem: "/v/clip.avi" gives
    // "/v/clip".
    std::string folder = ExtractFileDir(source) + ExtractFileStem(source);
    createFolder(folder);
    return folder;
}

std::string TSystemParameter::GetImageFolder() {
    std::string work = GetWorkFolder();
    if (work.empty())
        return {};
    std::string folder = work + "/Image";
    createFolder(folder);
    return folder;
}

std::string TSystemParameter::GetSoundFolder() {
    std::string work = GetWorkFolder();
    if (work.empty())
        return {};
    std::string folder = work + "/Sound";
    createFolder(folder);
    return folder;
}

std::string TSystemParameter::GetSoundFileName() {
    std::string folder = GetSoundFolder();
    return folder.empty() ? std::string() : folder + "/Sound.mp3";
}

std::string TSystemParameter::GetMediaImageFolder() const {
    if (MediaFileName.empty())
        return {};
    const std::string& m = requireStem(MediaFileName);
    // Unlike GetImageFolder, this works from MediaFileName rather than the current file, and it
    // creates nothing.
    return ExtractFileDir(m) + ExtractFileStem(m) + "/Image";
}

std::string TSystemParameter::GetMediaSoundFolder() const {
    if (MediaFileName.empty())
        return {};
    const std::string& m = requireStem(MediaFileName);
    return ExtractFileDir(m) + ExtractFileStem(m) + "/Sound";
}

bool TSystemParameter::LoadAll() {
    SettingParameter->LoadAll();
    SamplingParameter->LoadAll();
    // Only the script settings' result is returned; the first two loads are not checked.
    return ScriptParameter->LoadAll();
}

void TSystemParameter::SaveAll() {
    SettingParameter->SaveAll();
    SamplingParameter->SaveAll();
    ScriptParameter->SaveAll();
}

std::vector<TIniEntry> TSystemParameter::EffectiveEntries() const {
    // An ini object with an empty name collects what the three objects write, and its entries are
    // returned.
    TIniFile listing("");
    SettingParameter->WriteTo(listing);
    SamplingParameter->WriteTo(listing, true);
    ScriptParameter->WriteTo(listing);
    return listing.Entries();
}
