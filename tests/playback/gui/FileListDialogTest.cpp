// The video file list dialog with real widgets: the marks of added videos (AVIs and the
// other containers), sound extraction with the red percentage, the checks of OK, Cancel,
// and opening an entry.

#include "GuiTestSupport.h"

#include "acquire/AviFixtures.h"
#include "gui/playback/FileListDialog.h"
#include "gui/playback/PreDistillSoundDialog.h"
#include "sound/uDistillSound.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh fixture with two temporary directories, a TDistillSound built over a
// private copy of libAudioPrep.so, and an empty TLMSetVideoInfo. The dialogs under test read that
// profile and write it back on OK.
class FileListDialogTest : public ::testing::Test {
protected:
    FileListDialogTest() {
        // The library is copied before TDistillSound is constructed, so the directory it is given
        // already holds it; the path handed over ends in a slash.
        fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
        distillHolder = std::make_unique<TDistillSound>(program.path().string() + "/");
    }
    void SetUp() override {
        // lesson1.avi runs 3 seconds with a PCM track of its own. lesson2.avi and quiet.avi are
        // half-second clips without sound. Only lesson2 gets a subtitle file and an MP3 beside it,
        // so it is marked as having both, while quiet.avi stays without sound.
        ASSERT_TRUE(makeAvi(videos / "lesson1.avi", "10", 3.0, AviSound::Pcm));
        ASSERT_TRUE(makeAvi(videos / "lesson2.avi", "10", 0.5, AviSound::None));
        ASSERT_TRUE(makeAvi(videos / "quiet.avi", "10", 0.5, AviSound::None));
        writeText(videos / "lesson2.srt", "1\n2\n3\n\n1\n00:00:00,500 --> 00:00:01,000\nHi\n\n\n");
        // The MP3 beside lesson2 holds only the text ID3; its presence beside the video is what
        // gives lesson2 its sound mark.
        writeText(videos / "lesson2.mp3", "ID3");
    }
    // Gives the full path exactly as the dialog shows it in its path column, so entries can be
    // compared with it directly.
    QString video(const char* name) const {
        return QString::fromStdString((videos / name).string());
    }

    TempDir program, videos;
    std::unique_ptr<TDistillSound> distillHolder;
    TDistillSound& distill() { return *distillHolder; }
    // Starts empty in every test. When the dialog is closed with OK, it writes FileList,
    // FileIndex, SoundFiles and SoundReady here; the Cancel test shows that a cleared list is not
    // written back.
    TLMSetVideoInfo profile;
};

TEST_F(FileListDialogTest, ShowsTheMarksAndExtractsSoundWithThePercentage) {
    omm::gui::FileListDialog dialog(profile, distill());
    std::vector<QString> errors;
    // Errors are collected instead of shown, so a refused OK never waits for a click and its text
    // can be compared.
    dialog.ShowError = [&](const QString& text, const QString&) { errors.push_back(text); };
    // lesson1.avi is chosen twice, but the list ends with three rows, so the repeated path is not
    // added again.
    dialog.ChooseFiles = [&] {
        return QStringList{video("lesson1.avi"), video("lesson2.avi"), video("quiet.avi"),
                           video("lesson1.avi")};
    };
    dialog.show();
    dialog.AddButton()->click();
    QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The columns are the number counted from 1, the full path, the subtitles mark and the sound
    // mark, each mark being 有 or 无.
    EXPECT_EQ(list->topLevelItem(0)->text(0), "1");
    EXPECT_EQ(list->topLevelItem(0)->text(1), video("lesson1.avi"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), "无");
    EXPECT_EQ(list->topLevelItem(0)->text(3), "有") << "its own sound track";
    // lesson2 has no track of its own; both of its marks come from the .srt and .mp3 beside it.
    EXPECT_EQ(list->topLevelItem(1)->text(2), "有");
    EXPECT_EQ(list->topLevelItem(1)->text(3), "有");
    EXPECT_EQ(list->topLevelItem(2)->text(3), "无");
    EXPECT_TRUE(list->topLevelItem(1)->toolTip(1).contains("有无字幕：有"));
    screenshot(&dialog, "filelist_added");

    // OK while the third entry has no sound at all.
    dialog.OkButton()->click();
    // OK is refused with one error naming the third entry, quiet.avi. The dialog stays open and
    // selects that row at zero-based index 2, so Delete removes exactly that row.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "第3项没有提取音频!");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.SelectedIndices(), std::vector<int>{2});
    dialog.DeleteButton()->click();
    ASSERT_EQ(list->topLevelItemCount(), 2);

    // The poll turns the event loop until Extracting() goes false or 60 seconds pass. It records
    // the first moment the overlay shows text ending in %, and takes the screenshot only that
    // once.
    bool sawPercent = false;
    dialog.DistillButton()->click();
    // OK stays disabled for as long as the extraction runs, and is enabled again afterwards.
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    ASSERT_TRUE(waitFor(
        [&] {
            if (dialog.Overlay()->isVisible() && dialog.Overlay()->Text().endsWith("%") &&
                !sawPercent) {
                sawPercent = true;
                screenshot(&dialog, "filelist_extracting");
            }
            return !dialog.Extracting();
        },
        60000));
    // Only the earlier error remains, because the extraction adds none; any new text would appear
    // in the failure message through errors.back().
    EXPECT_EQ(errors.size(), 1u) << errors.back().toStdString();
    EXPECT_TRUE(sawPercent) << "the red percentage stood over the list";
    EXPECT_TRUE(dialog.Overlay()->Text().isEmpty() || dialog.Overlay()->isHidden());
    // lesson1 keeps its sound mark and now also has lesson1.mp3 written next to it.
    EXPECT_EQ(list->topLevelItem(0)->text(3), "有");
    EXPECT_TRUE(fs::exists(videos / "lesson1.mp3")) << "the extraction wrote the MP3 beside it";
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    screenshot(&dialog, "filelist_extracted");

    // With every remaining entry having sound, OK accepts. The two rows become the profile's
    // FileList, the first entry becomes current and SoundReady is set.
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(profile.FileList.size(), 2u);
    EXPECT_EQ(profile.FileIndex, 0);
    EXPECT_TRUE(profile.SoundReady);
}

// Videos of every container the conversion takes: the marks come from the files beside
// them or from their own streams, and the sound extraction writes the MP3 beside them.
TEST_F(FileListDialogTest, OtherContainersShowTheirOwnSoundAndSubtitles) {
    // One subtitle file serves two purposes: it is the ffmpeg input for the cases that embed
    // subtitles, and later it becomes the .srt beside broadcast.ts.
    writeText(videos / "subs.srt", "1\n00:00:00,500 --> 00:00:01,000\nHello\n\n");
    // Each case names its output file, whose extension picks the container, the encoder arguments,
    // and whether an audio stream and a subtitle stream are mapped in.
    struct TCase {
        const char* File;
        std::vector<std::string> Encode;
        bool Sound, Subtitles;
    };
    const std::vector<TCase> cases = {
        {"phone.mp4", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}, true, false},
        {"film.mkv",
         {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "libopus", "-c:s", "srt"},
         true,
         true},
        {"talk.mp4", {"-c:v", "libx264", "-preset", "ultrafast", "-c:s", "mov_text"}, false, true},
        {"quiet.webm", {"-c:v", "libvpx", "-b:v", "200k"}, false, false},
        {"camera.mov", {"-c:v", "mpeg4", "-c:a", "aac"}, true, false},
        {"lecture.wmv", {"-c:v", "wmv2", "-c:a", "wmav2"}, true, false},
        {"stream.flv", {"-c:v", "flv", "-c:a", "libmp3lame", "-ar", "44100"}, true, false},
        {"dvd.mpg", {"-r", "25", "-c:v", "mpeg2video", "-c:a", "mp2"}, true, false},
        {"broadcast.ts", {"-r", "25", "-c:v", "mpeg2video"}, false, false},
        {"mobile.3gp", {"-c:v", "h263", "-c:a", "aac", "-ar", "16000", "-ac", "1"}, true, false},
    };
    QStringList files;
    for (const TCase& c : cases) {
        // Input 0 is a generated 176x144 picture, input 1 a 440 Hz tone and input 2 the subtitle
        // file. Every output lasts one second and always carries the video; audio and subtitles
        // are mapped only when the case asks for them.
        std::vector<std::string> args = {"-f",   "lavfi",
                                         "-i",   "testsrc=size=176x144:rate=10",
                                         "-f",   "lavfi",
                                         "-i",   "sine=frequency=440:sample_rate=44100",
                                         "-i",   (videos / "subs.srt").string(),
                                         "-t",   "1",
                                         "-map", "0:v"};
        if (c.Sound)
            args.insert(args.end(), {"-map", "1:a"});
        if (c.Subtitles)
            args.insert(args.end(), {"-map", "2:s"});
        args.insert(args.end(), c.Encode.begin(), c.Encode.end());
        args.push_back((videos / c.File).string());
        ASSERT_TRUE(ffmpeg(args)) << c.File;
        files << video(c.File);
    }
    // Files beside a silent video give it sound and subtitles.
    fs::copy_file(videos / "subs.srt", videos / "broadcast.srt");
    writeText(videos / "broadcast.mp3", "ID3");

    omm::gui::FileListDialog dialog(profile, distill());
    std::vector<QString> errors;
    dialog.ShowError = [&](const QString& text, const QString&) { errors.push_back(text); };
    dialog.ChooseFiles = [&] { return files; };
    dialog.show();
    dialog.AddButton()->click();
    QTreeWidget* list = dialog.List();
    // No two cases share a path, so every file gets its own row, in case order.
    ASSERT_EQ(list->topLevelItemCount(), int(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.File);
        // Only broadcast.ts expects marks from files beside it; every other case expects exactly
        // what its own streams hold.
        const bool besides = std::string(c.File) == "broadcast.ts";
        EXPECT_EQ(list->topLevelItem(int(i))->text(2), c.Subtitles || besides ? "有" : "无");
        EXPECT_EQ(list->topLevelItem(int(i))->text(3), c.Sound || besides ? "有" : "无");
    }
    screenshot(&dialog, "filelist_containers");

    // A video without any sound still keeps OK from closing the list.
    dialog.OkButton()->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "第4项没有提取音频!");
    // The list is emptied so the extraction run below can assert that it raised no error of its
    // own.
    errors.clear();

    // The extraction makes the MP3 of an MP4 and an MKV beside them; a list whose every
    // entry has sound closes with OK.
    dialog.ClearButton()->click();
    dialog.ChooseFiles = [&] { return QStringList{video("phone.mp4"), video("film.mkv")}; };
    dialog.AddButton()->click();
    dialog.DistillButton()->click();
    // The limit here is two minutes, twice the one used for the AVI extraction.
    ASSERT_TRUE(waitFor([&] { return !dialog.Extracting(); }, 120000));
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().toStdString());
    // The MP3 files take each video's base name and are written beside it; TDistillSound itself
    // checks that they are MP3 files.
    EXPECT_TRUE(TDistillSound::IsMp3File((videos / "phone.mp3").string()));
    EXPECT_TRUE(TDistillSound::IsMp3File((videos / "film.mp3").string()));
    dialog.OkButton()->click();
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(profile.FileList.size(), 2u);
}

TEST_F(FileListDialogTest, CancelClosesEvenEmptiedAndKeepsTheProfilesList) {
    // The profile already lists lesson2.avi, so each dialog below opens with that one row.
    profile.FileList = {TMediaFileItem::ForFile((videos / "lesson2.avi").string())};
    profile.FileIndex = 0;
    omm::gui::FileListDialog dialog(profile, distill());
    dialog.show();
    // Clear empties only the dialog's list. Cancel then closes even with no rows, and the profile
    // keeps its entry.
    dialog.ClearButton()->click();
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
    dialog.CancelButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(profile.FileList.size(), 1u);

    // A second dialog starts again from the profile's single entry; once its list is cleared, OK
    // refuses to close.
    omm::gui::FileListDialog again(profile, distill());
    std::vector<QString> errors;
    // Caption and text are joined with a colon so that one comparison checks both.
    again.ShowError = [&](const QString& text, const QString& caption) {
        errors.push_back(caption + ":" + text);
    };
    again.show();
    again.ClearButton()->click();
    again.OkButton()->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "无效操作:没有加入视频文件，请重新添加!");
    EXPECT_TRUE(again.isVisible());
}

TEST_F(FileListDialogTest, DoubleClickOpensTheFileItself) {
    omm::gui::FileListDialog dialog(profile, distill());
    QString opened;
    dialog.OpenFile = [&](const QString& file) { opened = file; };
    // AddFiles puts the path in directly, without the ChooseFiles hook.
    dialog.AddFiles({video("lesson2.avi")});
    dialog.show();
    auto* item = dialog.List()->topLevelItem(0);
    // The signal is emitted by hand for the path column, and OpenFile receives the entry's full
    // path.
    Q_EMIT dialog.List()->itemDoubleClicked(item, 1);
    EXPECT_EQ(opened, video("lesson2.avi"));
}

} // namespace

namespace {

// The pre-extraction dialog opens from the list with the listed files; what it gives is
// written to the profile with the list on OK, and Cancel in it changes nothing.
TEST_F(FileListDialogTest, PreExtractionOpensFromTheListAndKeepsItsSoundFiles) {
    omm::gui::FileListDialog dialog(profile, distill());
    // Errors are swallowed here, since this test checks only the profile.
    dialog.ShowError = [](const QString&, const QString&) {};
    dialog.ChooseFiles = [&] { return QStringList{video("lesson1.avi"), video("lesson2.avi")}; };
    dialog.show();
    ASSERT_NE(dialog.PreDistillButton(), nullptr);
    EXPECT_EQ(dialog.PreDistillButton()->objectName(), "btnPreDistillSound");
    dialog.AddButton()->click();

    // Cancelled: nothing is kept.
    int opened = 0;
    // ExecPreDistill receives the pre-extraction dialog already filled with the two listed files;
    // returning false counts as cancelling it.
    dialog.ExecPreDistill = [&](omm::gui::PreDistillSoundDialog& pre) {
        ++opened;
        EXPECT_EQ(pre.List()->topLevelItemCount(), 2);
        EXPECT_EQ(pre.windowTitle(), QString::fromUtf8("预提取AVI文件的声音"));
        return false;
    };
    dialog.PreDistillButton()->click();
    EXPECT_EQ(opened, 1);

    // Confirmed with a sound file picked by hand for the first video.
    const QString picked = QString::fromStdString((videos / "lesson2.mp3").string());
    // On the second run, lesson2.mp3 is picked by hand for row 0, and the dialog is accepted and
    // returns true.
    dialog.ExecPreDistill = [&](omm::gui::PreDistillSoundDialog& pre) {
        ++opened;
        pre.ChooseMp3 = [&] { return picked; };
        pre.PickSoundFile(0);
        pre.accept();
        return true;
    };
    dialog.PreDistillButton()->click();
    EXPECT_EQ(opened, 2);
    // OK writes one SoundFiles entry per listed file: the picked path for the first and an empty
    // string for the second, which was left untouched.
    dialog.OkButton()->click();
    ASSERT_EQ(profile.FileList.size(), 2u);
    ASSERT_EQ(profile.SoundFiles.size(), 2u);
    EXPECT_EQ(profile.SoundFiles[0], picked.toStdString());
    EXPECT_EQ(profile.SoundFiles[1], "");
    EXPECT_TRUE(profile.SoundReady);
}

} // namespace
