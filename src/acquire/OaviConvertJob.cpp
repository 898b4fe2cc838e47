/*
 * Runs one conversion of a video file into the chosen model's device video. TOaviConvertJob::Run
 * picks a frame source and gives a fresh TRun to Execute, which walks Steps in order: check the
 * parameters and the source path, lock the source, probe it, make and lock a marked working folder
 * beside it, and start extracting the sound on a worker. Then it either encodes frames as the
 * decoder delivers them, or extracts bitmaps first and encodes them afterwards. A failure travels
 * as TJobFailure or std::exception into the result's Reason. Cleanup waits for the sound worker,
 * removes the working folder and releases both locks.
 */
#include "acquire/OaviConvertJob.h"
#include "base/Translate.h"

#include "acquire/OaviDirectFrameSource.h"
#include "acquire/uAviProbe.h"
#include "acquire/uMediaProbe.h"
#include "acquire/uSourceLimits.h"
#include "base/FileHandle.h"
#include "base/FileLock.h"
#include "base/JobState.h"
#include "base/ProgressSink.h"
#include "container/MediaResManagerUnit.h"
#include "container/uDirectVideoEncode.h"
#include "container/uVideoEncode.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SystemParameterUnit.h"
#include "settings/VideoInfoUnit.h"
#include "sound/uDistillSound.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A reason that fails the file; the job turns it into the result.
struct TJobFailure {
    std::string Reason;
};

// What a path is when it is not a regular file; empty for a regular file.
std::string whatIsInTheWay(const std::string& Path) {
    // stat follows links, so a link to a regular file passes; errno is read right after the failed
    // call.
    struct stat st {};
    if (::stat(Path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR
                   ? Tr(QCoreApplication::translate("Convert", "the file does not exist"))
                   : Tr(QCoreApplication::translate("Convert", "the file cannot be read (%1)")
                            .arg(Q(std::strerror(errno))));
    // Empty means a regular file, and the caller goes on.
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return Tr(QCoreApplication::translate("Convert", "this is a folder, not a video file"));
    if (S_ISFIFO(st.st_mode))
        return Tr(QCoreApplication::translate("Convert",
                                              "this is a named pipe (FIFO), not a video file"));
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return Tr(QCoreApplication::translate("Convert", "this is a device, not a video file"));
    if (S_ISSOCK(st.st_mode))
        return Tr(QCoreApplication::translate("Convert", "this is a socket, not a video file"));
    return Tr(QCoreApplication::translate("Convert", "this is not a regular file"));
}

// lstat does not follow links: a dangling link counts as existing.
bool existsNoFollow(const std::string& Path) {
    struct stat st {};
    return ::lstat(Path.c_str(), &st) == 0;
}

// A link to a folder is not a real folder here, so the removal below never goes through one.
bool isRealFolder(const std::string& Path) {
    struct stat st {};
    return ::lstat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularNoFollow(const std::string& Path) {
    struct stat st {};
    return ::lstat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// When the disk holding Folder is (nearly) full, a failure there is that: the writers
// only see a refused write, seek or rename and say so.
std::string diskFullReason(const std::string& Folder) {
    // When Folder is empty or the query fails, no reason is returned and the writer's own message
    // stands.
    struct statvfs fs {};
    if (Folder.empty() || ::statvfs(Folder.c_str(), &fs) != 0)
        return {};
    // The space free to unprivileged writers: 200 blocks of 4096 bytes is 819200 bytes, under the
    // 1 MiB threshold, and is reported as 800 KB free.
    const unsigned long long free = (unsigned long long)fs.f_bavail * fs.f_frsize;
    if (free >= 1024 * 1024)
        return {};
    return Tr(QCoreApplication::translate(
                  "Convert",
                  "the disk holding %1 is full (%2 KB free); free some space and convert it again")
                  .arg(Q(Folder))
                  .arg(free / 1024));
}

// Only ASCII letters change; other bytes pass through.
std::string upper(std::string Text) {
    for (char& c : Text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return Text;
}

// Forwards the encoder's progress and adds the frame count, so every display shows
// done/total frames with one rate and time left. The encoder advances one step for
// every max(1, frames / 100) frames it has encoded.
class TEncodeProgress : public TProgressSink {
public:
    // The step size gives one step per percent: 250 frames give a step of 2, and 50 frames give a
    // step of 1.
    TEncodeProgress(TProgressSink& Out, long Frames)
        : Out_(Out), Frames_(Frames), Step_(std::max(1L, Frames / 100)) {}
    void BeginProgress(const std::string& Text) override {
        Steps_ = 0;
        Out_.BeginProgress(Text);
    }
    void SetProgress(int Position, const std::string& Text) override {
        if (OnStep)
            OnStep();
        Out_.SetProgress(Position, Text);
        // A negative position counts as one encoder step: with 250 frames and a step of 2, step 60
        // shows 120 of 250, and step 126 is capped at 250.
        if (Position < 0) {
            ++Steps_;
            Out_.SetCount(std::min(Frames_, Steps_ * Step_), Frames_,
                          QT_TRANSLATE_NOOP("Progress", "frames"));
        }
    }
    void EndProgress() override { Out_.EndProgress(); }
    void ShowStatus(const std::string& Text, bool AutoRestore) override {
        Out_.ShowStatus(Text, AutoRestore);
    }
    // Shows the full count even when the steps fall short, e.g. 299 frames, a step of 2 and 149
    // steps reach only 298.
    void Finished() { Out_.SetCount(Frames_, Frames_, QT_TRANSLATE_NOOP("Progress", "frames")); }
    // Called first at every step, on the thread of the display.
    std::function<void()> OnStep;

private:
    TProgressSink& Out_;
    long Frames_;
    long Step_;
    long Steps_ = 0;
};

} // namespace

// One run of the job: what it created, so that cleanup removes exactly that.
class TOaviConvertJob::TRun {
public:
    // Job and Progress are held by reference and must outlive the run.
    TRun(TOaviConvertJob& Job, TProgressSink& Progress) : Job_(Job), Progress_(Progress) {}
    // Also covers an exception that escapes Execute; Work_ is cleared after removal, so the folder
    // is not removed twice.
    ~TRun() { Cleanup(); }

    TOaviJobResult Execute() {
        // Set first so a failure in any step still names the source.
        Result_.File = Job_.Params_.Source;
        try {
            Steps();
            Result_.Ok = true;
        } catch (const TJobFailure& f) {
            Result_.Reason = f.Reason;
        } catch (const std::exception& e) {
            Result_.Reason = e.what();
        }
        // The full-disk check looks at the folder holding the working folder, and the original
        // reason follows in parentheses.
        if (!Result_.Ok && !Work_.empty())
            if (std::string full = diskFullReason(fs::path(Work_).parent_path().string());
                !full.empty())
                Result_.Reason = full + " (" + Result_.Reason + ")";
        // Cancellation overrides every other outcome, even a finished conversion, whose output is
        // then removed below.
        if (Cancelled()) {
            Result_.Ok = false;
            Result_.Cancelled = true;
            Result_.Reason = Tr(QCoreApplication::translate(
                "Convert", "interrupted; everything this run made is removed"));
        }
        Cleanup();
        if (!Result_.Ok) {
            std::error_code ec;
            // OutputWritten_ is set only after the rename, so a run that fails earlier leaves any
            // file already at the output path.
            if (OutputWritten_)
                fs::remove(Result_.Output, ec);
            Result_.Frames = 0;
            Result_.Bytes = 0;
        }
        return Result_;
    }

private:
    struct TSoundOutcome {
        std::string File;
        std::string Error;
        bool NoSoundTrack = false;
    };

    // Cancel_ may be null, which means the run cannot be cancelled.
    bool Cancelled() const { return Job_.Cancel_ && Job_.Cancel_->load(); }
    void CheckCancel() const {
        // A pause is waited out first, then a cancel ends the run with an exception.
        if (Job_.Control_)
            Job_.Control_->WaitWhilePaused();
        if (Cancelled())
            throw TJobFailure{"interrupted"};
    }
    void Warn(const std::string& Text) { Result_.Warnings.push_back(Text); }

    void Steps() {
        const TOaviJobParams& params = Job_.Params_;
        const std::string& source = params.Source;
        CheckParams();
        // Catches folders, pipes and devices before anything tries to open the path.
        if (std::string what = whatIsInTheWay(source); !what.empty())
            throw TJobFailure{what};
        if (source.find_first_of("\r\n") != std::string::npos)
            throw TJobFailure{Tr(QCoreApplication::translate(
                "Convert", "the name holds a line break, which the frame extraction's job script "
                           "cannot carry; rename the file"))};
        if (ExtractFileStem(source).empty())
            throw TJobFailure{Tr(QCoreApplication::translate(
                "Convert", "the file name has nothing before its first \".\", so no working folder "
                           "can be named after it; rename the file"))};
        Result_.Output =
            params.Output.empty() ? OutputNameFor(source, Set_->ModelName) : params.Output;
        // The source is locked before it is probed, so the size recorded from the lock matches
        // what is read.
        LockSource();
        ReadSource();
        CheckCancel();
        MakeWorkFolder();
        StartSound();
        // On this path the sound and frame-count checks run later, inside the encoder's
        // BeforeWrite.
        if (Job_.FrameSource_->DeliversPictures()) {
            EncodeWhileDecoding();
            return;
        }
        ExtractFrames();
        CheckCancel();
        CheckFrameCount(); // before the sound: a damaged file says so first
        TakeSound();
        CheckCancel();
        Encode();
    }

    void CheckParams() {
        const TOaviJobParams& params = Job_.Params_;
        Set_ = CreateModelSet(params.Model);
        // CreateModelSet may return null for an unknown model, which counts as a model without
        // device video.
        if (!Set_ || !Set_->HasVideoFormat())
            throw TJobFailure{
                Tr(QCoreApplication::translate(
                       "Convert", "the model %1 takes no device video; choose LM63, LM52 or LM41")
                       .arg(Q((params.Model.empty() ? "(none)" : params.Model))))};
        if (params.Quality < 1 || params.Quality > 100)
            throw TJobFailure{Tr(
                QCoreApplication::translate("Convert", "the quality must be from 1 to 100 (got %1)")
                    .arg(params.Quality))};
        if (params.FrameRate < 1 || params.FrameRate > 30)
            throw TJobFailure{Tr(QCoreApplication::translate(
                                     "Convert", "the frame rate must be from 1 to 30 (got %1)")
                                     .arg(params.FrameRate))};
        if (params.DelayTime < -60000 || params.DelayTime > 60000)
            throw TJobFailure{
                Tr(QCoreApplication::translate(
                       "Convert", "the delay time must be from -60000 to 60000 ms (got %1)")
                       .arg(params.DelayTime))};
        // Only 0x0 keeps the profile's size; a half-set size such as 640x0 fails.
        const bool ownSize = params.Width == 0 && params.Height == 0;
        if (!ownSize &&
            (params.Width < 1 || params.Width > 4096 || params.Height < 1 || params.Height > 4096))
            throw TJobFailure{
                Tr(QCoreApplication::translate(
                       "Convert", "the picture size must be from 1x1 to 4096x4096 (got %1x%2)")
                       .arg(params.Width)
                       .arg(params.Height))};
        TLMSetVideoInfo& profile = *Set_->VideoInfo;
        profile.CompressGrade = params.Quality;
        profile.PlaySpeed = params.FrameRate;
        profile.Srt = params.Subtitles;
        profile.SoundInfo = params.Sound;
        profile.DelayTime = params.DelayTime;
        profile.VideoType = params.VideoType;
        profile.Fit = params.Fit;
        // Cleared here; ReadSource fills it from the probe when the fit needs it.
        profile.SourceAspect = {};
        if (!ownSize) {
            profile.VideoWidth = params.Width;
            profile.VideoHeight = params.Height;
        }
        // The profile points into this run's Info_, so it must not be used after the run ends.
        profile.SourceInfo = &Info_;
    }

    // Two runs of one source would share its sound and output: the second one is refused
    // while the first holds the lock (it goes with the process).
    void LockSource() {
        std::string Why;
        // Locked goes on, Busy is another run of this source, and any other result fails with the
        // lock's own reason.
        switch (SourceLock_.Lock(Job_.Params_.Source, Why)) {
        case TFileLock::TResult::Locked:
            break;
        case TFileLock::TResult::Busy:
            throw TJobFailure{Tr(QCoreApplication::translate(
                "Convert", "another conversion of this video is running; convert it again when "
                           "that one has finished"))};
        default:
            throw TJobFailure{Why};
        }
        // Passed to the AVI probe as the file's size.
        SourceBytes_ = SourceLock_.Size();
    }

    void ReadSource() {
        const std::string& source = Job_.Params_.Source;
        // Anything that is not an AVI takes the FFmpeg path, which only the direct frame source
        // accepts.
        if (!TMediaProbe::IsAviFile(source)) {
            ReadOtherSource();
            return;
        }
        ReadAviSource();
        // A picture that keeps its shape needs the shape of its pixels, which the AVI
        // header does not hold (FFmpeg finds it in the stream's own headers).
        if (Job_.Params_.Fit != TPictureFit::Stretch) {
            try {
                Set_->VideoInfo->SourceAspect = TMediaProbe::Read(source).Aspect;
            } catch (const std::exception&) {
                // Square pixels, as for any AVI that says nothing.
            }
        }
    }

    void ReadAviSource() {
        const std::string& source = Job_.Params_.Source;
        try {
            // The probe is kept for its warnings and its frame counts below.
            Probe_ = TAviProbe::Read(source);
            Probe_.FillInfo(Info_, source, SourceBytes_);
        } catch (const std::exception& e) {
            throw TJobFailure{e.what()};
        }
        if (Info_.TotalFrames <= 0)
            throw TJobFailure{
                Tr(QCoreApplication::translate("Convert", "the video holds no frame"))};
        if (omm::source::SizeTooLarge(Info_.Width, Info_.Height))
            throw TJobFailure{omm::source::SizeTooLargeReason(Info_.Width, Info_.Height)};
        for (const std::string& warning : Probe_.Warnings)
            Warn(warning);
        // Warns only when the counted chunks are fewer, there is no extended count and there is a
        // single RIFF part: a header of 1000, 900 chunks, extended count -1 and one part give
        // "holds 900 frames although its header announces 1000".
        const int64_t claimed = std::max(Probe_.HeaderFrames, Probe_.ExtendedFrames);
        if (Probe_.ChunkFrames > 0 && Probe_.ChunkFrames < claimed && Probe_.ExtendedFrames < 0 &&
            Probe_.RiffParts <= 1)
            Warn(Tr(QCoreApplication::translate(
                        "Convert", "the file holds %1 frames although its header announces %2%3")
                        .arg(Probe_.ChunkFrames)
                        .arg(claimed)
                        .arg(Probe_.CutShort ? QCoreApplication::translate(
                                                   "Convert", " (the file is cut short)")
                                             : QString())));
    }

    // A video in another container (MP4, MKV, ...): FFmpeg reads it, and only the frame
    // source that decodes in this process takes it.
    void ReadOtherSource() {
        const std::string& source = Job_.Params_.Source;
        // The bitmap path reads AVI files only, so it is refused before any probing.
        if (!Job_.FrameSource_->DeliversPictures())
            throw TJobFailure{Tr(QCoreApplication::translate(
                "Convert", "the path through bitmap files (--via-frames) takes AVI files only; "
                           "this file is converted when it is left out"))};
        TMediaProbe probe;
        try {
            probe = TMediaProbe::Read(source);
            probe.FillInfo(Info_, source);
            // For these containers the aspect is always taken, whatever the fit.
            Set_->VideoInfo->SourceAspect = probe.Aspect;
        } catch (const std::exception& e) {
            throw TJobFailure{e.what()};
        }
        if (Info_.TotalFrames <= 0)
            throw TJobFailure{
                Tr(QCoreApplication::translate("Convert", "the video holds no frame"))};
        if (omm::source::SizeTooLarge(Info_.Width, Info_.Height))
            throw TJobFailure{omm::source::SizeTooLargeReason(Info_.Width, Info_.Height)};
    }

    // The working folder is named after the source's stem, which several sources share
    // ("a.1.avi" and "a.2.avi" both work in "a"), so the source's lock does not cover it:
    // a run also holds a lock on the folder itself from its creation to its removal. A
    // folder that exists is a live run's (locked), one left by an interrupted run (marked,
    // unlocked: removed and made again) or the user's (left untouched, the file fails).
    void MakeWorkFolder() {
        const std::string work = WorkFolderFor(Job_.Params_.Source);
        const std::string mark = work + "/" + WorkMarkName;
        auto inTheWay = [&] {
            return TJobFailure{
                Tr(QCoreApplication::translate(
                       "Convert",
                       "the folder %1 is in the way: the conversion works in a folder of that "
                       "name beside the video, and this one was not made by it; rename or move it")
                       .arg(Q(work)))};
        };
        auto lockFolder = [&](bool Wait) {
            TFileHandle folder(
                ::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!folder)
                throw TJobFailure{Tr(QCoreApplication::translate(
                                         "Convert", "the working folder %1 cannot be opened (%2)")
                                         .arg(Q(work))
                                         .arg(Q(std::strerror(errno))))};
            // Without Wait, LOCK_NB makes a folder held by a live run fail at once; with Wait the
            // call blocks until the lock is free.
            if (::flock(folder.Get(), Wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0)
                throw TJobFailure{
                    Tr(QCoreApplication::translate(
                           "Convert", "another conversion is working in the folder %1 (a video "
                                      "beside this one whose name starts with \"%2.\"); convert "
                                      "this one again when that one has finished")
                           .arg(Q(work))
                           .arg(Q(ExtractFileStem(Job_.Params_.Source))))};
            return folder;
        };
        // Each EEXIST leads to checks and removal of a leftover, and the loop retries: at most
        // three mkdir calls and two removals, and the third failure gives up.
        for (int attempt = 0; ::mkdir(work.c_str(), 0777) != 0; ++attempt) {
            if (errno != EEXIST || attempt == 2)
                throw TJobFailure{Tr(QCoreApplication::translate(
                                         "Convert", "the working folder %1 cannot be created (%2)")
                                         .arg(Q(work))
                                         .arg(Q(std::strerror(errno))))};
            if (!isRealFolder(work))
                throw inTheWay();
            // Holding the lock here refuses a folder that a live run is using, before its mark is
            // even looked at.
            const TFileHandle left = lockFolder(false);
            // A folder without the mark as a regular file is not a leftover of this job and is
            // never removed.
            if (!isRegularNoFollow(mark))
                throw inTheWay();
            std::error_code ec;
            fs::remove_all(work, ec);
            if (ec || existsNoFollow(work))
                throw TJobFailure{Tr(QCoreApplication::translate(
                                         "Convert", "the working folder %1 left by an interrupted "
                                                    "conversion cannot be removed (%2)")
                                         .arg(Q(work))
                                         .arg(Q(ec.message())))};
        }
        // Set only once this run has created the folder, so Cleanup removes nothing it did not
        // make, even if the lock below fails.
        Work_ = work;
        // Another run may hold the lock for a moment while it looks at the new folder.
        WorkLock_ = lockFolder(true);
        {
            // The mark is what lets a later run recognise and remove the folder if this one is
            // interrupted.
            std::ofstream marker(mark, std::ios::binary);
            marker << "A conversion works in this folder; it is removed when it ends.\n";
            if (!marker)
                throw TJobFailure{Tr(QCoreApplication::translate(
                                         "Convert", "the working folder %1 cannot be written")
                                         .arg(Q(work)))};
        }
        // The folder is new, so any failure here, even EEXIST, is an error.
        for (const char* sub : {"/Image", "/Sound"})
            if (::mkdir((work + sub).c_str(), 0777) != 0)
                throw TJobFailure{Tr(QCoreApplication::translate(
                                         "Convert", "the working folder %1 cannot be written (%2)")
                                         .arg(Q(work))
                                         .arg(Q(std::strerror(errno))))};
    }

    std::string SoundTarget() const { return Work_ + "/Sound/Sound.mp3"; }

    // The subtitles: the ".srt" beside the source; without one, the source's own first
    // text subtitle stream (an MKV's or MP4's), written as a SubRip file in the working
    // folder. Empty when none are wanted.
    std::string SubtitleFile() {
        if (!Job_.Params_.Subtitles)
            return {};
        const std::string beside = TSystemParameter::ChangeExt(Job_.Params_.Source, ".srt");
        // Any entry of that name counts, even a dangling link, and is handed on as the subtitle
        // file.
        if (existsNoFollow(beside))
            return beside;
        const std::string inside = Work_ + "/Subtitles.srt";
        try {
            // False means the source has no text subtitle stream; the path beside the source is
            // returned anyway.
            if (ExtractTextSubtitles(Job_.Params_.Source, inside)) {
                Warn(Tr(QCoreApplication::translate(
                    "Convert", "the subtitles are taken from the video's own subtitle stream")));
                return inside;
            }
        } catch (const std::exception& e) {
            Warn(Tr(QCoreApplication::translate("Convert", "%1; it is converted without subtitles")
                        .arg(Q(std::string(e.what())))));
        }
        return beside;
    }

    void StartSound() {
        const std::string& source = Job_.Params_.Source;
        const std::string beside = TSystemParameter::ChangeExt(source, ".mp3");
        bool extract = true;
        if (existsNoFollow(beside)) {
            if (TDistillSound::IsMp3File(beside)) {
                // The user's file stays: the encoder consumes a link to it.
                std::error_code ec;
                // A hard link first, so the user's file is untouched when the encoder consumes the
                // target; a copy when linking fails, e.g. across file systems.
                fs::create_hard_link(beside, SoundTarget(), ec);
                if (ec)
                    fs::copy_file(beside, SoundTarget(), ec);
                if (ec)
                    throw TJobFailure{Tr(QCoreApplication::translate(
                                             "Convert", "the sound file %1 cannot be read (%2)")
                                             .arg(Q(beside))
                                             .arg(Q(ec.message())))};
                Warn(Tr(QCoreApplication::translate("Convert", "the sound is taken from %1")
                            .arg(Q(beside))));
                extract = false;
            } else {
                // A non-MP3 file of that name is reported, and the sound is still extracted.
                Warn(Tr(QCoreApplication::translate("Convert",
                                                    "%1 is not an MP3 file and stays untouched; "
                                                    "the sound is taken from the video")
                            .arg(Q(beside))));
            }
        }
        if (!extract)
            return;
        // The sound is extracted on a worker while the frames are extracted: the two use
        // different cores and neither needs the other's result until the encoding.
        const std::string program = Job_.ProgramFolder_;
        const std::string distill = Job_.DistillFolder_;
        const TSoundInfo format = Job_.Params_.Sound;
        const std::string target = SoundTarget();
        Sound_ = std::async(std::launch::async, [=]() -> TSoundOutcome {
            TSoundOutcome out;
            TDistillSound distiller(program);
            if (!distill.empty())
                distiller.DistillFolder = distill.back() == '/' ? distill : distill + "/";
            distiller.SoundInfo = format;
            // False, because the file beside the source was already handled above.
            distiller.TakeExistingMp3 = false;
            distiller.SourceFile = source;
            const std::string made = distiller.Distill();
            if (made.empty()) {
                out.NoSoundTrack = distiller.NoSoundTrack;
                out.Error = distiller.LastReason.empty()
                                ? Tr(QCoreApplication::translate("Convert",
                                                                 "its sound cannot be extracted"))
                                : Tr(QCoreApplication::translate(
                                         "Convert", "its sound cannot be extracted: %1")
                                         .arg(Q(distiller.LastReason)));
                return out;
            }
            std::error_code ec;
            // A rename that fails, e.g. across file systems, falls back to a copy and removes the
            // extracted file.
            fs::rename(made, target, ec);
            if (ec) {
                fs::copy_file(made, target, fs::copy_options::overwrite_existing, ec);
                std::error_code ignore;
                fs::remove(made, ignore);
            }
            if (ec)
                out.Error = Tr(QCoreApplication::translate(
                                   "Convert", "the extracted sound cannot be kept (%1)")
                                   .arg(Q(ec.message())));
            else
                out.File = target;
            return out;
        });
    }

    // Both frame paths use this request, which points into this run's members.
    TFrameSourceRequest FrameRequest() {
        TFrameSourceRequest request;
        request.Source = Job_.Params_.Source;
        request.FrameFolder = Work_ + "/Image";
        request.Info = &Info_;
        request.Profile = Set_->VideoInfo.get();
        request.Frames = &Frames_;
        request.Progress = &Progress_;
        request.Cancel = Job_.Cancel_;
        request.Control = Job_.Control_;
        return request;
    }

    void ExtractFrames() {
        TOaviFrameSource& frames = *Job_.FrameSource_;
        const TFrameSourceRequest request = FrameRequest();
        try {
            frames.Run(request);
        } catch (const std::exception& e) {
            throw TJobFailure{e.what()};
        }
        Decoded_ = frames.DecodedFrames();
    }

    void TakeSound() {
        // No worker means the sound came from the file beside the source, which was already linked
        // or copied to the target.
        if (!Sound_.valid()) {
            SoundFile_ = SoundTarget();
            return;
        }
        TSoundOutcome sound = WaitForSound();
        if (!sound.File.empty()) {
            SoundFile_ = sound.File;
            return;
        }
        // A missing sound track is not a failure: SoundFile_ stays empty and the video is made
        // without sound.
        if (sound.NoSoundTrack) {
            Warn(Tr(QCoreApplication::translate(
                "Convert", "the video has no sound track; it is converted without sound")));
            return;
        }
        throw TJobFailure{sound.Error};
    }

    // Waits for the sound worker with the event loop running (a window stays painted).
    TSoundOutcome WaitForSound() {
        // Without an application there is no event loop, and get below blocks directly.
        if (QCoreApplication::instance()) {
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (Sound_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                    loop.quit();
            });
            // The timer checks the worker every 20 ms; when the worker is already done, the loop
            // is never entered.
            poll.start(20);
            if (Sound_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                loop.exec();
        }
        // get leaves the future invalid, so a later Cleanup does not wait on it again.
        return Sound_.get();
    }

    void CheckFrameCount() {
        const long total = Info_.TotalFrames;
        if (Frames_.Count() == 0)
            throw TJobFailure{
                Tr(QCoreApplication::translate("Convert", "no frame could be extracted"))};
        // Damaged pictures are counted alike on both paths (a refused one stands as a
        // missing frame); a video that is mostly damage is refused.
        if (const long damaged = Job_.FrameSource_->DamagedFrames(); damaged > 0) {
            const std::string what = std::to_string(damaged) + " of its " + std::to_string(total) +
                                     " frames are damaged (" + Job_.FrameSource_->DamageReason() +
                                     ")";
            // Too many damaged frames fail the file; fewer only warn.
            if (double(damaged) > MinimumFrameShare * double(total))
                throw TJobFailure{
                    Tr(QCoreApplication::translate("Convert", "the video is damaged beyond use: %1")
                           .arg(Q(what)))};
            Warn(Tr(QCoreApplication::translate("Convert",
                                                "the video is damaged: %1; the device video shows "
                                                "the picture before each one the decoder refused")
                        .arg(Q(what))));
        }
        // Without a decoded count from the frame source, or without a total, the share checks are
        // skipped.
        if (Decoded_ <= 0 || total <= 0)
            return;
        if (double(Decoded_) < MinimumFrameShare * double(total))
            throw TJobFailure{Tr(
                QCoreApplication::translate(
                    "Convert", "only %1 of its %2 frames could be extracted; the file is damaged")
                    .arg(Decoded_)
                    .arg(total))};
        // One missing frame goes unmentioned: 99 of 100 gives no warning, 98 of 100 does.
        if (Decoded_ + 1 < total)
            Warn(Tr(QCoreApplication::translate("Convert",
                                                "only %1 of its %2 frames could be extracted; the "
                                                "device video is shorter than the source")
                        .arg(Decoded_)
                        .arg(total)));
    }

    void Encode() {
        TLMSetVideoInfo& profile = *Set_->VideoInfo;
        // The encoder writes under a short name in the working folder and the result is
        // renamed into place: a source name near the length limit has no room for the
        // encoder's longer temporary names beside it.
        const std::string inside =
            Work_ + "/Output" + fs::path(Result_.Output).extension().string();
        profile.VideoFileName = inside;
        TEncodeProgress progress(Progress_, long(Frames_.Count()));
        // Runs before each step the encoder reports, on the display's thread.
        progress.OnStep = [this] {
            // A paused run holds here, between two steps of the compression.
            if (Job_.Control_)
                Job_.Control_->WaitWhilePaused();
            if (!Job_.HardStop_ || !Cancelled())
                return;
            // The program is ending: its workers die with it, so what they read and write
            // (all inside the working folder) can go now.
            Cleanup(false);
            Job_.HardStop_();
        };
        TVideoEncode encoder(profile, Set_->ModelName, Frames_, progress);
        encoder.OutputFile = inside;
        encoder.SoundFile = SoundFile_;
        // May write Subtitles.srt into the working folder, so it runs after the folder exists.
        encoder.SubtitleFile = SubtitleFile();
        encoder.WorkFolder = Work_;
        encoder.ShowMessage = [this](const std::string& Text, const std::string&) { Warn(Text); };
        try {
            encoder.Execute();
            progress.Finished();
        } catch (const std::exception& e) {
            std::string why = e.what();
            // The encoder names its target, which is our private name: say the real one.
            if (why.rfind(inside + ": ", 0) == 0)
                why.erase(0, inside.size() + 2);
            throw TJobFailure{why};
        }
        PutInPlace(inside);
    }

    // The frames go from the decoder straight into the encoder: no bitmap is written.
    // The sound and the frame count are checked when the frames are compressed, before
    // the file is written.
    void EncodeWhileDecoding() {
        // Adapts the frame source to the encoder: each Feed call runs the source with this run's
        // request.
        class TFeed : public TDirectFrameFeed {
        public:
            TFeed(TOaviFrameSource& Source, TFrameSourceRequest Request)
                : Source_(Source), Request_(std::move(Request)) {}
            void Feed(const TDeliver& Deliver) override { Source_.Feed(Request_, Deliver); }

        private:
            TOaviFrameSource& Source_;
            TFrameSourceRequest Request_;
        };
        TLMSetVideoInfo& profile = *Set_->VideoInfo;
        const std::string inside =
            Work_ + "/Output" + fs::path(Result_.Output).extension().string();
        profile.VideoFileName = inside;
        TDirectVideoEncode encoder(profile, Set_->ModelName, Frames_, Progress_);
        encoder.OutputFile = inside;
        encoder.SubtitleFile = SubtitleFile();
        encoder.ShowMessage = [this](const std::string& Text, const std::string&) { Warn(Text); };
        // Runs inside encoder.Run after the frames are compressed and before the file is written;
        // it captures encoder by reference, which lives until Run returns.
        encoder.BeforeWrite = [this, &encoder] {
            Decoded_ = Job_.FrameSource_->DecodedFrames();
            CheckCancel();
            CheckFrameCount(); // before the sound: a damaged file says so first
            TakeSound();
            CheckCancel();
            encoder.SoundFile = SoundFile_;
        };
        TFeed feed(*Job_.FrameSource_, FrameRequest());
        try {
            encoder.Run(feed);
        } catch (const TJobFailure&) {
            throw;
        } catch (const std::exception& e) {
            std::string why = e.what();
            if (why.rfind(inside + ": ", 0) == 0)
                why.erase(0, inside.size() + 2);
            throw TJobFailure{why};
        }
        PutInPlace(inside);
    }

    void PutInPlace(const std::string& inside) {
        // A cancel that arrives during encoding stops the run before the output appears.
        CheckCancel();
        std::error_code ec;
        fs::rename(inside, Result_.Output, ec);
        if (ec)
            throw TJobFailure{
                Tr(QCoreApplication::translate("Convert",
                                               "the device video cannot be put in place as %1 (%2)")
                       .arg(Q(Result_.Output))
                       .arg(Q(ec.message())))};
        // From here on, a failed result removes the output.
        OutputWritten_ = true;
        Result_.Frames = Frames_.Count();
        Result_.DurationMs = Frames_.Duration;
        Result_.Bytes = fs::file_size(Result_.Output, ec);
    }

    void Cleanup(bool WaitForWorkers = true) {
        // The worker writes into the Sound folder, so it must finish before the folder is removed.
        if (Sound_.valid() && WaitForWorkers)
            WaitForSound(); // its files go with the working folder below
        if (!Work_.empty()) {
            std::error_code ec;
            fs::remove_all(Work_, ec);
            Work_.clear();
        }
        // Released only after the removal, so no other run sees the marked folder unlocked while
        // it is being removed.
        WorkLock_.Reset(); // after the folder is gone
        SourceLock_.Release();
    }

    TOaviConvertJob& Job_;
    TProgressSink& Progress_;
    TOaviJobResult Result_;
    std::unique_ptr<TLMSetConst> Set_;
    TVideoInfo Info_;
    TAviProbe Probe_;
    TMediaResManager Frames_;
    std::string Work_;
    std::string SoundFile_;
    std::future<TSoundOutcome> Sound_;
    TFileLock SourceLock_; // two runs of one source would share its sound and output
    TFileHandle WorkLock_; // the working folder, locked while the run uses it
    // Size of the locked source, handed to the AVI probe.
    uint64_t SourceBytes_ = 0;
    // Zero means the frame source reported no decoded count, and the share checks are skipped.
    long Decoded_ = 0;
    bool OutputWritten_ = false;
};

TOaviConvertJob::TOaviConvertJob(TOaviJobParams Params, std::string ProgramFolder)
    : Params_(std::move(Params)), ProgramFolder_(std::move(ProgramFolder)) {}

TOaviConvertJob::~TOaviConvertJob() = default;

// A null source is ignored, and the one already set stays.
void TOaviConvertJob::SetFrameSource(std::unique_ptr<TOaviFrameSource> Source) {
    if (Source)
        FrameSource_ = std::move(Source);
}

TOaviJobResult TOaviConvertJob::Run(TProgressSink& Progress) {
    if (!FrameSource_) {
        // Without an injected source, the parameters choose the bitmap path or the direct decoder.
        if (Params_.FramePath == TOaviFramePath::Bitmaps)
            FrameSource_ = std::make_unique<TVdubFrameSource>(ProgramFolder_, DistillFolder_);
        else
            FrameSource_ = std::make_unique<TDirectOaviFrameSource>();
    } else if (!DistillFolder_.empty() && dynamic_cast<TVdubFrameSource*>(FrameSource_.get())) {
        FrameSource_ = std::make_unique<TVdubFrameSource>(ProgramFolder_, DistillFolder_);
    }
    // Each call gets a fresh run, so nothing of an earlier run's folders or locks carries over.
    TRun run(*this, Progress);
    return run.Execute();
}

TOaviJobParams OaviJobParams(const TLMSetConst& Set, const std::string& Source,
                             const TOaviJobOverrides& Overrides) {
    TOaviJobParams params;
    params.Source = Source;
    params.Model = Set.ModelName;
    if (Set.VideoInfo) {
        const TLMSetVideoInfo& profile = *Set.VideoInfo;
        params.Quality = profile.CompressGrade;
        params.FrameRate = profile.PlaySpeed;
        params.Subtitles = profile.Srt;
        params.Sound = profile.SoundInfo;
        params.DelayTime = profile.DelayTime;
        params.VideoType = profile.VideoType;
        params.Width = profile.VideoWidth;
        params.Height = profile.VideoHeight;
        params.FramePath = profile.ViaFrames ? TOaviFramePath::Bitmaps : TOaviFramePath::Direct;
        params.Fit = profile.Fit;
    }
    // Overrides of zero or less leave the model's values in place.
    if (Overrides.Quality > 0)
        params.Quality = Overrides.Quality;
    if (Overrides.FrameRate > 0)
        params.FrameRate = Overrides.FrameRate;
    // Subtitles can only be switched on by an override, never off.
    params.Subtitles = params.Subtitles || Overrides.Subtitles;
    // ViaFrames can only force the bitmap path, never turn it off.
    if (Overrides.ViaFrames)
        params.FramePath = TOaviFramePath::Bitmaps;
    if (Overrides.Fit)
        params.Fit = *Overrides.Fit;
    return params;
}

std::string TOaviConvertJob::OutputNameFor(const std::string& Source, const std::string& Model) {
    // The model name is compared without regard to ASCII case: "lm63" also gets ".ovi", and every
    // other model gets ".omv".
    return TSystemParameter::ChangeExt(Source, upper(Model) == "LM63" ? ".ovi" : ".omv");
}

std::string TOaviConvertJob::WorkFolderFor(const std::string& Source) {
    // Shared by every source with the same stem in one folder, hence the folder lock in
    // MakeWorkFolder.
    return ExtractFileDir(Source) + ExtractFileStem(Source);
}
