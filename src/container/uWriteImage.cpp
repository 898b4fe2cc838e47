/*
 * Builds the frame stream: frames are compressed into temporary segment files, on pool threads or
 * on the calling thread, then appended to the output in order. While appending, it writes each
 * base frame's final offset into the chapter and base-frame tables. It then adds the end mark and
 * patches the subtitle offsets and the file size in the header. Run drives the work: Write starts
 * it, and while segments are still pending a local event loop runs until the pool's callbacks
 * reach EncodeDone or Finish. Done and Error_ carry the outcome back to Run, and TempFiles lists
 * what the destructor removes.
 */
#include "container/uWriteImage.h"

#include "base/ProgressSink.h"
#include "base/Translate.h"
#include "container/MediaResManagerUnit.h"
#include "container/uOaviFormat.h"
#include "container/uWriteBaseFrame.h"
#include "container/uWriteChapter.h"
#include "container/uWriteFileHead.h"
#include "container/uWriteSubtitle.h"
#include "settings/LMSetVideoInfoUnit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TWriteImage::TWriteImage(TOutStream* Stream, const TLMSetVideoInfo& Profile, std::string ModelName,
                         const TMediaResManager& Frames, std::string WorkFolder,
                         TProgressSink& Progress, TWriters Writers)
    : TWriteData(Stream), Profile_(Profile), ModelName_(std::move(ModelName)), Frames_(Frames),
      WorkFolder_(std::move(WorkFolder)), Progress_(Progress), Writers_(Writers),
      Pool_(std::make_unique<TThreadPool_GraphicEncode>(Job_)) {}

TWriteImage::~TWriteImage() {
    // The pool first: it waits for its threads, which write the temporary files.
    Pool_.reset();
    // This also covers a failed run, whose segments were written but not appended. Segments that
    // were appended removed their own files.
    RemoveTempFiles();
}

// A segment is a whole number of base-frame intervals, so each segment starts on a base frame: k
// 30 gives 90 frames, k 48 gives 96, k 25 gives 125.
int TWriteImage::SegmentLength(int K) {
    if (K == 30 || K == 36)
        return 3 * K;
    if (K == 40 || K == 48)
        return 2 * K;
    return 5 * K;
}

bool TWriteImage::WantsParallel(int N, int K) {
    // Example: with k 30, parallel encoding needs more than 270 frames.
    return K >= 1 && N > 3 * SegmentLength(K);
}

std::vector<int> TWriteImage::PlanSegments(int N, int K) {
    const int s = SegmentLength(K);
    // The last segment takes the remainder: N 200 and s 90 give starts 0 and 90, with the second
    // running to frame 199. Fewer than s frames still give one segment at 0.
    const int t = std::max(1, N / s);
    std::vector<int> starts(static_cast<size_t>(t));
    for (int j = 0; j < t; ++j)
        starts[static_cast<size_t>(j)] = j * s;
    return starts;
}

std::string TWriteImage::TempName(size_t Segment) const {
    // Segment files are named only by their index, e.g. 0.tmp, so each run needs its own work
    // folder.
    return (fs::path(WorkFolder_) / (std::to_string(Segment) + ".tmp")).string();
}

void TWriteImage::RemoveTempFiles() {
    std::error_code ec;
    for (const std::string& name : TempFiles)
        fs::remove(name, ec);
}

void TWriteImage::Write() {
    // These are reset so that Run reads only this run's outcome.
    Done = false;
    Error_ = nullptr;
    const int k = Profile_.GetKeyFrameInterval();
    if (k < 1)
        throw TEncodeError(
            Tr(QCoreApplication::translate(
                   "Convert",
                   "%1: the base-frame interval is %2 (frame rate %3); it must be at least 1")
                   .arg(Q(OutputName), QString::number(k), QString::number(Profile_.PlaySpeed))));
    FrameCount = static_cast<int>(Frames_.Count());
    Job_.ModelName = ModelName_;
    Job_.Quality = Profile_.CompressGrade;
    Job_.Width = Profile_.VideoWidth;
    Job_.Height = Profile_.VideoHeight;
    Job_.Fit = Profile_.Fit;
    Job_.Aspect = Profile_.SourceAspect;
    // This maps a frame index to its file. An index missing from the frame list throws.
    Job_.FrameFile = [this](size_t Index) -> std::string {
        const TMediaResFileItem* item = Frames_.Items(Index);
        if (!item)
            throw TEncodeError(
                Tr(QCoreApplication::translate("Convert", "frame %1 is not in the frame list")
                       .arg(Index)));
        return item->FileName;
    };

    // Segments encoded earlier skip compression and are assembled at once. There must be at least
    // one, with one start per file, beginning at frame 0.
    if (Encoded) {
        if (Encoded->TempFiles.empty() || Encoded->TempFiles.size() != Encoded->Starts.size() ||
            Encoded->Starts.front() != 0)
            throw TEncodeError(Tr(QCoreApplication::translate(
                                      "Convert", "%1: the encoded segments do not cover the frames")
                                      .arg(Q(OutputName))));
        TempFiles = Encoded->TempFiles;
        SegmentStarts = Encoded->Starts;
        Parallel = Encoded->Parallel;
        EncodeDone();
        return;
    }
    // Auto decides by size. Sequential and Parallel force the choice, but Parallel with no frames
    // stays serial.
    bool parallel = WantsParallel(FrameCount, k);
    if (Path == TEncodePath::Sequential)
        parallel = false;
    else if (Path == TEncodePath::Parallel)
        parallel = FrameCount > 0;
    // Waiting for the pool needs an event loop, which needs the application object.
    if (!QCoreApplication::instance())
        parallel = false;
    Parallel = parallel;
    if (parallel)
        EncodeSegments(PlanSegments(FrameCount, k));
    else if (QCoreApplication::instance())
        // One segment, still on a worker: the waiting thread stays free for its event
        // loop, and the codec's per-frame buffers live in the worker's own heap.
        EncodeSegments({0});
    else
        EncodeSequential();
}

// Example: 250 frames give a step of 2, and 50 frames give 1 because of the floor.
int TWriteImage::ProgressStep() const {
    // Every frame whose index is a multiple of N div 100 advances the display; below 100
    // frames every frame does.
    return std::max(1, FrameCount / 100);
}

void TWriteImage::EncodeSequential() {
    TempFiles = {TempName(0)};
    SegmentStarts = {0};
    // The progress call runs directly, since this path uses no pool.
    Job_.StepProgress = [this] { Progress_.SetProgress(-1, {}); };
    EncodeFrameRange(Job_, 0, FrameCount - 1, TempFiles[0], ProgressStep());
    EncodeDone();
}

void TWriteImage::EncodeSegments(std::vector<int> Starts) {
    const int n = FrameCount;
    SegmentStarts = std::move(Starts);
    const int t = static_cast<int>(SegmentStarts.size());
    TempFiles.assign(static_cast<size_t>(t), {});
    // Tasks are added last segment first; the pool hands out the most recent first, so
    // segment 0 starts first and the segments start in order.
    for (int j = t - 1; j >= 0; --j) {
        auto data = std::make_unique<TGraphicEncodeTaskData>();
        data->FirstFrame = SegmentStarts[static_cast<size_t>(j)];
        // The last segment ends at the final frame; every other segment ends just before the next
        // one starts.
        data->LastFrame = j == t - 1 ? n - 1 : SegmentStarts[static_cast<size_t>(j) + 1] - 1;
        data->TempFile = TempName(static_cast<size_t>(j));
        data->ProgressStep = ProgressStep();
        TempFiles[static_cast<size_t>(j)] = data->TempFile;
        Pool_->AddTask(j, std::move(data));
    }
    QObject* context = Pool_->Context();
    Job_.StepProgress = [this, context] {
        // The display belongs to the pool's thread; the worker waits until it is shown.
        QMetaObject::invokeMethod(
            context, [this] { Progress_.SetProgress(-1, {}); }, Qt::BlockingQueuedConnection);
    };
    Pool_->ThreadCount = ThreadCount;
    Pool_->PickOrder = PickOrder;
    // A failed segment makes the whole video fail: stop the others at once.
    Pool_->FailurePolicy = 1;
    // Assembly runs from the pool's callback. Any exception is stored in Error_, so that Run can
    // rethrow it.
    Pool_->OnAllDone = [this](TThreadPool&) {
        try {
            EncodeDone();
        } catch (...) {
            Finish(std::current_exception());
        }
    };
    // The abort carries the text of the first failed task.
    Pool_->OnAborted = [this](TThreadPool& pool) {
        Finish(std::make_exception_ptr(TEncodeError(pool.FirstFailureText)));
    };
    Pool_->Start();
}

// Only the first error is kept, so a later one cannot hide the cause. Run reads Done and Error_
// before it enters the loop.
void TWriteImage::Finish(std::exception_ptr Error) {
    if (Error && !Error_)
        Error_ = Error;
    if (Loop_)
        Loop_->quit();
}

void TWriteImage::Run() {
    Execute();
    // It waits only when work is still pending on the pool. The sequential and pre-encoded paths
    // finish inside Execute.
    if (!Done && !Error_) {
        QEventLoop loop;
        Loop_ = &loop;
        loop.exec();
        Loop_ = nullptr;
    }
    if (Error_)
        std::rethrow_exception(Error_);
    // Leaving the loop without Done set is still reported as an error.
    if (!Done)
        throw TEncodeError(
            Tr(QCoreApplication::translate(
                   "Convert", "%1: the frame encoding ended without finishing the file")
                   .arg(Q(OutputName))));
}

// Done is set only after Assemble succeeds, so a throw from Assemble leaves it false.
void TWriteImage::EncodeDone() {
    Assemble();
    Done = true;
    Finish(nullptr);
}

void TWriteImage::AppendSegment(size_t Index) {
    TOutStream& out = Out();
    const std::string& name = TempFiles[Index];
    std::ifstream segment(name, std::ios::binary);
    if (!segment)
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: the encoded segment cannot be opened")
                   .arg(Q(name))));
    std::error_code ec;
    const uint64_t length = fs::file_size(name, ec);
    if (ec)
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: the encoded segment cannot be read")
                   .arg(Q(name))));
    const int first = SegmentStarts[Index];
    // The last segment runs to FrameCount - 1; every other segment ends just before the next
    // start.
    const int last = Index + 1 == TempFiles.size() ? FrameCount - 1 : SegmentStarts[Index + 1] - 1;
    const uint64_t base = out.Size();
    // The segment's end offset is checked before anything is patched or written.
    Offset32(base + length);
    // The first chapter entry points to where frame 0 lands.
    if (first == 0 && Writers_.Chapter.EntryCount == 1)
        Writers_.Chapter.PatchEntry(0, Offset32(base));
    Writers_.BaseFrame.PatchKeyFrames(first, last, segment, base, name);

    // Patching left the stream inside the tables, so it returns to the end before copying.
    SeekEnd();
    segment.clear();
    segment.seekg(0);
    std::vector<char> buffer(1 << 16);
    // Copying goes in 64 KiB blocks. The last short read sets end-of-file, but gcount still passes
    // its bytes on.
    while (segment) {
        segment.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = segment.gcount();
        if (got > 0)
            out.Write(buffer.data(), static_cast<size_t>(got));
    }
    // The output must have grown by exactly the segment's length.
    if (segment.bad() || out.Size() != base + length)
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: reading the encoded segment failed")
                   .arg(Q(name))));
    segment.close();
    // The file is removed only after a full copy; a removal error is ignored.
    fs::remove(name, ec);
}

void TWriteImage::Assemble() {
    for (size_t j = 0; j < TempFiles.size(); ++j) {
        // Events are processed between segments when an application object exists.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        AppendSegment(j);
    }
    TOutStream& out = Out();
    SeekEnd();
    if (oavi::IsJpegModel(ModelName_))
        out.Write(oavi::EndMarkJpeg, sizeof oavi::EndMarkJpeg);
    else
        out.Write(oavi::EndMarkDelta, sizeof oavi::EndMarkDelta);
    // Both patches use the size after the end mark, and Offset32 refuses a total above the limit.
    Writers_.Subtitle.PatchTextOffsets(Offset32(out.Size()));
    Writers_.Head.PatchFileSize(Offset32(out.Size()));
}
