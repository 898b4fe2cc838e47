/*
 * Checks the rules behind the settings grid and the frame-parameter dialog without creating any
 * window. They cover range hints, clamping of typed values to a spin row's bounds, parsing of
 * typed text, how a sampling value carries into the target row, and the three frame presets with
 * their field validation.
 */
#include "settings/FrameParamRules.h"
#include "settings/GridRowRules.h"

#include <gtest/gtest.h>

namespace {

TEST(SpinRowRule, HintNamesTheRange) {
    TSpinRowRule rule("高度", "采样区域高度", 0, 240);
    EXPECT_EQ(rule.Hint(), "采样区域高度(范围0-240)");
    EXPECT_EQ(TSpinRowRule("输出视频宽度", "输出视频宽度", 1, 320).Hint(),
              "输出视频宽度(范围1-320)");
}

// A value outside the range ends at the nearer bound: a value below the minimum must not
// become the maximum (the largest area there is).
TEST(SpinRowRule, ValuesOutsideTheRangeEndAtTheNearerBound) {
    const TSpinRowRule rule("宽度", "采样区域宽度", 0, 480);
    struct Case {
        long long entered;
        int shown;
    };
    // A value below the minimum, however far below, gives the minimum, and one above gives the
    // maximum. 5000000000 is beyond int, yet it still clamps to 480 because Validate takes a long
    // long.
    const Case cases[] = {{-1, 0},    {-100000, 0},       {0, 0}, {17, 17}, {480, 480},
                          {481, 480}, {5000000000LL, 480}};
    for (const Case& c : cases)
        EXPECT_EQ(rule.Validate(c.entered), c.shown) << c.entered;
}

TEST(SpinRowRule, TextThatIsNoNumberKeepsTheValue) {
    const TSpinRowRule rule("宽度", "采样区域宽度", 1, 320);
    EXPECT_EQ(rule.ValidateText("abc", 100), 100);
    EXPECT_EQ(rule.ValidateText("", 100), 100);
    // Surrounding spaces are trimmed. "-3" parses and then clamps to the minimum, 1.
    EXPECT_EQ(rule.ValidateText(" 77 ", 100), 77);
    EXPECT_EQ(rule.ValidateText("-3", 100), 1);
    // Text beyond the int range counts as unparsable, so the old value 100 is kept instead of
    // clamping to 320.
    EXPECT_EQ(rule.ValidateText("99999999999", 100), 100); // beyond int: not a number
}

TEST(SpinRowRule, ReversedBoundsAreOrdered) {
    const TSpinRowRule rule("x", "x", 10, 2);
    EXPECT_EQ(rule.Minimum, 2);
    EXPECT_EQ(rule.Maximum, 10);
}

TEST(SpinRowRule, SamplingValueMirroredIntoTheTargetRowIsDividedByTheScale) {
    // Integer division truncates, so 241 / 2 gives 120. A scale of zero or below returns the value
    // unchanged.
    EXPECT_EQ(ScaledRelatedValue(241, 2), 120);
    EXPECT_EQ(ScaledRelatedValue(300, 3), 100);
    EXPECT_EQ(ScaledRelatedValue(7, 1), 7);
    EXPECT_EQ(ScaledRelatedValue(7, 0), 7); // a broken scale never divides by zero
    EXPECT_EQ(ScaledRelatedValue(7, -2), 7);
}

TEST(FrameParams, PresetsOfTheThreeQualities) {
    EXPECT_EQ(frame_params::Preset(0), (TFrameParamPreset{10, 8, 4, 8, 4}));
    EXPECT_EQ(frame_params::Preset(1), (TFrameParamPreset{30, 12, 8, 16, 8}));
    EXPECT_EQ(frame_params::Preset(2), (TFrameParamPreset{60, 16, 12, 32, 16}));
    // For an index outside 0 to 2, Preset returns something that tests false.
    EXPECT_FALSE(frame_params::Preset(-1));
    EXPECT_FALSE(frame_params::Preset(3));
    EXPECT_EQ(frame_params::QualityNames(), (std::vector<std::string>{"最好", "中等", "较低"}));
}

TEST(FrameParams, EveryFieldMustBeAWholeNumber) {
    // Leading or trailing spaces and a minus sign are accepted. One field that is empty, holds
    // letters or holds a decimal rejects the whole set.
    EXPECT_TRUE(frame_params::FieldsValid({"30", " 12", "8 ", "16", "-8"}));
    EXPECT_FALSE(frame_params::FieldsValid({"30", "12", "8", "1a", "8"}));
    EXPECT_FALSE(frame_params::FieldsValid({"", "12", "8", "16", "8"}));
    EXPECT_FALSE(frame_params::FieldsValid({"30", "12", "8.5", "16", "8"}));
}

} // namespace
