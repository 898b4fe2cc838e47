/*
 * Builds the two OAVI area grids from a device model and converts between grid row values and edge
 * rectangles. Limits picks the numeric ranges, SamplingRows and OutputRows turn them into
 * captioned rows, and the Values/Read pairs map a rectangle to row values and back. The row order
 * in each vector must match the SamplingRow and OutputRow enums, because ReadSamplingRect and
 * ReadOutputSize index by those enums.
 */
#include "playback/OAVIRectSettingUnit.h"

#include "base/Translate.h"
#include "settings/LMSetScreenSizeUnit.h"
#include "settings/LMSetVideoInfoUnit.h"

// The caption is translated first, then placed into the translated hint pattern, so both strings
// need entries in the "GridRow" context.
std::string TAreaGridRow::Hint() const {
    return Tr(QCoreApplication::translate("GridRow", "%1(范围%2-%3)")
                  .arg(QCoreApplication::translate("GridRow", LongCaption.c_str()))
                  .arg(Minimum)
                  .arg(Maximum));
}

// Both bounds are inclusive. With range 0 to 480, the value 500 becomes 480 and the value -1 also
// becomes 480, not 0.
int TAreaGridRow::Validate(int Value) const {
    return Value >= Minimum && Value <= Maximum ? Value : Maximum;
}

// A video model overrides the screen size for the output rows even when a screen is given. The
// preview size comes only from the screen, so it keeps the struct defaults when Screen is null.
TAreaGridLimits TOAVIRectSetting::Limits(const TLMSetScreenSize* Screen, int StoredOutputWidth,
                                         int StoredOutputHeight, const TLMSetVideoInfo* Video) {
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
    if (Video) {
        l.ScreenWidth = Video->VideoWidth;
        l.ScreenHeight = Video->VideoHeight;
    }
    return l;
}

std::vector<TAreaGridRow> TOAVIRectSetting::SamplingRows(const TAreaGridLimits& l) {
    // The order is left, top, height, width, matching SamplingRow. Left and width are bounded by
    // the preview width, and top and height by the preview height.
    return {
        {QT_TRANSLATE_NOOP("GridRow", "左上角横坐标"),
         QT_TRANSLATE_NOOP("GridRow", "采样区域左上角横坐标"), 0, l.PreviewWidth},
        {QT_TRANSLATE_NOOP("GridRow", "左上角纵坐标"),
         QT_TRANSLATE_NOOP("GridRow", "采样区域左上角纵坐标"), 0, l.PreviewHeight},
        {QT_TRANSLATE_NOOP("GridRow", "高度"), QT_TRANSLATE_NOOP("GridRow", "采样区域高度"), 0,
         l.PreviewHeight},
        {QT_TRANSLATE_NOOP("GridRow", "宽度"), QT_TRANSLATE_NOOP("GridRow", "采样区域宽度"), 0,
         l.PreviewWidth},
    };
}

std::vector<TAreaGridRow> TOAVIRectSetting::OutputRows(const TAreaGridLimits& l) {
    return {
        {QT_TRANSLATE_NOOP("GridRow", "输出视频宽度"), QT_TRANSLATE_NOOP("GridRow", "输出视频宽度"),
         0, l.ScreenWidth},
        {QT_TRANSLATE_NOOP("GridRow", "输出视频高度"), QT_TRANSLATE_NOOP("GridRow", "输出视频高度"),
         0, l.ScreenHeight},
    };
}

// Height is listed before width so that the indexes match HeightRow and WidthRow.
std::vector<int> TOAVIRectSetting::SamplingValues(const TEdgeRect& r) {
    return {r.Left, r.Top, r.Bottom - r.Top, r.Right - r.Left};
}

// Fewer than four values yields an all-zero rectangle. For {10, 20, 30, 40} the result is Left 10,
// Top 20, Right 50, Bottom 50.
TEdgeRect TOAVIRectSetting::ReadSamplingRect(const std::vector<int>& v) {
    if (v.size() < 4)
        return {};
    return {v[LeftRow], v[TopRow], v[WidthRow] + v[LeftRow], v[HeightRow] + v[TopRow]};
}

std::vector<int> TOAVIRectSetting::OutputValues(const TEdgeRect& r) {
    return {r.Right - r.Left, r.Bottom - r.Top};
}

// Fewer than two values yields an all-zero rectangle. The result is always anchored at 0, 0.
TEdgeRect TOAVIRectSetting::ReadOutputSize(const std::vector<int>& v) {
    if (v.size() < 2)
        return {};
    return {0, 0, v[OutputWidthRow], v[OutputHeightRow]};
}
