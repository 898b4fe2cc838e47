/*
 * Converts the current model's listed source file into device video. Start checks the model and
 * the source, probes the AVI into System_.VideoInfo, records which working folders already
 * existed, and hands the file to Video_.FrameExtractor, whose callbacks report the end or a
 * failure. Stop cancels a running extraction and calls Encode, which builds Video_.Encoder over
 * Frames_. Abandon cancels and discards. Both paths out of Encode end in RemoveWorkingFiles, which
 * deletes only what Start found missing.
 */
#include "acquire/OAVITranslateControlUnit.h"

#include "acquire/VideoControlUnit.h"
#include "acquire/uAviProbe.h"
#include "container/MediaResManagerUnit.h"
#include "container/uVideoEncode.h"
#include "core/uProgressSink.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SystemParameterUnit.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool isFolder(const std::string& path) {
    std::error_code ec;
    // symlink_status keeps a link to a folder from counting as a folder; an error gives false.
    return fs::is_directory(fs::symlink_status(path, ec));
}

void removeTree(const std::string& path) {
    // remove_all deletes symbolic links themselves, never what they point to.
    std::error_code ec;
    // Only real folders are removed; an empty path, a file or a link is left as it is.
    if (!path.empty() && isFolder(path))
        fs::remove_all(path, ec);
}

} // namespace

TOAVITranslateControl::TOAVITranslateControl(TVideoControl& Video, TSystemParameter& System,
                                             TMediaResManager& Frames, TProgressSink& Progress,
                                             std::function<TLMSetConst*()> ModelSet)
    : Video_(Video), System_(System), Frames_(Frames), Progress_(Progress),
      ModelSet_(std::move(ModelSet)) {}

TOAVITranslateControl::~TOAVITranslateControl() = default;

bool TOAVITranslateControl::IsListedSource() const {
    // A missing callback and a callback that returns null both count as no listed source.
    TLMSetConst* set = ModelSet_ ? ModelSet_() : nullptr;
    return set && set->VideoInfo && !set->VideoInfo->GetMp3FileName(-1).empty();
}

bool TOAVITranslateControl::Start() {
    LastError.clear();
    TLMSetConst* set = ModelSet_ ? ModelSet_() : nullptr;
    // The model must take device video before VideoInfo is dereferenced below.
    if (!set || !set->HasVideoFormat()) {
        LastError = "the current model takes no device video";
        return false;
    }
    TLMSetVideoInfo& profile = *set->VideoInfo;
    if (!IsListedSource()) {
        // Live capture of an unlisted source belongs to the player side.
        LastError = "no listed source to convert";
        return false;
    }
    // Kept as a member: Encode names it in errors and passes it to the encoder.
    SourceFile = profile.GetCurrentFile();
    std::error_code ec;
    if (!fs::is_regular_file(SourceFile, ec)) {
        LastError = SourceFile + ": the file does not exist";
        return false;
    }
    // A name such as ".avi" has nothing before its first "." and gives an empty stem.
    const std::string stem = ExtractFileStem(SourceFile);
    if (stem.empty()) {
        LastError = SourceFile + ": a file name without a name before its first \".\" cannot "
                                 "have a working folder";
        return false;
    }
    // Fills System_.VideoInfo from the file; the probe below then corrects its frame information.
    if (!System_.VideoInfo->LoadFromFile(SourceFile)) {
        LastError = System_.VideoInfo->LastError;
        return false;
    }
    // The main header counts only the first part of an AVI over 1 GB and trusts any claim:
    // the frames the file really holds bound the extraction.
    try {
        TAviProbe::Read(SourceFile)
            .FillInfo(*System_.VideoInfo, SourceFile, fs::file_size(SourceFile));
    } catch (const std::exception& e) {
        LastError = SourceFile + ": " + e.what();
        return false;
    }
    // Which of the working folders exist before this run decides what cleanup may delete.
    WorkFolder_ = ExtractFileDir(SourceFile) + stem;
    // symlink_status makes a dangling link count as existing, so it is never treated as this run's
    // folder.
    CreatedWorkFolder_ = !fs::exists(fs::symlink_status(WorkFolder_, ec));
    if (!CreatedWorkFolder_ && !isFolder(WorkFolder_)) {
        LastError = WorkFolder_ + ": a file of that name is in the way of the working folder";
        return false;
    }
    // Checked before extraction starts, since the extraction may create these subfolders.
    CreatedImageFolder_ = !fs::exists(fs::symlink_status(WorkFolder_ + "/Image", ec));
    CreatedSoundFolder_ = !fs::exists(fs::symlink_status(WorkFolder_ + "/Sound", ec));

    try {
        profile.VideoFileName = System_.GetVideoFileName();
        profile.SoundFileName = System_.GetSoundFileName();
        std::string images = System_.GetImageFolder();
        // The image folder must exist once GetImageFolder returns; otherwise the run stops and
        // undoes what it made.
        if (!isFolder(images)) {
            LastError = images + ": the image folder cannot be created";
            RemoveWorkingFiles();
            return false;
        }
        TBatchDistillVideoFileFrame& extractor = *Video_.FrameExtractor;
        // Both callbacks capture this, so the extractor must not call them after this object is
        // destroyed.
        extractor.OnFinished = [this] {
            if (OnMediaFinished)
                OnMediaFinished();
        };
        // On failure the working files and frames go before the caller hears of it, and LastError
        // holds the reason.
        extractor.OnFailed = [this](const std::string& reason) {
            RemoveWorkingFiles();
            Frames_.Clear();
            LastError = reason;
            if (OnFailed)
                OnFailed(reason);
        };
        TFrameExtractionTarget target{&profile, System_.VideoInfo.get(), &Frames_, &Progress_};
        if (!extractor.Begin(SourceFile, images + "/", target)) {
            LastError = SourceFile + ": the file does not exist";
            RemoveWorkingFiles();
            return false;
        }
    } catch (const std::exception& e) {
        LastError = e.what();
        RemoveWorkingFiles();
        return false;
    }
    return true;
}

bool TOAVITranslateControl::Pause() {
    // Extraction cannot be paused here; the caller is always told so.
    return false;
}

bool TOAVITranslateControl::Continue() {
    return true;
}

void TOAVITranslateControl::Stop() {
    if (Video_.FrameExtractor && Video_.FrameExtractor->Running())
        Video_.FrameExtractor->Cancel();
    // Encodes whatever frames were gathered before the cancel; Encode throws when there are none.
    Encode();
}

void TOAVITranslateControl::Encode() {
    TLMSetConst* set = ModelSet_ ? ModelSet_() : nullptr;
    try {
        // Thrown inside the try, so the catch below cleans up for this case too.
        if (!set || !set->HasVideoFormat())
            throw TEncodeError("the current model takes no device video");
        if (Frames_.Count() == 0)
            throw TEncodeError(SourceFile + ": no frames to encode");
        // Replaces any encoder left in Video_ from an earlier conversion.
        Video_.Encoder =
            std::make_unique<TVideoEncode>(*set->VideoInfo, set->ModelName, Frames_, Progress_);
        Video_.Encoder->SetSource(SourceFile);
        Video_.Encoder->OutputFile = set->VideoInfo->VideoFileName;
        Video_.Encoder->WorkFolder = WorkFolder_;
        if (ShowMessage)
            Video_.Encoder->ShowMessage = ShowMessage;
        Video_.Encoder->Execute();
    } catch (...) {
        RemoveWorkingFiles();
        Frames_.Clear();
        throw;
    }
    RemoveWorkingFiles();
    Frames_.Clear();
}

void TOAVITranslateControl::Abandon() {
    if (Video_.FrameExtractor && Video_.FrameExtractor->Running())
        Video_.FrameExtractor->Cancel();
    RemoveWorkingFiles();
    Frames_.Clear();
}

void TOAVITranslateControl::RemoveWorkingFiles() {
    if (WorkFolder_.empty())
        return;
    // A work folder this run created goes whole; a pre-existing one loses only the subfolders this
    // run created, and anything else in it stays.
    if (CreatedWorkFolder_) {
        removeTree(WorkFolder_);
    } else {
        if (CreatedImageFolder_)
            removeTree(WorkFolder_ + "/Image");
        if (CreatedSoundFolder_)
            removeTree(WorkFolder_ + "/Sound");
    }
    // Clearing the name makes a second call do nothing, e.g. after the failure callback has
    // already run.
    WorkFolder_.clear();
}
