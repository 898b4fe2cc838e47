/*
 * Converts one AVI source directly into the device format. It loads the AVI values, opens a frame
 * decoder, and gives the encoder a feed that hands over each decoded picture as it arrives, while
 * the sound is extracted to MP3 on a separate thread. The two meet in the encoder's BeforeWrite
 * hook: it waits for the sound and turns a failure into an exception, except a missing sound
 * track, which is only recorded in the result. Progress is the percentage of decoded frames. The
 * frame list is cleared whether the conversion succeeds or fails.
 */
#include "acquire/uDirectConvert.h"

#include "acquire/uDirectFrameSource.h"
#include "container/MediaResManagerUnit.h"
#include "container/uDirectVideoEncode.h"
#include "core/uProgressSink.h"
#include "settings/LMSetVideoInfoUnit.h"
#include "settings/VideoInfoUnit.h"
#include "sound/uDistillSound.h"

#include <filesystem>
#include <future>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

struct TSoundOutcome {
    // Defaults to success, so a skipped extraction counts as done.
    bool Ok = true;
    bool NoSoundTrack = false;
    std::string Error;
};

// Format is taken by value, so the worker thread reads its own copy. An existing MP3 with the
// source's name beside it is reused instead of being extracted again.
TSoundOutcome extractSound(const std::string& Source, const std::string& ProgramFolder,
                           TSoundInfo Format) {
    TSoundOutcome outcome;
    std::error_code ec;
    if (fs::exists(fs::path(Source).replace_extension(".mp3"), ec))
        return outcome;
    TDistillSound distill(ProgramFolder);
    distill.SoundInfo = Format;
    outcome.Ok = distill.DistillToMP3(Source);
    outcome.NoSoundTrack = distill.NoSoundTrack;
    outcome.Error = distill.LastError;
    return outcome;
}

// Adapts the decoder's callbacks to the encoder's Deliver, ignoring the frame index. Count holds
// the last decoded count the decoder reported.
class TSourceFeed : public TDirectFrameFeed {
public:
    TSourceFeed(TDirectFrameSource& Source, TMediaResManager& Frames,
                std::function<void(int64_t)> Decoded)
        : Source_(Source), Frames_(Frames), Decoded_(std::move(Decoded)) {}

    void Feed(const TDeliver& Deliver) override {
        Source_.Run(
            Frames_, [&Deliver](int64_t, const TBitmap& Picture) { Deliver(Picture); },
            [this](int64_t n) {
                Count = n;
                if (Decoded_)
                    Decoded_(n);
            });
    }

    int64_t Count = 0;

private:
    TDirectFrameSource& Source_;
    TMediaResManager& Frames_;
    std::function<void(int64_t)> Decoded_;
};

} // namespace

TDirectConvertResult TDirectConvert::Run(const TDirectConvertRequest& Request) {
    if (!Request.Profile || !Request.Frames)
        throw std::logic_error("direct conversion without a profile or a frame list");
    TLMSetVideoInfo& profile = *Request.Profile;
    TMediaResManager& frames = *Request.Frames;
    TNullProgressSink quiet;
    TProgressSink& progress = Request.Progress ? *Request.Progress : quiet;
    const std::string& source = Request.SourceFile;

    std::error_code ec;
    if (source.empty() || !fs::is_regular_file(source, ec))
        throw std::runtime_error(source + ": the file does not exist");
    TVideoInfo info;
    if (!info.LoadFromFile(source))
        throw std::runtime_error(info.LastError.empty() ? source + ": not a usable AVI file"
                                                        : info.LastError);
    TDirectFrameSource decoder;
    decoder.Open(source, info, profile);

    // The sound is extracted on a worker while the video decodes: the two use different
    // cores and the sound is needed only when the file is written.
    std::future<TSoundOutcome> sound;
    if (Request.ExtractSound)
        sound = std::async(std::launch::async, extractSound, source, Request.ProgramFolder,
                           profile.SoundInfo);

    TDirectConvertResult result;
    // Falls back to the decoder's own stream count when the header gives none.
    const int64_t total = info.TotalFrames > 0 ? info.TotalFrames : decoder.StreamFrames();
    progress.BeginProgress("正在进行视频编码......");
    int lastPercent = -1;
    TSourceFeed feed(decoder, frames, [&](int64_t n) {
        if (OnDecoded)
            OnDecoded(n, total);
        if (total > 0) {
            // Example: 150 of 600 frames gives 25. The sink is only called when the percentage
            // changes.
            const int percent = int(std::min<int64_t>(100, n * 100 / total));
            if (percent != lastPercent) {
                lastPercent = percent;
                progress.SetProgress(percent, {});
            }
        }
    });
    TDirectVideoEncode encode(profile, Request.ModelName, frames, progress);
    encode.SetSource(source);
    encode.OutputFile = Request.OutputFile;
    encode.ThreadCount = Request.ScaleThreads;
    if (ShowMessage)
        encode.ShowMessage = ShowMessage;
    // get can be called only once on a future, after which valid() is false, so later calls of
    // this hook return at once. A throw here leaves through encode.Run.
    encode.BeforeWrite = [&] {
        if (!sound.valid())
            return;
        TSoundOutcome outcome = sound.get();
        if (outcome.Ok)
            return;
        if (outcome.NoSoundTrack) {
            result.NoSoundTrack = true;
            return;
        }
        throw std::runtime_error(outcome.Error.empty() ? source + ": its sound cannot be extracted"
                                                       : outcome.Error);
    };
    try {
        encode.Run(feed);
    } catch (...) {
        progress.EndProgress();
        // The worker is waited for before the frames are cleared and the exception leaves.
        if (sound.valid())
            sound.wait();
        frames.Clear();
        throw;
    }
    progress.EndProgress();
    // The figures are read before clear empties the frame list.
    result.Frames = encode.FrameCount;
    result.DurationMs = frames.Duration;
    result.DecodedFrames = feed.Count;
    result.Warning = decoder.Warning;
    frames.Clear();
    return result;
}
