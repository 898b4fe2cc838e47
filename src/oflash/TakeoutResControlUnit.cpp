/*
 * Runs one sampling pass over a Flash movie on a shared run clock and turns what the samplers
 * report into resource entries. Start resets its counters, checks the settings, loads the movie
 * with autoplay off, and then prepares the work folder. The folder is refused unless a mark
 * written by an earlier run of the same movie is present and every entry in it matches a name a
 * run creates. It then wires the player's frame changes, the samplers' callbacks and the bound
 * timers, and hands control to the clock until StopRequested turns true. Pictures collect in
 * PendingPictures until a sound cut reports a segment, which closes them into one resource entry.
 */
#include "oflash/TakeoutResControlUnit.h"
#include "base/Translate.h"

#include "oflash/CreateSamplingCodeUnit.h"
#include "oflash/FlashComponentUnit.h"
#include "oflash/FlashResManagerUnit.h"
#include "platform/swf/SwfPlayer.h"
#include "settings/SystemParameterUnit.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Pattern, or Pattern with what our writers append to a name while the file is
// incomplete.
bool MatchesWithTemp(const std::string& Name, const std::string& Pattern) {
    // The pattern is grouped so that an alternation inside it binds as a whole, and the optional
    // suffix also accepts names such as "1_2.Bmp.part3-4" or "1_2.Bmp.tmp7". regex_match must
    // match the whole name, so "x1_2.Bmp" fails.
    const std::regex Full("(?:" + Pattern + R"()(\.part\d+-\d+|\.tmp\d+)?)");
    return std::regex_match(Name, Full);
}

// Backslash-escapes every ECMAScript special character, because "$&" in the replacement stands for
// the matched text. A movie name such as "a.b(1)" then matches only itself.
std::string RegexQuote(const std::string& Text) {
    static const std::regex Special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(Text, Special, R"(\$&)");
}

// The movie a work folder's mark names (empty without a readable mark).
std::string ReadMark(const fs::path& Mark) {
    std::error_code Ec;
    // symlink_status does not follow links, so a link or a folder named like the mark reads as no
    // mark. Ec keeps the query from throwing.
    if (fs::symlink_status(Mark, Ec).type() != fs::file_type::regular)
        return {};
    std::ifstream In(Mark, std::ios::binary);
    std::string Name;
    // Only the first line counts; getline drops the newline that WriteMark appends.
    std::getline(In, Name);
    return Name;
}

bool WriteMark(const fs::path& Mark, const std::string& Movie) {
    // A mark that already names this movie is left as it is, not rewritten.
    if (ReadMark(Mark) == Movie)
        return true;
    std::ofstream Out(Mark, std::ios::binary | std::ios::trunc);
    Out << Movie << "\n";
    // Success is judged from the stream state after the flush, so a failed open or write returns
    // false.
    return bool(Out.flush());
}

} // namespace

// The MP3 choice and AlwaysSoundSimpling are read through lambdas that capture System by
// reference, so each call sees the setting as it is at that moment, not as it was at construction.
TTakeoutResControl::TTakeoutResControl(const TOFlashRunContext& Context,
                                       std::function<TFlashConvertState()> State)
    : SoundThread(Context.Clock, Context.Flash, Context.Inputs,
                  [&System = Context.System] { return System.ScriptParameter->SoundAsMP3; }),
      ImageThread(Context.Clock, Context.Player, *Context.System.SamplingParameter),
      Context_(Context), State_(std::move(State)) {
    // Pictures are taken only in fcSampling. Unlike Sampling(), this returns false while paused.
    ImageThread.Sampling = [this] { return State_() == TFlashConvertState::fcSampling; };
    ImageThread.Control.WM_IMAGESAMPLED = [this](const TImageReturnPath& R) { OnImageSampled(R); };
    ImageThread.Control.OnFailure = [this](const std::string& Why) { Fail(Why); };
    // Runs before each image tick. With EndWhenMovieStops, a movie that has stopped playing during
    // sampling ends the run once. The frame is shown 1-based: index 41 of 120 reads "frame 42 of
    // 120". Setting EndScheduled_ also keeps ScheduleEnd from firing later.
    ImageThread.Control.BeforeTick = [this] {
        if (EndWhenMovieStops && !EndScheduled_ && State_() == TFlashConvertState::fcSampling &&
            !Context_.Flash.IsPlaying()) {
            EndScheduled_ = true;
            EndAfterSounds(Tr(QCoreApplication::translate(
                                  "OFlash", "the movie stopped by itself at frame %1 of %2")
                                  .arg(Context_.Player.CurrentFrame() + 1)
                                  .arg(Context_.Player.TotalFrames())));
        }
    };
    SoundThread.Control.WM_SOUNDSAMPLED = [this](const TSoundReturnPath& R) { OnSoundSampled(R); };
    SoundThread.Control.OnFailure = [this](const std::string& Why) { Fail(Why); };
    SoundThread.Control.AlwaysSoundSimpling = [&System = Context.System] {
        return System.SamplingParameter->AlwaysSoundSimpling;
    };
}

// The frame handler is disconnected and the bound timers are stopped, so no callback reaches this
// object once it is gone. After a normal end, End has already emptied both lists.
TTakeoutResControl::~TTakeoutResControl() {
    for (auto& C : Connections_)
        QObject::disconnect(C);
    for (TRunClock::TimerId Id : BoundTimers_)
        Context_.Clock.StopTimer(Id);
    // A run given up before its end must not be finished by the clock afterwards.
    if (Running_)
        Context_.Clock.Abandon();
}

// Also true while paused, so a stop requested during a pause still stops the samplers in
// SetStopRequested.
bool TTakeoutResControl::Sampling() const {
    const TFlashConvertState S = State_();
    return S == TFlashConvertState::fcSampling || S == TFlashConvertState::fcPaused;
}

void TTakeoutResControl::LoadParameters() {
    SourceFile = Context_.System.MediaFileName;
    // A MaxRunMs set beforehand wins. Only zero or a negative value falls back to RecordTime in
    // minutes; 5 minutes gives 300000 ms.
    if (MaxRunMs <= 0)
        MaxRunMs = int64_t(Context_.System.SamplingParameter->RecordTime) * 60000;
    ImageInterval = Context_.System.SamplingParameter->ImageSimplingTimeSpace;
    SoundInterval = Context_.System.SamplingParameter->SoundSimplingTimeSpace;
}

// Checks run in order, and the first failure fills Why and returns false. The pen width must be
// assigned before CalcRect, and CalcSamplingBounds must run before TargetArea is read, because the
// checks that follow use what they compute.
bool TTakeoutResControl::CheckSettings(std::string& Why) {
    const std::string& Ini = Context_.System.IniFileName;
    if (ImageInterval <= 0) {
        Why = Tr(
            QCoreApplication::translate(
                "OFlash",
                "%1: [SamplingParameter] ImageSimplingTimeSpace must be more than 0 ms (it is %2)")
                .arg(Q(Ini))
                .arg(ImageInterval));
        return false;
    }
    if (SoundInterval <= 0) {
        Why = Tr(
            QCoreApplication::translate(
                "OFlash",
                "%1: [SamplingParameter] SoundSimplingTimeSpace must be more than 0 ms (it is %2)")
                .arg(Q(Ini))
                .arg(SoundInterval));
        return false;
    }
    TCutImage& Cut = ImageThread.Control.CutImage;
    Cut.FramePenWidth = FramePenWidth;
    Cut.CalcRect();
    if (Cut.SourceWidth < 1 || Cut.SourceHeight < 1) {
        Why = Tr(QCoreApplication::translate("OFlash",
                                             "%1: the sampling area [SimplingArea] leaves no "
                                             "picture (%2x%3 pixels inside the sampling frame)")
                     .arg(Q(Ini))
                     .arg(Cut.SourceWidth)
                     .arg(Cut.SourceHeight));
        return false;
    }
    TSamplingParameter& Sampling = *Context_.System.SamplingParameter;
    Sampling.CalcSamplingBounds();
    const TAreaRect& T = Sampling.TargetArea;
    // The sums are widened to int64_t so that Left plus Width cannot overflow int. Left 100 with
    // Width 240 on a 320-wide screen gives 340 > 320 and is refused.
    if (T.Width <= 0 || T.Height <= 0 || T.Left < 0 || T.Top < 0 ||
        int64_t(T.Left) + T.Width > Sampling.TargetMaxWidth ||
        int64_t(T.Top) + T.Height > Sampling.TargetMaxHeight) {
        Why = Tr(QCoreApplication::translate(
                     "OFlash", "%1: the target area [TargetArea] Left %2, Top %3, Width %4, Height "
                               "%5 does not fit the device screen of %6x%7")
                     .arg(Q(Ini))
                     .arg(T.Left)
                     .arg(T.Top)
                     .arg(T.Width)
                     .arg(T.Height)
                     .arg(Sampling.TargetMaxWidth)
                     .arg(Sampling.TargetMaxHeight));
        return false;
    }
    return true;
}

bool TTakeoutResControl::IsOwnPicture(const std::string& Name) {
    // Accepts number_number.Bmp, such as "12_3.Bmp", with the case as written, plus the temporary
    // suffixes.
    return MatchesWithTemp(Name, R"(\d+_\d+\.Bmp)");
}

bool TTakeoutResControl::IsOwnClip(const std::string& Name) {
    // Accepts segment_0 clips such as "7_0.Mp3", or Sound.mp3 and Sound.Wav; "7_1.Mp3" does not
    // match.
    return MatchesWithTemp(Name, R"(\d+_0\.(Mp3|Wav)|Sound\.mp3|Sound\.Wav)");
}

bool TTakeoutResControl::IsOwnWorkEntry(const std::string& Name) const {
    // The two subfolder names and the mark are accepted by name alone. PrepareFolders checks
    // separately that Image and Sound really are directories.
    if (Name == "Image" || Name == "Sound" || Name == WorkMarkName)
        return true;
    const std::string Movie = ExtractFileName(SourceFile);
    // The script and courseware names are the movie's file name with its extension changed to os
    // and owf. They are quoted so that a dot in the name matches only a dot.
    const std::string Script = TSystemParameter::ChangeExt(Movie, "os");
    const std::string Courseware = TSystemParameter::ChangeExt(Movie, "owf");
    return MatchesWithTemp(Name, RegexQuote(Script)) ||
           MatchesWithTemp(Name, RegexQuote(Courseware));
}

bool TTakeoutResControl::PrepareFolders(std::string& Why) {
    try {
        // The work folder is the movie's directory joined with its stem. Any of these getters may
        // throw, and its message becomes Why.
        WorkFolder = ExtractFileDir(SourceFile) + ExtractFileStem(SourceFile);
        SoundFolder = Context_.System.GetMediaSoundFolder();
        ImageFolder = Context_.System.GetMediaImageFolder();
    } catch (const std::exception& E) {
        Why = E.what();
        return false;
    }
    // Every path the script will name must survive the trip into it.
    try {
        // Sample names stand in for every picture and clip path. A thrown message is shown with a
        // hint to move the movie.
        TCreateSamplingCode::CheckedGbkPath(ImageFolder + "/0_0.Bmp");
        TCreateSamplingCode::CheckedGbkPath(SoundFolder + "/0_0.Mp3");
        TCreateSamplingCode::CheckedGbkPath(Context_.System.GetScriptFileName());
    } catch (const std::exception& E) {
        Why = Tr(QCoreApplication::translate("OFlash",
                                             "%1; move the movie to a folder whose path has none")
                     .arg(Q(std::string(E.what()))));
        return false;
    }

    std::error_code Ec;
    // With Ec, a missing folder yields a not-found status instead of throwing. A link named like
    // the folder is not a directory, so it is refused below.
    const fs::file_status Work = fs::symlink_status(WorkFolder, Ec);
    // Files are only collected while scanning, so nothing is deleted unless every entry of all
    // three folders passes.
    std::vector<fs::path> Remove;
    const fs::path Mark = fs::path(WorkFolder) / WorkMarkName;
    const std::string Movie = ExtractFileName(SourceFile);
    if (fs::exists(Work)) {
        if (!fs::is_directory(Work)) {
            Why = Tr(
                QCoreApplication::translate(
                    "OFlash", "%1 is in the way of the work folder: it is not a folder we created")
                    .arg(Q(WorkFolder)));
            return false;
        }
        // Only a folder an earlier run of this movie made (and marked) is ours to clear:
        // files in any other folder of that name are the author's, whatever their names.
        if (ReadMark(Mark) != Movie) {
            Why = Tr(QCoreApplication::translate(
                         "OFlash", "%1 already exists and was not made by a run of %2; move it "
                                   "away or rename the movie (nothing was deleted)")
                         .arg(Q(WorkFolder))
                         .arg(Q(Movie)));
            return false;
        }
        // Walks one level of a folder and stops at the first entry Own rejects. Only regular files
        // are queued for removal, so the Image and Sound folders themselves stay. An iteration
        // error ends the loop and is reported after it.
        auto Scan = [&](const std::string& Folder, auto Own) -> bool {
            std::error_code E;
            for (fs::directory_iterator It(Folder, E), End; !E && It != End; It.increment(E)) {
                const std::string Name = It->path().filename().string();
                const bool IsFile = It->symlink_status(E).type() == fs::file_type::regular;
                if (!Own(Name, IsFile)) {
                    Why = Tr(QCoreApplication::translate(
                                 "OFlash", "%1 is in the work folder of %2 but was not made by a "
                                           "run of this movie; move it away (nothing was deleted)")
                                 .arg(Q(It->path().string()))
                                 .arg(Q(SourceFile)));
                    return false;
                }
                if (IsFile)
                    Remove.push_back(It->path());
            }
            if (E) {
                Why = Tr(QCoreApplication::translate("OFlash", "%1: cannot read the folder (%2)")
                             .arg(Q(Folder))
                             .arg(Q(E.message())));
                return false;
            }
            return true;
        };
        // At the top level, Image and Sound must be real directories. Any other entry must be a
        // regular file whose name IsOwnWorkEntry accepts.
        const bool TopOk = Scan(WorkFolder, [&](const std::string& Name, bool IsFile) {
            if (Name == "Image" || Name == "Sound") {
                std::error_code E;
                return fs::symlink_status(fs::path(WorkFolder) / Name, E).type() ==
                       fs::file_type::directory;
            }
            return IsFile && IsOwnWorkEntry(Name);
        });
        if (!TopOk)
            return false;
        // A subfolder is scanned only if it exists as a directory; a missing one is created below.
        if (fs::is_directory(fs::symlink_status(ImageFolder, Ec)) &&
            !Scan(ImageFolder, [](const std::string& N, bool F) { return F && IsOwnPicture(N); }))
            return false;
        if (fs::is_directory(fs::symlink_status(SoundFolder, Ec)) &&
            !Scan(SoundFolder, [](const std::string& N, bool F) { return F && IsOwnClip(N); }))
            return false;
    }
    // A file that is already gone returns false with no error and is skipped. Only a real error
    // stops the run, possibly after some files were already removed.
    for (const fs::path& P : Remove) {
        if (!fs::remove(P, Ec) && Ec) {
            Why = Tr(QCoreApplication::translate(
                         "OFlash", "%1: cannot remove the result of the earlier run (%2)")
                         .arg(Q(P.string()))
                         .arg(Q(Ec.message())));
            return false;
        }
    }
    // create_directory leaves an existing folder alone without an error, and is_directory then
    // confirms the path is a folder. The mark is written right after the work folder is confirmed.
    for (const std::string& Folder : {WorkFolder, SoundFolder, ImageFolder}) {
        fs::create_directory(Folder, Ec);
        if (Ec || !fs::is_directory(Folder, Ec)) {
            Why = Tr(QCoreApplication::translate("OFlash", "%1: cannot create the folder%2")
                         .arg(Q(Folder))
                         .arg(Q((Ec ? " (" + Ec.message() + ")" : ""))));
            return false;
        }
        if (Folder == WorkFolder && !WriteMark(Mark, Movie)) {
            Why = Tr(QCoreApplication::translate("OFlash",
                                                 "%1: cannot mark the work folder as this run's")
                         .arg(Q(Mark.string())));
            return false;
        }
    }
    // The resource list is cleared only once the folders are ready, so a refused run leaves the
    // previous list intact. The entries' start point is the target area's top-left corner.
    Context_.Resources.ResList.Clear();
    const TAreaRect& Target = Context_.System.SamplingParameter->TargetArea;
    StartX = Target.Left;
    StartY = Target.Top;
    return true;
}

// Only the first failure is kept; later ones from either sampler just request the stop again.
void TTakeoutResControl::Fail(const std::string& Why) {
    if (LastError_.empty())
        LastError_ = Why;
    RequestStop();
}

// Acts at most once per run. Setting LastFrameSeen_ disables the loop check in the frame handler.
void TTakeoutResControl::ScheduleEnd(const std::string& Reason) {
    if (EndScheduled_)
        return;
    EndScheduled_ = true;
    LastFrameSeen_ = true;
    EndAfterFrame(Reason);
}

void TTakeoutResControl::EndAfterFrame(const std::string& Reason) {
    // Deferred to the clock so that the current frame completes before the remaining sound is
    // measured.
    Context_.Clock.AfterCurrentFrame([this, Reason] { EndAfterSounds(Reason); });
}

// A movie that reaches its end while a sound it started still plays (a still slide with
// its narration) is sampled until that sound has played its current pass; the bounds of
// StartBounds still hold.
void TTakeoutResControl::EndAfterSounds(const std::string& Reason) {
    // Ignored once a stop is pending or the run is over, so a late frame or timer changes nothing.
    if (StopRequested || !Running_)
        return;
    const int64_t Left = Context_.Flash.SoundMsLeft();
    if (Left <= 0) {
        EndReason_ = Reason;
        SetStopRequested(true);
        return;
    }
    // The sound time left is clamped to int for the timer; 3500 ms left waits 3500 ms. The timer's
    // EndBy records the reason joined with the sound's end.
    const int Wait = int(std::min<int64_t>(Left, std::numeric_limits<int>::max()));
    BoundTimers_.push_back(Context_.Clock.StartTimer(Wait, TClockOrder::MovieEnd, [this, Reason] {
        EndBy(Tr(QCoreApplication::translate("OFlash",
                                             "%1 and the end of the sound it was still playing")
                     .arg(Q(Reason))));
    }));
}

// Everything is reset before any check, so LastError always describes this attempt.
bool TTakeoutResControl::Start(std::function<void()> Ended) {
    StopRequested = false;
    LastError_.clear();
    EndReason_.clear();
    EndScheduled_ = false;
    LastFrameSeen_ = false;
    FramesPlayed_ = 0;
    PicturesTaken_ = SegmentsReported_ = 0;
    LoadParameters();
    if (!CheckSettings(LastError_))
        return false;

    omm::swf::SwfPlayer& Player = Context_.Player;
    // The movie stands on its first frame until the samplers start it. It is loaded
    // before the work folder is touched, so a movie that cannot play changes nothing.
    const bool AutoPlay = Player.AutoPlay();
    // Autoplay is restored right after loading, so the player's setting stays as the caller left
    // it.
    Player.SetAutoPlay(false);
    const bool Loaded = Context_.Flash.SetMovie(SourceFile);
    Player.SetAutoPlay(AutoPlay);
    if (!Loaded) {
        // A fixed message is used when the player reports none.
        LastError_ = Player.LastError().isEmpty() ? SourceFile + ": the movie cannot be loaded"
                                                  : Player.LastError().toStdString();
        return false;
    }
    if (!PrepareFolders(LastError_))
        return false;

    // Both samplers restart at segment 0 with this run's intervals and folders.
    SoundThread.SegmentIndex = 0;
    SoundThread.Interval = SoundInterval;
    SoundThread.Volume = Context_.System.SamplingParameter->Volume;
    SoundThread.Control.SoundFolder = SoundFolder;
    ImageThread.SegmentIndex = 0;
    ImageThread.Interval = ImageInterval;
    ImageThread.PictureNo = 0;
    ImageThread.Control.ImageFolder = ImageFolder;
    PendingPictures.clear();

    // The end is seen from the player's own frame changes: the run ends when the movie
    // leaves its last frame, whether it would loop, stop or jump from there.
    Connections_.push_back(
        QObject::connect(&Player, &omm::swf::SwfPlayer::frameChanged, [this](int Frame) {
            if (OnFrameEntered)
                OnFrameEntered(Frame);
            if (!Running_)
                return;
            // Frame is 0-based: in a 120-frame movie, frame 119 ends the run. Otherwise, the loop
            // check fires at the 122nd counted frame change if the last frame never came.
            if (Frame + 1 >= Context_.Player.TotalFrames()) {
                ScheduleEnd(Tr(QCoreApplication::translate("OFlash", "the movie's last frame")));
            } else if (++FramesPlayed_ > int64_t(Context_.Player.TotalFrames()) + 1 &&
                       !LastFrameSeen_) {
                // As many frames as the movie has have played (paused time does not
                // count) and its last frame never came: it loops or jumps back.
                const double Rate = Context_.Player.FrameRate();
                EndBy(Tr(
                    QCoreApplication::translate("OFlash", "the movie's length of %1 s (it loops or "
                                                          "jumps back before its last frame)")
                        .arg(Rate > 0 ? Context_.Player.TotalFrames() / Rate : 0.0, 0, 'f', 1)));
            }
        }));
    // Set only after the handler is connected. Frame changes before this reach OnFrameEntered but
    // are not counted.
    Running_ = true;
    // A one-frame movie never leaves its frame, so its end is scheduled at once.
    if (Player.TotalFrames() <= 1)
        ScheduleEnd(Tr(QCoreApplication::translate("OFlash", "the movie's last frame")));
    StartBounds();

    // The image sampler starts only if the sound sampler started.
    if (SoundThread.Start())
        ImageThread.Start();
    // The clock polls StopRequested. The end callback runs End before Ended, so Running() is
    // already false when the caller is told.
    Context_.Clock.Run([this] { return StopRequested; },
                       [this, Ended = std::move(Ended)] {
                           End();
                           if (Ended)
                               Ended();
                       });
    return true;
}

// A run ends at the movie's last frame; these bounds end the runs that would not: a movie
// that loops before its last frame (counted in the frames it played, see Start), a run
// longer than the longest sampling time, and more pictures than any courseware holds.
void TTakeoutResControl::StartBounds() {
    // The timer length is clamped to int milliseconds, about 24.8 days. No timer is set when
    // MaxRunMs is zero.
    if (MaxRunMs > 0)
        BoundTimers_.push_back(Context_.Clock.StartTimer(
            int(std::min<int64_t>(MaxRunMs, std::numeric_limits<int>::max())),
            TClockOrder::MovieEnd, [this] {
                // Shown in whole seconds; 300000 ms reads 300 s.
                EndBy(Tr(QCoreApplication::translate(
                             "OFlash", "the longest sampling time of %1 s ([SamplingParameter] "
                                       "RecordTime or --max-time)")
                             .arg(qlonglong(MaxRunMs / 1000))));
            }));
}

// The first reason wins, and the call is ignored once a stop is pending or the run is over.
void TTakeoutResControl::EndBy(const std::string& Reason) {
    if (StopRequested || !Running_)
        return;
    EndReason_ = Reason;
    SetStopRequested(true);
}

void TTakeoutResControl::End() {
    if (!StopRequested) {
        // Interrupted (Ctrl-C): end as the stop command does.
        EndReason_ = Tr(QCoreApplication::translate("OFlash", "a stop request"));
        SetStopRequested(true);
    }
    // All run state is cleared so a later Start begins afresh. StopRequested returns to false so
    // no stop is left pending.
    Running_ = false;
    for (auto& C : Connections_)
        QObject::disconnect(C);
    Connections_.clear();
    for (TRunClock::TimerId Id : BoundTimers_)
        Context_.Clock.StopTimer(Id);
    BoundTimers_.clear();
    StopRequested = false;
}

void TTakeoutResControl::RequestStop() {
    // A reason set earlier, such as the movie's end or a bound, is kept.
    if (EndReason_.empty())
        EndReason_ = Tr(QCoreApplication::translate("OFlash", "a stop request"));
    SetStopRequested(true);
}

// Commands that arrive while the sound sampler cuts (from a report's receiver) are
// carried out once the cut is done: the cut restarts the movie and opens the next clip,
// and would undo a pause or outlive a stop made in its middle.
void TTakeoutResControl::SetStopRequested(bool Value) {
    StopRequested = Value;
    if (Value) {
        // Queued until the current cut finishes. By then the run may have ended or left sampling,
        // hence the check.
        SoundThread.Control.AfterCut([this] {
            // A stop while paused stops the samplers too: a paused continuous recording
            // would otherwise never be completed.
            if (!Running_ || !Sampling())
                return;
            Context_.Flash.Pause();
            ImageThread.Control.Stop();
            SoundThread.Stop();
        });
    }
    // Wakes the clock so it notices the change without waiting for its next timer.
    Context_.Clock.Wake();
}

void TTakeoutResControl::Pause() {
    // The movie pauses before the samplers. Resume reverses this, starting the movie before the
    // samplers resume.
    SoundThread.Control.AfterCut([this] {
        Context_.Flash.Pause();
        ImageThread.Pause();
        SoundThread.Pause();
    });
}

void TTakeoutResControl::Resume() {
    SoundThread.Control.AfterCut([this] {
        Context_.Flash.Play();
        SoundThread.Resume();
        ImageThread.Resume();
    });
}

void TTakeoutResControl::OnImageSampled(const TImageReturnPath& Report) {
    std::error_code Ec;
    // A report whose file is missing is ignored and does not count toward MaxPictures.
    if (!fs::is_regular_file(Report.ImagePath, Ec))
        return;
    PendingPictures.push_back(Report.ImagePath);
    // Reaching MaxPictures (100000 by default) ends the run, and the picture that reached it is
    // kept.
    if (++PicturesTaken_ >= MaxPictures)
        EndBy(Tr(QCoreApplication::translate("OFlash", "the most pictures a run takes (%1)")
                     .arg(MaxPictures)));
}

void TTakeoutResControl::OnSoundSampled(const TSoundReturnPath& Report) {
    SegmentSoundPath = Report.SoundPath;
    SegmentIndex = Report.SegmentIndex;
    ++SegmentsReported_;
    // Closes the segment: the pictures gathered since the last cut become one entry, and the image
    // sampler moves on to segment SegmentIndex + 1.
    AddResObject();
    PendingPictures.clear();
    ImageThread.SetSegment(SegmentIndex + 1, 0);
}

void TTakeoutResControl::AddResObject() {
    // A segment without pictures adds no entry, so the entries' segment indexes may have gaps.
    if (PendingPictures.empty())
        return;
    // Assigning the vector copies the paths, so clearing PendingPictures afterwards leaves the
    // entry intact.
    TFlashResObject* Entry = Context_.Resources.ResList.Add();
    Entry->SimplingIndex = SegmentIndex;
    Entry->SoundSimplingSoundPath = SegmentSoundPath;
    Entry->StartX = StartX;
    Entry->StartY = StartY;
    Entry->Pictures = PendingPictures;
}
