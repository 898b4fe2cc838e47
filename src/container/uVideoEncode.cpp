/*
 * Runs one encode of a device video: it checks the profile and target, builds the six section
 * writers on one output stream, runs them in file order and moves the finished file into place.
 * Every writer shares the raw Stream pointer set here, the same OutputName and the same SizeLimit.
 * The frame writer also holds references to the head, chapter, base-frame and subtitle writers, so
 * it can patch their tables once frame offsets are known. The data goes to a unique sibling of the
 * target, which is renamed only after the stream is closed. Segment temporaries go to the caller's
 * work folder, or else to a private folder that is removed when Write returns or throws.
 */
#include "container/uVideoEncode.h"
#include "base/Translate.h"

#include "base/ProgressSink.h"
#include "codec/uGraphicCompressFactory.h"
#include "container/MediaResManagerUnit.h"
#include "container/uWriteBaseFrame.h"
#include "container/uWriteChapter.h"
#include "container/uWriteFileHead.h"
#include "container/uWriteSound.h"
#include "settings/LMSetVideoInfoUnit.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A name beside Target that no other run uses.
fs::path UniqueSibling(const fs::path& Target, const std::string& Suffix) {
    // The counter is shared by all calls in the process, so two names asked for in one run differ
    // even if the random part repeats. The process id keeps separate processes apart.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (;;) {
        // Built by appending: GCC 12 at -O3 warns falsely on chained operator+ here.
        std::string name(1, '.');
        name.append(Target.filename().string());
        name.append(1, '.');
        name.append(std::to_string(::getpid()));
        name.append(1, '-');
        name.append(std::to_string(counter++));
        name.append(1, '-');
        // Example: target out.avi, pid 4711, first call and a random part of 38215 give
        // ".out.avi.4711-0-38215.part".
        name.append(std::to_string(rd() % 100000));
        name.append(Suffix);
        fs::path candidate = Target.parent_path() / name;
        std::error_code ec;
        // The loop runs until a free name turns up. An error from exists counts as "not there",
        // which also ends the loop.
        if (!fs::exists(candidate, ec))
            return candidate;
    }
}

// Removes a private folder when the run ends, however it ends.
struct TScopedFolder {
    fs::path Path;
    // Errors are ignored, so the destructor cannot throw while an exception unwinds. An empty
    // Path, meaning the caller's own work folder was used, removes nothing.
    ~TScopedFolder() {
        std::error_code ec;
        if (!Path.empty())
            fs::remove_all(Path, ec);
    }
};

} // namespace

// A null stream goes to the base, because this object writes nothing itself; Stream is set only
// while Write runs.
TVideoEncode::TVideoEncode(TLMSetVideoInfo& Profile, std::string ModelName,
                           const TMediaResManager& Frames, TProgressSink& Progress)
    : TWriteData(nullptr), Profile_(Profile), ModelName_(std::move(ModelName)), Frames_(Frames),
      Progress_(Progress) {}

// Both names come from the source path with its extension replaced, e.g. /v/clip.mp4 gives
// /v/clip.mp3 and /v/clip.srt. A source without an extension gets one appended.
void TVideoEncode::SetSource(const std::string& SourceFile) {
    SoundFile = fs::path(SourceFile).replace_extension(".mp3").string();
    SubtitleFile = fs::path(SourceFile).replace_extension(".srt").string();
}

// Write calls this before any file or folder is created, so a rejected run leaves the disk
// unchanged.
void TVideoEncode::CheckInputs(const std::string& Target) const {
    if (Target.empty())
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "no device video file name was given")));
    if (!Profile_.HasVideoFormat() || !HasGraphicCompress(ModelName_))
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: model %2 takes no device video")
                   .arg(Q(Target))
                   .arg(Q(ModelName_))));
    // The later First / k in base-frame patching needs k of at least 1. The message shows
    // PlaySpeed alongside k.
    const int k = Profile_.GetKeyFrameInterval();
    if (k < 1)
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: the base-frame interval is %2 (frame "
                                                      "rate %3); the frame rate must be at least 1")
                   .arg(Q(Target))
                   .arg(k)
                   .arg(Profile_.PlaySpeed)));
    // Each side must lie in 1..65535, a 16-bit range.
    if (Profile_.VideoWidth < 1 || Profile_.VideoHeight < 1 || Profile_.VideoWidth > 0xFFFF ||
        Profile_.VideoHeight > 0xFFFF)
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: the frame size %2 x %3 is not possible")
                   .arg(Q(Target))
                   .arg(Profile_.VideoWidth)
                   .arg(Profile_.VideoHeight)));
    std::error_code ec;
    const fs::path folder = fs::path(Target).parent_path();
    // A bare file name has an empty parent, meaning the current folder, and is accepted. An error
    // from is_directory counts as a missing folder.
    if (!folder.empty() && !fs::is_directory(folder, ec))
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: the folder %2 does not exist")
                   .arg(Q(Target))
                   .arg(Q(folder.string()))));
    // A folder at the target path would only make the final rename fail after the whole encode.
    if (fs::is_directory(Target, ec))
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: a folder of that name is in the way")
                   .arg(Q(Target))));
}

void TVideoEncode::Write() {
    // OutputFile overrides the profile's name. This one string goes to CheckInputs and to every
    // writer's OutputName.
    const std::string target = OutputFile.empty() ? Profile_.VideoFileName : OutputFile;
    CheckInputs(target);
    // The temporary file sits in the target's own folder, so the final rename stays within one
    // folder.
    const fs::path temp = UniqueSibling(fs::absolute(target), ".part");
    // It is declared before the writers, so it is destroyed after them, once the image writer has
    // removed its segment files.
    TScopedFolder privateWork;
    std::string workFolder = WorkFolder;
    if (workFolder.empty()) {
        privateWork.Path = UniqueSibling(fs::absolute(target), ".work");
        std::error_code ec;
        // create_directory also returns false when the name already exists, so an existing folder
        // is rejected rather than shared.
        if (!fs::create_directory(privateWork.Path, ec))
            throw TEncodeError(Tr(
                QCoreApplication::translate("Convert", "%1: cannot create the work folder %2 (%3)")
                    .arg(Q(target))
                    .arg(Q(privateWork.Path.string()))
                    .arg(Q(ec.message()))));
        workFolder = privateWork.Path.string();
    }

    // Declared in the order they are freed in reverse: the image writer (whose pool waits
    // for its threads) goes first, the stream last.
    std::unique_ptr<TFileOutStream> stream;
    std::unique_ptr<TWriteFileHead> head;
    std::unique_ptr<TWriteChapter> chapter;
    std::unique_ptr<TWriteBaseFrame> baseFrame;
    std::unique_ptr<TWriteSubtitle> subtitle;
    std::unique_ptr<TWriteSound> sound;
    std::unique_ptr<TWriteImage> image;
    // This frees the writers but not the stream, so each path can then close or drop the stream in
    // its own way.
    auto release = [&] {
        image.reset();
        sound.reset();
        subtitle.reset();
        baseFrame.reset();
        chapter.reset();
        head.reset();
    };
    // Errors from every writer name the target, not the temporary file. Every writer also checks
    // offsets against the same SizeLimit.
    auto configure = [&](TWriteData& writer) {
        writer.OutputName = target;
        writer.SizeLimit = SizeLimit;
    };

    // Progress begins outside the try block, and EndProgress is called on both the success and the
    // failure path.
    Progress_.BeginProgress(Tr(QCoreApplication::translate("Convert", "正在初始化编码...")));
    try {
        stream = std::make_unique<TFileOutStream>(temp);
        // Stream is the pointer inherited from TWriteData. It is set back to null wherever the
        // stream is freed.
        Stream = stream.get();
        head = std::make_unique<TWriteFileHead>(Stream, Profile_, Frames_);
        chapter = std::make_unique<TWriteChapter>(Stream, Profile_, ModelName_);
        baseFrame = std::make_unique<TWriteBaseFrame>(Stream, Profile_, ModelName_);
        subtitle = std::make_unique<TWriteSubtitle>(Stream, ModelName_, SubtitleFile);
        subtitle->ShowMessage = ShowMessage;
        sound = std::make_unique<TWriteSound>(Stream, *head, SoundFile);
        // The image writer is created last because it holds references to the four writers before
        // it and patches their tables after placing the frames.
        image = std::make_unique<TWriteImage>(
            Stream, Profile_, ModelName_, Frames_, workFolder, Progress_,
            TWriteImage::TWriters{*head, *chapter, *baseFrame, *subtitle});
        image->Path = Path;
        image->ThreadCount = ThreadCount;
        image->PickOrder = PickOrder;
        image->Encoded = Encoded;
        for (TWriteData* writer :
             std::initializer_list<TWriteData*>{head.get(), chapter.get(), baseFrame.get(),
                                                subtitle.get(), sound.get(), image.get()})
            configure(*writer);

        // The Execute calls follow the order of the sections in the file. The tables are written
        // first so the frame writer can seek back into them.
        head->Execute();
        Progress_.SetProgress(0,
                              Tr(QCoreApplication::translate("Convert", "正在进行章节编码......")));
        chapter->Execute();
        Progress_.SetProgress(
            0, Tr(QCoreApplication::translate("Convert", "正在进行基准帧编码......")));
        baseFrame->Execute();
        Progress_.SetProgress(0,
                              Tr(QCoreApplication::translate("Convert", "正在进行字幕编码......")));
        subtitle->Execute();
        Progress_.SetProgress(0,
                              Tr(QCoreApplication::translate("Convert", "正在进行音频编码......")));
        sound->Execute();
        Progress_.SetProgress(0,
                              Tr(QCoreApplication::translate("Convert", "正在进行视频编码......")));
        image->Run();

        // This is read before release() frees the sound writer.
        const bool soundConsumed = sound->Consumed();
        LastRunParallel = image->Parallel;
        release();
        // The stream is closed before the rename, so the file is complete and its handle released
        // when it is moved.
        stream->Close();
        stream.reset();
        Stream = nullptr;
        std::error_code ec;
        // The rename replaces any existing file of the target's name.
        fs::rename(temp, target, ec);
        if (ec)
            throw TEncodeError(
                Tr(QCoreApplication::translate("Convert",
                                               "%1: the finished file cannot be put in place (%2)")
                       .arg(Q(target))
                       .arg(Q(ec.message()))));
        // The sound file is removed only after the rename succeeded and the sound writer reports
        // it consumed. An error while removing it is ignored.
        if (soundConsumed && !SoundFile.empty())
            fs::remove(SoundFile, ec);
        Progress_.EndProgress();
    } catch (const std::exception& e) {
        release();
        stream.reset(); // closes the file (errors swallowed)
        Stream = nullptr;
        std::error_code ec;
        // Only the temporary file is removed; the target has not been touched on this path.
        fs::remove(temp, ec);
        Progress_.EndProgress();
        const std::string what = e.what();
        // A message that already starts with the target name is kept as it is. Any other gets the
        // name prefixed, e.g. "disk full" becomes "out.avi: disk full".
        if (what.rfind(target, 0) == 0)
            throw TEncodeError(what);
        throw TEncodeError(target + ": " + what);
    }
}
