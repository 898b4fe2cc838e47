// The OAVI area grids' rows, ranges and hints, the value a row keeps, and the
// rectangles they show and read.

#include "playback/OAVIRectSettingUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/LMSetScreenSizeUnit.h"
#include "settings/LMSetVideoInfoUnit.h"

#include <gtest/gtest.h>

namespace {

TEST(AreaGrid, RowsOfAModelWithScaledPreview) {
    TLMSetSCreenSize_LM75 screen; // 320 x 240 at 1.5
    auto limits = TOAVIRectSetting::Limits(&screen, 0, 0);
    auto rows = TOAVIRectSetting::SamplingRows(limits);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[TOAVIRectSetting::LeftRow].Caption, "左上角横坐标");
    EXPECT_EQ(rows[TOAVIRectSetting::LeftRow].Maximum, 480);
    EXPECT_EQ(rows[TOAVIRectSetting::TopRow].Maximum, 360);
    EXPECT_EQ(rows[TOAVIRectSetting::HeightRow].Caption, "高度");
    EXPECT_EQ(rows[TOAVIRectSetting::HeightRow].Maximum, 360);
    EXPECT_EQ(rows[TOAVIRectSetting::WidthRow].Hint(), "采样区域宽度(范围0-480)");
    auto out = TOAVIRectSetting::OutputRows(limits);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].Hint(), "输出视频宽度(范围0-320)");
    EXPECT_EQ(out[1].Maximum, 240);
}

TEST(AreaGrid, WithoutAScreenThePreviewDefaultsAndOutputFollowsTheSettings) {
    auto limits = TOAVIRectSetting::Limits(nullptr, 320, 240);
    EXPECT_EQ(TOAVIRectSetting::SamplingRows(limits)[3].Maximum, 480);
    EXPECT_EQ(TOAVIRectSetting::SamplingRows(limits)[1].Maximum, 240);
    EXPECT_EQ(TOAVIRectSetting::OutputRows(limits)[0].Maximum, 320);
}

// The output rows reach the size of the files the model plays, not its Flash screen:
// LM63 shows a 144 x 112 screen but plays 320 x 240 device videos, so the grid must let
// 320 x 240 stand (a range of 144 x 112 turned the stored 320 into 144).
TEST(AreaGrid, OutputRowsReachTheModelsVideoSize) {
    struct Case {
        const char* Model;
        int Width, Height;
    };
    for (const Case& c : {Case{"LM63", 320, 240}, Case{"LM52", 144, 112}, Case{"LM41", 144, 112}}) {
        const auto set = CreateModelSet(c.Model);
        ASSERT_TRUE(set && set->VideoInfo && set->ScreenSize) << c.Model;
        EXPECT_EQ(set->VideoInfo->VideoWidth, c.Width) << c.Model;
        const auto limits =
            TOAVIRectSetting::Limits(set->ScreenSize.get(), 0, 0, set->VideoInfo.get());
        const auto out = TOAVIRectSetting::OutputRows(limits);
        EXPECT_EQ(out[TOAVIRectSetting::OutputWidthRow].Maximum, c.Width) << c.Model;
        EXPECT_EQ(out[TOAVIRectSetting::OutputHeightRow].Maximum, c.Height) << c.Model;
        EXPECT_EQ(out[TOAVIRectSetting::OutputWidthRow].Validate(c.Width), c.Width) << c.Model;
    }
}

TEST(AreaGrid, ValuesOutsideTheRangeBecomeTheMaximum) {
    TAreaGridRow width{"宽度", "采样区域宽度", 0, 480};
    EXPECT_EQ(width.Validate(600), 480);
    EXPECT_EQ(width.Validate(-5), 480);
    EXPECT_EQ(width.Validate(0), 0);
    EXPECT_EQ(width.Validate(480), 480);
    EXPECT_EQ(width.Validate(123), 123);
}

TEST(AreaGrid, ShowsAndReadsRectangles) {
    TEdgeRect rect{10, 20, 110, 70};
    auto values = TOAVIRectSetting::SamplingValues(rect);
    EXPECT_EQ(values, (std::vector<int>{10, 20, 50, 100}));
    EXPECT_EQ(TOAVIRectSetting::ReadSamplingRect(values), rect);
    EXPECT_EQ(TOAVIRectSetting::OutputValues({0, 0, 320, 240}), (std::vector<int>{320, 240}));
    EXPECT_EQ(TOAVIRectSetting::ReadOutputSize({320, 240}), (TEdgeRect{0, 0, 320, 240}));
}

} // namespace
