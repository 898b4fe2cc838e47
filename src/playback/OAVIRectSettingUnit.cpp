#include "playback/OAVIRectSettingUnit.h"

#include "settings/LMSetScreenSizeUnit.h"

std::string TAreaGridRow::Hint() const {
    return LongCaption + "(范围" + std::to_string(Minimum) + "-" + std::to_string(Maximum) + ")";
}

int TAreaGridRow::Validate(int Value) const {
    return Value >= Minimum && Value <= Maximum ? Value : Maximum;
}

TAreaGridLimits TOAVIRectSetting::Limits(const TLMSetScreenSize* Screen, int StoredOutputWidth,
                                         int StoredOutputHeight) {
    TAreaGridLimits l;
    if (Screen) {
        l.PreviewWidth = Screen->ScaledWidth();
        l.PreviewHeight = Screen->ScaledHeight();
        l.ScreenWidth = Screen->Width;
        l.ScreenHeight = Screen->Height;
    } else {
        l.ScreenWidth = StoredOutputWidth;
        l.ScreenHeight = StoredOutputHeight;
    }
    return l;
}

std::vector<TAreaGridRow> TOAVIRectSetting::SamplingRows(const TAreaGridLimits& l) {
    return {
        {"左上角横坐标", "采样区域左上角横坐标", 0, l.PreviewWidth},
        {"左上角纵坐标", "采样区域左上角纵坐标", 0, l.PreviewHeight},
        {"高度", "采样区域高度", 0, l.PreviewHeight},
        {"宽度", "采样区域宽度", 0, l.PreviewWidth},
    };
}

std::vector<TAreaGridRow> TOAVIRectSetting::OutputRows(const TAreaGridLimits& l) {
    return {
        {"输出视频宽度", "输出视频宽度", 0, l.ScreenWidth},
        {"输出视频高度", "输出视频高度", 0, l.ScreenHeight},
    };
}

std::vector<int> TOAVIRectSetting::SamplingValues(const TEdgeRect& r) {
    return {r.Left, r.Top, r.Bottom - r.Top, r.Right - r.Left};
}

TEdgeRect TOAVIRectSetting::ReadSamplingRect(const std::vector<int>& v) {
    if (v.size() < 4)
        return {};
    return {v[LeftRow], v[TopRow], v[WidthRow] + v[LeftRow], v[HeightRow] + v[TopRow]};
}

std::vector<int> TOAVIRectSetting::OutputValues(const TEdgeRect& r) {
    return {r.Right - r.Left, r.Bottom - r.Top};
}

TEdgeRect TOAVIRectSetting::ReadOutputSize(const std::vector<int>& v) {
    if (v.size() < 2)
        return {};
    return {0, 0, v[OutputWidthRow], v[OutputHeightRow]};
}
