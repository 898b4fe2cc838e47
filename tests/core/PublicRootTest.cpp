/*
 * These tests check the root object graph that TPublic builds: the fixed order in which it creates
 * and frees its holders and parts, the nulling of each member as it goes, and the parts it owns
 * from the start. A process-wide lifecycle observer reports each "create" and "free" event.
 * Recorder sets that observer for its lifetime and clears it again, and one test installs its own
 * observer to inspect the graph while it is torn down. The last cases check the start-up values, a
 * save and load round trip through the settings holder, and how a replaced model set is wired back
 * into the system parameters.
 */
#include "base/ProgressSink.h"
#include "core/LMSetControlUnit.h"
#include "core/PublicUnit.h"
#include "oflash/FlashComponentUnit.h"
#include "oflash/FlashResManagerUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SettingsLocationUnit.h"
#include "settings/SystemParameterUnit.h"
#include "sound/uDistillSound.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using omm::test::TempDir;

// The observer captures this, so the destructor clears it before events goes away. This also keeps
// later tests from writing into a dead object.
struct Recorder {
    std::vector<std::string> events;
    Recorder() {
        SetLifecycleObserver([this](const std::string& e) { events.push_back(e); });
    }
    ~Recorder() { SetLifecycleObserver({}); }
};

// Freeing follows creation order only partly. GUIComponent and LMSetControl are freed before
// PublicComponent and DistillSound, although they are created after them.
TEST(PublicRoot, BuildsAndFreesTheGraphInTheFixedOrder) {
    TempDir dir;
    Recorder rec;
    auto root = std::make_unique<TPublic>(nullptr, (dir / "s.ini").string());
    const std::vector<std::string> built{
        "create PublicFunction",  "create PublicConst",    "create SystemParameter",
        "create LMSet",           "create PublicObject",   "create FlashComponent",
        "create PublicComponent", "create DistillSound",   "create GUIComponent",
        "create LMSetControl",    "create FlashResManager"};
    EXPECT_EQ(rec.events, built);
    // Clearing here leaves only the free events for the next comparison.
    rec.events.clear();
    root.reset();
    const std::vector<std::string> freed{
        "free PublicFunction",  "free PublicConst",    "free SystemParameter", "free LMSet",
        "free PublicObject",    "free FlashComponent", "free GUIComponent",    "free LMSetControl",
        "free PublicComponent", "free DistillSound",   "free FlashResManager"};
    EXPECT_EQ(rec.events, freed);
}

// Each holder nulls a member as it frees it, so a member freed later that looks at an
// earlier one finds null rather than freed memory.
TEST(PublicRoot, HoldersNullEachMemberAsTheyFreeIt) {
    TempDir dir;
    auto root = std::make_unique<TPublic>(nullptr, (dir / "s.ini").string());
    TPublic* r = root.get();
    TPublicObject* object = r->PublicObject.get();
    std::vector<std::string> nullAtFree;
    // Each check runs at the free event of a later member and asks whether the member freed just
    // before it is already null. object is taken before the reset because r->PublicObject itself
    // is nulled during teardown.
    SetLifecycleObserver([&](const std::string& e) {
        if (e == "free PublicConst" && !r->PublicFunction)
            nullAtFree.push_back("PublicFunction");
        if (e == "free PublicObject" && !r->PublicConst)
            nullAtFree.push_back("PublicConst");
        if (e == "free GUIComponent" && !object->FlashComponent)
            nullAtFree.push_back("FlashComponent");
        if (e == "free PublicComponent" && !object->GUIComponent)
            nullAtFree.push_back("GUIComponent");
        if (e == "free FlashResManager" && !object->PublicComponent)
            nullAtFree.push_back("PublicComponent");
    });
    root.reset();
    // The observer is cleared right after the reset, while r, object and nullAtFree are still in
    // scope.
    SetLifecycleObserver({});
    const std::vector<std::string> expected{"PublicFunction", "PublicConst", "FlashComponent",
                                            "GUIComponent", "PublicComponent"};
    EXPECT_EQ(nullAtFree, expected);
}

// The third constructor argument is the program folder. DistillSound reports it back with a
// trailing slash.
TEST(PublicRoot, OwnsTheEngineObjectsFromStartUp) {
    TempDir dir;
    TPublic root(nullptr, (dir / "s.ini").string(), dir.path().string());
    const TPublicObject& o = *root.PublicObject;
    ASSERT_TRUE(o.FlashComponent);
    ASSERT_TRUE(o.PublicComponent);
    ASSERT_TRUE(o.PublicComponent->DistillSound);
    ASSERT_TRUE(o.FlashResManager);
    // The player control is the window's: none is bound before the window binds it, and
    // the wrapper answers without one.
    EXPECT_EQ(o.FlashComponent->Flash, nullptr);
    EXPECT_FALSE(o.FlashComponent->IsPlaying());
    EXPECT_EQ(o.FlashComponent->GetMovie(), "");
    EXPECT_EQ(o.FlashResManager->ResList.Count(), 0);
    // The sound extraction looks for its sibling library in the given folder.
    const std::string folder = dir.path().string() + "/";
    EXPECT_EQ(o.PublicComponent->DistillSound->ProgramFolder(), folder);
}

// Without the third argument, the folder is ProgramFolder() with a slash appended.
TEST(PublicRoot, DefaultsToTheRunningProgramsFolder) {
    TempDir dir;
    TPublic root(nullptr, (dir / "s.ini").string());
    const std::string folder = ProgramFolder() + "/";
    EXPECT_EQ(root.PublicObject->PublicComponent->DistillSound->ProgramFolder(), folder);
}

// The start-up set is the plain base class named LM63 with a width of 240. This differs from
// SetModel("LM63"), which builds the LM52A class at 320. The system parameters point back at that
// same set, and the graph starts not busy and with no owner form.
TEST(PublicRoot, StartsWithTitleVersionAndTheBaseModelSet) {
    TempDir dir;
    TPublic root(nullptr, (dir / "s.ini").string());
    const TPublicConst& c = *root.PublicConst;
    EXPECT_EQ(c.Title, "OndrelMediaMaker(正式版)");
    EXPECT_EQ(c.Version, "V1.07.0711");
    ASSERT_TRUE(c.LMSet);
    EXPECT_EQ(typeid(*c.LMSet), typeid(TLMSetConst));
    EXPECT_EQ(c.LMSet->ModelName, "LM63");
    EXPECT_EQ(c.LMSet->ScreenSize->Width, 240);
    EXPECT_EQ(c.SystemParameter->IniFileName, (dir / "s.ini").string());
    EXPECT_EQ(c.SystemParameter->ModelSet(), c.LMSet.get());
    EXPECT_FALSE(root.PublicObject->GUIComponent->Busy);
    EXPECT_EQ(root.PublicObject->OwnerForm, nullptr);
}

// The inner scope destroys the first root before the second one reads the same file. The second
// root must find both the shared volume of 31 and the delay of 40 from the switched LM17 profile.
TEST(PublicRoot, SettingsGoThroughTheHolder) {
    TempDir dir;
    const std::string ini = (dir / "s.ini").string();
    {
        TPublic root(nullptr, ini);
        root.PublicConst->LoadSettings(); // no file: defaults
        EXPECT_EQ(root.PublicConst->LMSet->VideoInfo->PlaySpeed, 10);
        // The graph's own model control switches the graph's model.
        root.PublicObject->GUIComponent->LMSetControl->SetModel("LM17");
        EXPECT_EQ(root.PublicConst->LMSet->ModelName, "LM17");
        root.PublicConst->SystemParameter->SamplingParameter->Volume = 31;
        root.PublicConst->LMSet->VideoInfo->DelayTime = 40;
        root.PublicConst->SaveSettings();
    }
    TPublic again(nullptr, ini);
    again.PublicConst->LoadSettings();
    EXPECT_EQ(again.PublicConst->SystemParameter->SamplingParameter->Volume, 31);
    EXPECT_EQ(again.PublicConst->LMSet->VideoInfo->DelayTime, 40);
}

// ReplaceModelSet must set the new profile's SourceInfo and the system parameters' model set, as a
// switch does.
TEST(PublicRoot, ModelReplacementWiresTheNewProfile) {
    TempDir dir;
    TPublicConst c((dir / "s.ini").string());
    c.ReplaceModelSet(CreateModelSet("LM52"));
    EXPECT_EQ(c.LMSet->ModelName, "LM52");
    EXPECT_EQ(c.LMSet->VideoInfo->SourceInfo, c.SystemParameter->VideoInfo.get());
    EXPECT_EQ(c.SystemParameter->ModelSet(), c.LMSet.get());
}

} // namespace
