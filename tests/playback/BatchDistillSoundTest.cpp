// The pre-extraction dialog's rows and what OK stores.

#include "sound/BatchDistillSoundUnit.h"

#include <gtest/gtest.h>

namespace {

void fill(TLMSetVideoInfo& p, std::vector<std::string> files, std::vector<std::string> sounds) {
    for (auto& f : files)
        p.FileList.push_back({f, false, false});
    p.SoundFiles = std::move(sounds);
}

TEST(BatchDistillSound, RowsComeFromTheBatchAndItsSoundFiles) {
    TLMSetVideoInfo profile;
    fill(profile, {"/v/a.avi", "/v/b.c.avi", "/v/d.avi"}, {"/s/a.MP3", ""});
    TBatchDistillSound rows(profile);
    ASSERT_EQ(rows.Rows.size(), 3u);
    EXPECT_EQ(rows.SoundText(0), "/s/a.MP3");
    EXPECT_EQ(rows.SoundText(1), "");
    EXPECT_EQ(rows.SoundText(2), "");
    EXPECT_EQ(rows.InfoTip(0), "AVI视频文件： /v/a.avi\r\n提取声音文件： /s/a.MP3");
    EXPECT_EQ(rows.InfoTip(1), "AVI视频文件： /v/b.c.avi");
    EXPECT_EQ(TBatchDistillSound::ExtractingText("/v/b.c.avi"),
              "正在预提取 (b.c.avi) 声音，请等待...");
}

// A failed extraction says so in its row, but its text is not a path: it is neither
// stored nor counted as a sound that is ready.
TEST(BatchDistillSound, AFailureIsShownButNeverStoredAsAPath) {
    TLMSetVideoInfo profile;
    fill(profile, {"/v/a.avi", "/v/b.avi"}, {});
    TBatchDistillSound rows(profile);
    rows.SetResult(0, "");
    EXPECT_EQ(rows.SoundText(0), "AVI声音提取失败！");
    rows.Apply(profile);
    EXPECT_EQ(profile.SoundFiles, (std::vector<std::string>{"", ""}));
    EXPECT_FALSE(profile.SoundReady);

    rows.SetResult(1, "/d/b.MP3");
    rows.Apply(profile);
    EXPECT_EQ(profile.SoundFiles, (std::vector<std::string>{"", "/d/b.MP3"}));
    EXPECT_TRUE(profile.SoundReady);

    rows.SetSoundFile(0, "/hand/a.mp3");
    EXPECT_EQ(rows.SoundText(0), "/hand/a.mp3");
    rows.ClearRow(1);
    rows.Apply(profile);
    EXPECT_EQ(profile.SoundFiles, (std::vector<std::string>{"/hand/a.mp3", ""}));
    rows.ClearAll();
    rows.Apply(profile);
    EXPECT_EQ(profile.SoundFiles, (std::vector<std::string>{"", ""}));
    EXPECT_FALSE(profile.SoundReady);
}

} // namespace
