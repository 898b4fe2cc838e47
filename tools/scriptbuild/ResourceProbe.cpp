/*
 * Turns the files a script names into checked facts. TResourceFile opens a path without blocking,
 * takes only a regular file, records its size once, and ReadPieces streams exactly that many
 * bytes, failing if the file shrank or grew meanwhile. ReadSmallFile uses it to load a bounded
 * file whole into memory. ProbePicture checks such a buffer's BMP headers and decodes every row,
 * while ProbeSound ignores any buffer and lets FFmpeg open the path itself, decoding every packet
 * of the best audio stream to count samples. ReadSmallFile's messages name the path; the two
 * probes give a fragment such as "is not a BMP picture" for the caller to prefix with it.
 */
#include "ResourceProbe.h"

#include "codec/uBitmap.h"
#include "codec/uLittleEndian.h"
#include "platform/media/FfmpegHandles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
}

namespace scriptbuild {

using namespace omm::ffmpeg;

// Fd_ stays -1 unless open succeeded, and a descriptor left open by a failed fstat check in Open
// is closed here too.
TResourceFile::~TResourceFile() {
    if (Fd_ >= 0)
        ::close(Fd_);
}

bool TResourceFile::Open(const std::string& Path, std::string& Error) {
    Path_ = Path;
    // O_NONBLOCK makes opening a FIFO with no writer return at once instead of waiting, and
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal.
    Fd_ = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (Fd_ < 0) {
        Error = "cannot read " + Path + " (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat St {};
    if (::fstat(Fd_, &St) != 0 || !S_ISREG(St.st_mode)) {
        Error = Path + " is not a regular file";
        return false;
    }
    // The one size every later read is held to.
    Size_ = uint64_t(St.st_size);
    return true;
}

bool TResourceFile::ReadPieces(const std::function<void(const uint8_t*, size_t)>& Piece,
                               std::string& Error) {
    // The buffer holds min(size, PieceSize) bytes, at least one. A 3-byte file gets a 3-byte
    // buffer, and a 2.5 MiB file gets 1 MiB pieces read as 1, 1 and 0.5 MiB.
    std::vector<uint8_t> Buffer(
        size_t(std::min<uint64_t>(std::max<uint64_t>(Size_, 1), PieceSize)));
    uint64_t Done = 0;
    while (Done < Size_) {
        const size_t Want = size_t(std::min<uint64_t>(Size_ - Done, Buffer.size()));
        // pread at offset Done leaves the descriptor's own position untouched, and a short read
        // just makes the loop ask for the rest.
        const ssize_t N = ::pread(Fd_, Buffer.data(), Want, off_t(Done));
        if (N < 0 && errno == EINTR)
            continue;
        // Zero before Size_ bytes are done means the file ended sooner than measured.
        if (N <= 0) {
            Error =
                "cannot read " + Path_ + " (" + (N < 0 ? std::strerror(errno) : "it shrank") + ")";
            return false;
        }
        // The pointer is into Buffer and is overwritten by the next read, so Piece must copy what
        // it keeps.
        Piece(Buffer.data(), size_t(N));
        Done += uint64_t(N);
    }
    // One byte more means the file grew since it was measured.
    uint8_t Extra = 0;
    ssize_t N;
    // Retries on EINTR only. A result of 0 is end of file exactly at the measured size, the one
    // success.
    while ((N = ::pread(Fd_, &Extra, 1, off_t(Done))) < 0 && errno == EINTR) {
    }
    if (N != 0) {
        Error = "cannot read " + Path_ + " (" + (N < 0 ? std::strerror(errno) : "it grew") + ")";
        return false;
    }
    return true;
}

bool ReadSmallFile(const std::string& Path, uint64_t Limit, std::vector<uint8_t>& Bytes,
                   std::string& Error) {
    TResourceFile File;
    if (!File.Open(Path, Error))
        return false;
    // The limit is checked on the measured size before any byte is read.
    if (File.Size() > Limit) {
        Error = Path + " is " + std::to_string(File.Size()) + " bytes, more than the " +
                std::to_string(Limit) + " taken";
        return false;
    }
    // Earlier contents are dropped. On a read failure Bytes may hold a partial file.
    Bytes.clear();
    Bytes.reserve(size_t(File.Size()));
    return File.ReadPieces(
        [&](const uint8_t* Data, size_t Size) { Bytes.insert(Bytes.end(), Data, Data + Size); },
        Error);
}

bool ProbePicture(const std::vector<uint8_t>& Bytes, TPictureFacts& Facts, std::string& Error) {
    constexpr size_t FileHeader = 14;
    // 54 bytes (14 of file header, 40 of info header) must be present so that the field reads
    // below stay inside Bytes.
    if (Bytes.size() < FileHeader + 40 || Bytes[0] != 'B' || Bytes[1] != 'M') {
        Error = "is not a BMP picture";
        return false;
    }
    const uint8_t* Info = Bytes.data() + FileHeader;
    // Info-header fields are read at their BMP offsets: header size 0, width 4, height 8, bit
    // count 14, compression 16.
    const uint32_t InfoSize = GetU32(Info);
    const int32_t Width = int32_t(GetU32(Info + 4));
    const int32_t Height = int32_t(GetU32(Info + 8));
    const uint16_t Bits = GetU16(Info + 14);
    const uint32_t Compression = GetU32(Info + 16);
    if (InfoSize < 40) {
        Error = "is a BMP with an old header; pictures are 24-bit Windows bitmaps";
        return false;
    }
    if (Bits != 24) {
        Error = "is a " + std::to_string(Bits) + "-bit BMP; pictures must have 24 bits per pixel";
        return false;
    }
    if (Compression != 0) {
        Error = "is a compressed BMP; pictures must be uncompressed";
        return false;
    }
    // A negative height marks rows stored top-down. INT32_MIN is refused because negating it below
    // would overflow.
    if (Width <= 0 || Height == 0 || Height == INT32_MIN) {
        Error = "is a BMP of no size";
        return false;
    }
    try {
        // Reads every row: a truncated picture is caught here, not on the device.
        TBitmap Picture;
        // LoadFromBytes throws on damage. The decoded picture is discarded, since only the check
        // matters.
        Picture.LoadFromBytes(Bytes.data(), Bytes.size(), "picture");
    } catch (const std::exception& E) {
        Error = std::string("is a damaged BMP: ") + E.what();
        return false;
    }
    Facts.Width = uint32_t(Width);
    // For example, a top-down height of -480 is stored as 480.
    Facts.Height = uint32_t(Height < 0 ? -Height : Height);
    Facts.BitsPerPixel = Bits;
    return true;
}

bool ProbeSound(const std::string& Path, TSoundFacts& Facts, std::string& Error) {
    // Only a local file: "file:" names FFmpeg's file protocol whatever the path looks like,
    // and the white list refuses every other protocol (a nested one included).
    const std::string Url = "file:" + Path;
    AVDictionary* Options = nullptr;
    av_dict_set(&Options, "protocol_whitelist", "file", 0);
    AVFormatContext* Raw = nullptr;
    // avformat_open_input consumes the options it recognises, and av_dict_free releases whatever
    // is left.
    int Rc = avformat_open_input(&Raw, Url.c_str(), nullptr, &Options);
    av_dict_free(&Options);
    if (Rc < 0) {
        Error = "cannot be opened as a sound (" + avError(Rc) + ")";
        return false;
    }
    // From here FormatPtr owns the context, so every return below closes the input.
    FormatPtr Format(Raw);
    if ((Rc = avformat_find_stream_info(Format.get(), nullptr)) < 0) {
        Error = "is not a sound FFmpeg can read (" + avError(Rc) + ")";
        return false;
    }
    const AVCodec* Decoder = nullptr;
    const int Stream = av_find_best_stream(Format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &Decoder, 0);
    if (Stream < 0 || !Decoder) {
        Error = "holds no sound";
        return false;
    }
    const AVCodecParameters* Par = Format->streams[Stream]->codecpar;
    const std::string Container = Format->iformat->name;
    Facts.Codec = avcodec_get_name(Par->codec_id);
    // A sound is accepted only for the pair of codec and container. For example, 24-bit PCM in a
    // WAV takes the next branch ("is 24-bit pcm_s24le in a WAV file"), and MP3 audio in a WAV has
    // no PCM bit count and falls to the last branch.
    if (Par->codec_id == AV_CODEC_ID_MP3 && Container == "mp3") {
        Facts.Format = owf::TSoundFormat::Mp3;
    } else if (Container == "wav" &&
               (Par->codec_id == AV_CODEC_ID_PCM_S16LE || Par->codec_id == AV_CODEC_ID_PCM_U8)) {
        Facts.Format = owf::TSoundFormat::Wav;
        Facts.BitsPerSample = uint16_t(av_get_bits_per_sample(Par->codec_id));
    } else if (Container == "wav" && av_get_bits_per_sample(Par->codec_id) > 0) {
        Error = "is " + std::to_string(av_get_bits_per_sample(Par->codec_id)) + "-bit " +
                Facts.Codec + " in a WAV file; a WAV sound must be 8- or 16-bit PCM";
        return false;
    } else {
        Error = "is " + Facts.Codec + " in a " + Container +
                " file; sounds must be MP3 files or 8- or 16-bit PCM WAV files";
        return false;
    }
    CodecPtr Codec(avcodec_alloc_context3(Decoder));
    if (!Codec || avcodec_parameters_to_context(Codec.get(), Par) < 0 ||
        (Rc = avcodec_open2(Codec.get(), Decoder, nullptr)) < 0) {
        Error = "cannot be decoded (" + avError(Rc) + ")";
        return false;
    }
    PacketPtr Packet(av_packet_alloc());
    FramePtr Frame(av_frame_alloc());
    uint64_t Samples = 0;
    // Pulls every frame the decoder has ready. EAGAIN (wants input) and EOF (fully drained) both
    // end normally. nb_samples counts per channel, so Samples is per channel too.
    auto Drain = [&]() -> int {
        while (true) {
            const int R = avcodec_receive_frame(Codec.get(), Frame.get());
            if (R == AVERROR(EAGAIN) || R == AVERROR_EOF)
                return 0;
            if (R < 0)
                return R;
            Samples += uint64_t(Frame->nb_samples);
            av_frame_unref(Frame.get());
        }
    };
    // Packets of other streams are only released. A negative result ends the loop, and only
    // AVERROR_EOF counts as reading to the end.
    while ((Rc = av_read_frame(Format.get(), Packet.get())) >= 0) {
        if (Packet->stream_index == Stream) {
            Rc = avcodec_send_packet(Codec.get(), Packet.get());
            if (Rc >= 0)
                Rc = Drain();
        }
        av_packet_unref(Packet.get());
        if (Rc < 0) {
            Error = "does not decode (" + avError(Rc) + ")";
            return false;
        }
    }
    if (Rc != AVERROR_EOF) {
        Error = "cannot be read to its end (" + avError(Rc) + ")";
        return false;
    }
    // A null packet puts the decoder into draining mode, so frames it still buffers are counted.
    avcodec_send_packet(Codec.get(), nullptr);
    if ((Rc = Drain()) < 0) {
        Error = "does not decode (" + avError(Rc) + ")";
        return false;
    }
    if (Samples == 0 || Codec->sample_rate <= 0) {
        Error = "holds no sound samples";
        return false;
    }
    Facts.SampleRate = uint32_t(Codec->sample_rate);
    Facts.Channels = uint16_t(Codec->ch_layout.nb_channels);
    // The container's bit rate is preferred, and the decoder's value is used when the container
    // gives none.
    Facts.BitRate = uint32_t(Par->bit_rate > 0 ? Par->bit_rate : Codec->bit_rate);
    Facts.Samples = Samples;
    // For example, 88200 samples at 22050 Hz give 4000 ms, truncated to whole milliseconds.
    Facts.DurationMs = uint32_t(Samples * 1000 / Facts.SampleRate);
    return true;
}

} // namespace scriptbuild
