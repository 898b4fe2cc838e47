/*
 * Plays a video file with FFmpeg on a worker thread that decodes frames, times them against a
 * steady clock, draws them into picture_ and pushes the sound to a mixer stream voice. The public
 * methods reach the worker only through Send, which posts one command and blocks until the worker
 * has executed it. state_ is kept on the caller's side. The worker reports shown frames and the
 * end of the file through queued calls into the object's thread. Decoder holds all FFmpeg state
 * for one file; Open creates it, and Close destroys it after the worker has quit.
 */
#include "platform/media/VideoPlayer.h"

#include "platform/audio/AudioMixer.h"

#include <QMetaObject>

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace omm::media {

namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Small videos decode on the worker alone: a second decoding thread would cost more in
// hand-over than it saves, and playing must leave the machine's other core free.
constexpr int SingleThreadPixels = 720 * 576;

} // namespace

// Everything FFmpeg holds for one open file. Touched by the worker only, except while
// the file is opened and closed (the worker is not running then).
struct VideoPlayer::Decoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    AVRational timeBase{1, 1};
    int64_t startTs = 0;
    int64_t frameMs = 40;
    // -1 before any frame, so with the default frameMs a first frame without a timestamp lands at
    // 39 ms.
    int64_t lastMs = -1;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;     // the decoded video frame waiting to be shown
    AVFrame* candidate = nullptr; // the latest frame before a seek target
    AVFrame* audioFrame = nullptr;
    bool demuxEnded = false;
    std::vector<int16_t> pcm;

    // Also runs after a failed Open, with the members that were never allocated still null.
    ~Decoder() {
        sws_freeContext(sws);
        swr_free(&swr);
        av_packet_free(&packet);
        av_frame_free(&frame);
        av_frame_free(&candidate);
        av_frame_free(&audioFrame);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }

    // Error texts start lowercase because the caller prefixes them with the path and ": ".
    bool Open(const std::string& path, std::string& error) {
        int r = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
        if (r < 0) {
            error = "cannot be opened (" + avError(r) + ")";
            return false;
        }
        if ((r = avformat_find_stream_info(format, nullptr)) < 0) {
            error = "its streams cannot be read (" + avError(r) + ")";
            return false;
        }
        const AVCodec* codec = nullptr;
        videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (videoIndex < 0 || !codec) {
            error = "holds no video stream that can be decoded";
            return false;
        }
        AVStream* stream = format->streams[videoIndex];
        video = avcodec_alloc_context3(codec);
        if (!video || avcodec_parameters_to_context(video, stream->codecpar) < 0) {
            error = "its video decoder cannot be set up";
            return false;
        }
        // Pictures up to 720×576 (640×480 = 307200, say) decode on one thread; larger ones keep
        // FFmpeg's default thread count.
        if (stream->codecpar->width * stream->codecpar->height <= SingleThreadPixels)
            video->thread_count = 1;
        if ((r = avcodec_open2(video, codec, nullptr)) < 0) {
            error = "its video decoder cannot be opened (" + avError(r) + ")";
            return false;
        }
        timeBase = stream->time_base;
        startTs = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        AVRational rate = av_guess_frame_rate(format, stream, nullptr);
        // frameMs is 1000·den/num rounded: 25 fps gives 40, 30000/1001 gives 33, and it never
        // drops below 1.
        if (rate.num > 0 && rate.den > 0)
            frameMs = std::max<int64_t>(1, av_rescale(1000, rate.den, rate.num));
        // A sound failure never fails Open; audioIndex just stays -1.
        OpenAudio();
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        candidate = av_frame_alloc();
        audioFrame = av_frame_alloc();
        if (!packet || !frame || !candidate || !audioFrame) {
            error = "out of memory";
            return false;
        }
        return true;
    }

    // A file whose sound cannot be decoded still plays its picture, silently.
    void OpenAudio() {
        const AVCodec* codec = nullptr;
        audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, &codec, 0);
        if (audioIndex < 0 || !codec) {
            audioIndex = -1;
            return;
        }
        audio = avcodec_alloc_context3(codec);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (!audio ||
            avcodec_parameters_to_context(audio, format->streams[audioIndex]->codecpar) < 0 ||
            avcodec_open2(audio, codec, nullptr) < 0 ||
            swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, audio::MixFormat.sampleRate,
                                &audio->ch_layout, audio->sample_fmt, audio->sample_rate, 0,
                                nullptr) < 0 ||
            swr_init(swr) < 0) {
            avcodec_free_context(&audio);
            swr_free(&swr);
            audioIndex = -1;
        }
    }

    // The stream's own duration is preferred, then the container's, given in AV_TIME_BASE units
    // and divided down to ms; 0 means unknown.
    int64_t DurationMs() const {
        AVStream* stream = format->streams[videoIndex];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            return av_rescale_q(stream->duration, timeBase, AVRational{1, 1000});
        if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            return format->duration / (AV_TIME_BASE / 1000);
        return 0;
    }

    // Converts the frame's timestamp to ms since the stream start, clamping negatives to 0. A
    // frame without a timestamp follows the last one by frameMs. Because it updates lastMs, calls
    // must follow decode order.
    int64_t FrameMs(const AVFrame* f) {
        int64_t ts = f->best_effort_timestamp;
        int64_t ms = ts == AV_NOPTS_VALUE
                         ? lastMs + frameMs
                         : av_rescale_q(ts - startTs, timeBase, AVRational{1, 1000});
        lastMs = std::max<int64_t>(0, ms);
        return lastMs;
    }

    // Decodes the next video frame into `frame`; sound met on the way goes to `voice`
    // (dropped when null). False at the end of the file.
    bool NextFrame(audio::StreamVoice* voice) {
        // Each pass first takes a decoded frame if one is ready, otherwise feeds one packet. At
        // the end of input both decoders get a null packet once (demuxEnded), so their buffered
        // frames drain. After that, EAGAIN or end-of-stream returns false.
        for (;;) {
            int r = avcodec_receive_frame(video, frame);
            if (r == 0)
                return true;
            if (r != AVERROR(EAGAIN) || demuxEnded)
                return false;
            r = av_read_frame(format, packet);
            if (r < 0) {
                demuxEnded = true;
                avcodec_send_packet(video, nullptr);
                if (audio)
                    DecodeSound(nullptr, voice);
                continue;
            }
            // Packets of other streams are dropped, and so are audio packets while voice is null,
            // as during a seek.
            if (packet->stream_index == videoIndex)
                avcodec_send_packet(video, packet); // a damaged packet is skipped
            else if (packet->stream_index == audioIndex && voice)
                DecodeSound(packet, voice);
            av_packet_unref(packet);
        }
    }

    void DecodeSound(const AVPacket* p, audio::StreamVoice* voice) {
        if (avcodec_send_packet(audio, p) < 0)
            return;
        while (avcodec_receive_frame(audio, audioFrame) == 0) {
            // room bounds the output, including samples the resampler held back; pcm takes two
            // int16 values per stereo frame.
            int room = swr_get_out_samples(swr, audioFrame->nb_samples);
            if (room > 0) {
                pcm.resize(size_t(room) * 2);
                uint8_t* out = reinterpret_cast<uint8_t*>(pcm.data());
                int got = swr_convert(swr, &out, room,
                                      const_cast<const uint8_t**>(audioFrame->extended_data),
                                      audioFrame->nb_samples);
                // got counts stereo frames, the unit push takes.
                if (got > 0 && voice)
                    voice->push(pcm.data(), size_t(got));
            }
            av_frame_unref(audioFrame);
        }
    }

    // Goes to the first frame at or after `ms` (the last frame when `ms` lies beyond
    // it) and leaves it in `frame`. False when no frame at all can be decoded.
    bool SeekTo(int64_t ms) {
        // The target is turned into stream ticks from the start and sought backward to a key
        // frame. If that fails, the seek goes to the start with any frame allowed.
        int64_t ts = startTs + av_rescale_q(ms, AVRational{1, 1000}, timeBase);
        if (av_seek_frame(format, videoIndex, ts, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(format, videoIndex, startTs, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        avcodec_flush_buffers(video);
        if (audio) {
            avcodec_flush_buffers(audio);
            swr_init(swr);
        }
        demuxEnded = false;
        lastMs = -1;
        av_frame_unref(candidate);
        // A frame counts as reached when it covers the target time.
        while (NextFrame(nullptr)) {
            int64_t at = FrameMs(frame);
            // With frameMs 40 and a target of 1000, a frame at 980 counts (980 + 20 ≥ 1000); one
            // at 960 does not, and becomes the candidate.
            if (at + frameMs / 2 >= ms)
                return true;
            av_frame_unref(candidate);
            av_frame_move_ref(candidate, frame);
        }
        // When the file ends before the target, the last frame decoded is shown instead; only when
        // none was decoded at all is the result false.
        if (!candidate->data[0])
            return false;
        av_frame_unref(frame);
        av_frame_move_ref(frame, candidate);
        return true;
    }
};

VideoPlayer::VideoPlayer(audio::AudioMixer& mixer, QObject* parent)
    : QObject(parent), mixer_(mixer), owner_(audio::AudioMixer::newOwnerId()) {}

VideoPlayer::~VideoPlayer() {
    Close();
}

// Decodes and shows the first frame before returning, through a synchronous Show 0, and treats a
// file whose picture stays empty as unplayable.
bool VideoPlayer::Open(const std::string& path) {
    Close();
    lastError_.clear();
    auto decoder = std::make_unique<Decoder>();
    std::string error;
    if (!decoder->Open(path, error)) {
        lastError_ = path + ": " + error;
        return false;
    }
    fileName_ = path;
    durationMs_ = decoder->DurationMs();
    AVRational rate = av_guess_frame_rate(decoder->format,
                                          decoder->format->streams[decoder->videoIndex], nullptr);
    frameRate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    hasSound_ = decoder->audioIndex >= 0;
    decoder_ = std::move(decoder);
    pending_ = false;
    atEnd_ = false;
    running_ = false;
    position_ = 0;
    command_ = Command::None;
    // All playback fields are reset before the thread starts, so the worker begins from a clean
    // state.
    worker_ = std::thread([this] { WorkerLoop(); });
    state_ = State::Stopped;
    Send(Command::Show, 0);
    if (picture_.Size().isEmpty()) {
        std::string name = path;
        Close();
        lastError_ = name + ": no picture of its video can be decoded";
        return false;
    }
    frameSize_ = picture_.Size();
    return true;
}

void VideoPlayer::Close() {
    if (worker_.joinable()) {
        // Quit stops the sound and ends the worker loop; the join must come before decoder_ is
        // freed, since the worker uses it.
        Send(Command::Quit);
        worker_.join();
    }
    decoder_.reset();
    // Also silences sound still playing out after ReachedEnd handed its voice over with finish().
    mixer_.stopOwner(owner_);
    state_ = State::Closed;
    position_ = 0;
}

bool VideoPlayer::Rewind() {
    if (!IsOpen())
        return false;
    // Halting first means the seek to 0 neither restarts the clock nor opens a voice, so the first
    // frame is shown paused.
    Send(Command::Halt);
    Send(Command::Show, 0);
    state_ = State::Stopped;
    return true;
}

bool VideoPlayer::Play() {
    if (!IsOpen())
        return false;
    Send(Command::Run);
    state_ = State::Playing;
    return true;
}

bool VideoPlayer::Pause() {
    if (!IsOpen())
        return false;
    Send(Command::Halt);
    state_ = State::Paused;
    return true;
}

bool VideoPlayer::Resume() {
    if (!IsOpen())
        return false;
    Send(Command::Run);
    state_ = State::Playing;
    return true;
}

bool VideoPlayer::Stop() {
    return Rewind();
}

bool VideoPlayer::Seek(int64_t ms) {
    if (!IsOpen())
        return false;
    // Clamped to [0, duration]; with an unknown duration (0), every seek goes to 0.
    Send(Command::Show, std::clamp<int64_t>(ms, 0, std::max<int64_t>(0, durationMs_)));
    return true;
}

// Returns false when no worker runs. The ticket numbers this command, and completed_ counts
// executed commands, so the wait ends once this one has run.
bool VideoPlayer::Send(Command command, int64_t argument) {
    if (!worker_.joinable())
        return false;
    std::unique_lock lock(mutex_);
    command_ = command;
    argument_ = argument;
    uint64_t ticket = ++sent_;
    wake_.notify_all();
    done_.wait(lock, [&] { return completed_ >= ticket; });
    return true;
}

// Each pass gives commands priority. When not running, the worker waits for a command or for
// running to start. Otherwise it decodes the next frame if none is pending, then waits until that
// frame is due or a command arrives.
void VideoPlayer::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (command_ != Command::None) {
            Command command = command_;
            int64_t argument = argument_;
            command_ = Command::None;
            lock.unlock();
            Execute(command, argument);
            lock.lock();
            ++completed_;
            done_.notify_all();
            if (command == Command::Quit)
                return;
            continue;
        }
        if (!running_) {
            wake_.wait(lock, [&] { return command_ != Command::None || running_; });
            continue;
        }
        lock.unlock();
        // Decoding runs without the lock, so Send can post a command meanwhile and wait for it.
        if (!pending_) {
            pending_ = decoder_->NextFrame(voice_.get());
            if (pending_)
                pendingMs_ = decoder_->FrameMs(decoder_->frame);
        }
        lock.lock();
        if (!pending_) {
            running_ = false;
            lock.unlock();
            ReachedEnd();
            lock.lock();
            continue;
        }
        // Frames are timed against clockBase_. If Run re-based the clock at position 2000, a frame
        // at 2040 ms is shown 40 ms later.
        auto due = clockBase_ + std::chrono::milliseconds(pendingMs_);
        if (wake_.wait_until(lock, due, [&] { return command_ != Command::None; }))
            continue; // the frame stays pending until playing goes on
        lock.unlock();
        ShowFrame(pendingMs_);
        pending_ = false;
        lock.lock();
    }
}

void VideoPlayer::Execute(Command command, int64_t argument) {
    switch (command) {
    // The sound is stopped before seeking, since the voice's queued sound no longer matches the
    // picture. When playing, the clock is re-based on the new position and a fresh voice is
    // opened.
    case Command::Show: {
        bool wasRunning = running_;
        StopSound();
        ShowAt(argument);
        if (wasRunning) {
            clockBase_ = Clock::now() - std::chrono::milliseconds(position_.load());
            StartSound();
        }
        break;
    }
    case Command::Run:
        // Running again after the end restarts from the first frame.
        if (atEnd_)
            ShowAt(0);
        if (!running_) {
            // A frame decoded before a pause keeps its place on the new clock.
            clockBase_ = Clock::now() - std::chrono::milliseconds(position_.load());
            running_ = true;
            StartSound();
        }
        break;
    case Command::Halt:
    case Command::Quit:
        running_ = false;
        StopSound();
        break;
    case Command::None:
        break;
    }
}

// When SeekTo fails, the previous picture and position stay.
void VideoPlayer::ShowAt(int64_t ms) {
    pending_ = false;
    atEnd_ = false;
    if (decoder_->SeekTo(ms))
        ShowFrame(decoder_->FrameMs(decoder_->frame));
}

void VideoPlayer::StartSound() {
    // One voice at a time, opened when running starts, and only for files with sound.
    if (hasSound_ && !voice_)
        voice_ = mixer_.openStream(audio::MixFormat, owner_);
}

void VideoPlayer::StopSound() {
    // stopOwner cuts queued sound at once, unlike the finish() in ReachedEnd.
    if (voice_) {
        mixer_.stopOwner(owner_);
        voice_.reset();
    }
}

void VideoPlayer::ShowFrame(int64_t ms) {
    AVFrame* frame = decoder_->frame;
    const int w = frame->width, h = frame->height;
    if (w > 0 && h > 0) {
        // back_ is reallocated only when the size or format changes. After a Swap it holds the
        // previous picture's buffer, so frames of one size reuse two buffers.
        if (back_.size() != QSize(w, h) || back_.format() != QImage::Format_RGB32)
            back_ = QImage(w, h, QImage::Format_RGB32);
        decoder_->sws =
            sws_getCachedContext(decoder_->sws, w, h, AVPixelFormat(frame->format), w, h,
                                 AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (decoder_->sws && !back_.isNull()) {
            uint8_t* dst[4] = {back_.bits(), nullptr, nullptr, nullptr};
            int dstStride[4] = {int(back_.bytesPerLine()), 0, 0, 0};
            // Converted straight into back_'s pixels, then swapped in under the picture's lock.
            sws_scale(decoder_->sws, frame->data, frame->linesize, 0, h, dst, dstStride);
            picture_.Swap(back_);
        }
    }
    // The decoded frame is released either way, so the next decode can refill it.
    av_frame_unref(frame);
    position_ = ms;
    PostFrameShown();
}

// Runs on the worker. The queued lambda runs on the object's thread, where state_ lives, and emits
// ended only if nothing stopped playing meanwhile.
void VideoPlayer::ReachedEnd() {
    atEnd_ = true;
    if (voice_) {
        voice_->finish(); // what is queued plays out
        voice_.reset();
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (state_ != State::Playing)
                return; // stopped or rewound meanwhile: nothing ended
            state_ = State::Stopped;
            Q_EMIT ended();
        },
        Qt::QueuedConnection);
}

void VideoPlayer::PostFrameShown() {
    // Only one frameShown call is in flight at a time; frames shown before it runs merge into that
    // one signal.
    if (framePosted_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            framePosted_ = false;
            Q_EMIT frameShown();
        },
        Qt::QueuedConnection);
}

} // namespace omm::media
