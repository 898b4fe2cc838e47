#include "acquire/OaviFrameSource.h"
#include "base/Translate.h"

#include "base/JobState.h"

#include "acquire/uBatchDistillVideoFileFrame.h"
#include "base/ProgressSink.h"
#include "settings/VideoInfoUnit.h"

#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Bitmaps vdub has written so far below Folder.
long countBitmaps(const std::string& Folder) {
    long n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".bmp")
            ++n;
    return n;
}

} // namespace

void TOaviFrameSource::Feed(const TFrameSourceRequest&, const TPictureSink&) {
    throw std::logic_error(Tr(QCoreApplication::translate(
        "Convert", "this frame source writes bitmap files; run it with Run")));
}

TVdubFrameSource::TVdubFrameSource(std::string ProgramFolder, std::string DistillFolder)
    : ProgramFolder_(std::move(ProgramFolder)), DistillFolder_(std::move(DistillFolder)) {}

void TVdubFrameSource::Run(const TFrameSourceRequest& Request) {
    Decoded_ = 0;
    Damaged_ = 0;
    DamageReason_.clear();
    TBatchDistillVideoFileFrame extractor(ProgramFolder_, DistillFolder_);
    QEventLoop loop;
    bool ended = false;
    std::string failure;
    extractor.OnFinished = [&] {
        ended = true;
        loop.quit();
    };
    extractor.OnFailed = [&](const std::string&) {
        ended = true;
        failure = extractor.LastReason;
        loop.quit();
    };
    // The extractor's own bar only shows that it is alive; the count vdub reports of the
    // bitmaps it has saved tells how far it is (listing the folder on every refresh would
    // cost a walk over all of them each time).
    TFrameExtractionTarget target{Request.Profile, Request.Info, Request.Frames, nullptr};
    if (!extractor.Begin(Request.Source, Request.FrameFolder + "/", target))
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Convert", "the file does not exist")));
    const long total = Request.Info ? long(Request.Info->TotalFrames) : 0;
    if (Request.Progress) {
        Request.Progress->BeginProgress(
            Tr(QCoreApplication::translate("Convert", "正在提取图片，请稍候...")));
        Request.Progress->SetCount(0, total, QT_TRANSLATE_NOOP("Progress", "frames"));
    }
    QTimer watch;
    int ticks = 0;
    bool suspended = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // A paused run holds vdub where it is; a stop ends it, held or not.
        const bool pause = Request.Control && Request.Control->PauseRequested() &&
                           !(Request.Cancel && Request.Cancel->load());
        if (pause != suspended && extractor.Running()) {
            extractor.Suspend(pause);
            suspended = pause;
        }
        if (Request.Cancel && Request.Cancel->load()) {
            extractor.Cancel(); // ends vdub; a run not yet started never starts
            if (!extractor.Running()) {
                ended = true;
                loop.quit();
            }
            return;
        }
        if (Request.Progress && ++ticks % 10 == 0)
            Request.Progress->SetCount(extractor.FramesDone(), total,
                                       QT_TRANSLATE_NOOP("Progress", "frames"));
    });
    watch.start(50);
    if (!ended)
        loop.exec();
    watch.stop();
    // Once at the end, what is really on disk.
    Decoded_ = countBitmaps(Request.FrameFolder);
    Damaged_ = extractor.DamagedFrames();
    DamageReason_ = extractor.DamageReason();
    if (Request.Progress) {
        Request.Progress->SetCount(Decoded_, total, QT_TRANSLATE_NOOP("Progress", "frames"));
        Request.Progress->EndProgress();
    }
    if (Request.Cancel && Request.Cancel->load())
        return;
    if (!failure.empty())
        throw std::runtime_error(failure);
}
