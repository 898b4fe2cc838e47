/*
 * Encodes a video straight from a live frame feed. TPipeline takes the feed's pictures into a
 * bounded queue. Several scaler threads fit them to the device size and store them by frame index.
 * One compress thread puts them back in order, cuts them into segments as TDirectSegmentPlan
 * decides, and compresses each segment into its own temporary file inside a private folder beside
 * the target. Run validates the profile, drives the feed through the pipeline, checks the frame
 * count against the frame list, and hands the segment files to TVideoEncode to build the device
 * file. The folder is removed when Run ends.
 */
#include "container/uDirectVideoEncode.h"
#include "base/Translate.h"

#include "codec/uGraphicCompressFactory.h"
#include "codec/uGraphicStretch.h"
#include "codec/uPictureFit.h"
#include "codec/uStream.h"
#include "container/MediaResManagerUnit.h"
#include "container/uOaviFormat.h"
#include "container/uVideoEncode.h"
#include "settings/LMSetVideoInfoUnit.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// Segment plan

TDirectSegmentPlan::TDirectSegmentPlan(int K, bool Independent, bool Pool)
    : S_(TWriteImage::SegmentLength(std::max(1, K))), Independent_(Independent), Pool_(Pool) {}

// Returns the first frame of the segment that frame C falls into, or -1 when that cannot be
// decided yet. Total is -1 while the feed is still running. With independent frames, segments are
// plain multiples of S: with S=50, frame 120 starts at 100.
int64_t TDirectSegmentPlan::SegmentStart(int64_t C, int64_t Arrived, int64_t Total) const {
    if (Independent_)
        return C / S_ * S_;
    // The first segment always starts at 0. Without the pool the whole video is one run.
    if (C < S_ || !Pool_)
        return 0;
    if (Total >= 0) {
        if (Total <= 3 * int64_t(S_))
            return 0; // too short for the pool: one run
        // The last segment absorbs the remainder. With S=50 and Total=230, last is 3, so frame 220
        // gives min(4,3)*50 = 150, and the last segment is frames 150 to 229.
        const int64_t last = Total / S_ - 1;
        return std::min(C / S_, last) * S_;
    }
    // C starts or joins segment J = C div S when the pool is used at all (more than
    // three segments' worth of frames) and segment J is not the last one's rest (a whole
    // segment after it begins).
    const int64_t j = C / S_;
    // With S=50: for C=120 and 160 frames arrived, 160 > 150 and 160 >= 150, so the frame starts
    // at 100. For C=210 the answer waits for frame 250 or for the total.
    if (Arrived > 3 * int64_t(S_) && Arrived >= (j + 1) * S_)
        return j * S_;
    return -1;
}

// ---------------------------------------------------------------------------------------
// Pipeline

namespace {

// A private folder beside Target for the segment files, removed however the run ends.
struct TPrivateFolder {
    fs::path Path;
    // Tries up to 100 names of the form .<target name>.<pid>-<counter>-<random>.direct in the
    // target's folder. A name already taken leads to another try; any other error throws at once.
    explicit TPrivateFolder(const fs::path& Target) {
        static std::atomic<unsigned> counter{0};
        std::random_device rd;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name(1, '.');
            name.append(Target.filename().string());
            name.append(1, '.');
            name.append(std::to_string(::getpid()));
            name.append(1, '-');
            name.append(std::to_string(counter++));
            name.append(1, '-');
            name.append(std::to_string(rd() % 100000));
            name.append(".direct");
            fs::path candidate = Target.parent_path() / name;
            std::error_code ec;
            if (fs::create_directory(candidate, ec)) {
                Path = candidate;
                return;
            }
            // create_directory returning false with no error, or with file_exists, means the name
            // is taken.
            if (ec && ec != std::errc::file_exists)
                throw TEncodeError(Tr(QCoreApplication::translate(
                                          "Convert", "%1: cannot create the work folder %2 (%3)")
                                          .arg(Q(Target.string()))
                                          .arg(Q(candidate.string()))
                                          .arg(Q(ec.message()))));
        }
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: cannot create a work folder beside it")
                   .arg(Q(Target.string()))));
    }
    ~TPrivateFolder() {
        // Errors are ignored, since this runs however Run ends, including while an exception
        // unwinds.
        std::error_code ec;
        if (!Path.empty())
            fs::remove_all(Path, ec);
    }
    // Copying is disabled, so a single owner removes the folder.
    TPrivateFolder(const TPrivateFolder&) = delete;
    TPrivateFolder& operator=(const TPrivateFolder&) = delete;
};

class TPipeline {
public:
    // Starts at least one scaler thread plus one compress thread. At most 2*Scalers+2 pictures are
    // in flight; 4 scalers allow 10. The pool plan is used only when a QCoreApplication exists.
    // Threads_ is the last member, so every member the threads use is built before they start.
    TPipeline(const TLMSetVideoInfo& Profile, const std::string& ModelName, const fs::path& Folder,
              int Scalers)
        : Model_(ModelName), Quality_(Profile.CompressGrade), Width_(Profile.VideoWidth),
          Height_(Profile.VideoHeight), Fit_(Profile.Fit), Aspect_(Profile.SourceAspect),
          Folder_(Folder), Plan_(Profile.GetKeyFrameInterval(), oavi::IsJpegModel(ModelName),
                                 QCoreApplication::instance() != nullptr),
          InFlightLimit_(size_t(std::max(1, Scalers)) * 2 + 2) {
        for (int i = 0; i < std::max(1, Scalers); ++i)
            Threads_.emplace_back([this] { Guard([this] { ScaleLoop(); }); });
        Threads_.emplace_back([this] { Guard([this] { CompressLoop(); }); });
    }

    ~TPipeline() {
        {
            // Left without Finish (an error on the way): the workers must not wait on.
            std::lock_guard lock(Mutex_);
            if (!FeedDone_)
                Failed_ = true;
            FeedDone_ = true;
            Changed_.notify_all();
        }
        // The threads must be joined before the members they use are destroyed.
        Join();
    }

    // From the feed's thread: queues the next picture; blocks while enough are in flight.
    void Deliver(const TBitmap& Picture) {
        TBitmap slot;
        {
            std::unique_lock lock(Mutex_);
            // Deliver blocks while the in-flight limit is reached, so the feed cannot run ahead of
            // the scalers and compressor. A failure wakes it and turns into an exception that
            // stops the feed.
            Changed_.wait(lock, [this] { return Failed_ || InFlight_ < InFlightLimit_; });
            if (Failed_)
                throw TEncodeError(
                    Tr(QCoreApplication::translate("Convert", "the frame encoding stopped")));
            // The count covers a picture from here until the compress thread takes it in order.
            ++InFlight_;
            slot = Take(FreeSource_);
        }
        slot = Picture; // into a buffer that served before: no new allocation
        std::lock_guard lock(Mutex_);
        // Only the feed's thread increments Arrived_, so pictures get consecutive indices from 0.
        Input_.emplace_back(Arrived_, std::move(slot));
        ++Arrived_;
        Changed_.notify_all();
    }

    // The feed has ended (Ok: it delivered every frame); waits for the workers and
    // rethrows the first error of any of them.
    void Finish(bool Ok) {
        {
            std::lock_guard lock(Mutex_);
            // FeedDone_ lets the workers drain what is left and return. With Ok false, Failed_
            // makes them stop without draining.
            FeedDone_ = true;
            if (!Ok)
                Failed_ = true;
            Changed_.notify_all();
        }
        Join();
        // Only the first worker error is kept, and it is rethrown after all threads have ended.
        if (Error_)
            std::rethrow_exception(Error_);
    }

    // This is read after Finish has joined the workers, so no lock is needed.
    int64_t Count() const { return Arrived_; }
    // Segments_ is written only by the compress thread, and read here after the join.
    TEncodedSegments Segments() const { return Segments_; }

private:
    template <class F> void Guard(F body) {
        try {
            body();
        } catch (...) {
            // A failure in any worker wakes every wait, so the other workers and the feed leave
            // too.
            std::lock_guard lock(Mutex_);
            if (!Error_)
                Error_ = std::current_exception();
            Failed_ = true;
            Changed_.notify_all();
        }
    }

    // Pictures are recycled rather than freed: allocating a picture for every frame
    // lets the heaps of the threads grow slowly with the length of the source.
    static TBitmap Take(std::vector<TBitmap>& Free) {
        // An empty list gives a fresh, empty bitmap, whose first assignment then allocates.
        if (Free.empty())
            return {};
        TBitmap b = std::move(Free.back());
        Free.pop_back();
        return b;
    }
    void Give(std::vector<TBitmap>& Free, TBitmap&& B) {
        // The list is capped at InFlightLimit_+4; a buffer beyond that is freed.
        if (Free.size() < InFlightLimit_ + 4)
            Free.push_back(std::move(B));
    }

    void Join() {
        for (auto& t : Threads_)
            if (t.joinable())
                t.join();
    }

    void ScaleLoop() {
        TGraphicStretch stretch;
        for (;;) {
            std::pair<int64_t, TBitmap> job;
            {
                std::unique_lock lock(Mutex_);
                // Scalers wake for new input, a failure or the end of the feed.
                Changed_.wait(lock, [this] { return Failed_ || FeedDone_ || !Input_.empty(); });
                // At the end of the feed, input still queued is scaled first. A scaler returns
                // only when the queue is empty.
                if (Failed_ || Input_.empty())
                    return;
                job = std::move(Input_.front());
                Input_.pop_front();
            }
            FitPicture(job.second, stretch, uint16_t(Width_), uint16_t(Height_), Fit_, Aspect_);
            // The scaler hands back whichever of its buffers holds the result, which can
            // have the capacity of a source picture; frames waiting for their segment's
            // cut would then hold source-size memory each. Keep exactly the pixels, in a
            // device-size buffer that served before.
            TBitmap scaled;
            {
                std::lock_guard lock(Mutex_);
                scaled = Take(FreeScaled_);
            }
            scaled = job.second;
            std::lock_guard lock(Mutex_);
            // The source buffer goes back for Deliver to reuse.
            Give(FreeSource_, std::move(job.second));
            // Scalers finish out of order, so results are keyed by frame index for the compress
            // thread to reorder.
            Scaled_.emplace(job.first, std::move(scaled));
            Changed_.notify_all();
        }
    }

    void CompressLoop() {
        std::unique_ptr<TGraphicCompressBase> compressor;
        std::unique_ptr<TFileOutStream> temp;
        int64_t segmentStart = -1;
        int64_t next = 0;            // the next frame to compress
        std::deque<TBitmap> waiting; // frames next, next + 1, ... in order
        auto close = [&] {
            if (temp)
                temp->Close();
            temp.reset();
            compressor.reset();
        };
        for (;;) {
            int64_t arrived = 0, total = -1;
            {
                std::unique_lock lock(Mutex_);
                // want is the first index not yet taken into waiting.
                const int64_t want = next + int64_t(waiting.size());
                // The thread wakes for a failure, for the next picture in order, for the end of a
                // finished feed, or when the plan can now place a frame that is already waiting.
                Changed_.wait(lock, [&] {
                    return Failed_ || Scaled_.count(want) != 0 || (FeedDone_ && want == Arrived_) ||
                           (!waiting.empty() &&
                            Plan_.SegmentStart(next, Arrived_, FeedDone_ ? Arrived_ : -1) >= 0);
                });
                if (Failed_)
                    return;
                // Take every picture that is ready in order; their slots are free again.
                for (auto it = Scaled_.find(next + int64_t(waiting.size())); it != Scaled_.end();
                     it = Scaled_.find(next + int64_t(waiting.size()))) {
                    waiting.push_back(std::move(it->second));
                    Scaled_.erase(it);
                    // Frames taken into waiting no longer count toward the limit, so the feed
                    // continues while a segment cut is still undecided.
                    --InFlight_;
                    Changed_.notify_all();
                }
                // Arrived and total are copied under the lock, so the plan works on one consistent
                // view outside it.
                arrived = Arrived_;
                if (FeedDone_)
                    total = Arrived_;
            }
            while (!waiting.empty()) {
                const int64_t start = Plan_.SegmentStart(next, arrived, total);
                // An undecided frame stays in waiting until more frames arrive or the feed ends.
                if (start < 0)
                    break;
                // A new segment closes and flushes the previous file, then opens the next as
                // 0.tmp, 1.tmp and so on with a fresh compressor. Starts keeps each segment's
                // first frame.
                if (start != segmentStart) {
                    close();
                    const std::string name =
                        (Folder_ / (std::to_string(Segments_.TempFiles.size()) + ".tmp")).string();
                    Segments_.TempFiles.push_back(name);
                    Segments_.Starts.push_back(int(start));
                    temp = std::make_unique<TFileOutStream>(name);
                    compressor = CreateGraphicCompress(Model_);
                    if (!compressor)
                        throw TEncodeError(Tr(QCoreApplication::translate(
                                                  "Convert", "model %1 has no frame compressor")
                                                  .arg(Q(Model_))));
                    compressor->SetQuality(Quality_);
                    compressor->Stream = temp.get();
                    segmentStart = start;
                }
                try {
                    // The frame is given no file name, because it comes from the feed.
                    compressor->CompressFrame(waiting.front(), {});
                } catch (const std::exception& e) {
                    throw TEncodeError(Tr(QCoreApplication::translate("Convert", "frame %1: %2")
                                              .arg(QString::number(next), Q(e.what()))));
                }
                {
                    std::lock_guard lock(Mutex_);
                    Give(FreeScaled_, std::move(waiting.front()));
                }
                waiting.pop_front();
                ++next;
            }
            // The loop ends once every frame of a finished feed is compressed. A feed of zero
            // frames breaks at once with no segment.
            if (total >= 0 && next == total)
                break;
        }
        close();
        // The output counts as parallel only when it has more than one segment file.
        Segments_.Parallel = Segments_.TempFiles.size() > 1;
    }

    const std::string Model_;
    const int Quality_;
    const int Width_;
    const int Height_;
    const TPictureFit Fit_;
    const TPixelAspect Aspect_;
    const fs::path Folder_;
    const TDirectSegmentPlan Plan_;
    const size_t InFlightLimit_;

    // Mutex_ guards the queues, free lists, counters, flags and Error_ below. Segments_ is the
    // compress thread's own until the join.
    std::mutex Mutex_;
    std::condition_variable Changed_;
    std::deque<std::pair<int64_t, TBitmap>> Input_;
    std::map<int64_t, TBitmap> Scaled_;
    std::vector<TBitmap> FreeSource_; // source-size pictures to paint into again
    std::vector<TBitmap> FreeScaled_; // device-size ones
    size_t InFlight_ = 0;
    int64_t Arrived_ = 0;
    bool FeedDone_ = false;
    bool Failed_ = false;
    std::exception_ptr Error_;
    TEncodedSegments Segments_;
    std::vector<std::thread> Threads_;
};

} // namespace

// References are kept, so the profile, frame list and progress sink must outlive this object.
TDirectVideoEncode::TDirectVideoEncode(TLMSetVideoInfo& Profile, std::string ModelName,
                                       TMediaResManager& Frames, TProgressSink& Progress)
    : Profile_(Profile), ModelName_(std::move(ModelName)), Frames_(Frames), Progress_(Progress) {}

void TDirectVideoEncode::SetSource(const std::string& SourceFile) {
    // Sound and subtitles are looked for beside the source with the same stem: clip.mkv gives
    // clip.mp3 and clip.srt.
    SoundFile = fs::path(SourceFile).replace_extension(".mp3").string();
    SubtitleFile = fs::path(SourceFile).replace_extension(".srt").string();
}

void TDirectVideoEncode::Run(TDirectFrameFeed& Feed) {
    // OutputFile, when given, takes priority over the profile's file name.
    const std::string target = OutputFile.empty() ? Profile_.VideoFileName : OutputFile;
    if (target.empty())
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "no device video file name was given")));
    if (!Profile_.HasVideoFormat() || !HasGraphicCompress(ModelName_))
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: model %2 takes no device video")
                   .arg(Q(target))
                   .arg(Q(ModelName_))));
    if (Profile_.GetKeyFrameInterval() < 1)
        throw TEncodeError(
            Tr(QCoreApplication::translate(
                   "Convert",
                   "%1: the base-frame interval is %2 (frame rate %3); it must be at least 1")
                   .arg(Q(target))
                   .arg(Profile_.GetKeyFrameInterval())
                   .arg(Profile_.PlaySpeed)));
    // The device size is later cast to 16 bits, so each side must fit in 1 to 65535.
    if (Profile_.VideoWidth < 1 || Profile_.VideoHeight < 1 || Profile_.VideoWidth > 0xFFFF ||
        Profile_.VideoHeight > 0xFFFF)
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: the frame size %2 x %3 is not possible")
                   .arg(Q(target))
                   .arg(Profile_.VideoWidth)
                   .arg(Profile_.VideoHeight)));
    FrameCount = 0;
    LastRunParallel = false;
    // The work folder is created before the pipeline and destroyed after TVideoEncode, which reads
    // the segment files from it.
    TPrivateFolder work(fs::absolute(target));
    TEncodedSegments segments;
    {
        TPipeline pipeline(Profile_, ModelName_, work.Path, ThreadCount);
        try {
            Feed.Feed([&pipeline](const TBitmap& Picture) { pipeline.Deliver(Picture); });
        } catch (...) {
            // A worker's own error, when there is one, says more than the feed's
            // "stopped": Finish throws it first.
            std::exception_ptr feedError = std::current_exception();
            pipeline.Finish(false);
            std::rethrow_exception(feedError);
        }
        pipeline.Finish(true);
        FrameCount = pipeline.Count();
        segments = pipeline.Segments();
    }
    // An empty feed leaves no segment to assemble.
    if (FrameCount == 0)
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: no frame could be decoded")
                   .arg(Q(target))));
    // The frame list and the encoded frames must match one to one.
    if (int64_t(Frames_.Count()) != FrameCount)
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert",
                                           "%1: the frame list holds %2 frames but %3 were encoded")
                   .arg(Q(target))
                   .arg(Frames_.Count())
                   .arg(FrameCount)));
    if (BeforeWrite)
        BeforeWrite();
    TVideoEncode encode(Profile_, ModelName_, Frames_, Progress_);
    encode.OutputFile = target;
    encode.SoundFile = SoundFile;
    encode.SubtitleFile = SubtitleFile;
    encode.WorkFolder = work.Path.string();
    encode.ShowMessage = ShowMessage;
    // This points at the local segments, which stay alive throughout Execute.
    encode.Encoded = &segments;
    encode.Execute();
    // This flag is set only after Execute has succeeded.
    LastRunParallel = segments.Parallel;
}
