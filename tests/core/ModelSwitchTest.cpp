/*
 * These tests cover how the model control replaces the model set in a settings holder and reshapes
 * the main window to match. FakeWindow stands in for the window port: it stores the rectangle the
 * control writes, reports a fixed screen size and visibility flags, and counts captions, flash
 * binds and reshows. Switcher builds a holder on a temporary settings file, a control over that
 * holder, and hooks the fake window into the control's GUI before any switch. The cases are name
 * matching, keeping the same set, carrying the batch across models, window sizing and centring,
 * and the flash refresh conditions. They end with start-up, which reads the settings and then
 * switches to the saved model.
 */
#include "core/LMSetControlUnit.h"
#include "core/PublicUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SystemParameterUnit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using omm::test::TempDir;

// The main window as the model switch sees it.
struct FakeWindow : TMainWindowPort {
    // The fields are Left, Top, Width and Height in that order. Switches change Height by the
    // difference between models and then recentre the window.
    TWindowRect rect{100, 100, 580, 450};
    // Centring uses these values: Left is (screenWidth - Width) / 2 and Top is (screenHeight -
    // Height) / 2, in integer arithmetic.
    int screenWidth = 1920, screenHeight = 1080;
    // RefreshFlash turns each of these flags off in turn. A reshow is expected only when all three
    // are true.
    bool visible = true, flashCanFocus = true, flashVisible = true;
    int reshows = 0, binds = 0;
    std::vector<std::string> captions;

    TWindowRect WindowRect() const override { return rect; }
    void SetWindowRect(const TWindowRect& r) override { rect = r; }
    int ScreenWidth() const override { return screenWidth; }
    int ScreenHeight() const override { return screenHeight; }
    bool WindowVisible() const override { return visible; }
    bool FlashCanFocus() const override { return flashCanFocus; }
    bool FlashVisible() const override { return flashVisible; }
    // The count lets the tests see whether a switch asked for the flash control to be shown again.
    void ReshowFlash() override { ++reshows; }
    // Every caption is kept, so a test can check that exactly one was set and what it said.
    void SetCaption(const std::string& c) override { captions.push_back(c); }
    void BindFlash() override { ++binds; }
};

struct Switcher {
    TempDir dir;
    // Members are built in declaration order. dir must exist before holder uses a path in it, and
    // control takes holder, so the order has to stay as it is.
    TPublicConst holder{(dir / "s.ini").string()};
    TLMSetControl control{holder};
    FakeWindow window;
    // The window is hooked in here, before any test calls SetModel, so every switch works against
    // the fake window.
    Switcher() { control.GUI->Window = &window; }
};

// The name is accepted in lower case. LM63 is built as TLMSetConst_LM52A with a 320 x 240 screen
// at scale 1.5, subtitles on and a play speed of 10.
TEST(SetModel, LowerCaseNameMakesLM63Current) {
    Switcher s;
    s.control.SetModel("lm63");
    const TLMSetConst& set = *s.holder.LMSet;
    EXPECT_EQ(typeid(set), typeid(TLMSetConst_LM52A));
    EXPECT_EQ(set.ModelName, "LM63");
    EXPECT_EQ(set.ScreenSize->Width, 320);
    EXPECT_EQ(set.ScreenSize->Height, 240);
    EXPECT_FLOAT_EQ(set.ScreenSize->Scale, 1.5f);
    const auto* profile = dynamic_cast<const TLMSetVideoInfo_LM52A*>(set.VideoInfo.get());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->VideoWidth, 320);
    EXPECT_EQ(profile->VideoHeight, 240);
    EXPECT_TRUE(profile->Srt);
    EXPECT_EQ(profile->PlaySpeed, 10);
}

// Switching to the model already current keeps the same object, so the file list, the grade of 55
// and the window height all stay.
TEST(SetModel, SameModelKeepsTheSetAndItsFileList) {
    Switcher s;
    s.control.SetModel("LM52");
    TLMSetConst* before = s.holder.LMSet.get();
    before->VideoInfo->FileList.push_back({"/v/a.avi"});
    before->VideoInfo->FileIndex = 0;
    before->VideoInfo->CompressGrade = 55;
    const TWindowRect rect = s.window.rect;
    s.control.SetModel("LM52");
    EXPECT_EQ(s.holder.LMSet.get(), before);
    EXPECT_EQ(s.holder.LMSet->VideoInfo->FileList.size(), 1u);
    EXPECT_EQ(s.holder.LMSet->VideoInfo->CompressGrade, 55);
    EXPECT_EQ(s.window.rect.Height, rect.Height);
}

// The batch belongs to the author: a model switch keeps it (and where it stands), while
// the model's own values start from the class defaults.
TEST(SetModel, SwitchKeepsTheBatchAndRestoresClassDefaults) {
    Switcher s;
    s.control.SetModel("LM52");
    s.holder.LMSet->VideoInfo->FileList.push_back({"/v/a.avi"});
    s.holder.LMSet->VideoInfo->FileList.push_back({"/v/b.avi"});
    s.holder.LMSet->VideoInfo->FileIndex = 1;
    s.holder.LMSet->VideoInfo->CompressGrade = 55;
    // Each switch, including to models of other classes, carries over both files and the index of
    // 1.
    for (const char* Model : {"LM41", "LM17", "LM63"}) {
        s.control.SetModel(Model);
        EXPECT_EQ(s.holder.LMSet->ModelName, Model);
        ASSERT_EQ(s.holder.LMSet->VideoInfo->FileList.size(), 2u) << Model;
        EXPECT_EQ(s.holder.LMSet->VideoInfo->FileList[1].FileName, "/v/b.avi");
        EXPECT_EQ(s.holder.LMSet->VideoInfo->FileIndex, 1);
    }
    // The grade of 55 belonged to the LM52 profile. The new profile starts at its class default of
    // 80.
    EXPECT_EQ(s.holder.LMSet->VideoInfo->CompressGrade, 80);
}

// A profile's SourceInfo points at the system parameters' video info, both after a switch and in a
// freshly built holder.
TEST(SetModel, NewProfileReadsItsSourceIntoTheSharedVideoInfo) {
    Switcher s;
    s.control.SetModel("LM41");
    EXPECT_EQ(s.holder.LMSet->VideoInfo->SourceInfo, s.holder.SystemParameter->VideoInfo.get());
    TPublicConst fresh((s.dir / "t.ini").string());
    EXPECT_EQ(fresh.LMSet->VideoInfo->SourceInfo, fresh.SystemParameter->VideoInfo.get());
}

// LM41's picture is 480 x 360 and LM17's is 480 x 240, so the window loses 120 in height (500 to
// 380) and keeps its width of 600. It is then centred at ((1920 - 600) / 2, (1080 - 380) / 2) =
// (660, 350). LM17 has no video format, and the format word getter throws logic_error. Moving on
// to LM75 gives the 120 back.
TEST(SetModel, LM41ToLM17ShrinksTheWindowBy120AndCentresIt) {
    Switcher s;
    s.control.SetModel("LM41");
    s.window.rect = {10, 20, 600, 500};
    s.control.SetModel("LM17");
    EXPECT_EQ(s.control.GUI->OldWidth, 480);
    EXPECT_EQ(s.control.GUI->OldHeight, 360);
    EXPECT_EQ(s.control.GUI->NewWidth, 480);
    EXPECT_EQ(s.control.GUI->NewHeight, 240);
    EXPECT_EQ(s.window.rect.Width, 600);
    EXPECT_EQ(s.window.rect.Height, 380);
    EXPECT_EQ(s.window.rect.Left, (1920 - 600) / 2);
    EXPECT_EQ(s.window.rect.Top, (1080 - 380) / 2);
    EXPECT_FALSE(s.holder.LMSet->HasVideoFormat());
    EXPECT_THROW(s.holder.LMSet->VideoInfo->GetFormatWord(), std::logic_error);
    s.control.SetModel("LM75");
    EXPECT_EQ(s.window.rect.Height, 500);
}

// The window (580 wide, 570 high) is larger than the screen, so the offsets are negative. Integer
// division truncates -5 / 2 to -2 and gives (100 - 570) / 2 = -235.
TEST(SetModel, CentringOnAScreenSmallerThanTheWindowTruncatesTowardsZero) {
    Switcher s;
    s.window.screenWidth = 575;
    s.window.screenHeight = 100;
    s.control.SetModel("LM75"); // from the start-up set: +120 in height
    EXPECT_EQ(s.window.rect.Height, 570);
    EXPECT_EQ(s.window.rect.Left, -2); // (575 - 580) / 2
    EXPECT_EQ(s.window.rect.Top, -235);
}

// An empty name, an added suffix, an inner space and an unknown number are all ignored, and the
// same set object stays current.
TEST(SetModel, UnknownNameChangesNothing) {
    Switcher s;
    s.control.SetModel("LM52");
    TLMSetConst* before = s.holder.LMSet.get();
    for (const char* name : {"", "LM52A", "LM 52", "LM99"})
        s.control.SetModel(name);
    EXPECT_EQ(s.holder.LMSet.get(), before);
}

// The control that the root builds acts on the root's own holder.
TEST(SetModel, TheRootsControlSwitchesTheRootsModel) {
    TempDir dir;
    TPublic root(nullptr, (dir / "s.ini").string());
    root.PublicObject->GUIComponent->LMSetControl->SetModel("LM36T");
    EXPECT_EQ(root.PublicConst->LMSet->ModelName, "LM36T");
}

// Each row gives the window and flash flags and the number of reshows a switch should cause.
struct RefreshRow {
    bool visible, canFocus, flashVisible;
    int reshows;
};

class RefreshFlash : public testing::TestWithParam<RefreshRow> {};

// Of the four rows, only the one with all flags true expects a reshow.
TEST_P(RefreshFlash, OnlyWhenTheWindowIsShownAndTheControlCanTakeTheFocus) {
    Switcher s;
    s.window.visible = GetParam().visible;
    s.window.flashCanFocus = GetParam().canFocus;
    s.window.flashVisible = GetParam().flashVisible;
    s.control.SetModel("LM52");
    EXPECT_EQ(s.window.reshows, GetParam().reshows);
}

INSTANTIATE_TEST_SUITE_P(States, RefreshFlash,
                         testing::Values(RefreshRow{true, true, true, 1},
                                         RefreshRow{false, true, true, 0},
                                         RefreshRow{true, false, true, 0},
                                         RefreshRow{true, true, false, 0}));

// InitMainWindow sets the caption once, as the title, a space and the version, and binds the flash
// control once. It reads the stored grade of 60 into the start-up set but leaves that set's model
// at LM63.
TEST(InitMainWindow, SetsTheCaptionBindsFlashAndReadsTheSettingsIntoTheStartUpSet) {
    Switcher s;
    omm::test::writeText(s.dir / "s.ini",
                         "[CompressParams]\nCompressGrade=60\n[LMSet]\nLMSet=LM41\n");
    s.control.GUI->InitMainWindow();
    ASSERT_EQ(s.window.captions.size(), 1u);
    EXPECT_EQ(s.window.captions[0], "OndrelMediaMaker(正式版) V1.07.0711");
    EXPECT_EQ(s.window.binds, 1);
    EXPECT_EQ(s.holder.LMSet->ModelName, "LM63"); // still the start-up set
    EXPECT_EQ(s.holder.LMSet->VideoInfo->CompressGrade, 60);
    // Start-up then switches to the saved model, whose fresh profile takes the stored
    // per-model values at once (left at class defaults, the exit save would lose them).
    s.control.SetModel(s.holder.SystemParameter->ScriptParameter->ModelName.Name);
    EXPECT_EQ(s.holder.LMSet->ModelName, "LM41");
    EXPECT_EQ(s.holder.LMSet->VideoInfo->CompressGrade, 60);
    // Reloading the sampling parameters afterwards leaves the switched model's grade at 60.
    s.holder.SystemParameter->SamplingParameter->LoadAll();
    EXPECT_EQ(s.holder.LMSet->VideoInfo->CompressGrade, 60);
}

} // namespace
