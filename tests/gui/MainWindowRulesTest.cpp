/*
 * Checks the main window's pure rules without a window: the action state table with its
 * availability, enabled flags and busy mode, the zoom box hints and text parsing, the area grid
 * row ranges taken from the model screen, and the model list offered per media kind. Recorder
 * gives the state table an Apply callback that records the last value pushed for each action name,
 * so the tests read the shown state from a plain map.
 */
#include "core/MainWindowRules.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SamplingParameterUnit.h"

#include <gtest/gtest.h>

namespace {

// Apply is assigned before any Add so every state pushed afterwards lands in shown.
struct Recorder {
    TActionStates states;
    std::map<std::string, bool> shown;
    Recorder() {
        states.Apply = [this](const std::string& name, bool on) { shown[name] = on; };
        states.Add("acConvert", true);
        states.Add("acPlay", true);
        states.Add("acStop", true);
        states.Add("acSetting", true);
        // The second argument is availability: the next test shows that SetEnabled alone cannot
        // show an action Add registered as unavailable.
        states.Add("acAutoUpgrader", false); // nothing behind it in this build
    }
};

TEST(ActionStates, CommandWithNothingBehindItStaysDisabled) {
    Recorder r;
    // shown[] inserts false for a name never pushed, so this first check also passes if nothing
    // was applied yet.
    EXPECT_FALSE(r.shown["acAutoUpgrader"]);
    r.states.SetEnabled("acAutoUpgrader", true);
    EXPECT_FALSE(r.shown["acAutoUpgrader"]);
    r.states.SetAvailable("acAutoUpgrader", true);
    EXPECT_TRUE(r.shown["acAutoUpgrader"]);
}

// While a Flash run keeps the window busy, its own commands follow their rules (it can be
// paused and stopped); everything else is off.
TEST(ActionStates, BusyDisablesEverythingButTheRunsOwnCommands) {
    Recorder r;
    for (const char* Run : {"acPauseConvert", "acStopConvert", "acStopBatch"})
        r.states.Add(Run, true, true);
    r.states.EnterBusy();
    EXPECT_TRUE(r.shown["acConvert"]);
    EXPECT_TRUE(r.shown["acPauseConvert"]);
    EXPECT_TRUE(r.shown["acStopConvert"]);
    EXPECT_TRUE(r.shown["acStopBatch"]);
    EXPECT_FALSE(r.shown["acPlay"]);
    EXPECT_FALSE(r.shown["acSetting"]);
    r.states.SetEnabled("acStopConvert", false); // the run has ended
    EXPECT_FALSE(r.shown["acStopConvert"]);
}

// Leaving the busy state used to enable every command, also those the state rules had
// switched off (playback without a source, for example).
TEST(ActionStates, LeavingBusyRestoresWhatTheRulesSay) {
    Recorder r;
    r.states.SetEnabled("acPlay", false);
    r.states.SetEnabled("acStop", false);
    r.states.EnterBusy();
    // The enabled flag is stored while busy but not shown; LeaveBusy reapplies each action's
    // stored rule rather than enabling all of them.
    r.states.SetEnabled("acStop", true); // a rule changed while busy
    EXPECT_FALSE(r.shown["acStop"]);
    r.states.LeaveBusy();
    EXPECT_FALSE(r.shown["acPlay"]);
    EXPECT_TRUE(r.shown["acStop"]);
    EXPECT_TRUE(r.shown["acSetting"]);
    // Still unavailable, so leaving busy keeps it off even though its enabled flag was never set
    // false.
    EXPECT_FALSE(r.shown["acAutoUpgrader"]);
}

TEST(ActionStates, LeaveBusyWithoutEnterChangesNothing) {
    Recorder r;
    r.states.SetEnabled("acPlay", false);
    // Clearing the map makes any Apply call by LeaveBusy show up as a new entry; an empty map
    // proves nothing was pushed.
    r.shown.clear();
    r.states.LeaveBusy();
    EXPECT_TRUE(r.shown.empty());
}

TEST(ZoomRules, HintsShowTheCurrentScale) {
    // The argument is the offset above 100%: 15 gives 115% in both hints.
    EXPECT_EQ(zoom_rules::SpinHint(15), "放大比例(范围从0%至100%)\r\n当前比例：115%");
    EXPECT_EQ(zoom_rules::ButtonHint(15), "每次放大 5%\r\n当前比例：115%");
    EXPECT_EQ(zoom_rules::SpinHintReset(),
              "放大比例(范围从0%至100%)\r\n当前比例：100%(恢复原始尺寸)");
}

TEST(ZoomRules, EntriesOfTheZoomBox) {
    struct Case {
        std::string text;
        int current;
        zoom_rules::TEntry expected;
    };
    // Text from 0 to 100 is accepted as the percent; out of range or non-numeric text is rejected
    // and current is kept ("150" with 10 gives 10); empty or blank text sets Emptied with percent
    // 0.
    const Case cases[] = {
        {"40", 10, {40, true, false}},   {"0", 10, {0, true, false}},
        {"100", 10, {100, true, false}}, {"150", 10, {10, false, false}},
        {"-1", 10, {10, false, false}},  {"abc", 15, {15, false, false}},
        {"", 15, {0, false, true}},      {"  ", 15, {0, false, true}},
    };
    for (const Case& c : cases) {
        const zoom_rules::TEntry e = zoom_rules::Entry(c.text, c.current);
        EXPECT_EQ(e.Percent, c.expected.Percent) << c.text;
        EXPECT_EQ(e.Accepted, c.expected.Accepted) << c.text;
        EXPECT_EQ(e.Emptied, c.expected.Emptied) << c.text;
    }
}

// Sampling maxima are the model screen times its factor (LM63: 320 × 1.5 = 480, 240 × 1.5 = 360);
// target rows use the raw screen size.
TEST(AreaGridRows, RangesFollowTheModelScreen) {
    const auto lm63 = CreateModelSet("LM63"); // 320 × 240 at 1.5
    const auto sampling = AreaGridRows(TAreaGridKind::Sampling, lm63.get());
    EXPECT_EQ(sampling[0].Caption, "左上角横坐标");
    EXPECT_EQ(sampling[0].Hint(), "采样区域左上角横坐标(范围0-480)");
    EXPECT_EQ(sampling[1].Maximum, 360);
    EXPECT_EQ(sampling[2].Hint(), "采样区域高度(范围0-360)");
    EXPECT_EQ(sampling[3].Maximum, 480);
    const auto target = AreaGridRows(TAreaGridKind::Target, lm63.get());
    EXPECT_EQ(target[3].Hint(), "目标区域宽度(范围0-320)");
    EXPECT_EQ(target[2].Maximum, 240);
    // Without a model: 240 × 120 at 2.
    EXPECT_EQ(AreaGridRows(TAreaGridKind::Sampling, nullptr)[3].Maximum, 480);
    EXPECT_EQ(AreaGridRows(TAreaGridKind::Target, nullptr)[2].Maximum, 120);
}

// OAVI lists three models and selects the sampling setting's VideoLMSet; Flash lists every model
// and selects the passed name, or "" when that name is not among them.
TEST(KindModels, EachKindListsItsModelsAndSelectsItsSetting) {
    TSamplingParameter sampling;
    sampling.VideoLMSet = "LM52";
    const TKindModels oavi = ModelsForKind(KindOAVI, sampling, "LM24");
    EXPECT_EQ(oavi.Models, (std::vector<std::string>{"LM63", "LM52", "LM41"}));
    EXPECT_EQ(oavi.Selected, "LM52");
    const TKindModels flash = ModelsForKind(KindOFlash, sampling, "LM24");
    EXPECT_EQ(flash.Models, ModelNames());
    EXPECT_EQ(flash.Selected, "LM24");
    EXPECT_EQ(ModelsForKind(KindOFlash, sampling, "LM99").Selected, "");
    EXPECT_TRUE(IsOAVIKind("oavi媒体"));
    EXPECT_FALSE(IsOAVIKind(KindOFlash));
}

} // namespace
