// The video file list: adding AVIs with their subtitle and sound marks, the list's
// texts, the checks on closing, writing the edited copy back, and extracting sound on a
// worker with its progress.

#include "acquire/AviFixtures.h"
#include "acquire/uFileListModel.h"
#include "acquire/uFileListSoundJob.h"
#include "acquire/uMediaProbe.h"
#include "sound/uDistillSound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

// A subtitle that passes the check BadSrt fails.
const char* GoodSrt = "1\n2\n3\n\n1\n00:00:01,500 --> 00:00:03,000\nHello\n\n\n";
// Neither the device's form nor a standard SubRip file: fails the check.
const char* BadSrt = "1\nsoon\nHi\n\n";

class FileList : public ::testing::Test {
protected:
    // Each AVI gets its own name; both.avi has an .srt and an .mp3 of the same stem beside it, and
    // the .mp3 only needs to exist.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        ASSERT_TRUE(makeAvi(*dir_ / "plain.avi", "10", 0.5, AviSound::None));
        ASSERT_TRUE(makeAvi(*dir_ / "both.avi", "10", 0.5, AviSound::None));
        writeText(*dir_ / "both.srt", GoodSrt);
        writeText(*dir_ / "both.mp3", "ID3");
        ASSERT_TRUE(makeAvi(*dir_ / "badsrt.avi", "10", 0.5, AviSound::None));
        writeText(*dir_ / "badsrt.srt", BadSrt);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string path(const std::string& name) { return (*dir_ / name).string(); }

    // A fresh profile for each test, since the fixture is built anew every time.
    TLMSetVideoInfo profile;
    static TempDir* dir_;
};
TempDir* FileList::dir_ = nullptr;

TEST_F(FileList, AddsExistingFilesOnceWithTheirMarks) {
    TFileListModel list(profile);
    std::vector<std::string> skipped;
    // Only the two files that exist are added; the missing one is recorded in `skipped`.
    EXPECT_EQ(list.Add({path("plain.avi"), path("both.avi"), path("missing.avi")}, &skipped), 2);
    // The same file again, also through another spelling of its path.
    EXPECT_EQ(list.Add({path("plain.avi"), (*dir_ / "." / "both.avi").string()}, &skipped), 0);
    fs::create_symlink(*dir_ / "plain.avi", *dir_ / "link.avi");
    // A symlink to a listed file counts as the same file. Without a `skipped` vector the refusal
    // is just not recorded.
    EXPECT_EQ(list.Add({path("link.avi")}), 0);
    fs::remove(*dir_ / "link.avi");
    ASSERT_EQ(list.Count(), 2);
    // The missing file plus the two duplicates from the second call.
    ASSERT_EQ(skipped.size(), 3u);
    EXPECT_NE(skipped[0].find("missing.avi"), std::string::npos);

    EXPECT_FALSE(list.Items[0].HasSrt);
    EXPECT_FALSE(list.Items[0].HasMp3);
    EXPECT_TRUE(list.Items[1].HasSrt);
    EXPECT_TRUE(list.Items[1].HasMp3);

    // Column 0 is the 1-based row number, column 1 the path, and columns 2 and 3 the subtitle and
    // sound marks, "有" or "无".
    EXPECT_EQ(list.Cell(1, 0), "2");
    EXPECT_EQ(list.Cell(1, 1), path("both.avi"));
    EXPECT_EQ(list.Cell(1, 2), "有");
    EXPECT_EQ(list.Cell(0, 3), "无");
    EXPECT_EQ(list.Hint(1), "视频文件：" + path("both.avi") + "\r\n有无字幕：有\r\n有无音频：有");
}

TEST_F(FileList, ASubtitleFailingTheCheckCountsOnlyWithoutTheCheck) {
    // With the subtitle check on, badsrt.srt does not count; with it off, any .srt beside the
    // video counts.
    profile.Srt = true;
    TFileListModel checked(profile);
    checked.Add({path("badsrt.avi"), path("both.avi")});
    EXPECT_EQ(checked.Cell(0, 2), "无");
    EXPECT_EQ(checked.Cell(1, 2), "有");
    profile.Srt = false;
    TFileListModel unchecked(profile);
    unchecked.Add({path("badsrt.avi")});
    EXPECT_EQ(unchecked.Cell(0, 2), "有");
}

TEST_F(FileList, DeleteAndClear) {
    TFileListModel list(profile);
    list.Add({path("plain.avi"), path("both.avi"), path("badsrt.avi")});
    // Repeated and out-of-range indices are tolerated: only rows 0 and 2 go, leaving both.avi.
    list.Delete({2, 0, 7, 0});
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items[0].FileName, path("both.avi"));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(FileList, ClosingChecks) {
    TFileListModel list(profile);
    auto empty = list.CheckClose(true);
    EXPECT_FALSE(empty.Close);
    EXPECT_EQ(empty.Text, "没有加入视频文件，请重新添加!");
    EXPECT_EQ(empty.Caption, "无效操作");

    list.Add({path("both.avi"), path("plain.avi")});
    auto missing = list.CheckClose(true);
    EXPECT_FALSE(missing.Close);
    // The message numbers rows from 1 while SelectRow counts from 0, so the second row is "第2项"
    // and 1.
    EXPECT_EQ(missing.Text, "第2项没有提取音频!");
    EXPECT_EQ(missing.SelectRow, 1);

    list.Add({path("badsrt.avi")});
    // With two rows lacking sound, the message names the last of them.
    EXPECT_EQ(list.CheckClose(true).Text, "第3项没有提取音频!"); // the last one lacking it
    EXPECT_EQ(list.MissingSound(), (std::vector<int>{1, 2}));

    list.Delete({1, 2});
    auto ok = list.CheckClose(true);
    EXPECT_TRUE(ok.Close);
    EXPECT_TRUE(ok.Apply);
}

// Cancel closes whatever the list holds, and the profile keeps what it had.
TEST_F(FileList, CancelAlwaysClosesAndLeavesTheProfileAlone) {
    profile.FileList = {TFileListModel::MakeItem(path("both.avi"), false)};
    profile.FileIndex = 0;
    TFileListModel list(profile);
    // The list edits its own copy; Cancel closes even when the copy is empty and applies nothing,
    // so the profile keeps its one file.
    list.Clear();
    auto v = list.CheckClose(false);
    EXPECT_TRUE(v.Close);
    EXPECT_FALSE(v.Apply);
    ASSERT_EQ(profile.FileList.size(), 1u);
    EXPECT_EQ(profile.FileList[0].FileName, path("both.avi"));
}

// A list cleared and filled again must not keep a current index pointing past its end.
TEST_F(FileList, ApplyKeepsTheCurrentFileOrStartsAtTheFirst) {
    profile.FileList = {TFileListModel::MakeItem(path("plain.avi"), false),
                        TFileListModel::MakeItem(path("badsrt.avi"), false),
                        TFileListModel::MakeItem(path("both.avi"), false)};
    profile.FileIndex = 2;
    {
        TFileListModel list(profile);
        list.Delete({0});
        list.Apply(profile);
        // Index 2 was both.avi; after row 0 is deleted, the index follows it to 1.
        EXPECT_EQ(profile.FileIndex, 1) << "still the same current file";
        EXPECT_TRUE(profile.SoundReady);
    }
    {
        TFileListModel list(profile);
        list.Clear();
        list.Add({path("plain.avi")});
        list.Apply(profile);
        ASSERT_EQ(profile.FileList.size(), 1u);
        EXPECT_EQ(profile.FileIndex, 0);
        EXPECT_EQ(profile.GetCurrentFile(), path("plain.avi"));
    }
    // An index past the end of the one-file list; Apply resets it to the first file.
    profile.FileIndex = 5; // stale
    TFileListModel list(profile);
    EXPECT_TRUE(list.WasEmpty);
    list.Apply(profile);
    EXPECT_EQ(profile.FileIndex, 0);
}

// The marks of a listed video: the files beside it first, then its own streams.
TEST(FileListMarks, SubtitlesAndSoundFromBesideOrFromTheVideosOwnStreams) {
    struct TRow {
        bool Audio, TextSubtitles, SrtBeside, Mp3Beside;
        TSourceMarks Expected;
    };
    // A mark is set by a file beside the video or by a stream of the video's own, whichever is
    // present. TSourceMarks lists subtitle first, then sound.
    const TRow rows[] = {
        {false, false, false, false, {false, false}}, // a silent video alone
        {true, false, false, false, {false, true}},   // its own sound track
        {false, true, false, false, {true, false}},   // its own text subtitles
        {true, true, false, false, {true, true}},
        {false, false, true, false, {true, false}}, // an .srt beside it
        {false, false, false, true, {false, true}}, // an .mp3 beside it
        {false, false, true, true, {true, true}},
        {true, true, true, true, {true, true}},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(::testing::Message()
                     << r.Audio << r.TextSubtitles << r.SrtBeside << r.Mp3Beside);
        EXPECT_EQ(SourceMarks(TStreamKinds{r.Audio, r.TextSubtitles}, r.SrtBeside, r.Mp3Beside),
                  r.Expected);
    }
}

// The streams are read from the file itself, whatever its name says; what FFmpeg cannot
// open holds nothing.
TEST(FileListMarks, TheStreamsOfRealFiles) {
    TempDir dir;
    writeText(dir / "subs.srt", "1\n00:00:00,500 --> 00:00:01,000\nHello\n\n");
    ASSERT_TRUE(ffmpeg({"-f",
                        "lavfi",
                        "-i",
                        "testsrc=size=160x120:rate=10",
                        "-f",
                        "lavfi",
                        "-i",
                        "sine=frequency=440:sample_rate=22050",
                        "-i",
                        (dir / "subs.srt").string(),
                        "-t",
                        "1",
                        "-map",
                        "0:v",
                        "-map",
                        "1:a",
                        "-map",
                        "2:s",
                        "-c:v",
                        "libx264",
                        "-preset",
                        "ultrafast",
                        "-c:a",
                        "aac",
                        "-c:s",
                        "srt",
                        (dir / "all.mkv").string()}));
    // MP4 content under an .avi name, so the result must come from the content and not from the
    // extension.
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-t", "1", "-c:v",
                        "mpeg4", "-f", "mp4", (dir / "silent.avi").string()}));
    writeText(dir / "notes.mp4", "not a video\n");
    EXPECT_TRUE(ReadStreamKinds((dir / "all.mkv").string()).Audio);
    EXPECT_TRUE(ReadStreamKinds((dir / "all.mkv").string()).TextSubtitles);
    EXPECT_FALSE(ReadStreamKinds((dir / "silent.avi").string()).Audio);
    EXPECT_FALSE(ReadStreamKinds((dir / "silent.avi").string()).TextSubtitles);
    EXPECT_FALSE(ReadStreamKinds((dir / "notes.mp4").string()).Audio);
    // A file that doesn't exist reports no streams instead of failing.
    EXPECT_FALSE(ReadStreamKinds((dir / "missing.mp4").string()).Audio);
}

// Polls `done` while pumping Qt events, so reports the worker queues to this thread get delivered;
// returns false once `timeoutMs` has passed.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

TEST(FileListSound, ExtractsOnAWorkerAndReportsEachRowOnTheCallingThread) {
    TempDir program;
    // TDistillSound is given only a folder and looks for libAudioPrep.so there, hence the copy
    // into a fresh folder.
    fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
    TempDir videos;
    ASSERT_TRUE(makeAvi(videos / "a.avi", "10", 2.0, AviSound::Pcm));
    ASSERT_TRUE(makeAvi(videos / "quiet.avi", "10", 0.5, AviSound::None));

    TDistillSound distill(program.path().string() + "/");
    TFileListSoundJob job(distill);
    std::vector<std::string> events;
    std::vector<int> percents;
    bool finished = false;
    const auto guiThread = QThread::currentThread();
    job.RowStarted = [&](int row) { events.push_back("start " + std::to_string(row)); };
    job.Progress = [&](int, int p) {
        EXPECT_EQ(QThread::currentThread(), guiThread);
        percents.push_back(p);
    };
    job.RowFinished = [&](int row, bool ok, const std::string& error) {
        events.push_back("end " + std::to_string(row) + (ok ? " ok" : " failed"));
        if (!ok) {
            EXPECT_NE(error.find("quiet.avi"), std::string::npos) << error;
        }
    };
    job.Finished = [&] { finished = true; };

    // The rows passed are 0 and 3, and the reports must carry these numbers, not the positions 0
    // and 1.
    ASSERT_TRUE(job.Start({{0, (videos / "a.avi").string()}, {3, (videos / "quiet.avi").string()}},
                          TSoundInfo{1, 22050, 5}));
    EXPECT_TRUE(job.Running());
    // A second Start while one is running is refused.
    EXPECT_FALSE(job.Start({}, {})) << "one run at a time";
    ASSERT_TRUE(waitFor([&] { return finished; }, 60000));
    EXPECT_FALSE(job.Running());
    // Rows run one after another; quiet.avi has no sound, so its row fails and its error names the
    // file.
    EXPECT_EQ(events, (std::vector<std::string>{"start 0", "end 0 ok", "start 3", "end 3 failed"}));
    // The extracted sound is written beside its video under the same stem.
    EXPECT_TRUE(fs::exists(videos / "a.mp3"));
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_LE(percents.back(), 100);
}

TEST(FileListSound, GoneBeforeItsWorkerEndsNothingIsReported) {
    TempDir program;
    fs::copy_file(builtProgram("libAudioPrep.so"), program / "libAudioPrep.so");
    TempDir videos;
    ASSERT_TRUE(makeAvi(videos / "a.avi", "10", 1.0, AviSound::Pcm));
    TDistillSound distill(program.path().string() + "/");
    int reports = 0;
    {
        TFileListSoundJob job(distill);
        job.RowFinished = [&](int, bool, const std::string&) { ++reports; };
        job.Finished = [&] { ++reports; };
        job.Start({{0, (videos / "a.avi").string()}, {1, (videos / "a.avi").string()}}, {});
        job.Cancel();
    }
    // Pumps events for 50 ms, so any report still queued from the worker would arrive before the
    // count is checked.
    waitFor([] { return false; }, 50);
    EXPECT_EQ(reports, 0);
}

} // namespace
