#pragma once
// The rules of the video file list dialog: the batch's video files (any the conversion
// takes: avi, mp4, mkv, mov, webm, wmv, flv, mpg, ts, 3gp, ...) with their subtitle and
// sound marks (see SourceMarks in uMediaProbe.h), edited on a copy that only OK writes back to the
// profile. Cancel always closes and leaves the profile's list as it was.

#include "settings/LMSetVideoInfoUnit.h"

#include <QCoreApplication>
#include <string>
#include <vector>

class TFileListModel {
public:
    // Copies the profile's list. CheckSubtitles: the profile's `Srt` setting (a subtitle
    // file then counts only when it passes the subtitle check).
    explicit TFileListModel(const TLMSetVideoInfo& Profile);

    std::vector<TMediaFileItem> Items;
    bool CheckSubtitles = false;
    // The profile had no current source when the dialog opened.
    bool WasEmpty = false;

    int Count() const { return int(Items.size()); }

    // Appends each file that exists and is not listed yet (the same file reached by
    // another path, a link or "..", counts as listed). Returns how many were added;
    // Skipped receives "path: reason" for the others.
    int Add(const std::vector<std::string>& Files, std::vector<std::string>* Skipped = nullptr);
    // Removes the entries at Indices (any order; out-of-range ones are ignored).
    void Delete(std::vector<int> Indices);
    void Clear() { Items.clear(); }
    // Reads the marks of every entry again from the disk (after extracting sound).
    void RefreshMarks();
    // The entries without an MP3 beside them (what the sound extraction makes), in list
    // order.
    std::vector<int> MissingSound() const;

    // The list's columns and texts.
    static constexpr const char* ColumnCaptions[4] = {
        QT_TRANSLATE_NOOP("FileList", "索引"), QT_TRANSLATE_NOOP("FileList", "视频文件"),
        QT_TRANSLATE_NOOP("FileList", "有无字幕"), QT_TRANSLATE_NOOP("FileList", "有无音频")};
    static constexpr int ColumnWidths[4] = {50, 250, 70, 70};
    std::string Cell(int Row, int Column) const;
    std::string Hint(int Row) const;

    struct TCloseVerdict {
        bool Close = true;
        bool Apply = false; // write the list back to the profile
        std::string Text, Caption;
        int SelectRow = -1;
    };
    // What closing with OK (Accepted) or Cancel does: OK needs sound for every entry (an
    // MP3 beside it or a sound track of its own).
    TCloseVerdict CheckClose(bool Accepted) const;
    // Writes the list to the profile: its FileList, a FileIndex inside the list (the
    // previous current file where it is still listed, else the first entry) and
    // SoundReady.
    void Apply(TLMSetVideoInfo& Profile) const;

    // An entry for File with its marks.
    static TMediaFileItem MakeItem(const std::string& File, bool CheckSubtitles);
    // The marks of the subtitle and sound columns, in the user's language.
    static constexpr const char* YesMark = QT_TRANSLATE_NOOP("FileList", "有");
    static constexpr const char* NoMark = QT_TRANSLATE_NOOP("FileList", "无");
    static std::string YesNo(bool Value) {
        return QCoreApplication::translate("FileList", Value ? YesMark : NoMark).toStdString();
    }

    static constexpr const char* NoFilesText =
        QT_TRANSLATE_NOOP("MessageBox", "没有加入视频文件，请重新添加!");
    static constexpr const char* InvalidCaption = QT_TRANSLATE_NOOP("MessageBox", "无效操作");
    static constexpr const char* ExtractingText =
        QT_TRANSLATE_NOOP("FileList", "正在提取音频......");

private:
    std::string previousCurrent_;
};
