/*
 * Runs the OAVI side of a conversion for one source at a time, either as a listed run or as a live
 * run, and never both together. A listed run submits a TOaviQueuedJob to the conversion queue and
 * polls it every 100 ms. It feeds the polled state to the progress sink, passes on new warnings,
 * and once the job ends it takes the result and tells Ended from the event loop. A live run makes
 * a marked work folder beside the source and captures the sampling area's pictures and the
 * recorded sound. Finish then encodes them inside that folder and renames the video into place.
 * Start always cancels the previous run first, and Stop moves the run out of its member so that
 * the run is destroyed by the time Stop returns.
 */
#include "core/OaviWindowConversion.h"
#include "base/Translate.h"

#include "acquire/OaviQueuedJob.h"
#include "acquire/VideoCaptureUnit.h"
#include "base/ConvertQueue.h"
#include "base/ProgressSink.h"
#include "container/MediaResManagerUnit.h"
#include "container/uVideoEncode.h"
#include "settings/LMSetConstUnit.h"
#include "settings/LMSetVideoInfoUnit.h"
#include "sound/uMP3SoundControl.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Runs F on the application's (window's) thread, unless the owner behind Alive is gone.
template <class F> void PostToWindow(const std::weak_ptr<std::atomic<bool>>& Alive, F Fn) {
    // The queued call runs from the application object's event loop, never inside the caller. It
    // runs only if the weak pointer can still be locked and the flag is still true, so a call that
    // arrives after the run has been destroyed does nothing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [Alive, Fn = std::move(Fn)]() mutable {
            auto Flag = Alive.lock();
            if (Flag && *Flag)
                Fn();
        },
        Qt::QueuedConnection);
}

// Looks at the entry itself, not at a link's target, so a symbolic link standing in the way counts
// as present. Any error from the lookup makes the answer false.
bool ExistsNoFollow(const fs::path& P) {
    std::error_code Ec;
    return fs::symlink_status(P, Ec).type() != fs::file_type::not_found && !Ec;
}

} // namespace

// One source of the batch: a conversion job of the queue, on the queue's worker. Its
// state is read from the queue every 100 ms and shown on the window's sink; its end is
// told from the event loop.
class TOaviWindowConversion::TListedRun {
public:
    // The job is submitted at once and polling starts at once. Token is kept unchanged so that
    // Ended can hand it back with the result.
    TListedRun(TConvertQueue& Queue, TOaviJobParams Params, const std::string& ProgramFolder,
               TProgressSink& Progress, uint64_t Token, std::function<void(TListedRun&)> Ended,
               std::function<void(const std::string&)> Warn)
        : Token(Token), Queue_(Queue), Alive_(std::make_shared<std::atomic<bool>>(true)),
          Follower_(Progress), Ended_(std::move(Ended)), Warn_(std::move(Warn)) {
        Id_ = Queue_.Submit(std::make_unique<TOaviQueuedJob>(std::move(Params), ProgramFolder));
        Poll_.setInterval(100);
        QObject::connect(&Poll_, &QTimer::timeout, [this] { Poll(); });
        Poll_.start();
    }
    // Stops a run still going and waits until it has removed what it made, so the next
    // source never meets its work folder or its child processes.
    ~TListedRun() {
        *Alive_ = false;
        // The flag is cleared before the wait so that an Ended call already posted cannot reach
        // this object once it is gone.
        CancelAndWait();
    }
    void CancelAndWait() {
        // The timer is stopped first so that Poll cannot run while the job is being stopped. Wait
        // blocks until the job has ended, and Collect then takes its result.
        Poll_.stop();
        Queue_.Stop(Id_);
        Queue_.Wait(Id_);
        Collect();
    }
    void Pause() { Queue_.Pause(Id_); }
    void Continue() { Queue_.Continue(Id_); }
    // The job has ended (its result is final), whether or not the window heard it.
    bool Finished() {
        // Once the result has been taken, the job counts as ended without asking the queue again;
        // otherwise a zero-length Wait decides.
        if (!Taken_ && !Queue_.Wait(Id_, 0))
            return false;
        Collect();
        return true;
    }

    TOaviJobResult Result;
    const uint64_t Token;

private:
    void Poll() {
        const TJobSnapshot State = Queue_.Snapshot(Id_);
        // The count of warnings already shown is read before Follow. Only warnings from that index
        // on are told, and each is prefixed with the output name, or with the source name when
        // there is no output yet. Example: with 2 warnings shown and 4 in the snapshot, warnings 2
        // and 3 are told.
        const size_t Shown = Follower_.Shown().Warnings.size();
        if (Follower_.Follow(State) > 0)
            for (size_t I = Shown; I < State.Warnings.size(); ++I)
                Warn_((State.Output.empty() ? State.Source : State.Output) + ": " +
                      State.Warnings[I]);
        // Until the job's phase is final, polling simply goes on.
        if (!JobEnded(State.Phase))
            return;
        Poll_.stop();
        Follower_.Close();
        Collect();
        // Told from the event loop: whoever hears it may end this run.
        PostToWindow(Alive_, [this] { Ended_(*this); });
    }
    // Collect can be called any number of times: the result is taken at most once. The cast holds
    // because only TOaviQueuedJob objects are submitted.
    void Collect() {
        if (Taken_)
            return;
        if (auto Job = Queue_.Take(Id_)) {
            Result = static_cast<const TOaviQueuedJob&>(*Job).Result();
            Taken_ = true;
        }
    }

    TConvertQueue& Queue_;
    std::shared_ptr<std::atomic<bool>> Alive_;
    TJobStateFollower Follower_;
    std::function<void(TListedRun&)> Ended_;
    std::function<void(const std::string&)> Warn_;
    uint64_t Id_ = 0;
    QTimer Poll_;
    bool Taken_ = false;
};

// A live capture of the playing picture and the program's sound.
class TOaviWindowConversion::TLiveRun {
public:
    // Capture_ is built on Frames_, which works only because Frames_ is declared before Capture_.
    TLiveRun(TOaviWindowSource Source, omm::audio::RecordingInputs& Inputs)
        : Source_(std::move(Source)), Capture_(Frames_), Sound_(Inputs) {}
    ~TLiveRun() { Discard(); }

    // The steps run in this order: name check, model, work folder, capture setup, sound, player,
    // capture start. After the work folder exists, each failure calls Discard so the folder is
    // removed. A sound that fails to start is not fatal: SoundOk_ stays false and SoundWarning
    // reports it.
    bool Begin(std::string& Why) {
        const std::string& File = Source_.Job.Source;
        if (File.empty() || fs::path(File).stem().empty()) {
            Why = Tr(QCoreApplication::translate(
                "Convert", "the capture needs an open Flash movie or video to name its work folder "
                           "and its device video after"));
            return false;
        }
        Set_ = CreateModelSet(Source_.Job.Model);
        if (!Set_ || !Set_->HasVideoFormat()) {
            Why = Tr(QCoreApplication::translate("Convert", "the model %1 takes no device video")
                         .arg(Q(Source_.Job.Model)));
            return false;
        }
        // The work folder's name is derived from the source file, so two captures of the same
        // source use the same folder.
        Work_ = TOaviConvertJob::WorkFolderFor(File);
        if (!MakeWorkFolder(Why))
            return false;
        Capture_.SetupRate(Set_->ModelName, Source_.Job.Quality);
        if (!Capture_.Prepare(Source_.Picture, Source_.Area, Source_.Inset,
                              fs::path(Work_) / "Image")) {
            Why = File + ": " + Capture_.LastError;
            Discard();
            return false;
        }
        Sound_.Volume = Source_.Volume;
        Sound_.SelectInput();
        Sound_.Prepare();
        SoundFile_ = Work_ + "/Sound.mp3";
        SoundOk_ = Sound_.Start(SoundFile_);
        // The player is set playing before the capture starts.
        if (Source_.Play)
            Source_.Play();
        if (!Capture_.Start()) {
            Why = Tr(QCoreApplication::translate("Convert", "%1: the capture could not start")
                         .arg(Q(File)));
            Discard();
            return false;
        }
        return true;
    }
    // The warning is empty when sound recording started.
    std::string SoundWarning() const { return SoundOk_ ? "" : Sound_.LastError; }

    void Pause() {
        // The sound and the player pause only when the capture really paused, so all three stay in
        // step.
        if (!Capture_.Pause())
            return;
        Sound_.Pause();
        if (Source_.Pause)
            Source_.Pause();
    }
    void Continue() {
        // Only a paused capture continues. The steps run in the reverse order of Pause: player,
        // sound, then capture.
        if (Capture_.State != TCaptureState::Paused)
            return;
        if (Source_.Play)
            Source_.Play();
        Sound_.Resume();
        Capture_.Continue();
    }

    // Stops and writes the device video; returns its name. Throws with the reason.
    std::string Finish(TProgressSink& Progress, size_t& FrameCount) {
        // The capture stops before the sound does. The sound is only stopped if it had started,
        // and SoundSaved is true only if both succeeded.
        Capture_.Stop();
        if (Source_.Pause)
            Source_.Pause();
        const bool SoundSaved = SoundOk_ && Sound_.Stop();
        Sound_.Release();
        // The run has already been moved out of its member, so Stop's local pointer destroys it
        // during unwinding and Discard removes the work folder.
        if (Frames_.Count() == 0)
            throw std::runtime_error(
                Tr(QCoreApplication::translate("Convert", "%1: the capture took no picture")
                       .arg(Q(Source_.Job.Source))));
        TLMSetVideoInfo& Profile = *Set_->VideoInfo;
        Profile.CompressGrade = Source_.Job.Quality;
        Profile.DelayTime = Source_.Job.DelayTime;
        Profile.VideoType = Source_.Job.VideoType;
        // The captured area goes on the screen as a listed video's pictures do (its
        // pixels are the screen's own, square).
        Profile.Fit = Source_.Job.Fit;
        Profile.SourceAspect = {};
        // Width and height replace the profile's own size only when both are positive.
        if (Source_.Job.Width > 0 && Source_.Job.Height > 0) {
            Profile.VideoWidth = Source_.Job.Width;
            Profile.VideoHeight = Source_.Job.Height;
        }
        // The pictures were taken at the capture rate, so that is the video's rate.
        Profile.PlaySpeed = Capture_.CaptureRate;
        Profile.BaseFrames.clear();
        // Every KeyInterval-th frame's time becomes a base frame. Example: an interval of 25 over
        // 60 frames gives frames 0, 25 and 50. An interval of zero or less leaves the list empty.
        const int KeyInterval = Profile.GetKeyFrameInterval();
        for (size_t i = 0; KeyInterval > 0 && i < Frames_.Count(); i += size_t(KeyInterval))
            Profile.BaseFrames.push_back(uint32_t(Frames_.Items(i)->Time));
        const std::string Output =
            Source_.Job.Output.empty()
                ? TOaviConvertJob::OutputNameFor(Source_.Job.Source, Set_->ModelName)
                : Source_.Job.Output;
        // The encoder writes inside the work folder under "Output" plus the output's extension,
        // for example Work/Output.avi for x.avi. Only a successful rename puts the file at its
        // final name.
        const std::string Inside = Work_ + "/Output" + fs::path(Output).extension().string();
        Profile.VideoFileName = Inside;
        TVideoEncode Encoder(Profile, Set_->ModelName, Frames_, Progress);
        Encoder.OutputFile = Inside;
        // The recorded sound is the video's sound track (it lives in the work folder,
        // which goes after the encode).
        Encoder.SoundFile = SoundSaved ? SoundFile_ : "";
        Encoder.WorkFolder = Work_;
        Encoder.Execute();
        std::error_code Ec;
        fs::rename(Inside, Output, Ec);
        if (Ec)
            throw std::runtime_error(
                Tr(QCoreApplication::translate("Convert",
                                               "%1: the device video cannot be put in place (%2)")
                       .arg(Q(Output))
                       .arg(Q(Ec.message()))));
        // The frame count is read before Discard releases the run's resources and removes the work
        // folder, which also holds the sound file.
        FrameCount = Frames_.Count();
        Discard();
        return Output;
    }

    // Ends everything and removes the work folder this run made.
    void Discard() {
        // Discard can be repeated: Unwatch is cleared after its call and MadeWork_ after the
        // removal. The folder is removed only when this run created it.
        if (Unwatch) {
            Unwatch();
            Unwatch = nullptr;
        }
        Capture_.Stop();
        Sound_.Release();
        if (MadeWork_) {
            std::error_code Ec;
            fs::remove_all(Work_, Ec);
            MadeWork_ = false;
        }
    }
    bool CanPause() const { return true; }
    TVideoCapture& Capture() { return Capture_; }
    const TOaviWindowSource& Source() const { return Source_; }
    std::function<void()> Unwatch; // stops watching the movie's end

private:
    bool MakeWorkFolder(std::string& Why) {
        const std::string Mark = Work_ + "/" + TOaviConvertJob::WorkMarkName;
        // An existing folder is removed only when it is a real directory holding the mark as a
        // regular file. Anything else, including a symbolic link, stops the capture with a reason.
        if (ExistsNoFollow(Work_)) {
            std::error_code Ec;
            const bool Ours = fs::symlink_status(Work_, Ec).type() == fs::file_type::directory &&
                              fs::symlink_status(Mark, Ec).type() == fs::file_type::regular;
            if (!Ours) {
                Why = Tr(
                    QCoreApplication::translate(
                        "Convert",
                        "the folder %1 is in the way: the capture works in a folder of that name "
                        "beside the source, and this one was not made by it; rename or move it")
                        .arg(Q(Work_)));
                return false;
            }
            fs::remove_all(Work_, Ec); // left by an interrupted run of ours
        }
        std::error_code Ec;
        // The Image subfolder is where Prepare puts the pictures. If either folder cannot be made,
        // what was made is removed.
        if (!fs::create_directory(Work_, Ec) || !fs::create_directory(Work_ + "/Image", Ec)) {
            Why =
                Tr(QCoreApplication::translate("Convert", "the work folder %1 cannot be made (%2)")
                       .arg(Q(Work_))
                       .arg(Q(Ec.message())));
            fs::remove_all(Work_, Ec);
            return false;
        }
        MadeWork_ = true;
        // The mark lets a later run recognise this folder as one of its own and replace it.
        std::ofstream(Mark) << "live capture\n";
        return true;
    }

    TOaviWindowSource Source_;
    TMediaResManager Frames_;
    TVideoCapture Capture_;
    TMP3SoundControl Sound_;
    std::unique_ptr<TLMSetConst> Set_;
    std::string Work_;
    std::string SoundFile_;
    bool SoundOk_ = false;
    bool MadeWork_ = false;
};

TOaviWindowConversion::TOaviWindowConversion(TConvertQueue& Queue, std::string ProgramFolder,
                                             TProgressSink& Progress,
                                             omm::audio::RecordingInputs& Inputs)
    : Queue_(Queue), ProgramFolder_(std::move(ProgramFolder)), Progress_(Progress),
      Inputs_(Inputs) {}

// Cancel destroys any run, and the run's destructor waits for it to end.
TOaviWindowConversion::~TOaviWindowConversion() {
    Cancel();
}

bool TOaviWindowConversion::Start(uint64_t Token, std::string& Why) {
    // A new source never starts while the previous one's work is still unwinding.
    Cancel();
    TOaviWindowSource Source;
    // An unset CurrentSource means there is no source, and Why is left as it was.
    if (!CurrentSource || !CurrentSource(Source, Why))
        return false;
    if (Source.Listed) {
        // The previous result is cleared so that LastResult never shows another source's result
        // while this one runs.
        Result_ = {};
        Listed_ = std::make_unique<TListedRun>(
            Queue_, Source.Job, ProgramFolder_, Progress_, Token,
            [this](TListedRun& Run) {
                Result_ = Run.Result;
                const uint64_t T = Run.Token;
                // A successful result goes to OnFinished and any other result to OnFailed, except
                // a cancelled one, which goes to neither. The reason is prefixed with the file
                // name when the result names one.
                if (Result_.Ok) {
                    if (OnFinished)
                        OnFinished(T);
                } else if (!Result_.Cancelled && OnFailed) {
                    OnFailed((Result_.File.empty() ? "" : Result_.File + ": ") + Result_.Reason, T);
                }
            },
            [this](const std::string& Text) { Warn(Text); });
        return true;
    }
    Live_ = std::make_unique<TLiveRun>(std::move(Source), Inputs_);
    // A live run that fails to begin is dropped, so CanPause and Stop see no run.
    if (!Live_->Begin(Why)) {
        Live_.reset();
        return false;
    }
    // A sound that could not be recorded is shown and passed on as a warning, but the capture goes
    // on without it.
    if (const std::string Warning = Live_->SoundWarning(); !Warning.empty()) {
        Progress_.ShowStatus(Warning, true);
        Warn(Warning);
    }
    if (Live_->Source().WatchEnd)
        Live_->Unwatch = Live_->Source().WatchEnd([this, Token] {
            // The movie's last frame ends the capture once, as a stop would.
            if (Live_ && OnFinished)
                OnFinished(Token);
        });
    // A capture that fails on its own discards its work at once. Live_ is still set when OnFailed
    // is told.
    Live_->Capture().OnFailed = [this, Token](const std::string& Reason) {
        // The capture has stopped; nothing of it is kept.
        Live_->Discard();
        if (OnFailed)
            OnFailed(Reason, Token);
    };
    return true;
}

void TOaviWindowConversion::Warn(const std::string& Text) {
    if (OnWarning)
        OnWarning(Text);
}

bool TOaviWindowConversion::CanPause() const {
    // The answer is true whenever a run of either kind is held.
    return Live_ != nullptr || Listed_ != nullptr;
}

void TOaviWindowConversion::Pause() {
    if (Live_)
        Live_->Pause();
    if (Listed_)
        Listed_->Pause();
}

void TOaviWindowConversion::Continue() {
    if (Live_)
        Live_->Continue();
    if (Listed_)
        Listed_->Continue();
}

bool TOaviWindowConversion::Stop() {
    if (Live_) {
        // Moving the run into a local empties the member even when Finish throws. In that case
        // LastLiveOutput and LastLiveFrames keep their earlier values.
        std::unique_ptr<TLiveRun> Run = std::move(Live_);
        LastLiveOutput = Run->Finish(Progress_, LastLiveFrames);
        return true;
    }
    if (Listed_) {
        std::unique_ptr<TListedRun> Run = std::move(Listed_);
        // A listed job that has not ended is cancelled and waited for, and false is returned. An
        // ended job's own Ok decides the answer.
        if (!Run->Finished()) {
            Run->CancelAndWait(); // stopped before its end: nothing is written
            return false;
        }
        return Run->Result.Ok;
    }
    // With no run at all, nothing was written.
    return false;
}

void TOaviWindowConversion::Cancel() {
    // Both resets go through the destructors, so each run is stopped and waited for before Cancel
    // returns.
    Listed_.reset();
    Live_.reset();
}
