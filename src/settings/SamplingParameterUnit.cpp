/*
 * Loads, saves, checks and clamps the sampling settings of TSamplingParameter against the current
 * model's screen. ReadFrom and WriteTo go through the keys in one fixed order and pass per-model
 * values through the model set's video profile, while LoadAll and SaveAll wrap them around a
 * TIniFile opened on IniFileName. Each Check, Clamp and Apply method first recomputes the bound
 * fields from ModelSet, so every verdict follows the model in use at that moment.
 * ClampSamplingArea also derives TargetArea by scaling. Apply and FitAreasToModel store the
 * corrected area, then tell the owner through the optional callbacks and status sink.
 */
#include "settings/SamplingParameterUnit.h"

#include "base/ProgressSink.h"
#include "base/Translate.h"
#include "settings/IniFileUnit.h"
#include "settings/LMSetConstUnit.h"

#include <algorithm>
#include <cmath>

// The order matches the codes checkArea assigns: entries 0 to 7 name the first failed test and
// entry 8 means the area passed. The texts are only marked for extraction here and are translated
// when checkArea looks them up.
const char* const SamplingAreaMessages[9] = {
    QT_TRANSLATE_NOOP("Settings", "采样区域左上角横坐标溢出！"),
    QT_TRANSLATE_NOOP("Settings", "采样区域左上角纵坐标溢出！"),
    QT_TRANSLATE_NOOP("Settings", "采样区域宽度溢出！"),
    QT_TRANSLATE_NOOP("Settings", "采样区域高度溢出！"),
    QT_TRANSLATE_NOOP("Settings", "采样区域左上角横坐标与宽度之和溢出！"),
    QT_TRANSLATE_NOOP("Settings", "采样区域左上角纵坐标与高度之和溢出！"),
    QT_TRANSLATE_NOOP("Settings", "采样区域高度不能小于两个象素！"),
    QT_TRANSLATE_NOOP("Settings", "采样区域宽度不能小于两个象素！"),
    QT_TRANSLATE_NOOP("Settings", "采样区域参数合法。"),
};

namespace {

// Section names of the settings file; the per-model values sit in the last three.
const char* const Sampling = "SamplingParameter";
const char* const Compress = "CompressParams";
const char* const Sound = "SoundInfo";
const char* const Add = "AddSettings";

// The left and top limits of the check are fixed whatever the model.
constexpr int FixedLeftLimit = 480;
constexpr int FixedTopLimit = 240;

// The largest area of any model: its preview for a sampling area, its screen for the
// target area. A settings file may name another model than the one in use now, so the
// reading bounds are those of the largest model; the check of an area against the
// current model comes when it is applied.
TAreaSize largestArea(bool screen) {
    struct TLargest {
        TAreaSize Preview{480, 240};
        TAreaSize Screen{240, 120};
    };
    // Computed once, on the first call, from every named model whose set has a screen size. The
    // starting values are a floor, so the bounds are never smaller than 480x240 for previews and
    // 240x120 for screens.
    static const TLargest largest = [] {
        TLargest l;
        for (const std::string& name : ModelNames())
            if (auto set = CreateModelSet(name); set && set->ScreenSize) {
                l.Preview.Width = std::max(l.Preview.Width, set->ScreenSize->ScaledWidth());
                l.Preview.Height = std::max(l.Preview.Height, set->ScreenSize->ScaledHeight());
                l.Screen.Width = std::max(l.Screen.Width, set->ScreenSize->Width);
                l.Screen.Height = std::max(l.Screen.Height, set->ScreenSize->Height);
            }
        return l;
    }();
    return screen ? largest.Screen : largest.Preview;
}

// Each value from 0 to the largest area's side (or the default, when that is larger), so
// no sum of a corner and a size can overflow and no area is larger than a model can use;
// any other value reads as its default with a warning.
void readArea(const TIniFile& ini, const char* section, TAreaRect& area, TAreaRect defaults,
              TAreaSize largest) {
    // The range is widened to take in the fallback, so a default that is negative or larger than
    // the side is still accepted when read back. For example, with a side of 480 and a default
    // width of 640, any width from 0 to 640 reads as written.
    auto read = [&](const char* key, int fallback, int side) {
        return ini.ReadInteger(section, key, fallback, std::min(0, fallback),
                               std::max(side, fallback));
    };
    area.Left = read("Left", defaults.Left, largest.Width);
    area.Top = read("Top", defaults.Top, largest.Height);
    area.Height = read("Height", defaults.Height, largest.Height);
    area.Width = read("Width", defaults.Width, largest.Width);
}

void writeArea(TIniFile& ini, const char* section, const TAreaRect& area) {
    ini.WriteInteger(section, "Left", area.Left);
    ini.WriteInteger(section, "Top", area.Top);
    ini.WriteInteger(section, "Height", area.Height);
    ini.WriteInteger(section, "Width", area.Width);
}

// The values are widened to 64 bits so the sums cannot overflow. Only the first failing test
// counts: for Left 100, Width 400 and maxW 480, the width alone passes but the sum of 500 fails,
// which gives code 4.
bool checkArea(const TAreaRect& a, int maxW, int maxH, std::string& message) {
    const long long left = a.Left, top = a.Top, width = a.Width, height = a.Height;
    int failed = -1;
    if (left < 0 || left > FixedLeftLimit)
        failed = 0;
    else if (top < 0 || top > FixedTopLimit)
        failed = 1;
    else if (width < 0 || width > maxW)
        failed = 2;
    else if (height < 0 || height > maxH)
        failed = 3;
    else if (left + width > maxW)
        failed = 4;
    else if (top + height > maxH)
        failed = 5;
    else if (height < 2)
        failed = 6;
    else if (width < 2)
        failed = 7;
    message = TrNoop("Settings", SamplingAreaMessages[failed < 0 ? 8 : failed]);
    return failed < 0;
}

// Left and top can both end up equal to the bound, which leaves a zero-sized area rather than a
// rejected one.
TAreaRect clampArea(const TAreaRect& area, int maxW, int maxH) {
    // Sums in 64 bits: the values may come straight from an edited settings file.
    long long left = area.Left, top = area.Top, width = area.Width, height = area.Height;
    // A negative corner keeps the area's far edge where it was: Left -20 with Width 100 becomes
    // Left 0 with Width 80, and it can shrink to 0 but never below.
    if (left < 0) {
        width = std::max(left + width, 0LL);
        left = 0;
    }
    if (left > maxW)
        left = maxW;
    if (top < 0) {
        height = std::max(top + height, 0LL);
        top = 0;
    }
    if (top > maxH) {
        top = maxH;
        height = 0;
    }
    // Left is at most maxW here, so the new width is never negative. For Left 400 with Width 200
    // and maxW 480, the width becomes 80.
    if (left + width > maxW)
        width = maxW - left;
    if (top + height > maxH)
        height = std::max(maxH - top, 0LL);
    if (height > maxH)
        height = maxH;
    if (width > maxW)
        width = maxW;
    // The braces follow TAreaRect's field order, with height before width.
    return {int(left), int(top), int(height), int(width)};
}

// Truncates toward zero, so scaling by 240 over 480 turns 101 into 50. A zero denominator gives 0
// instead of dividing.
int scaled(int value, int numerator, int denominator) {
    if (denominator == 0)
        return 0;
    return int(std::trunc(double(value) * double(numerator) / double(denominator)));
}

} // namespace

TSamplingParameter::TSamplingParameter(std::string IniFileName)
    : IniFileName(std::move(IniFileName)) {}

// The sources are tried in order: the Flash control's size, then the current model's preview size,
// then 480x240.
TAreaSize TSamplingParameter::DefaultAreaSize() const {
    if (FlashControlSize)
        if (std::optional<TAreaSize> size = FlashControlSize())
            return *size;
    const TLMSetConst* set = ModelSet ? ModelSet() : nullptr;
    if (set && set->ScreenSize)
        return {set->ScreenSize->ScaledWidth(), set->ScreenSize->ScaledHeight()};
    return {480, 240};
}

// The name must match an entry exactly, including case.
bool TSamplingParameter::IsOAVIModel(const std::string& Name) const {
    return std::find(OAVIModels.begin(), OAVIModels.end(), Name) != OAVIModels.end();
}

void TSamplingParameter::ReadFrom(const TIniFile& ini) {
    // Each ReadInteger call with bounds gives the default, with a warning, for a value outside its
    // range. ImageColorStyle and CompressQuality have no bounds passed.
    AlwaysSoundSimpling = ini.ReadBool(Sampling, "AlwaysSoundSimpling", false);
    ImageSimplingTimeSpace = ini.ReadInteger(Sampling, "ImageSimplingTimeSpace", 250, 10, 60000);
    ImageColorStyle = ini.ReadInteger(Sampling, "ImageColorStyle", 16);
    SoundSimplingTimeSpace = ini.ReadInteger(Sampling, "SoundSimplingTimeSpace", 5000, 100, 600000);
    BaudRate = ini.ReadInteger(Sampling, "BaudRate", 128, 8, 320);
    Volume = ini.ReadInteger(Sampling, "Volume", 80, 0, 100);

    // Per-model values: always read in order, kept only when a profile is there to take them.
    TLMSetConst* set = ModelSet ? ModelSet() : nullptr;
    // With no profile the values land in this local and are dropped, so the file is still read in
    // full and its range warnings are still collected.
    TLMSetVideoInfo scratch;
    TLMSetVideoInfo& profile = set && set->VideoInfo ? *set->VideoInfo : scratch;
    profile.CompressGrade = ini.ReadInteger(Compress, "CompressGrade", 80, 1, 100);
    profile.DelayTime = ini.ReadInteger(Compress, "DelayTime", 0, -60000, 60000);
    profile.PlaySpeed = ini.ReadInteger(Compress, "PlaySpeed", 10, 1, 30);
    profile.Srt = ini.ReadBool(Compress, "Srt", false);
    // The profile keeps the video type in a byte; a value that does not fit one reads as
    // the default rather than as some other type.
    int videoType = ini.ReadInteger(Compress, "VideoType", 1);
    profile.VideoType = uint8_t(videoType >= 0 && videoType <= 255 ? videoType : 1);
    profile.SoundInfo.Channels = ini.ReadInteger(Sound, "Channels", 2, 1, 2);
    profile.SoundInfo.SampleRate = ini.ReadInteger(Sound, "SampleRate", 22050, 8000, 96000);
    profile.SoundInfo.BitRate = ini.ReadInteger(Sound, "BitRate", 5, 0, 17);
    profile.ViaFrames = ini.ReadBool(Compress, "ViaFrames", false);
    profile.Fit = ReadPictureFit(ini);
    profile.AddSettings.ShutDownP = ini.ReadBool(Add, "ShutDownP", false);

    const TAreaSize area = DefaultAreaSize();
    // The defaults list height before width to match TAreaRect, so the default area fills the
    // Flash control or the preview.
    readArea(ini, "SimplingArea", SimplingArea, {0, 0, area.Height, area.Width},
             largestArea(false));
    // The target default is 240 wide and 120 high, the smallest screen that largestArea allows.
    readArea(ini, "TargetArea", TargetArea, {0, 0, 120, 240}, largestArea(true));

    OAVIImageSimplingTimeSpace =
        ini.ReadInteger(Sampling, "OAVIImageSimplingTimeSpace", 100, 10, 60000);
    OAVIBaudRate = ini.ReadInteger(Sampling, "OAVIBaudRate", 32, 8, 320);
    OAVIVolume = ini.ReadInteger(Sampling, "OAVIVolume", 80, 0, 100);
    CompressQuality = ini.ReadInteger(Sampling, "CompressQuality", 1);
    VideoWidth = ini.ReadInteger(Sampling, "VideoWidth", 320, 1, 4096);
    VideoHeight = ini.ReadInteger(Sampling, "VideoHeight", 240, 1, 4096);
    VideoLMSet = ini.ReadString(Sampling, "VideoLMSet", "LM63");
    RecordTime = ini.ReadInteger(Sampling, "RecordTime", 120, 1, 1440);
    readArea(ini, "OAVISimplingArea", OAVISimplingArea, {0, 0, area.Height, area.Width},
             largestArea(false));
}

void TSamplingParameter::WriteTo(TIniFile& ini, bool IncludeReadOnly) const {
    ini.WriteBool(Sampling, "AlwaysSoundSimpling", AlwaysSoundSimpling);
    ini.WriteInteger(Sampling, "ImageSimplingTimeSpace", ImageSimplingTimeSpace);
    ini.WriteInteger(Sampling, "ImageColorStyle", ImageColorStyle);
    ini.WriteInteger(Sampling, "SoundSimplingTimeSpace", SoundSimplingTimeSpace);
    ini.WriteInteger(Sampling, "BaudRate", BaudRate);
    ini.WriteInteger(Sampling, "Volume", Volume);

    // Without a profile the per-model keys are not written at all, so whatever the file already
    // holds under them stays as it is.
    const TLMSetConst* set = ModelSet ? ModelSet() : nullptr;
    if (set && set->VideoInfo) {
        const TLMSetVideoInfo& profile = *set->VideoInfo;
        ini.WriteInteger(Compress, "CompressGrade", profile.CompressGrade);
        ini.WriteInteger(Compress, "DelayTime", profile.DelayTime);
        ini.WriteInteger(Compress, "PlaySpeed", profile.PlaySpeed);
        ini.WriteBool(Compress, "Srt", profile.Srt);
        ini.WriteInteger(Compress, "VideoType", profile.VideoType);
        ini.WriteInteger(Sound, "Channels", profile.SoundInfo.Channels);
        ini.WriteInteger(Sound, "SampleRate", profile.SoundInfo.SampleRate);
        ini.WriteInteger(Sound, "BitRate", profile.SoundInfo.BitRate);
        ini.WriteBool(Compress, "ViaFrames", profile.ViaFrames);
        ini.WriteString(Compress, "Fit", PictureFitName(profile.Fit));
        ini.WriteBool(Add, "ShutDownP", profile.AddSettings.ShutDownP);
    }

    writeArea(ini, "SimplingArea", SimplingArea);
    writeArea(ini, "TargetArea", TargetArea);

    ini.WriteInteger(Sampling, "OAVIImageSimplingTimeSpace", OAVIImageSimplingTimeSpace);
    ini.WriteInteger(Sampling, "OAVIBaudRate", OAVIBaudRate);
    ini.WriteInteger(Sampling, "OAVIVolume", OAVIVolume);
    // Written in the same position ReadFrom reads it, so a listing shows the keys in load order.
    if (IncludeReadOnly)
        ini.WriteInteger(Sampling, "CompressQuality", CompressQuality);
    ini.WriteInteger(Sampling, "VideoWidth", VideoWidth);
    ini.WriteInteger(Sampling, "VideoHeight", VideoHeight);
    ini.WriteString(Sampling, "VideoLMSet", VideoLMSet);
    ini.WriteInteger(Sampling, "RecordTime", RecordTime);
    writeArea(ini, "OAVISimplingArea", OAVISimplingArea);
}

void TSamplingParameter::LoadAll() {
    TIniFile ini(IniFileName);
    ReadFrom(ini);
    // Warnings are collected while ReadFrom runs, so they are taken only after it returns.
    LoadWarnings = ini.Warnings();
}

void TSamplingParameter::SaveAll() {
    TIniFile ini(IniFileName);
    // WriteTo only fills the TIniFile; UpdateFile is what puts the changes into the file.
    WriteTo(ini);
    ini.UpdateFile();
}

void TSamplingParameter::CalcSamplingBounds() {
    // The defaults are set again on every call, so a model without a screen size does not keep the
    // previous model's bounds.
    SampleMaxWidth = 480;
    SampleMaxHeight = 240;
    TargetMaxWidth = 240;
    TargetMaxHeight = 120;
    const TLMSetConst* set = ModelSet ? ModelSet() : nullptr;
    if (set && set->ScreenSize) {
        SampleMaxWidth = set->ScreenSize->ScaledWidth();
        SampleMaxHeight = set->ScreenSize->ScaledHeight();
        TargetMaxWidth = set->ScreenSize->Width;
        TargetMaxHeight = set->ScreenSize->Height;
    }
}

void TSamplingParameter::CalcOAVIBounds() {
    AreaMaxWidth = 480;
    AreaMaxHeight = 240;
    const TLMSetConst* set = ModelSet ? ModelSet() : nullptr;
    if (set && set->ScreenSize) {
        AreaMaxWidth = set->ScreenSize->ScaledWidth();
        AreaMaxHeight = set->ScreenSize->ScaledHeight();
    }
}

bool TSamplingParameter::CheckSamplingArea(const TAreaRect& Area, std::string& Message) {
    // The bounds are recomputed before the check, which makes the verdict follow whatever model
    // ModelSet returns now.
    CalcSamplingBounds();
    return checkArea(Area, SampleMaxWidth, SampleMaxHeight, Message);
}

bool TSamplingParameter::CheckOAVIArea(const TAreaRect& Area, std::string& Message) {
    CalcOAVIBounds();
    return checkArea(Area, AreaMaxWidth, AreaMaxHeight, Message);
}

TAreaRect TSamplingParameter::ClampSamplingArea(const TAreaRect& Area) {
    CalcSamplingBounds();
    TAreaRect result = clampArea(Area, SampleMaxWidth, SampleMaxHeight);
    // The target keeps the same share of the screen that the sampling area has of the preview.
    // With a 480x240 preview and a 240x120 screen, a sampling area at Left 100 with Width 200
    // gives a target at Left 50 with Width 100.
    TargetArea.Width = scaled(result.Width, TargetMaxWidth, SampleMaxWidth);
    TargetArea.Height = scaled(result.Height, TargetMaxHeight, SampleMaxHeight);
    TargetArea.Left = scaled(result.Left, TargetMaxWidth, SampleMaxWidth);
    TargetArea.Top = scaled(result.Top, TargetMaxHeight, SampleMaxHeight);
    return result;
}

TAreaRect TSamplingParameter::ClampOAVIArea(const TAreaRect& Area) {
    CalcOAVIBounds();
    return clampArea(Area, AreaMaxWidth, AreaMaxHeight);
}

std::vector<std::string> TSamplingParameter::FitAreasToModel() {
    std::vector<std::string> Notes;
    // What (a source text of the context "Settings") and the area, as one line.
    auto text = [](const char* What, const TAreaRect& A) {
        return Tr(QCoreApplication::translate("Settings", "%1：左 %2，上 %3，宽 %4，高 %5")
                      .arg(QCoreApplication::translate("Settings", What))
                      .arg(A.Left)
                      .arg(A.Top)
                      .arg(A.Width)
                      .arg(A.Height));
    };
    // Only areas of a sound size that reach past the screen are moved in: that is what a
    // model with a smaller screen leaves behind. Other bad areas are refused by the run.
    CalcSamplingBounds();
    const TAreaRect& S = SimplingArea;
    // The sampling area is sound when its corner is not negative and both sides are at least 2,
    // which is the check's minimum.
    const bool SamplingSound = S.Left >= 0 && S.Top >= 0 && S.Width >= 2 && S.Height >= 2;
    if (SamplingSound && ((long long)S.Left + S.Width > SampleMaxWidth ||
                          (long long)S.Top + S.Height > SampleMaxHeight)) {
        TAreaRect Fitted = SimplingArea;
        Fitted.Width = std::min(Fitted.Width, SampleMaxWidth);
        Fitted.Height = std::min(Fitted.Height, SampleMaxHeight);
        // The size is cut to the bounds first, so the corner moves in by no more than needed. With
        // SampleMax 320x160, Left 200 and Width 300 stay 300 wide and move to Left 20.
        Fitted.Left = std::min(Fitted.Left, SampleMaxWidth - Fitted.Width);
        Fitted.Top = std::min(Fitted.Top, SampleMaxHeight - Fitted.Height);
        // ClampSamplingArea also rewrites TargetArea, so the target test below is skipped by the
        // early return.
        SimplingArea = ClampSamplingArea(Fitted); // the target follows it
        Notes.push_back(text(QT_TRANSLATE_NOOP("Settings", "采样区域超出当前机型的范围，已调整为"),
                             SimplingArea));
        Notes.push_back(text(QT_TRANSLATE_NOOP("Settings", "目标区域已随之调整为"), TargetArea));
        if (SamplingAreaApplied)
            SamplingAreaApplied();
        return Notes;
    }
    const TAreaRect& T = TargetArea;
    // A target area needs only one pixel per side to count as sound, against two for a sampling
    // area.
    const bool TargetSound = T.Left >= 0 && T.Top >= 0 && T.Width >= 1 && T.Height >= 1;
    if (TargetSound && ((long long)T.Left + T.Width > TargetMaxWidth ||
                        (long long)T.Top + T.Height > TargetMaxHeight)) {
        // The size is kept where the screen allows it; the area moves in from the edge.
        TAreaRect Fitted = TargetArea;
        Fitted.Width = std::min(Fitted.Width, TargetMaxWidth);
        Fitted.Height = std::min(Fitted.Height, TargetMaxHeight);
        Fitted.Left = std::min(Fitted.Left, TargetMaxWidth - Fitted.Width);
        Fitted.Top = std::min(Fitted.Top, TargetMaxHeight - Fitted.Height);
        // The target is moved on its own here, without scaling it back into SimplingArea.
        TargetArea = Fitted;
        Notes.push_back(text(QT_TRANSLATE_NOOP("Settings", "目标区域超出当前机型的屏幕，已调整为"),
                             TargetArea));
        if (SamplingAreaApplied)
            SamplingAreaApplied();
    }
    return Notes;
}

void TSamplingParameter::ApplySamplingArea(const TAreaRect& Area) {
    std::string message;
    // The message describes the area as given, before clamping, so the user sees why it changed
    // even though the stored area is the corrected one.
    CheckSamplingArea(Area, message); // the area is applied whatever the verdict
    SimplingArea = ClampSamplingArea(Area);
    // The owner is told after the area is stored, and before the status message is shown.
    if (SamplingAreaApplied)
        SamplingAreaApplied();
    if (StatusSink)
        StatusSink->ShowStatus(message, true);
}

void TSamplingParameter::ApplyOAVIArea(const TAreaRect& Area) {
    std::string message;
    CheckOAVIArea(Area, message);
    // The check runs first because ClampOAVIArea would hide the fault the message should describe.
    OAVISimplingArea = ClampOAVIArea(Area);
    if (OAVIAreaApplied)
        OAVIAreaApplied();
    if (StatusSink)
        StatusSink->ShowStatus(message, true);
}

bool TSamplingParameter::TakeVideoArea() {
    if (!VideoPictureArea)
        return false;
    std::optional<TAreaRect> area = VideoPictureArea();
    if (!area)
        return false;
    // The video's area is stored as given, without passing through ClampOAVIArea.
    OAVISimplingArea = *area;
    return true;
}
