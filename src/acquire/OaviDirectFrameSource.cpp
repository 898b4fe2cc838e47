/*
 * Decodes the source AVI in this process through TDirectFrameSource and hands each kept picture to
 * the caller's sink, so encoding runs while decoding. Feed resets the last run's counts, opens the
 * decoder, reports progress in source frames and checks pause and cancel through a stop callback
 * the decoder calls. Run only refuses.
 */
#include "acquire/OaviDirectFrameSource.h"
#include "base/Translate.h"

#include "acquire/uDirectFrameSource.h"
#include "base/JobState.h"
#include "base/ProgressSink.h"
#include "settings/VideoInfoUnit.h"

#include <stdexcept>

void TDirectOaviFrameSource::Run(const TFrameSourceRequest&) {
    throw std::logic_error(Tr(QCoreApplication::translate(
        "Convert", "the direct frame source hands its pictures to the encoder")));
}

void TDirectOaviFrameSource::Feed(const TFrameSourceRequest& Request, const TPictureSink& Deliver) {
    // Reset first, so a Feed that throws leaves zeros rather than the previous run's counts.
    Decoded_ = 0;
    Damaged_ = 0;
    DamageReason_.clear();
    if (!Request.Info || !Request.Profile || !Request.Frames)
        throw std::logic_error(Tr(QCoreApplication::translate(
            "Convert", "direct frame source without AVI values, profile or frame list")));
    TDirectFrameSource decoder;
    try {
        decoder.Open(Request.Source, *Request.Info, *Request.Profile);
    } catch (const std::runtime_error& e) {
        // The job names the file itself.
        std::string why = e.what();
        // A rfind at position 0 tests for a prefix only: for Source "a.avi", "a.avi: bad header"
        // becomes "bad header".
        if (why.rfind(Request.Source + ": ", 0) == 0)
            why.erase(0, Request.Source.size() + 2);
        throw std::runtime_error(why);
    }
    const long total = long(Request.Info->TotalFrames);
    if (Request.Progress) {
        Request.Progress->BeginProgress(
            Tr(QCoreApplication::translate("Convert", "正在进行视频编码......")));
        Request.Progress->SetCount(0, total, QT_TRANSLATE_NOOP("Progress", "frames"));
    }
    // The decoder asks this between pictures: it blocks while paused, then reports whether a
    // cancel was set.
    auto stop = [&] {
        if (Request.Control)
            Request.Control->WaitWhilePaused();
        return Request.Cancel && Request.Cancel->load();
    };
    const int64_t lastNumber = decoder.Run(
        *Request.Frames, [&](int64_t, const TBitmap& Picture) { Deliver(Picture); },
        [&](int64_t decoded) {
            if (Request.Progress)
                Request.Progress->SetCount(long(decoded), total,
                                           QT_TRANSLATE_NOOP("Progress", "frames"));
        },
        stop);
    (void)lastNumber;
    // The counts come from the decoder, not from the returned last number; the final SetCount
    // shows them even when the last callback came earlier.
    Decoded_ = long(decoder.FramesCovered());
    Damaged_ = long(decoder.DamagedFrames());
    DamageReason_ = decoder.DamageReason();
    if (Request.Progress) {
        Request.Progress->SetCount(Decoded_, total, QT_TRANSLATE_NOOP("Progress", "frames"));
        Request.Progress->EndProgress();
    }
}
