// The pre-extraction dialog with real widgets: extracting every row on a worker, a
// failed row, a file picked by hand, and what OK stores.

#include "GuiTestSupport.h"

#include "acquire/AviFixtures.h"
#include "gui/playback/PreDistillSoundDialog.h"
#include "sound/uDistillSound.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

// The steps run in order on one dialog: extract every row, check each row's outcome, replace the
// failed row by hand, then accept and read what was stored in the profile.
TEST(PreDistillSoundDialog, ExtractsEveryRowAndStoresThePaths) {
    TempDir program, videos;
    // The library is copied into the temporary program folder before TDistillSound is built from
    // that folder, which is given with a trailing slash.
    fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
    TDistillSound distill(program.path().string() + "/");
    ASSERT_TRUE(makeAvi(videos / "talk.avi", "10", 1.5, AviSound::Pcm));
    // mute.avi is made with AviSound::None, so its row, the second one, is the one expected to
    // fail.
    ASSERT_TRUE(makeAvi(videos / "mute.avi", "10", 0.5, AviSound::None));
    TLMSetVideoInfo profile;
    profile.FileList = {{(videos / "talk.avi").string(), false, false},
                        {(videos / "mute.avi").string(), false, false}};

    omm::gui::PreDistillSoundDialog dialog(profile, distill);
    dialog.show();
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
    bool sawHint = false;
    dialog.DistillButton()->click();
    // The predicate is checked again and again while waiting, so it can catch the hint naming
    // talk.avi while extraction is still running; the wait ends once Extracting() turns false.
    ASSERT_TRUE(waitFor(
        [&] {
            if (dialog.HintLabel()->text().startsWith("正在预提取 (talk.avi)"))
                sawHint = true;
            return !dialog.Extracting();
        },
        60000));
    EXPECT_TRUE(sawHint);
    const QString made = dialog.List()->topLevelItem(0)->text(1);
    EXPECT_TRUE(made.endsWith("talk.MP3")) << made.toStdString();
    EXPECT_EQ(dialog.List()->topLevelItem(1)->text(1), "AVI声音提取失败！");
    // The row shows a path ending in talk.MP3, but no talk.mp3 appears in the video folder.
    EXPECT_FALSE(fs::exists(videos / "talk.mp3")) << "nothing is written beside the AVI";
    screenshot(&dialog, "predistill_extracted");

    // Replacing ChooseMp3 lets PickSoundFile(1) take a path without opening a file dialog.
    dialog.ChooseMp3 = [] { return QString("/hand/mute.mp3"); };
    dialog.PickSoundFile(1);
    EXPECT_EQ(dialog.List()->topLevelItem(1)->text(1), "/hand/mute.mp3");
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // After OK, SoundFiles holds one path per row in list order: first the extracted file, then
    // the hand-picked one.
    ASSERT_EQ(profile.SoundFiles.size(), 2u);
    EXPECT_EQ(QString::fromStdString(profile.SoundFiles[0]), made);
    EXPECT_EQ(profile.SoundFiles[1], "/hand/mute.mp3");
    EXPECT_TRUE(profile.SoundReady);
}

} // namespace
