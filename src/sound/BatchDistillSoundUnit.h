#pragma once
// The rules of the pre-extraction dialog "预提取AVI文件的声音": one row per AVI file of the
// batch with the path of its extracted sound, a path picked by hand, and what OK stores
// in the profile. A failed extraction is shown in its row but never stored as a path,
// and does not count as a sound that is ready.

#include "settings/LMSetVideoInfoUnit.h"

#include <QtGlobal>
#include <string>
#include <vector>

class TBatchDistillSound {
public:
    struct TRow {
        std::string AviFile;
        std::string SoundFile; // empty: none yet
        bool Failed = false;   // the last extraction produced nothing
    };

    // One row per entry of the profile's file list, with the profile's SoundFiles.
    explicit TBatchDistillSound(const TLMSetVideoInfo& Profile);

    std::vector<TRow> Rows;

    static constexpr const char* Columns[3] = {QT_TRANSLATE_NOOP("Sound", "序号"),
                                               QT_TRANSLATE_NOOP("Sound", "提取AVI声音文件路径"),
                                               QT_TRANSLATE_NOOP("Sound", "加载文件")};
    static constexpr int ColumnWidths[3] = {45, 300, 50};
    static constexpr const char* FailedText = QT_TRANSLATE_NOOP("Sound", "AVI声音提取失败！");
    static constexpr const char* Mp3Filter = QT_TRANSLATE_NOOP("Sound", "MP3文件(*.MP3)");

    // The row's sound column: its path, or the failure text.
    std::string SoundText(int Row) const;
    // "AVI视频文件： " path, and "\r\n提取声音文件： " path when the row has one.
    std::string InfoTip(int Row) const;
    // "正在预提取 (" name ") 声音，请等待..." while the row's file is extracted.
    static std::string ExtractingText(const std::string& AviFile);

    // An extraction's result for Row: a path, or empty for a failure.
    void SetResult(int Row, const std::string& SoundFile);
    // A file picked by hand.
    void SetSoundFile(int Row, const std::string& SoundFile);
    void ClearRow(int Row);
    void ClearAll();

    // OK: SoundFiles gets every row's path in row order (empty for rows without one) and
    // SoundReady is set when at least one row has a path.
    void Apply(TLMSetVideoInfo& Profile) const;

private:
    bool Valid(int Row) const { return Row >= 0 && size_t(Row) < Rows.size(); }
};
