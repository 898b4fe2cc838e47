/*
 * Keeps the rows of the sound pre-extraction table and the rules for changing them, apart from any
 * widgets. Rows are built from a profile, then updated by extraction results, hand-picked files or
 * clears, and written back to the profile by Apply.
 */
#include "sound/BatchDistillSoundUnit.h"
#include "base/Translate.h"

#include <filesystem>

TBatchDistillSound::TBatchDistillSound(const TLMSetVideoInfo& Profile) {
    for (size_t i = 0; i < Profile.FileList.size(); ++i) {
        TRow row;
        row.AviFile = Profile.FileList[i].FileName;
        // A profile with fewer sound entries than files leaves the extra rows empty; any surplus
        // sound entries are dropped.
        if (i < Profile.SoundFiles.size())
            row.SoundFile = Profile.SoundFiles[i];
        Rows.push_back(row);
    }
}

std::string TBatchDistillSound::SoundText(int Row) const {
    if (!Valid(Row))
        return {};
    return Rows[size_t(Row)].Failed ? TrNoop("Sound", FailedText) : Rows[size_t(Row)].SoundFile;
}

std::string TBatchDistillSound::InfoTip(int Row) const {
    if (!Valid(Row))
        return {};
    const TRow& r = Rows[size_t(Row)];
    std::string tip =
        Tr(QCoreApplication::translate("Sound", "AVI视频文件： %1").arg(Q(r.AviFile)));
    if (!r.SoundFile.empty())
        tip +=
            Tr(QCoreApplication::translate("Sound", "\r\n提取声音文件： %1").arg(Q(r.SoundFile)));
    return tip;
}

std::string TBatchDistillSound::ExtractingText(const std::string& AviFile) {
    return Tr(QCoreApplication::translate("Sound", "正在预提取 (%1) 声音，请等待...")
                  .arg(Q(std::filesystem::path(AviFile).filename().string())));
}

void TBatchDistillSound::SetResult(int Row, const std::string& SoundFile) {
    if (!Valid(Row))
        return;
    Rows[size_t(Row)].SoundFile = SoundFile;
    // An empty result marks the row failed, so the failure text shows while the stored path stays
    // empty.
    Rows[size_t(Row)].Failed = SoundFile.empty();
}

void TBatchDistillSound::SetSoundFile(int Row, const std::string& SoundFile) {
    // An empty pick leaves the row unchanged, including any failure mark.
    if (!Valid(Row) || SoundFile.empty())
        return;
    Rows[size_t(Row)].SoundFile = SoundFile;
    Rows[size_t(Row)].Failed = false;
}

void TBatchDistillSound::ClearRow(int Row) {
    if (Valid(Row))
        Rows[size_t(Row)] = TRow{Rows[size_t(Row)].AviFile, {}, false};
}

void TBatchDistillSound::ClearAll() {
    for (int i = 0; i < int(Rows.size()); ++i)
        ClearRow(i);
}

void TBatchDistillSound::Apply(TLMSetVideoInfo& Profile) const {
    Profile.SoundFiles.clear();
    bool ready = false;
    for (const TRow& r : Rows) {
        Profile.SoundFiles.push_back(r.SoundFile);
        // Only a path holding a character other than space or tab counts, so a row of blanks is
        // stored but does not make the sound ready.
        if (r.SoundFile.find_first_not_of(" \t") != std::string::npos)
            ready = true;
    }
    Profile.SoundReady = ready;
}
