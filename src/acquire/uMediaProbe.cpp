/*
 * Reads video files through FFmpeg, opening each path only as a local file. Read takes the best
 * video stream and derives frame duration, frame count, length, display rotation, shown size and
 * pixel aspect. It throws a translated reason wherever the file cannot be used. ReadStreamKinds
 * opens files the same way but returns empty kinds instead of throwing; SourceMarks combines those
 * kinds with the files found beside the video. ExtractTextSubtitles decodes the first text
 * subtitle stream into SubRip cues timed from the video's first picture.
 */
#include "acquire/uMediaProbe.h"
#include "base/Translate.h"

#include "acquire/uAviProbe.h"

#include "platform/media/FfmpegHandles.h"
#include "settings/VideoInfoUnit.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/rational.h>
}

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>

using namespace omm::ffmpeg;

int DisplayRotation(const AVStream* Stream) {
    const uint8_t* matrix = av_stream_get_side_data(Stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    // The matrix turns counter-clockwise by the angle it gives; players undo that.
    double turn = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(turn))
        return 0;
    // Wraps the turn into [0, 360): a matrix giving 90 counter-clockwise yields -90, which becomes
    // 270.
    turn -= 360.0 * std::floor(turn / 360.0);
    const double quarter = std::round(turn / 90.0);
    // An angle more than one degree away from a quarter turn, such as 45, counts as no turn.
    if (std::fabs(turn - quarter * 90.0) > 1.0)
        return 0;
    // A turn of 359.6 rounds to quarter 4, and the modulo brings it back to 0.
    return int(quarter) % 4 * 90;
}

// Compares bytes 0 to 3 with the RIFF tag and bytes 8 to 11 with the form type. A file shorter
// than 12 bytes fails the read and is not an AVI.
bool TMediaProbe::IsAviFile(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    char head[12] = {};
    if (!in.read(head, sizeof head))
        return false;
    return std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "AVI ", 4) == 0;
}

TMediaProbe TMediaProbe::Read(const std::string& File) {
    std::error_code ec;
    // A missing path, a directory or a path that cannot be checked all throw here.
    if (!std::filesystem::is_regular_file(File, ec))
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "the file does not exist")));
    // Only a local file is opened: the path goes to FFmpeg's file protocol whatever it
    // looks like ("http:..." is a file name here).
    const std::string url = "file:" + std::filesystem::absolute(File, ec).string();
    AVDictionary* options = nullptr;
    // Limits the protocols FFmpeg may use for this open to the file protocol alone.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, url.c_str(), nullptr, &options);
    // Freed right after the open so the dictionary is released whether or not the open succeeded.
    av_dict_free(&options);
    if (rc < 0)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "not a video file that can be read (%1)")
                   .arg(Q(avError(rc)))));
    FormatPtr format(raw);
    rc = avformat_find_stream_info(format.get(), nullptr);
    if (rc < 0)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "its streams cannot be read (%1)")
                   .arg(Q(avError(rc)))));
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "it holds no video stream")));
    const AVStream* stream = format->streams[index];
    TMediaProbe probe;
    probe.FormatName = format->iformat ? format->iformat->name : "";
    const AVCodecParameters* par = stream->codecpar;
    if (par->width <= 0 || par->height <= 0)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "its video has no picture size")));
    // Uses the average rate first, and the base rate when the average is unknown (0/0).
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "its video has no frame rate")));
    const double fps = av_q2d(rate);
    // Written as a negated range so anything outside 0.01 to 1000 is refused; a 1/1000 rate, which
    // is 0.001 fps, is rejected.
    if (!(fps >= 0.01 && fps <= 1000))
        throw std::runtime_error(
            Tr(QCoreApplication::translate(
                   "Media", "its video's frame rate of %1 frames per second cannot be used")
                   .arg(fps)));
    // Takes the length from the stream's own duration in its time base, or else from the
    // container's in AV_TIME_BASE units. The frame count is then length times rate: 10 s at 29.97
    // gives llround(299.7) = 300. Only without any length is the stream's own frame count used.
    double seconds = 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        seconds = double(stream->duration) * av_q2d(stream->time_base);
    else if (format->duration > 0)
        seconds = double(format->duration) / AV_TIME_BASE;
    int64_t frames = 0;
    if (seconds > 0)
        frames = std::llround(seconds * fps);
    else if (stream->nb_frames > 0)
        frames = stream->nb_frames;
    if (frames <= 0)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "the length of its video is unknown")));
    // Rounded per frame: 29.97 fps gives 33367. DurationSec is derived from Frames, so the two
    // always agree.
    probe.MicroSecPerFrame = int(std::lround(1e6 / fps));
    probe.Frames = frames;
    probe.DurationSec = double(frames) / fps;
    probe.Rotation = DisplayRotation(stream);
    // Swaps the coded size for a quarter turn, so a 1920 x 1080 stream turned 90 degrees is shown
    // as 1080 x 1920.
    const bool turned = probe.Rotation == 90 || probe.Rotation == 270;
    probe.Width = turned ? par->height : par->width;
    probe.Height = turned ? par->width : par->height;
    // The guessed ratio is reduced to terms of at most 65535 and kept only while both stay
    // positive; otherwise Aspect keeps its default. A turned picture takes the inverse ratio, so
    // 4:3 becomes 3:4.
    AVRational sar =
        av_guess_sample_aspect_ratio(format.get(), const_cast<AVStream*>(stream), nullptr);
    if (sar.num > 0 && sar.den > 0 && av_reduce(&sar.num, &sar.den, sar.num, sar.den, 65535) >= 0 &&
        sar.num > 0 && sar.den > 0)
        probe.Aspect = turned ? TPixelAspect{sar.den, sar.num} : TPixelAspect{sar.num, sar.den};
    return probe;
}

TStreamKinds ReadStreamKinds(const std::string& File) {
    TStreamKinds kinds;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(File, ec))
        return kinds; // never opened: a FIFO would block, a device never end
    const std::string url = "file:" + std::filesystem::absolute(File, ec).string();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    const int rc = avformat_open_input(&raw, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0)
        return kinds;
    FormatPtr format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return kinds;
    const AVCodec* decoder = nullptr;
    // Audio counts only when the best audio stream also has a decoder.
    kinds.Audio =
        av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0) >= 0 && decoder;
    // Stops at the first subtitle stream that is text-based and has a decoder; bitmap subtitle
    // formats never count.
    for (unsigned i = 0; i < format->nb_streams && !kinds.TextSubtitles; ++i) {
        const AVCodecParameters* par = format->streams[i]->codecpar;
        const AVCodecDescriptor* desc = avcodec_descriptor_get(par->codec_id);
        kinds.TextSubtitles = par->codec_type == AVMEDIA_TYPE_SUBTITLE && desc &&
                              (desc->props & AV_CODEC_PROP_TEXT_SUB) &&
                              avcodec_find_decoder(par->codec_id);
    }
    return kinds;
}

TSourceMarks SourceMarks(const TStreamKinds& Streams, bool SrtBeside, bool Mp3Beside) {
    // Either a file beside the video or a stream inside it is enough to set each mark.
    return {SrtBeside || Streams.TextSubtitles, Mp3Beside || Streams.Audio};
}

void TMediaProbe::FillInfo(TVideoInfo& Info, const std::string& File) const {
    // Passes the probed frame count, frame duration and shown size on to TAviProbe::FillVideoInfo.
    TAviProbe::FillVideoInfo(Info, File, Frames, MicroSecPerFrame, Width, Height);
}

namespace {

// The text of an ASS dialogue line as decoders hand out text subtitles
// ("ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text"): the text after the
// eighth comma, its line breaks ("\N", "\n") as new lines, override blocks ("{\i1}") left
// for the subtitle reader to remove.
std::string AssText(const char* Ass) {
    std::string line = Ass ? Ass : "";
    size_t at = 0;
    // Moves past eight commas: "0,0,Default,,0,0,0,,Hello\Nworld" leaves "Hello\Nworld". A line
    // with fewer commas gives empty text.
    for (int commas = 0; commas < 8 && at != std::string::npos; ++commas) {
        at = line.find(',', at);
        if (at != std::string::npos)
            ++at;
    }
    std::string text = at == std::string::npos ? std::string() : line.substr(at);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Turns \N and \n into new lines and \h into a space, and drops carriage returns; any
        // other backslash is kept.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'N' || text[i + 1] == 'n')) {
            out += '\n';
            ++i;
        } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'h') {
            out += ' ';
            ++i;
        } else if (text[i] != '\r') {
            out += text[i];
        }
    }
    // Trailing new lines are trimmed, so a cue never ends in a blank line.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::string SrtTime(int64_t Ms) {
    char text[32];
    // Negative times are clamped to zero; 3723004 ms gives 01:02:03,004.
    Ms = std::max<int64_t>(0, Ms);
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld,%03lld", (long long)(Ms / 3600000),
                  (long long)(Ms / 60000 % 60), (long long)(Ms / 1000 % 60),
                  (long long)(Ms % 1000));
    return text;
}

} // namespace

bool ExtractTextSubtitles(const std::string& Source, const std::string& SrtFile) {
    std::error_code ec;
    const std::string url = "file:" + std::filesystem::absolute(Source, ec).string();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "its subtitles cannot be read (%1)")
                   .arg(Q(avError(rc)))));
    FormatPtr format(raw);
    if ((rc = avformat_find_stream_info(format.get(), nullptr)) < 0)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "its subtitles cannot be read (%1)")
                   .arg(Q(avError(rc)))));
    int index = -1;
    const AVCodec* codec = nullptr;
    // Picks the stream the same way ReadStreamKinds does, so the list's subtitle mark and what is
    // extracted agree.
    for (unsigned i = 0; i < format->nb_streams && index < 0; ++i) {
        const AVCodecParameters* par = format->streams[i]->codecpar;
        const AVCodecDescriptor* desc = avcodec_descriptor_get(par->codec_id);
        if (par->codec_type == AVMEDIA_TYPE_SUBTITLE && desc &&
            (desc->props & AV_CODEC_PROP_TEXT_SUB) && (codec = avcodec_find_decoder(par->codec_id)))
            index = int(i);
    }
    if (index < 0)
        return false;
    AVStream* stream = format->streams[index];
    // Other streams are marked discarded, and the loop below still checks each packet's stream
    // index.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (int(i) != index)
            format->streams[i]->discard = AVDISCARD_ALL;
    CodecPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "its subtitle decoder cannot be set up")));
    // Tells the decoder which time base the packets' times are in.
    decoder->pkt_timebase = stream->time_base;
    if ((rc = avcodec_open2(decoder.get(), codec, nullptr)) < 0)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "its subtitle decoder cannot be opened (%1)")
                   .arg(Q(avError(rc)))));

    struct TCue {
        int64_t Start, End;
        std::string Text;
    };
    std::vector<TCue> cues;
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        throw std::bad_alloc();
    // Times count from the video's first picture, as the device video's frames do.
    int64_t videoStartMs = 0;
    // For example, a video starting at 1.4 s makes a packet at 5.0 s start at 3600 ms.
    if (const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        video >= 0 && format->streams[video]->start_time != AV_NOPTS_VALUE)
        videoStartMs = av_rescale_q(format->streams[video]->start_time,
                                    format->streams[video]->time_base, AVRational{1, 1000});
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == index && packet->pts != AV_NOPTS_VALUE) {
            AVSubtitle sub{};
            int got = 0;
            if (avcodec_decode_subtitle2(decoder.get(), &sub, &got, packet.get()) >= 0 && got) {
                const int64_t at =
                    av_rescale_q(packet->pts, stream->time_base, AVRational{1, 1000}) -
                    videoStartMs;
                // The end comes from the packet's duration when it has one, else from the
                // decoder's end_display_time, both counted from the packet time. A packet at 3600
                // ms lasting 2000 ms ends at 5600. start_display_time shifts only the start.
                int64_t end = at + int64_t(sub.end_display_time);
                if (packet->duration > 0)
                    end =
                        at + av_rescale_q(packet->duration, stream->time_base, AVRational{1, 1000});
                std::string text;
                // Joins several rects with new lines: ASS rects go through AssText, plain text is
                // kept as is, and bitmap rects add nothing. A cue left without text is dropped.
                for (unsigned r = 0; r < sub.num_rects; ++r) {
                    const AVSubtitleRect* rect = sub.rects[r];
                    std::string part = rect->type == SUBTITLE_ASS ? AssText(rect->ass)
                                       : rect->type == SUBTITLE_TEXT
                                           ? std::string(rect->text ? rect->text : "")
                                           : std::string();
                    if (!part.empty())
                        text += (text.empty() ? "" : "\n") + part;
                }
                if (!text.empty())
                    cues.push_back({at + int64_t(sub.start_display_time), end, text});
                // Freed only when the decoder reported a subtitle, since only then was sub filled.
                avsubtitle_free(&sub);
            }
        }
        av_packet_unref(packet.get());
    }
    std::ofstream out(SrtFile, std::ios::binary);
    // Cues are numbered from 1 in the order they were read. With no cues an empty file is still
    // written, and the function returns true.
    for (size_t i = 0; i < cues.size(); ++i)
        out << (i + 1) << "\n"
            << SrtTime(cues[i].Start) << " --> " << SrtTime(cues[i].End) << "\n"
            << cues[i].Text << "\n\n";
    out.close();
    // Checked after close, so a failed open, write or final flush all throw.
    if (!out)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Media", "its subtitles cannot be written to %1")
                   .arg(Q(SrtFile))));
    return true;
}
