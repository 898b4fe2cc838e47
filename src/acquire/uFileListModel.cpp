/*
 * Keeps an editable copy of a profile's file list: each added file is reduced to one canonical
 * name, refused when absent or already listed, and marked from the ".srt" and ".mp3" files beside
 * it and the streams it holds. Deletions, mark refreshes and table cells work on this copy only;
 * CheckClose decides whether an accepted dialog may close, and only Apply writes the list back,
 * keeping the previously current file current when it is still listed.
 */
#include "acquire/uFileListModel.h"
#include "base/Translate.h"

#include "acquire/uMediaProbe.h"
#include "container/uWriteSubtitle.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string withExtension(const std::string& file, const char* ext) {
    return fs::path(file).replace_extension(ext).string();
}

// The one name of a file, whichever path reached it.
std::string canonicalName(const std::string& file) {
    std::error_code ec;
    // On any error the path as given is kept, so the name then only matches another spelled the
    // same way.
    fs::path p = fs::weakly_canonical(fs::absolute(file, ec), ec);
    return ec ? file : p.string();
}

} // namespace

TFileListModel::TFileListModel(const TLMSetVideoInfo& Profile)
    : Items(Profile.FileList), CheckSubtitles(Profile.Srt) {
    // An out-of-range FileIndex, which covers every index into an empty list, leaves
    // previousCurrent_ empty, so Apply later falls back to index 0.
    const bool inRange = Profile.FileIndex >= 0 && size_t(Profile.FileIndex) < Items.size();
    WasEmpty = !inRange;
    if (inRange)
        previousCurrent_ = Items[size_t(Profile.FileIndex)].FileName;
}

TMediaFileItem TFileListModel::MakeItem(const std::string& File, bool CheckSubtitles) {
    TMediaFileItem item;
    item.FileName = File;
    std::error_code ec;
    const std::string srt = withExtension(File, ".srt");
    // A subtitle file counts only when it exists and, with CheckSubtitles set, also passes
    // CheckSubtitleFile.
    const bool srtBeside = fs::is_regular_file(srt, ec) &&
                           (!CheckSubtitles || TWriteSubtitle::CheckSubtitleFile(srt, nullptr));
    item.HasMp3 = fs::is_regular_file(withExtension(File, ".mp3"), ec);
    const TSourceMarks marks = SourceMarks(ReadStreamKinds(File), srtBeside, item.HasMp3);
    item.HasSrt = marks.Subtitles;
    item.HasSound = marks.Sound;
    return item;
}

int TFileListModel::Add(const std::vector<std::string>& Files, std::vector<std::string>* Skipped) {
    // Listed names are canonicalised again so a file reached by another path counts as a
    // duplicate; each accepted name is appended as well, so a repeat within Files is skipped too.
    std::vector<std::string> listed;
    for (const auto& item : Items)
        listed.push_back(canonicalName(item.FileName));
    int added = 0;
    for (const auto& file : Files) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            if (Skipped)
                Skipped->push_back(file + ": no such file");
            continue;
        }
        std::string name = canonicalName(file);
        if (std::find(listed.begin(), listed.end(), name) != listed.end()) {
            if (Skipped)
                Skipped->push_back(file + ": already in the list");
            continue;
        }
        listed.push_back(name);
        // The item keeps the canonical name, not the path as the caller gave it.
        Items.push_back(MakeItem(name, CheckSubtitles));
        ++added;
    }
    return added;
}

void TFileListModel::Delete(std::vector<int> Indices) {
    // Erasing from the highest index down keeps the lower indices pointing at the same items, and
    // dropping duplicates stops a second erase from removing a neighbour: {1, 3, 1} becomes {3,
    // 1}.
    std::sort(Indices.begin(), Indices.end(), std::greater<>());
    Indices.erase(std::unique(Indices.begin(), Indices.end()), Indices.end());
    for (int i : Indices)
        if (i >= 0 && i < Count())
            Items.erase(Items.begin() + i);
}

void TFileListModel::RefreshMarks() {
    for (auto& item : Items)
        item = MakeItem(item.FileName, CheckSubtitles);
}

std::vector<int> TFileListModel::MissingSound() const {
    std::vector<int> rows;
    for (int i = 0; i < Count(); ++i)
        if (!Items[size_t(i)].HasMp3)
            rows.push_back(i);
    return rows;
}

std::string TFileListModel::Cell(int Row, int Column) const {
    if (Row < 0 || Row >= Count())
        return {};
    const TMediaFileItem& item = Items[size_t(Row)];
    switch (Column) {
    case 0:
        return std::to_string(Row + 1);
    case 1:
        return item.FileName;
    case 2:
        return YesNo(item.HasSrt);
    case 3:
        return YesNo(item.HasSound);
    default:
        return {};
    }
}

std::string TFileListModel::Hint(int Row) const {
    if (Row < 0 || Row >= Count())
        return {};
    const TMediaFileItem& item = Items[size_t(Row)];
    return Tr(
        QCoreApplication::translate("FileList", "视频文件：%1\r\n有无字幕：%2\r\n有无音频：%3")
            .arg(Q(item.FileName))
            .arg(Q(YesNo(item.HasSrt)))
            .arg(Q(YesNo(item.HasSound))));
}

TFileListModel::TCloseVerdict TFileListModel::CheckClose(bool Accepted) const {
    TCloseVerdict v;
    if (!Accepted)
        return v; // Cancel closes; the profile keeps its list
    if (Items.empty()) {
        v.Close = false;
        v.Text = NoFilesText;
        v.Caption = InvalidCaption;
        return v;
    }
    // Scanning from the end and stopping at the first hit names and selects the last item without
    // sound: with rows 1 and 4 lacking it, the text says item 5.
    for (int i = Count() - 1; i >= 0; --i)
        if (!Items[size_t(i)].HasSound) {
            v.Close = false;
            v.Text = Tr(QCoreApplication::translate("FileList", "第%1项没有提取音频!")
                            .arg(Q(std::to_string(i + 1))));
            v.Caption = InvalidCaption;
            v.SelectRow = i;
            return v;
        }
    v.Apply = true;
    return v;
}

void TFileListModel::Apply(TLMSetVideoInfo& Profile) const {
    Profile.FileList = Items;
    // The current file is found again by name; when it is gone or there was none, index 0 stays.
    Profile.FileIndex = 0;
    for (int i = 0; i < Count(); ++i)
        if (!previousCurrent_.empty() && Items[size_t(i)].FileName == previousCurrent_) {
            Profile.FileIndex = i;
            break;
        }
    Profile.SoundReady = true;
}
