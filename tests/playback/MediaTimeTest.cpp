// The video player's position display and the picture's place in the preview area.

#include "playback/MediaPlayerUnit.h"

#include <gtest/gtest.h>

namespace {

struct TimeCase {
    int seconds, duration;
    const char* expected;
};

TEST(MediaTimeText, FormsChosenByTheDuration) {
    const TimeCase cases[] = {
        {65, 200, "当前时间/总时间: 01:05/03:20"},
        {0, 200, "当前时间/总时间: 00:00/03:20"},
        {3599, 3599, "当前时间/总时间: 59:59/59:59"},
        {59, 3599, "当前时间/总时间: 00:59/59:59"},
        {0, 3600, "当前时间/总时间: 00:00:00/01:00:00"},
        {3600, 3600, "当前时间/总时间: 01:00:00/01:00:00"},
        {5, 3720, "当前时间/总时间: 00:00:05/01:02:00"},
        {3725, 7322, "当前时间/总时间: 01:02:05/02:02:02"},
        // Without hours only minutes within the hour are shown.
        {3605, 0, "当前时间/总时间: 00:05/00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediaTimeText(c.seconds, c.duration), c.expected)
            << c.seconds << " of " << c.duration;
}

TEST(MediaTimeText, PanelWidthCountsChineseCharactersTwice) {
    // 7 Chinese characters (14 bytes) and 14 other characters: 28 bytes of 6 pixels.
    EXPECT_EQ(MediaTimeTextWidth("当前时间/总时间: 00:00/03:20"), 6 * (14 + 14));
    EXPECT_EQ(MediaTimeTextWidth(""), 0);
}

struct FitCase {
    int pw, ph, w, h;
    TPictureBounds expected;
};

TEST(FitPictureBounds, SizeAndCentre) {
    const FitCase cases[] = {
        {480, 240, 320, 240, {80, 0, 320, 240}},  // smaller: own size, centred
        {480, 240, 321, 239, {79, 0, 321, 239}},  // odd difference rounds towards zero
        {480, 240, 640, 200, {0, 45, 480, 150}},  // larger: scaled down whole, shape kept
        {480, 360, 640, 480, {0, 0, 480, 360}},   // 4:3 into 4:3
        {480, 360, 1280, 720, {0, 45, 480, 270}}, // 16:9 into 4:3: bars above and below
        {320, 240, 480, 640, {70, 0, 180, 240}},  // portrait
        {480, 240, 160, 120, {160, 60, 160, 120}}, {480, 360, 480, 360, {0, 0, 480, 360}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitPictureBounds(c.pw, c.ph, c.w, c.h), c.expected) << c.w << "x" << c.h;
}

} // namespace
