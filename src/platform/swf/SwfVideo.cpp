/*
 * Decodes a movie's embedded video stream into QImages, one frame number at a time, using FFmpeg
 * for decoding and swscale for colour conversion. Frame maps a requested number to the nearest
 * earlier stored frame, then feeds DecodeOne with every tag from the last decoded frame up to it.
 * If the target lies behind the last decoded frame, Open builds a fresh decoder and decoding
 * restarts at the first tag. The Codec object owns all FFmpeg state for one decoding run, and
 * picture_ keeps the last image that converted successfully.
 */
#include "platform/swf/SwfVideo.h"

#include "platform/swf/SwfBitmaps.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace omm::swf {

namespace {

// Any id outside the five listed codecs gives AV_CODEC_ID_NONE, and Open then fails.
AVCodecID CodecOf(uint8_t id) {
    switch (static_cast<SwfVideoCodec>(id)) {
    case SwfVideoCodec::SorensonH263:
        return AV_CODEC_ID_FLV1;
    case SwfVideoCodec::ScreenVideo:
        return AV_CODEC_ID_FLASHSV;
    case SwfVideoCodec::Vp6:
        return AV_CODEC_ID_VP6F;
    case SwfVideoCodec::Vp6Alpha:
        return AV_CODEC_ID_VP6A;
    case SwfVideoCodec::ScreenVideo2:
        return AV_CODEC_ID_FLASHSV2;
    }
    return AV_CODEC_ID_NONE;
}

} // namespace

// Owns the FFmpeg context, frame, packet and scaler of one decoding run; resetting codec_ frees
// all four.
struct SwfVideoDecoder::Codec {
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    ~Codec() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

// The map is keyed by frame number and holds borrowed tag pointers that DecodeOne dereferences, so
// the tags must outlive the decoder.
SwfVideoDecoder::SwfVideoDecoder(const SwfVideoStream& stream,
                                 std::map<uint16_t, const SwfTag*> frames)
    : stream_(stream), frames_(std::move(frames)) {}

SwfVideoDecoder::~SwfVideoDecoder() = default;

bool SwfVideoDecoder::Open() {
    // Open always starts from nothing, so a reopen discards whatever reference frames the old
    // decoder held.
    Close();
    AVCodecID id = CodecOf(stream_.codec);
    const AVCodec* decoder = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (!decoder)
        return false;
    codec_ = std::make_unique<Codec>();
    codec_->context = avcodec_alloc_context3(decoder);
    codec_->frame = av_frame_alloc();
    codec_->packet = av_packet_alloc();
    // On failure, codec_ keeps the partly built objects; Frame then calls Close to drop them.
    if (!codec_->context || !codec_->frame || !codec_->packet)
        return false;
    codec_->context->width = stream_.width;
    codec_->context->height = stream_.height;
    // The decoder runs on one thread.
    codec_->context->thread_count = 1;
    // VP6 frames in a movie carry no size-adjustment byte (FLV files do): the decoder
    // gets no extradata and crops the coded macroblocks to the width and height given
    // above. VP6 with alpha starts with its 24-bit offset of the alpha frame, as the
    // decoder expects.
    if (avcodec_open2(codec_->context, decoder, nullptr) < 0)
        return false;
    // Set only after a successful open, so Frame starts decoding from the first tag.
    decodedUpTo_ = -1;
    return true;
}

void SwfVideoDecoder::Close() {
    codec_.reset();
    decodedUpTo_ = -1;
}

bool SwfVideoDecoder::DecodeOne(const SwfTag& tag) {
    // The body must hold more than the four bytes skipped; everything after them is sent as one
    // packet.
    if (tag.body.size() <= 4)
        return false;
    std::span<const uint8_t> data = tag.body.subspan(4);
    // The 64 MiB cap (64 << 20 bytes) also keeps the size in range for the int that av_new_packet
    // takes.
    if (data.empty() || data.size() > (64u << 20))
        return false;
    AVPacket* pkt = codec_->packet;
    if (av_new_packet(pkt, static_cast<int>(data.size())) < 0)
        return false;
    std::copy(data.begin(), data.end(), pkt->data);
    int rc = avcodec_send_packet(codec_->context, pkt);
    av_packet_unref(pkt);
    if (rc < 0)
        return false;
    bool got = false;
    // Drains every frame the packet produced; picture_ ends up holding the last one that
    // converted.
    while (avcodec_receive_frame(codec_->context, codec_->frame) == 0) {
        AVFrame* f = codec_->frame;
        // Frames with no size, or more pixels than MaxBitmapPixels, are dropped without touching
        // picture_.
        if (f->width <= 0 || f->height <= 0 ||
            static_cast<int64_t>(f->width) * f->height > MaxBitmapPixels) {
            av_frame_unref(f);
            continue;
        }
        bool alpha = f->format == AV_PIX_FMT_YUVA420P;
        // Chroma interpolated for every pixel with exact rounding: the fast path
        // shares one chroma sample between two pixels and smears colour edges.
        constexpr int Flags = SWS_BILINEAR | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND;
        // The picture takes the stream's size; a coded size that differs by more than the
        // decoder's cropping is scaled to it.
        int width = stream_.width ? stream_.width : f->width;
        int height = stream_.height ? stream_.height : f->height;
        // The output size is checked as well, because a stream size of, say, 4000 x 4000 could
        // pass where the coded frame did not.
        if (static_cast<int64_t>(width) * height > MaxBitmapPixels) {
            av_frame_unref(f);
            continue;
        }
        // The cached context is reused while the source size, format and target size stay the
        // same, and is rebuilt when any of them changes.
        codec_->scaler = sws_getCachedContext(codec_->scaler, f->width, f->height,
                                              static_cast<AVPixelFormat>(f->format), width, height,
                                              AV_PIX_FMT_BGRA, Flags, nullptr, nullptr, nullptr);
        QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (codec_->scaler && !image.isNull()) {
            uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
            int stride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
            // swscale writes packed BGRA straight into the image's rows, using the image's own
            // stride.
            sws_scale(codec_->scaler, f->data, f->linesize, 0, f->height, dst, stride);
            picture_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            got = true;
        }
        av_frame_unref(f);
    }
    return got;
}

// Returns the cached picture when the target is unchanged, and a null image once an open has
// failed, since failed_ is never cleared.
QImage SwfVideoDecoder::Frame(uint16_t frameNumber) {
    if (failed_ || frames_.empty())
        return {};
    // upper_bound followed by a step back finds the greatest key not above frameNumber; for keys
    // {1, 5, 9}, a request for 7 gives 5, and a request for 0 gives null.
    auto upper = frames_.upper_bound(frameNumber);
    if (upper == frames_.begin())
        return {};
    --upper;
    int target = upper->first;
    if (target == decodedUpTo_)
        return picture_;
    // Going backwards needs a fresh decoder, because every frame depends on the ones before it.
    if (!codec_ || target < decodedUpTo_) {
        picture_ = QImage();
        if (!Open()) {
            failed_ = true;
            Close();
            return {};
        }
    }
    // Going forwards decodes only the keys after decodedUpTo_; with 5 decoded and a target of 9,
    // only tag 9 is fed.
    auto it = decodedUpTo_ < 0 ? frames_.begin()
                               : frames_.upper_bound(static_cast<uint16_t>(decodedUpTo_));
    for (; it != frames_.end() && it->first <= target; ++it)
        DecodeOne(*it->second);
    decodedUpTo_ = target;
    return picture_;
}

} // namespace omm::swf
