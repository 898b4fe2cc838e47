#include "acquire/uDirectFrameSource.h"
#include "base/Translate.h"

#include "acquire/uMediaProbe.h"
#include "acquire/uSourceLimits.h"
#include "container/MediaResManagerUnit.h"
#include "platform/media/FfmpegHandles.h"
#include "settings/LMSetVideoInfoUnit.h"
#include "settings/VideoInfoUnit.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

// ---------------------------------------------------------------------------------------
// Selection

TDirectFrameSelection::TDirectFrameSelection(int TotalFrames, int MicroSecPerFrame, int DurationMs,
                                             int PlaySpeed, int ChunkFrames)
    : Total_(TotalFrames), MicroSecPerFrame_(MicroSecPerFrame), DurationMs_(DurationMs),
      PlaySpeed_(PlaySpeed == 0 ? 10 : PlaySpeed), ChunkFrames_(std::max(1, ChunkFrames)) {
    FrameMs_ = MicroSecPerFrame / 1000.0;
    // Source frames per device frame from the exact rate, as the bitmap path counts them:
    // the whole-number rate (29 for 29.97 fps) would let the pictures drift from the sound.
    const double sourceRate = MicroSecPerFrame > 0 ? 1000000.0 / MicroSecPerFrame : 0;
    Step_ = PlaySpeed_ > 0 ? sourceRate / PlaySpeed_ : 0;
    Chunks_.push_back({});
}

int64_t TDirectFrameSelection::SourceFrame(int64_t C) const {
    return int64_t(std::trunc(double(C) * Step_ + 0.5));
}

int TDirectFrameSelection::TimeOf(int64_t S) const {
    return int(std::trunc(double(S) * FrameMs_));
}

bool TDirectFrameSelection::PastEnd(int64_t C) const {
    return Step_ <= 0 || SourceFrame(C) >= Total_;
}

std::vector<std::pair<int, int>> TDirectFrameSelection::ChunkRanges() const {
    std::vector<std::pair<int, int>> ranges;
    const int64_t chunkMs = int64_t(MicroSecPerFrame_) * ChunkFrames_ / 1000;
    if (Total_ <= ChunkFrames_ || chunkMs <= 0) {
        ranges.emplace_back(0, 0);
        return ranges;
    }
    for (int64_t i = 0;; ++i) {
        const int64_t trim = std::max<int64_t>(0, int64_t(DurationMs_) - chunkMs * (i + 1));
        ranges.emplace_back(int(chunkMs * i), int(trim));
        if (trim == 0)
            break;
    }
    return ranges;
}

void TDirectFrameSelection::PlaceChunks(double FramesPerSecond, int64_t StreamFrames) {
    Chunks_.clear();
    for (const auto& [start, trim] : ChunkRanges()) {
        // vdub places a range's ends from its milliseconds at the decoder's rate.
        TChunk chunk;
        chunk.First = std::llround(double(start) * FramesPerSecond / 1000.0);
        if (trim > 0)
            chunk.End = StreamFrames - std::llround(double(trim) * FramesPerSecond / 1000.0);
        Chunks_.push_back(chunk);
    }
}

int64_t TDirectFrameSelection::DecodedFrame(int64_t S, int64_t Written) const {
    if (S < 0)
        return -1;
    const size_t chunk = size_t(S / ChunkFrames_);
    if (chunk >= Chunks_.size())
        return -1;
    const TChunk& c = Chunks_[chunk];
    const int64_t d = c.First + S % ChunkFrames_;
    if (d >= c.End || d >= Written)
        return -1;
    return d;
}

// ---------------------------------------------------------------------------------------
// Decoding

using namespace omm::ffmpeg;

struct TDirectFrameSource::TImpl {
    std::string Source;
    TLMSetVideoInfo* Profile = nullptr;
    std::unique_ptr<TDirectFrameSelection> Selection;
    std::unique_ptr<AVFormatContext, FormatCloser> Format;
    std::unique_ptr<AVCodecContext, CodecCloser> Codec;
    std::unique_ptr<SwsContext, SwsCloser> Sws;
    AVStream* Stream = nullptr;
    int StreamIndex = -1;
    double Fps = 0;
    int64_t StartTs = 0;
    int64_t StreamFrames = 0;
    int SwsWidth = 0, SwsHeight = 0, SwsFormat = -1;
    // The picture size the stream declares. Every picture is converted to it: a decoder
    // whose pictures change size mid-stream (MJPEG frames may each have their own) updates
    // its own width and height, which no longer describe the buffers sized here.
    int Width = 0, Height = 0;
    // The clockwise turn players give the pictures (a phone's display matrix); the
    // pictures handed out are turned alike, so a portrait recording stays upright.
    int Rotation = 0;
    // The conversion target laid out like vdub's bitmap buffer (54 header bytes, then
    // bottom-up rows padded to 4 bytes), painted through the same negative stride, so the
    // converter takes the same code path as for the files.
    std::vector<uint8_t> Paint;
    size_t RowBytes = 0;

    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(Source + ": " + what);
    }

    void Open() {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(Source, ec))
            Fail(Tr(QCoreApplication::translate("Media", "the source file does not exist")));
        AVFormatContext* raw = nullptr;
        int rc = avformat_open_input(&raw, Source.c_str(), nullptr, nullptr);
        if (rc < 0)
            Fail(Tr(QCoreApplication::translate("Media", "not a readable video file (%1)")
                        .arg(Q(avError(rc)))));
        Format.reset(raw);
        rc = avformat_find_stream_info(Format.get(), nullptr);
        if (rc < 0)
            Fail(Tr(QCoreApplication::translate("Media", "its streams cannot be read (%1)")
                        .arg(Q(avError(rc)))));
        const AVCodec* codec = nullptr;
        StreamIndex = av_find_best_stream(Format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (StreamIndex < 0 || !codec)
            Fail(Tr(QCoreApplication::translate("Media", "it holds no decodable video stream")));
        Stream = Format->streams[StreamIndex];
        for (unsigned i = 0; i < Format->nb_streams; ++i)
            if (int(i) != StreamIndex)
                Format->streams[i]->discard = AVDISCARD_ALL;

        Codec.reset(avcodec_alloc_context3(codec));
        if (!Codec || avcodec_parameters_to_context(Codec.get(), Stream->codecpar) < 0)
            Fail(Tr(QCoreApplication::translate("Media", "its video decoder cannot be set up")));
        const unsigned cores = std::thread::hardware_concurrency();
        Codec->thread_count = int(cores == 0 ? 2 : std::min(cores + 1, 16u));
        Codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        // A damaged picture of a codec without references between pictures (MJPEG) is
        // refused rather than half decoded: the rest of such a picture would hold what the
        // decoder's buffers held before, which depends on its threads, so the two paths
        // would each show other garbage. A refused picture is a missing frame, which
        // repeats the picture before it. Decoders of predicted pictures conceal damage
        // from the pictures before, the same way every time, and flag such pictures: they
        // are kept and counted.
        if (const AVCodecDescriptor* kind = avcodec_descriptor_get(Codec->codec_id);
            kind && (kind->props & AV_CODEC_PROP_INTRA_ONLY))
            Codec->err_recognition |= AV_EF_EXPLODE;
        rc = avcodec_open2(Codec.get(), codec, nullptr);
        if (rc < 0)
            Fail(Tr(QCoreApplication::translate("Media", "its video decoder cannot be opened (%1)")
                        .arg(Q(avError(rc)))));
        if (Codec->width <= 0 || Codec->height <= 0)
            Fail(Tr(QCoreApplication::translate("Media", "its video has no picture size")));
        if (omm::source::SizeTooLarge(Codec->width, Codec->height))
            Fail(omm::source::SizeTooLargeReason(Codec->width, Codec->height));

        AVRational rate = Stream->avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0)
            rate = Stream->r_frame_rate;
        if (rate.num <= 0 || rate.den <= 0)
            Fail(Tr(QCoreApplication::translate("Media", "its video has no frame rate")));
        Fps = av_q2d(rate);
        StartTs = Stream->start_time == AV_NOPTS_VALUE ? 0 : Stream->start_time;
        StreamFrames = Stream->nb_frames;
        if (StreamFrames <= 0 && Stream->duration != AV_NOPTS_VALUE)
            StreamFrames = std::llround(double(Stream->duration) * av_q2d(Stream->time_base) * Fps);
        if (StreamFrames <= 0 && Format->duration > 0)
            StreamFrames = std::llround(double(Format->duration) / AV_TIME_BASE * Fps);

        Width = Codec->width;
        Height = Codec->height;
        Rotation = DisplayRotation(Stream);
        RowBytes = (size_t(Width) * 3 + 3) & ~size_t(3);
        Paint.assign(54 + RowBytes * size_t(Height), 0);
    }

    // The frame number of a decoded picture from its time stamp; a picture without one
    // follows the previous picture.
    int64_t FrameNumber(const AVFrame* frame, int64_t last) const {
        const int64_t ts = frame->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE)
            return last + 1;
        return std::llround(double(ts - StartTs) * av_q2d(Stream->time_base) * Fps);
    }

    // Converts a picture to 24 bits at the declared size; a picture of another size is
    // scaled to it.
    void Convert(const AVFrame* frame, TBitmap& out) {
        if (frame->width <= 0 || frame->height <= 0)
            Fail(Tr(QCoreApplication::translate("Media", "a picture of its video has no size")));
        if (!Sws || frame->width != SwsWidth || frame->height != SwsHeight ||
            frame->format != SwsFormat) {
            Sws.reset(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                                     Width, Height, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr,
                                     nullptr));
            SwsWidth = frame->width;
            SwsHeight = frame->height;
            SwsFormat = frame->format;
            if (!Sws)
                Fail(Tr(QCoreApplication::translate(
                    "Media", "its pictures cannot be converted to 24-bit colour")));
        }
        const int h = Height;
        uint8_t* top = Paint.data() + 54 + size_t(h - 1) * RowBytes;
        uint8_t* dst[4] = {top, nullptr, nullptr, nullptr};
        int dstStride[4] = {-int(RowBytes), 0, 0, 0};
        sws_scale(Sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        const bool turned = Rotation == 90 || Rotation == 270;
        const int outWidth = turned ? h : Width, outHeight = turned ? Width : h;
        if (out.Width() != outWidth || out.Height() != outHeight ||
            out.Format() != TPixelFormat::Bgr24)
            out.SetSize(outWidth, outHeight);
        auto row = [&](int r) { return top - ptrdiff_t(r) * ptrdiff_t(RowBytes); };
        if (Rotation == 0) {
            const size_t rowLength = size_t(Width) * 3;
            for (int r = 0; r < h; ++r)
                std::memcpy(out.ScanLine(r), row(r), rowLength);
            return;
        }
        // Pixel (x, y) of the decoded picture goes to where the turn puts it.
        for (int y = 0; y < h; ++y) {
            const uint8_t* src = row(y);
            for (int x = 0; x < Width; ++x, src += 3) {
                int ox = x, oy = y;
                if (Rotation == 90) {
                    ox = h - 1 - y;
                    oy = x;
                } else if (Rotation == 180) {
                    ox = Width - 1 - x;
                    oy = h - 1 - y;
                } else {
                    ox = y;
                    oy = Width - 1 - x;
                }
                std::memcpy(out.ScanLine(oy) + size_t(ox) * 3, src, 3);
            }
        }
    }
};

TDirectFrameSource::TDirectFrameSource() : Impl_(std::make_unique<TImpl>()) {}
TDirectFrameSource::~TDirectFrameSource() = default;

int64_t TDirectFrameSource::StreamFrames() const {
    return Impl_->StreamFrames;
}

void TDirectFrameSource::Open(const std::string& SourceFile, const TVideoInfo& Info,
                              TLMSetVideoInfo& Profile) {
    Impl_ = std::make_unique<TImpl>();
    Impl_->Source = SourceFile;
    Impl_->Profile = &Profile;
    if (Profile.PlaySpeed == 0)
        Profile.PlaySpeed = 10;
    Impl_->Open();
    Impl_->Selection = std::make_unique<TDirectFrameSelection>(
        Info.TotalFrames, Info.MicroSecPerFrame, Info.DurationMs, Profile.PlaySpeed);
    Impl_->Selection->PlaceChunks(Impl_->Fps, Impl_->StreamFrames);
}

int64_t TDirectFrameSource::Run(TMediaResManager& Frames, const TDeliver& Deliver,
                                const TDecoded& Decoded, const std::function<bool()>& Stop) {
    TImpl& m = *Impl_;
    if (!m.Selection)
        throw std::logic_error(Tr(
            QCoreApplication::translate("Media", "direct frame source run before it was opened")));
    const TDirectFrameSelection& sel = *m.Selection;
    TLMSetVideoInfo& profile = *m.Profile;
    const int keyInterval = profile.GetKeyFrameInterval();
    Frames.Clear();
    profile.BaseFrames.clear(); // rebuilt for every source
    Damaged_ = 0;
    FirstDamage_.clear();

    Covered_ = 0;
    int64_t c = 0;              // the next device frame to deliver
    int64_t s = 0;              // its source frame (the last one computed)
    int64_t lastNumber = -1;    // the last decoded frame number taken
    int64_t lastDelivered = -1; // decoded frame number of the last delivered picture
    bool ended = false;         // the list is complete
    TBitmap picture;
    FramePtr previous(av_frame_alloc()), frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    if (!previous || !frame || !packet)
        throw std::bad_alloc();
    bool havePrevious = false;

    // Hands out device frame C with the picture of decoded frame D.
    auto deliver = [&](int64_t d, const AVFrame* source) {
        if (d != lastDelivered) {
            m.Convert(source, picture);
            lastDelivered = d;
        }
        const int t = sel.TimeOf(s);
        Frames.AddFile({}, t);
        if (keyInterval > 0 && c % keyInterval == 0) {
            profile.SetBaseFrameCount(size_t(c / keyInterval + 1));
            profile.BaseFrames[size_t(c / keyInterval)] = uint32_t(t);
        }
        Deliver(c, picture);
        ++c;
    };
    // The decoded frame the next device frame needs, or -1 when the list ends there.
    auto nextNeeded = [&]() -> int64_t {
        if (ended)
            return -1;
        s = sel.SourceFrame(c);
        if (sel.PastEnd(c)) {
            ended = true;
            return -1;
        }
        const int64_t d = sel.DecodedFrame(s, INT64_MAX);
        if (d < 0) {
            ended = true;
            return -1;
        }
        if (d < lastDelivered)
            m.Fail(Tr(QCoreApplication::translate(
                "Media", "its frames near an extraction chunk boundary cannot be taken in order")));
        return d;
    };

    // One decoded picture: the frames from the last one up to Number are now known.
    auto take = [&](AVFrame* f) {
        const int64_t number = m.FrameNumber(f, lastNumber);
        if (number <= lastNumber)
            return; // a repeated picture of a frame already taken
        for (int64_t d = nextNeeded(); d >= 0 && d <= number; d = nextNeeded()) {
            if (d == lastDelivered)
                deliver(d, nullptr); // the same source frame again
            else if (d <= lastNumber)
                m.Fail(Tr(QCoreApplication::translate(
                    "Media",
                    "its frames near an extraction chunk boundary cannot be taken in order")));
            else if (d < number && havePrevious)
                // A frame the file leaves out (an empty "dropped" chunk) repeats the
                // picture before it.
                deliver(d, previous.get());
            else
                // The frame itself, or one missing before the first picture, which takes
                // the first picture.
                deliver(d, f);
        }
        av_frame_unref(previous.get());
        av_frame_move_ref(previous.get(), f);
        havePrevious = true;
        lastNumber = number;
    };

    int64_t decodedCount = 0;
    auto damaged = [&](int rc) {
        ++Damaged_;
        if (FirstDamage_.empty())
            FirstDamage_ = avError(rc);
    };
    auto drain = [&]() {
        for (;;) {
            const int rc = avcodec_receive_frame(m.Codec.get(), frame.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return;
            if (rc < 0) {
                damaged(rc);
                return;
            }
            if (frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT) != 0)
                damaged(AVERROR_INVALIDDATA); // patched up by the decoder: kept, counted
            take(frame.get());
            av_frame_unref(frame.get());
            if (++decodedCount % 16 == 0 && Decoded)
                Decoded(decodedCount);
        }
    };

    try {
        // Decoding goes on to the end of the file after the list is complete (nothing more
        // is converted): the frames vdub would write are counted, to tell a short file.
        for (;;) {
            if (Stop && Stop())
                break;
            int rc = av_read_frame(m.Format.get(), packet.get());
            if (rc < 0) {
                if (rc != AVERROR_EOF)
                    damaged(rc);
                avcodec_send_packet(m.Codec.get(), nullptr);
                drain();
                break;
            }
            if (packet->stream_index == m.StreamIndex) {
                rc = avcodec_send_packet(m.Codec.get(), packet.get());
                if (rc < 0 && rc != AVERROR(EAGAIN))
                    damaged(rc);
                drain();
            }
            av_packet_unref(packet.get());
        }
        if (Decoded)
            Decoded(decodedCount);
        // The list ends at the first frame vdub would not have written.
        nextNeeded();
    } catch (...) {
        Frames.Duration = sel.TimeOf(s);
        throw;
    }
    Frames.Duration = sel.TimeOf(s);
    Covered_ = lastNumber + 1;
    return c;
}
