/*
 * Checks the plain rules behind the settings dialog, with no window involved. Stored milliseconds
 * are turned into offered list items and back, the sound interval times pictures per second is
 * kept within its limit, and the courseware name is trimmed to a device byte length. Each test
 * passes chosen values straight to the functions and compares the item text, the index or the
 * number that comes back.
 */
#include "settings/SettingsDialogRules.h"

#include <gtest/gtest.h>

using namespace settings_dialog;

namespace {

TEST(SettingsDialogRules, StoredPictureTimeSelectsThePicturesPerSecond) {
    struct Case {
        int storedMs;
        std::string shown;
    };
    // 1000 div the stored time; 700 gives 1, which is not offered: item 2 ("4").
    const Case cases[] = {{250, "4"}, {200, "5"}, {300, "3"}, {700, "4"}, {333, "3"},
                          {166, "6"}, {500, "2"}, {0, "4"},   {-5, "4"},  {1, "4"}};
    // A negative index would turn into a huge size_t in the lookup below, so the assertion ends
    // the test first. Worked cases: 333 gives 1000/333 = 3, which is offered. 1 gives 1000, which
    // is not offered, so item 2 ("4") again. 0 and -5 land on "4" too.
    for (const Case& c : cases) {
        const int index = PictureRateIndex(FlashPictureRates(), c.storedMs);
        ASSERT_GE(index, 0);
        EXPECT_EQ(FlashPictureRates()[size_t(index)], c.shown) << c.storedMs;
    }
    EXPECT_EQ(OAVIPictureRates()[size_t(PictureRateIndex(OAVIPictureRates(), 100))], "10");
    EXPECT_EQ(OAVIPictureRates()[size_t(PictureRateIndex(OAVIPictureRates(), 40))], "25");
}

TEST(SettingsDialogRules, PicturesPerSecondAreStoredAsMilliseconds) {
    // The rate is stored as 1000 divided by the pictures per second, truncated: 3 gives 333 and 6
    // gives 166. "0" and the empty text both give 0.
    EXPECT_EQ(PictureRateToMs("3"), 333);
    EXPECT_EQ(PictureRateToMs("4"), 250);
    EXPECT_EQ(PictureRateToMs("6"), 166);
    EXPECT_EQ(PictureRateToMs("0"), 0);
    EXPECT_EQ(PictureRateToMs(""), 0);
}

TEST(SettingsDialogRules, SoundIntervalInWholeSeconds) {
    // Milliseconds are cut to whole seconds: 5999 gives 5. 500 gives 0 and 60000 gives 60, and
    // neither is offered, so both map to the fallback index.
    EXPECT_EQ(SoundIntervals()[size_t(SoundIntervalIndex(5000))], "5");
    EXPECT_EQ(SoundIntervals()[size_t(SoundIntervalIndex(5999))], "5");
    EXPECT_EQ(SoundIntervals()[size_t(SoundIntervalIndex(10000))], "10");
    EXPECT_EQ(SoundIntervalIndex(500), SoundIntervalFallbackIndex); // 0 s is not offered
    EXPECT_EQ(SoundIntervalIndex(60000), SoundIntervalFallbackIndex);
    EXPECT_EQ(SoundIntervalToMs("7"), 7000);
}

TEST(SettingsDialogRules, SoundIntervalTimesPicturesMustNotExceed32) {
    EXPECT_TRUE(SamplingProductAllowed(5, 6));  // 30
    EXPECT_FALSE(SamplingProductAllowed(6, 6)); // 36
    EXPECT_TRUE(SamplingProductAllowed(8, 4));  // 32 exactly
    EXPECT_FALSE(SamplingProductAllowed(10, 4));
    // 2000000000 × 2 does not fit in a 32-bit int, and the pair must still be refused.
    EXPECT_FALSE(SamplingProductAllowed(2000000000, 2)); // no overflow into "allowed"
}

TEST(SettingsDialogRules, CoursewareNameLosesBlanksAndStopsAt32DeviceBytes) {
    EXPECT_EQ(CoursewareName("my course"), "mycourse");
    EXPECT_EQ(CoursewareName(" 我的 课件 "), "我的课件");
    EXPECT_EQ(CoursewareName(std::string(40, 'a')), std::string(32, 'a'));
    // Chinese characters count two bytes each: sixteen of them fill the name, and a
    // character that would cross the limit is left out whole.
    std::string chinese;
    for (int i = 0; i < 20; ++i)
        chinese += "课";
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += "课";
    EXPECT_EQ(CoursewareName(chinese), sixteen);
    // After the one-byte "a", 31 device bytes are left, which is room for 15 two-byte characters.
    // Each is three UTF-8 bytes, hence substr(0, 45).
    EXPECT_EQ(CoursewareName("a" + chinese), "a" + sixteen.substr(0, 15 * 3));
    // "a课b" is five UTF-8 bytes but four device bytes, since the Chinese character counts two.
    EXPECT_EQ(DeviceByteLength("a课b"), 4);
}

TEST(SettingsDialogRules, ItemLists) {
    EXPECT_EQ(FlashPictureRates(), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
    EXPECT_EQ(OAVIPictureRates().size(), 24u);
    EXPECT_EQ(PlaySpeeds(),
              (std::vector<std::string>{"10", "12", "14", "16", "18", "20", "22", "24"}));
    EXPECT_EQ(CompressionQualities().front(), "90");
    EXPECT_EQ(CompressionQualities().back(), "50");
    EXPECT_EQ(CompressionQualities().size(), 9u);
    EXPECT_EQ(BitRates().size(), 18u);
    EXPECT_EQ(RecordTimes().back(), "120");
    // IndexOfNumber looks the number up among the item texts: 128 is item 4, and 100 is absent, so
    // it gives -1.
    EXPECT_EQ(IndexOfNumber(BaudRates(), 128), 4);
    EXPECT_EQ(IndexOfNumber(BaudRates(), 100), -1);
    EXPECT_EQ(OAVIPictureRates()[size_t(DefaultOAVIPictureIndex)], "10");
}

} // namespace
