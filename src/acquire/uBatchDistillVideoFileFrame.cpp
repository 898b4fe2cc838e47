/*
 * Extracts the frames of an AVI source into numbered bitmap files by writing a vdub job script and
 * a shell batch into the private distill folder, running that batch as a child process, and then
 * picking the saved pictures that match the device frame rate. Begin records the source and its
 * target and arms a 50 ms single-shot timer. Run then drives ExtractFrames, which does one job,
 * batch and run cycle per chunk range, followed by BuildFrameList, and reports through OnFinished
 * or OnFailed. Cancel and Suspend reach the child only through hooks that RunBatch sets while it
 * waits in its local event loop.
 */
#include "acquire/uBatchDistillVideoFileFrame.h"
#include "base/Translate.h"

#include "base/ProgressSink.h"
#include "container/MediaResManagerUnit.h"
#include "settings/LMSetVideoInfoUnit.h"
#include "settings/VideoInfoUnit.h"
#include "sound/uDistillFolderLock.h"
#include "sound/uDistillSound.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/prctl.h>

namespace fs = std::filesystem;

namespace {

// Marked with QT_TRANSLATE_NOOP so the text is collected for translation; the raw text itself is
// what BeginProgress receives.
const char* const ExtractingText = QT_TRANSLATE_NOOP("Status", "正在提取图片，请稍候...");

// Paths are built as folder + name, so the folder must end in a slash; an empty string becomes
// "/".
std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// Keeps a lone "/" so the root never turns into an empty path; "/tmp//" becomes "/tmp".
std::string withoutSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Only spaces, tabs, CR and LF count as blank; an all-blank string gives an empty result.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A word for sh that stands for Text exactly, whatever characters it holds.
std::string shellQuoted(const std::string& text) {
    // Inside single quotes sh takes every character literally. A quote in the text closes the
    // quoting, adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The stream is checked after opening and again after close, so a write that only fails on the
// final flush is also reported. The what argument names the kind of file in the message.
void writeLines(const std::string& file, const std::vector<std::string>& lines, const char* what) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Convert", "%1: cannot write the %2")
                   .arg(Q(file))
                   .arg(Q(what))));
    for (const auto& line : lines)
        out << line << '\n';
    out.close();
    if (!out)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Convert", "%1: cannot write the %2")
                   .arg(Q(file))
                   .arg(Q(what))));
}

} // namespace

TBatchDistillVideoFileFrame::TBatchDistillVideoFileFrame(const std::string& ProgramFolderPath,
                                                         const std::string& DistillFolderPath)
    : ProgramFolder(withSlash(ProgramFolderPath)),
      DistillFolder(DistillFolderPath.empty() ? TDistillSound::ChooseDistillFolder()
                                              : withSlash(DistillFolderPath)) {
    // An empty folder (none private could be had) is refused when the extraction runs.
    BatchFile = DistillFolder + BatchFileName;
    // These paths are recomputed in Begin as well, because DistillFolder is a public field.
    JobFile = DistillFolder + JobFileName;
    // Single-shot, so Begin returns at once and the extraction starts from the event loop.
    StartTimer_.setSingleShot(true);
    StartTimer_.setInterval(50);
    QObject::connect(&StartTimer_, &QTimer::timeout, this, [this] { Run(); });
}

// Cancel kills a batch that is still being waited on and stops a start that has not happened yet.
TBatchDistillVideoFileFrame::~TBatchDistillVideoFileFrame() {
    Cancel();
}

// Errors from is_directory and create_directories are swallowed through ec. A folder that cannot
// be made is still returned, and the failure shows up later as missing frames. An empty path falls
// back to DistillFolder.
std::string TBatchDistillVideoFileFrame::EnsureFolder(const std::string& Path) const {
    std::string path = trim(Path);
    if (path.empty())
        path = DistillFolder;
    std::error_code ec;
    if (!fs::is_directory(path, ec))
        fs::create_directories(path, ec);
    return withSlash(path);
}

// SourceFile is set before the existence check, so OnFailed and later messages name the file this
// call was given. The null-pointer check only runs for an existing source.
bool TBatchDistillVideoFileFrame::Begin(const std::string& Source,
                                        const std::string& ImageFolderPath,
                                        const TFrameExtractionTarget& What) {
    SourceFile = Source;
    std::error_code ec;
    if (Source.empty() || !fs::is_regular_file(Source, ec))
        return false;
    if (!What.Profile || !What.Info || !What.Frames)
        throw std::logic_error(Tr(QCoreApplication::translate(
            "Convert", "frame extraction without a profile, AVI values or frame list")));
    ImageFolder = EnsureFolder(ImageFolderPath);
    BatchFile = DistillFolder + BatchFileName;
    JobFile = DistillFolder + JobFileName;
    Target = What;
    // Cleared here so a Cancel from the previous source does not stop this one.
    Cancelled_ = false;
    StartTimer_.start();
    return true;
}

// The flag is read by ExtractFrames between chunks, by RunBatch after its wait, and by Run when it
// picks the error.
void TBatchDistillVideoFileFrame::Cancel() {
    StartTimer_.stop();
    Cancelled_ = true;
    if (CancelHook_)
        CancelHook_();
}

void TBatchDistillVideoFileFrame::Suspend(bool Hold) {
    if (SuspendHook_)
        SuspendHook_(Hold);
}

void TBatchDistillVideoFileFrame::Run() {
    // Stopped in case Run was called directly rather than by the timer.
    StartTimer_.stop();
    Running_ = true;
    TNullProgressSink quiet;
    TProgressSink& progress = Target.Progress ? *Target.Progress : quiet;
    progress.BeginProgress(ExtractingText);
    // The bar only shows that something is alive: the batch reports no progress.
    QTimer anim;
    anim.setInterval(1000);
    QObject::connect(&anim, &QTimer::timeout, [&] {
        progress.SetProgress(AnimPos, "");
        AnimPos += 10;
        if (AnimPos > 100)
            AnimPos = 0;
    });
    anim.start();
    std::string error;
    try {
        ExtractFrames();
        BuildFrameList();
    } catch (const std::exception& e) {
        error = e.what();
    }
    anim.stop();
    progress.EndProgress();
    Running_ = false;
    // The checks run in a fixed order: an exception's text first, then cancellation, then an empty
    // frame list, then a failed batch run. Only the first that applies becomes the reason.
    if (error.empty() && Cancelled_)
        error = "the frame extraction was cancelled";
    if (error.empty() && Target.Frames->Count() == 0) {
        // Nothing to encode: reporting success here would write an empty device video.
        error = "no frame could be extracted";
        std::string why = trim(LastBatchErrors);
        if (!why.empty())
            error += " (" + why + ")";
    }
    if (error.empty() && BatchFailed_) {
        error = "the frame extraction failed partway";
        std::string why = trim(LastBatchErrors);
        if (!why.empty())
            error += " (" + why + ")";
        // The partial list is dropped, so nothing downstream encodes a video that stops partway.
        Target.Frames->Clear();
    }
    LastReason = error;
    // Target is cleared before the callbacks run, so a callback that calls Begin for the next
    // source is not undone.
    Target = {};
    if (!error.empty()) {
        if (OnFailed)
            OnFailed(SourceFile + ": " + error);
        return;
    }
    if (OnFinished)
        OnFinished();
}

// Start and trim are in milliseconds, and the trim is counted back from the end of the video.
// Example: 60000 frames at 40000 µs lasting 2400000 ms give chunkMs 1000000 and the ranges (0,
// 1400000), (1000000, 400000) and (2000000, 0). The loop ends once a trim reaches 0.
std::vector<std::pair<int, int>>
TBatchDistillVideoFileFrame::ChunkRanges(int TotalFrames, int DurationMs, int MicroSecPerFrame) {
    std::vector<std::pair<int, int>> ranges;
    if (TotalFrames <= ChunkFrames) {
        ranges.emplace_back(0, 0);
        return ranges;
    }
    // Computed in 64 bits because 25000 times the frame time overflows int for slow frame rates. A
    // zero frame time yields 0 here, which falls back to one range covering the whole video.
    const int64_t chunkMs = int64_t(MicroSecPerFrame) * ChunkFrames / 1000;
    if (chunkMs <= 0) {
        ranges.emplace_back(0, 0);
        return ranges;
    }
    for (int64_t i = 0;; ++i) {
        int64_t start = chunkMs * i;
        int64_t trim = std::max<int64_t>(0, int64_t(DurationMs) - chunkMs * (i + 1));
        ranges.emplace_back(int(start), int(trim));
        if (trim == 0)
            break;
    }
    return ranges;
}

void TBatchDistillVideoFileFrame::ExtractFrames() {
    const TVideoInfo& info = *Target.Info;
    // Unchunked sources keep ImageFolder and the (0, 0) range, which means the whole video.
    const bool chunked = info.TotalFrames > ChunkFrames;
    const auto ranges = ChunkRanges(info.TotalFrames, info.DurationMs, info.MicroSecPerFrame);
    RangeStart = 0;
    RangeEndTrim = 0;
    ChunkFolder = ImageFolder;
    ChunkFolders.clear();
    LastBatchErrors.clear();
    FramesDone_ = 0;
    DamagedFrames_ = 0;
    DamageReason_.clear();
    // Checked before anything is written, because the batch file is later run from this folder.
    BatchFailed_ = false;
    // The batch file is run: never from a folder another user can write into.
    if (DistillFolder.empty() || DistillFolder == "/")
        throw std::runtime_error(Tr(QCoreApplication::translate(
            "Convert", "no private folder for the job files of the frame extraction")));
    if (std::string why = TDistillSound::PrivateFolderProblem(withoutSlash(DistillFolder));
        !why.empty())
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Convert", "%1: %2; the frame extraction is refused")
                   .arg(Q(withoutSlash(DistillFolder)))
                   .arg(Q(why))));
    // The job and batch files have fixed names: one extraction at a time writes them.
    TDistillFolderLock lock(DistillFolder, QT_TRANSLATE_NOOP("Progress", "frames"));
    // Cancellation is only seen between chunks here; a cancel during a run kills the child inside
    // RunBatch.
    for (size_t i = 0; i < ranges.size() && !Cancelled_; ++i) {
        if (chunked) {
            // Chunk i goes to sub-folder i, so FrameFileName finds frame n in folder n /
            // ChunkFrames.
            ChunkFolder = EnsureFolder(ImageFolder + std::to_string(i) + "/");
            RangeStart = ranges[i].first;
            RangeEndTrim = ranges[i].second;
        }
        WriteJob();
        WriteBatch();
        // A failing run fails the extraction, even when it left some frames: taking
        // them would make a video that silently stops partway.
        if (RunBatch() != 0 && !Cancelled_)
            BatchFailed_ = true;
        // Pushed even when the run failed, which keeps each folder's index equal to its chunk
        // number.
        ChunkFolders.push_back(ChunkFolder);
    }
}

// SetRange takes RangeStart and RangeEndTrim in milliseconds. The ".bmp" sequence with 6 digits
// matches the "%6.6d" names that FrameFileName builds.
void TBatchDistillVideoFileFrame::WriteJob() const {
    const std::string q = "\"";
    writeLines(JobFile,
               {"VirtualDub.Open(U" + q + SourceFile + q + ");", "VirtualDub.audio.SetSource(1);",
                "VirtualDub.audio.SetMode(0);",
                "VirtualDub.video.SetRange(" + std::to_string(RangeStart) + ", " +
                    std::to_string(RangeEndTrim) + ");",
                "VirtualDub.audio.SetVolume(512);",
                "VirtualDub.SaveImageSequence(U" + q + ChunkFolder + q + ", " + q + ".bmp" + q +
                    ", 6, 0);",
                "VirtualDub.Close();"},
               "job script");
}

void TBatchDistillVideoFileFrame::WriteBatch() const {
    // The cd lets vdub find the job file by its bare name. exec replaces sh with vdub, so the
    // child's process id is vdub's, which SuspendHook_ and the death signal rely on.
    writeLines(BatchFile,
               {"#!/bin/sh", "cd " + shellQuoted(withoutSlash(DistillFolder)) + " || exit 1",
                "exec " + shellQuoted(ProgramFolder + "vdub") + " /s " + JobFileName},
               "batch file");
    // A failure to add the exec bits is ignored, because RunBatch passes the file to /bin/sh
    // explicitly.
    std::error_code ec;
    fs::permissions(BatchFile, fs::perms::owner_exec | fs::perms::group_exec, fs::perm_options::add,
                    ec);
}

// Returns vdub's exit code, or -1 when it crashed, was killed or could not start.
int TBatchDistillVideoFileFrame::RunBatch() {
    QProcess process;
    process.setProgram("/bin/sh");
    process.setArguments({QString::fromStdString(BatchFile)});
    process.setWorkingDirectory(QString::fromStdString(DistillFolder));
    process.setStandardInputFile(QProcess::nullDevice());
    // vdub never outlives this program, however it ends (even by SIGKILL); the batch
    // execs vdub, which keeps the setting.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // vdub reports "frames N" lines on its output as it saves them: the progress counts
    // from those instead of listing the folder.
    const long before = FramesDone_;
    auto readReports = [&] {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("frames ")) {
                bool ok = false;
                const long n = line.mid(7).toLong(&ok);
                if (ok && n >= 0)
                    FramesDone_ = before + n;
            } else if (line.startsWith("damaged ")) {
                const QByteArray rest = line.mid(8);
                const qsizetype blank = rest.indexOf(' ');
                bool ok = false;
                const long n = rest.left(blank < 0 ? rest.size() : blank).toLong(&ok);
                if (ok && n > 0) {
                    DamagedFrames_ += n;
                    if (DamageReason_.empty() && blank >= 0)
                        DamageReason_ = rest.mid(blank + 1).toStdString();
                }
            }
        }
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, readReports);
    process.start();
    if (!process.waitForStarted()) {
        // Treated like a finished batch: the missing frames tell the rest.
        LastBatchErrors += "the batch file " + BatchFile + " cannot be started\n";
        return -1;
    }
    // The local loop is only used when a QCoreApplication exists; otherwise the code falls through
    // to the blocking wait below.
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        // The hooks capture process and loop by reference, so they are cleared before those locals
        // go away.
        CancelHook_ = [&] {
            process.kill();
            loop.quit();
        };
        // The batch execs vdub, so the process is vdub itself.
        SuspendHook_ = [&](bool Hold) {
            if (process.state() == QProcess::Running && process.processId() > 0)
                ::kill(pid_t(process.processId()), Hold ? SIGSTOP : SIGCONT);
        };
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        CancelHook_ = nullptr;
        SuspendHook_ = nullptr;
    }
    // Reached with a running child after a cancel, or when no application exists. The child is
    // killed only when cancelled, and the wait then has no time limit.
    if (process.state() != QProcess::NotRunning) {
        if (Cancelled_)
            process.kill();
        process.waitForFinished(-1);
    }
    // A final read picks up report lines that arrived after the last readyRead signal. Errors are
    // appended, so they pile up across chunks.
    readReports();
    LastBatchErrors += process.readAllStandardError().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Example: frame 25003 maps to chunk 1, giving ChunkFolders[1] + "000003.bmp". A negative frame,
// or a chunk with no folder, gives an empty name, which BuildFrameList treats as the end.
std::string TBatchDistillVideoFileFrame::FrameFileName(int SourceFrame) const {
    if (SourceFrame < 0)
        return {};
    size_t chunk = size_t(SourceFrame / ChunkFrames);
    if (chunk >= ChunkFolders.size())
        return {};
    char digits[16];
    std::snprintf(digits, sizeof digits, "%6.6d", SourceFrame % ChunkFrames);
    return ChunkFolders[chunk] + digits + ".bmp";
}

void TBatchDistillVideoFileFrame::BuildFrameList() {
    TLMSetVideoInfo& profile = *Target.Profile;
    const TVideoInfo& info = *Target.Info;
    TMediaResManager& frames = *Target.Frames;
    frames.Clear();
    profile.BaseFrames.clear(); // rebuilt for every source
    // A PlaySpeed of 0 would make step infinite, so 10 is used instead.
    if (profile.PlaySpeed == 0)
        profile.PlaySpeed = 10;
    const double frameMs = info.MicroSecPerFrame / 1000.0;
    // Source frames per device frame from the exact rate: the whole-number rate of the
    // header values (29 for 29.97 fps) would let the pictures drift from the sound.
    const double sourceRate = info.MicroSecPerFrame > 0 ? 1000000.0 / info.MicroSecPerFrame : 0;
    // Example: a 25 fps source (40000 µs) with PlaySpeed 10 gives step 2.5, so device frames 0, 1,
    // 2 and 3 take source frames 0, 3, 5 and 8, at 0, 120, 200 and 320 ms.
    const double step = sourceRate / profile.PlaySpeed;
    const int keyInterval = profile.GetKeyFrameInterval();
    // The list runs until the source is used up. Capping it at TotalFrames device frames
    // would cut every source slower than the device rate short (a 5 fps source at 10
    // device frames per second would lose its second half).
    const int64_t deviceFrames =
        step > 0 ? int64_t(std::ceil(double(info.TotalFrames) / step)) + 1 : 0;
    int64_t s = 0;
    try {
        for (int64_t c = 0; c < deviceFrames; ++c) {
            s = int64_t(std::trunc(double(c) * step + 0.5));
            if (s >= info.TotalFrames)
                break;
            std::string file = FrameFileName(int(s));
            std::error_code ec;
            // The list stops at the first missing picture instead of skipping it, so later
            // pictures are never shown early.
            if (file.empty() || !fs::is_regular_file(file, ec))
                break;
            const int t = int(std::trunc(double(s) * frameMs));
            frames.AddFile(file, t);
            // Every keyInterval-th device frame is a base frame. The slot list is first grown to
            // hold it, then given that frame's time.
            if (keyInterval > 0 && c % keyInterval == 0) {
                profile.SetBaseFrameCount(size_t(c / keyInterval + 1));
                profile.BaseFrames[size_t(c / keyInterval)] = uint32_t(t);
            }
        }
    } catch (...) {
        // The duration is set even when AddFile or the profile throws, then the exception is
        // passed on. s is the last source frame the loop reached, which is the one that ended it
        // when it broke.
        frames.Duration = int(std::trunc(double(s) * frameMs));
        throw;
    }
    frames.Duration = int(std::trunc(double(s) * frameMs));
}
