/*
 * Extracts the sound track of a video into an MP3 file. Distill takes a folder lock and runs
 * DistillHoldingLock, which checks the private working folder and the copied library, then has the
 * library write a WAV: the strict entry first, and the tolerant one when that result is too small.
 * EncodeMP3 plans a TSoundChain from the WAV's format and runs EncodeNow on a worker thread, which
 * decodes with FFmpeg, converts to 16-bit interleaved PCM with swresample and writes a
 * constant-rate MP3 through LAME. Outcomes are reported in the public fields MP3File, LastError
 * and NoSoundTrack, not by exceptions.
 */
#include "sound/uDistillSound.h"
#include "base/Translate.h"

#include "settings/SettingsLocationUnit.h"
#include "sound/uDistillFolderLock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <lame/lame.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// Indexed by the sound settings' bit-rate index; BitRateKbps guards the range, and PlanChain falls
// back to index 5, which is 48 here.
const int TDistillSound::BitRates[18] = {8,  16,  24,  32,  40,  48,  56,  64,  80,
                                         96, 112, 128, 144, 160, 192, 224, 256, 320};

namespace {

// Fallbacks PlanChain uses for a target field that is zero or out of range; a WAV must be strictly
// larger than MinUsableSoundBytes, so exactly 2048 bytes still counts as no sound.
constexpr int DefaultChannels = 2;
constexpr int DefaultRate = 22050;
constexpr int DefaultBitRateIndex = 5;
constexpr uintmax_t MinUsableSoundBytes = 2048;

using ConvertWaveFn = const char* (*)(const char*, const char*);
using ConvertMP3Fn = const char* (*)(const char*, const char*, int, int);

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// Creates the folder and its parents if needed, then reports whether it is a directory this
// process may write into and enter; creation errors are absorbed and show up only as false.
bool folderWritable(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// The rates an MP3 stream can carry; other targets are moved to the nearest one.
int mp3Rate(int rate) {
    static const int rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    // Strict less-than keeps the earlier, lower rate on a tie: 23025 is 975 from both 22050 and
    // 24000 and yields 22050, while 22000 yields 22050.
    int best = rates[0];
    for (int r : rates)
        if (std::abs(r - rate) < std::abs(best - rate))
            best = r;
    return best;
}

std::string stemOf(const std::string& path) {
    std::string name = fs::path(path).filename().string();
    // Cuts at the first dot, not the last: "clip.part1.avi" gives "clip", a name without a dot is
    // kept whole, and ".avi" gives an empty stem.
    return name.substr(0, name.find('.'));
}

// Same folder and name as the source with the extension replaced, e.g. /v/clip.avi becomes
// /v/clip.mp3; the extension is lowercase, unlike the ".MP3" of the intermediate file.
std::string besideMp3(const std::string& file) {
    return fs::path(file).replace_extension(".mp3").string();
}

void removeQuietly(const std::string& file) {
    std::error_code ec;
    if (!file.empty())
        fs::remove(file, ec);
}

bool existsFile(const std::string& file) {
    std::error_code ec;
    return !file.empty() && fs::is_regular_file(file, ec);
}

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrCloser {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct LameCloser {
    void operator()(lame_global_flags* l) const { lame_close(l); }
};

// Appends bytes to a file handle; false when the disk refuses them.
bool put(FILE* f, const unsigned char* data, int size) {
    // A zero or negative size writes nothing and counts as success; callers check LAME's byte
    // count for errors before passing it here.
    return size <= 0 || std::fwrite(data, 1, size_t(size), f) == size_t(size);
}

} // namespace

// An empty argument takes the folder from ProgramFolder(); the library is installed only when a
// working folder was chosen, and otherwise FolderProblem_ keeps the reason for DistillHoldingLock
// to report.
TDistillSound::TDistillSound(const std::string& ProgramFolder)
    : ProgramFolder_(withSlash(ProgramFolder.empty() ? ::ProgramFolder() : ProgramFolder)) {
    DistillFolder = ChooseDistillFolder(&FolderProblem_);
    if (!DistillFolder.empty())
        InstallLibrary();
}

std::string TDistillSound::ChooseDistillFolder(std::string* Problem) {
    fs::path folder;
    if (const std::string cache = UserFolder(TUserFolder::Cache); !cache.empty()) {
        folder = fs::path(cache) / "DistillSound";
    } else {
        // The temporary folder is shared by every user: a fixed name there would let
        // another user plant a library we load, or a batch file we run. The folder is
        // the user's own, made 0700, and used only when it still is.
        std::error_code ec;
        const fs::path own =
            fs::temp_directory_path(ec) / ("OndrelMediaMaker-" + std::to_string(::getuid()));
        ::mkdir(own.c_str(), 0700);
        // The result of mkdir is not checked, because an existing folder is fine;
        // PrivateFolderProblem decides from lstat whether it is a real directory, owned by this
        // user or root, and closed to writes by group and others.
        if (std::string why = PrivateFolderProblem(own.string()); !why.empty()) {
            if (Problem)
                *Problem = own.string() + ": " + why;
            return {};
        }
        folder = own / "DistillSound";
        ::mkdir(folder.c_str(), 0700);
    }
    folderWritable(folder);
    return withSlash(folder.string());
}

std::string TDistillSound::PrivateFolderProblem(const std::string& Folder) {
    struct stat st {};
    // lstat rather than stat, so a symbolic link in place of the folder is seen as a link and
    // refused instead of being followed.
    if (::lstat(Folder.c_str(), &st) != 0)
        return Tr(QCoreApplication::translate("Sound", "the folder cannot be made (%1)")
                      .arg(Q(std::strerror(errno))));
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
        return Tr(QCoreApplication::translate(
            "Sound", "this is not a folder of its own (a link or a file is in its place)"));
    if (st.st_uid != ::getuid() && st.st_uid != 0)
        return Tr(QCoreApplication::translate("Sound", "the folder belongs to another user"));
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return Tr(QCoreApplication::translate("Sound", "other users can write into the folder"));
    return {};
}

std::string TDistillSound::UnsafeLibraryProblem() const {
    const std::string folder = DistillFolder.empty() ? std::string() : DistillFolder;
    if (folder.empty())
        return Tr(
            QCoreApplication::translate("Sound", "no private folder for the sound extraction"));
    // DistillFolder ends in a slash, which is cut so that lstat examines the folder entry itself
    // rather than resolving through it.
    if (std::string why = PrivateFolderProblem(folder.substr(0, folder.size() - 1)); !why.empty())
        return why;
    struct stat st {};
    if (::lstat(LibraryPath().c_str(), &st) != 0)
        return {}; // missing: said by the caller
    // The library must be a regular file (a link is refused, since lstat does not follow it),
    // owned by this user or root, and not writable by group or others.
    if (!S_ISREG(st.st_mode) || (st.st_uid != ::getuid() && st.st_uid != 0) ||
        (st.st_mode & (S_IWGRP | S_IWOTH)))
        return Tr(QCoreApplication::translate(
            "Sound", "the sound library there is not this user's own; it is not loaded"));
    return {};
}

void TDistillSound::InstallLibrary() {
    std::error_code ec;
    fs::path built = fs::path(ProgramFolder_) / LibraryName;
    fs::path installed = LibraryPath();
    // Nothing to do when there is no built library, or when both paths are one file, as when the
    // working folder is the program folder.
    if (!fs::is_regular_file(built, ec) || fs::equivalent(built, installed, ec))
        return;
    // Equal size and an installed copy no older than the build count as up to date; anything else
    // is copied again.
    bool current = fs::is_regular_file(installed, ec) &&
                   fs::file_size(installed, ec) == fs::file_size(built, ec) &&
                   fs::last_write_time(installed, ec) >= fs::last_write_time(built, ec);
    if (current)
        return;
    // Copied under a temporary name so that a concurrent load never sees half a library.
    fs::path temp = installed;
    temp += ".part" + std::to_string(::getpid());
    if (fs::copy_file(built, temp, fs::copy_options::overwrite_existing, ec))
        fs::rename(temp, installed, ec);
    // Any failure in the copy or the rename removes the temporary file, and any previously
    // installed library stays as it was.
    if (ec)
        fs::remove(temp, ec);
}

int TDistillSound::BitRateKbps(int Index) {
    if (Index < 0 || Index >= int(std::size(BitRates)))
        return -1;
    return BitRates[Index];
}

bool TDistillSound::IsValidSound(const std::string& File) {
    std::error_code ec;
    if (!fs::is_regular_file(File, ec))
        return false;
    std::ifstream in(File, std::ios::binary);
    // The stream only proves the file opens for reading; the size must also exceed 2048 bytes, so
    // a nearly empty WAV is refused.
    return in.good() && fs::file_size(File, ec) > MinUsableSoundBytes && !ec;
}

bool TDistillSound::HasSoundTrack(const std::string& File) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, File.c_str(), nullptr, nullptr) < 0)
        return false;
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return false;
    const AVCodec* decoder = nullptr;
    // A sound stream for which no decoder is available counts as no sound track.
    return av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0) >= 0 && decoder;
}

bool TDistillSound::IsMp3File(const std::string& File) {
    std::error_code ec;
    if (!fs::is_regular_file(File, ec))
        return false; // never opened: a FIFO would block, a device never end
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, File.c_str(), av_find_input_format("mp3"), nullptr) < 0)
        return false;
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0 || raw->nb_streams < 1)
        return false;
    // The MP3 reader takes many files on trust when it is told the format: the first
    // packet must decode as an MP3 frame, which a text or a WAV file never does.
    const AVStream* stream = raw->streams[0];
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO ||
        stream->codecpar->codec_id != AV_CODEC_ID_MP3 || stream->codecpar->sample_rate <= 0)
        return false;
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_MP3);
    std::unique_ptr<AVCodecContext, CodecCloser> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool decoded = false;
    // Up to eight packets are tried; the first that yields a frame with samples ends the loop, and
    // the end of the file ends it early.
    for (int tries = 0; tries < 8 && !decoded && av_read_frame(raw, packet) >= 0; ++tries) {
        if (avcodec_send_packet(codec.get(), packet) >= 0)
            decoded = avcodec_receive_frame(codec.get(), frame) >= 0 && frame->nb_samples > 0;
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return decoded;
}

// Only the target fields are defaulted; the source values are copied as given. Example: target 3
// channels, 0 Hz, index 99 with an 8-bit stereo 44100 Hz WAV gives 2 channels, 22050 Hz and 48
// kbit/s, with To16Bit and RateConverter set and ChannelConverter clear.
TSoundChain TDistillSound::PlanChain(int Bits, int Channels, int Rate, const TSoundInfo& Target) {
    TSoundChain chain;
    chain.SourceBits = Bits;
    chain.SourceChannels = Channels;
    chain.SourceRate = Rate;
    chain.TargetChannels =
        Target.Channels == 1 || Target.Channels == 2 ? Target.Channels : DefaultChannels;
    chain.TargetRate = mp3Rate(Target.SampleRate > 0 ? Target.SampleRate : DefaultRate);
    int kbps = BitRateKbps(Target.BitRate);
    chain.TargetKbps = kbps > 0 ? kbps : BitRates[DefaultBitRateIndex];
    chain.To16Bit = Bits == 8;
    chain.ChannelConverter = Channels != chain.TargetChannels;
    chain.RateConverter = Rate != chain.TargetRate;
    return chain;
}

void TDistillSound::SetNames() {
    std::string stem = stemOf(SourceFile);
    // The intermediate names add an extension and a temporary suffix to the stem: a
    // source named near the length limit of a file name would leave no room for them.
    constexpr size_t MaxStemBytes = 160;
    // Example: if byte 160 is the second byte of a character starting at byte 159, cut moves back
    // to 159, and the stem keeps bytes 0 to 158 and drops the split character.
    if (stem.size() > MaxStemBytes) {
        size_t cut = MaxStemBytes;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 character
        stem.resize(cut);
    }
    // The WAV and MP3 names depend only on the stem, and AltWaveFile not even on that, so
    // different sources reuse the same names; the folder lock keeps runs from overlapping.
    WaveFile = DistillFolder + stem + ".wav";
    MP3File = DistillFolder + stem + ".MP3";
    AltWaveFile = DistillFolder + "Sound.wav";
}

std::string TDistillSound::CallLibrary(bool Tolerant, const std::string& Target) {
    // Loaded for this one call and unloaded at once, so a rebuilt library is picked up
    // without restarting the program. The result points into our own Target text (see
    // AudioPrep.h), so it is copied before the library goes.
    void* handle = ::dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {};
    std::string result;
    // The tolerant route calls ConvertMP3 with two zero arguments, the strict route ConvertWave; a
    // missing library, a missing symbol or a null answer leaves the result empty, which callers
    // take as "keep the planned name".
    if (Tolerant) {
        if (auto fn = reinterpret_cast<ConvertMP3Fn>(::dlsym(handle, "ConvertMP3")))
            if (const char* r = fn(SourceFile.c_str(), Target.c_str(), 0, 0))
                result = r;
    } else {
        if (auto fn = reinterpret_cast<ConvertWaveFn>(::dlsym(handle, "ConvertWave")))
            if (const char* r = fn(SourceFile.c_str(), Target.c_str()))
                result = r;
    }
    ::dlclose(handle);
    return result;
}

void TDistillSound::Cleanup() {
    removeQuietly(WaveFile);
    removeQuietly(AltWaveFile);
}

void TDistillSound::SetError(const std::string& File, const std::string& Reason) {
    LastErrorFile = File;
    LastReason = Reason;
    LastError = File.empty() ? Reason : File + ": " + Reason;
}

std::string TDistillSound::Distill() {
    // The intermediate names are fixed, so one extraction at a time uses the folder.
    TDistillFolderLock lock(DistillFolder, "sound");
    return DistillHoldingLock();
}

std::string TDistillSound::DistillHoldingLock() {
    LastError.clear();
    LastErrorFile.clear();
    LastReason.clear();
    NoSoundTrack = false;
    if (!existsFile(SourceFile)) {
        SetError(SourceFile, Tr(QCoreApplication::translate("Sound", "the file does not exist")));
        return {};
    }
    SetNames();
    std::string beside = besideMp3(SourceFile);
    // The sibling MP3 is returned as it stands, without extracting anything or checking its
    // content.
    if (TakeExistingMp3 && existsFile(beside)) {
        MP3File = beside;
        return MP3File;
    }
    removeQuietly(MP3File);
    // The planned WAV name is saved because the library may answer with another one; the fallback
    // moves the tolerant result back onto this name.
    std::string firstWave = WaveFile;
    if (DistillFolder.empty()) {
        SetError(FolderProblem_.empty() ? std::string("DistillSound") : FolderProblem_,
                 "no private folder for the sound extraction; it is refused");
        return {};
    }
    // A library another user could have put there is never loaded and run.
    if (std::string why = UnsafeLibraryProblem(); !why.empty()) {
        SetError(LibraryPath(), why);
        return {};
    }
    // The working folder is the user's, shared by every copy of the programs: a copy left
    // there by another one is not loaded when this program has no library of its own.
    if (const std::string own = ProgramFolder_ + LibraryName; !existsFile(own)) {
        SetError(own, Tr(QCoreApplication::translate("Sound", "the sound library is missing")));
        return {};
    }
    // The caller may have chosen another working folder since the library was copied.
    InstallLibrary();
    if (!existsFile(LibraryPath())) {
        SetError(LibraryPath(),
                 Tr(QCoreApplication::translate("Sound", "the sound library is missing")));
        return {};
    }
    std::string produced = CallLibrary(false, WaveFile);
    if (!produced.empty())
        WaveFile = produced;
    // A missing or too small WAV counts as failure: it is removed, the planned name is restored,
    // and the tolerant route writes Sound.wav, which is then renamed onto the planned name.
    if (!IsValidSound(WaveFile)) {
        removeQuietly(WaveFile);
        WaveFile = firstWave;
        std::string alt = CallLibrary(true, AltWaveFile);
        if (!alt.empty())
            AltWaveFile = alt;
        std::error_code ec;
        if (existsFile(AltWaveFile))
            fs::rename(AltWaveFile, WaveFile, ec);
    }
    // Without a usable WAV the source is probed with FFmpeg, to tell a video with no sound
    // (NoSoundTrack) from one whose sound could not be turned into a WAV.
    if (IsValidSound(WaveFile)) {
        if (!EncodeMP3()) {
            // Never leave WAV data standing under the MP3 name: fail cleanly instead.
            removeQuietly(MP3File);
        }
    } else if (!HasSoundTrack(SourceFile)) {
        NoSoundTrack = true;
        SetError(SourceFile,
                 Tr(QCoreApplication::translate("Sound", "the video has no sound track")));
    } else {
        SetError(SourceFile,
                 Tr(QCoreApplication::translate("Sound", "its sound track cannot be decoded")));
    }
    // Runs on every path past the library checks, so no WAV is left in the working folder whether
    // or not encoding succeeded.
    Cleanup();
    if (existsFile(MP3File))
        return MP3File;
    // A generic reason is set only when no earlier step set one.
    if (LastError.empty())
        SetError(SourceFile, Tr(QCoreApplication::translate("Sound", "no sound was extracted")));
    return {};
}

bool TDistillSound::DistillToMP3(const std::string& File) {
    SourceFile = File;
    TDistillFolderLock lock(DistillFolder, "sound");
    std::string result = DistillHoldingLock();
    std::string target = besideMp3(File);
    if (result.empty())
        return false;
    std::error_code ec;
    if (fs::equivalent(result, target, ec))
        return true; // it was there already; it stays
    // The process id in the temporary name keeps two processes apart, and the rename means a
    // reader of the target never sees a partial file.
    fs::path temp = target + ".part" + std::to_string(::getpid());
    bool copied = fs::copy_file(result, temp, fs::copy_options::overwrite_existing, ec);
    if (copied)
        fs::rename(temp, target, ec);
    if (!copied || ec) {
        SetError(target, Tr(QCoreApplication::translate("Sound", "cannot write the sound file (%1)")
                                .arg(Q(ec.message()))));
        fs::remove(temp, ec);
    }
    // The intermediate MP3 is removed whether or not the copy succeeded; the answer is whether the
    // target exists afterwards.
    removeQuietly(result);
    return existsFile(target);
}

bool TDistillSound::EncodeMP3() {
    removeQuietly(MP3File);
    ProgressCount = 0;
    Done = false;

    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, WaveFile.c_str(), av_find_input_format("wav"), nullptr) < 0) {
        SetError(WaveFile, Tr(QCoreApplication::translate("Sound", "not a readable WAV file")));
        return false;
    }
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0 || raw->nb_streams < 1 ||
        raw->streams[0]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
        SetError(WaveFile, Tr(QCoreApplication::translate("Sound", "not a readable WAV file")));
        return false;
    }
    const AVCodecParameters* par = raw->streams[0]->codecpar;
    // PCM codec ids have a fixed sample width; for any other codec, the width stored in the stream
    // parameters is used.
    int bits = av_get_bits_per_sample(AVCodecID(par->codec_id));
    if (bits <= 0)
        bits = par->bits_per_coded_sample;
    TSoundChain chain = PlanChain(bits, par->ch_layout.nb_channels, par->sample_rate, SoundInfo);
    LastChain = chain;
    // The input is closed here, and EncodeNow opens the WAV again on the worker, so no FFmpeg
    // handle is shared between threads.
    format.reset();

    // The encoding runs on a worker; this thread waits with its event loop alive so a
    // window stays painted, and reports progress from here.
    std::string error;
    bool ok = false;
    // ok and error are written by the worker and read only after join, which orders those writes
    // before the reads; Done is atomic because it is polled while the worker runs.
    std::thread worker([&] {
        ok = EncodeNow(chain, error);
        Done = true;
    });
    int reported = -1;
    // OnProgress is called only when the count changed since the previous call, and always on the
    // thread that called EncodeMP3.
    auto report = [&] {
        int now = ProgressCount.load();
        if (now != reported && OnProgress)
            OnProgress(now);
        reported = now;
    };
    // On the application's main thread an event loop polls every 20 ms and quits once Done is
    // seen; on any other thread, or without an application, a plain 20 ms sleep loop waits
    // instead.
    if (QCoreApplication::instance() && QThread::currentThread() == qApp->thread()) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            report();
            if (Done)
                loop.quit();
        });
        poll.start(20);
        if (!Done)
            loop.exec();
    } else {
        while (!Done) {
            report();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    worker.join();
    // A last report after join delivers any count reached after the final poll.
    report();
    if (!ok) {
        SetError({}, error);
        removeQuietly(MP3File);
        return false;
    }
    removeQuietly(WaveFile);
    return true;
}

bool TDistillSound::EncodeNow(const TSoundChain& Chain, std::string& Error) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, WaveFile.c_str(), av_find_input_format("wav"), nullptr) < 0 ||
        avformat_find_stream_info(raw, nullptr) < 0) {
        if (raw)
            avformat_close_input(&raw);
        Error = Tr(
            QCoreApplication::translate("Sound", "%1: not a readable WAV file").arg(Q(WaveFile)));
        return false;
    }
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
    AVStream* stream = raw->streams[0];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    std::unique_ptr<AVCodecContext, CodecCloser> codec(avcodec_alloc_context3(decoder));
    if (!decoder || !codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        Error = Tr(QCoreApplication::translate("Sound", "%1: its sample format cannot be decoded")
                       .arg(Q(WaveFile)));
        return false;
    }

    AVChannelLayout in = {}, out = {};
    // A stream that gives only a channel count gets the default layout for that count, so
    // swresample can map it onto the target layout.
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, codec->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&in, &codec->ch_layout);
    av_channel_layout_default(&out, Chain.TargetChannels);
    SwrContext* swrRaw = nullptr;
    // One resampler converts sample format to interleaved 16-bit and also converts channel count
    // and rate to the chain's targets; it is set up even when nothing needs converting.
    int rc = swr_alloc_set_opts2(&swrRaw, &out, AV_SAMPLE_FMT_S16, Chain.TargetRate, &in,
                                 codec->sample_fmt, codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    std::unique_ptr<SwrContext, SwrCloser> swr(swrRaw);
    if (rc < 0 || swr_init(swr.get()) < 0) {
        Error = Tr(QCoreApplication::translate(
                       "Sound", "%1: its sound cannot be converted to the target format")
                       .arg(Q(WaveFile)));
        return false;
    }

    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame) {
        Error = Tr(QCoreApplication::translate("Sound", "the MP3 encoder cannot be started"));
        return false;
    }
    // Input and output rates are both the target rate, so LAME receives PCM that is already
    // resampled.
    lame_set_num_channels(lame.get(), Chain.TargetChannels);
    lame_set_in_samplerate(lame.get(), Chain.TargetRate);
    lame_set_out_samplerate(lame.get(), Chain.TargetRate);
    lame_set_mode(lame.get(), Chain.TargetChannels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), Chain.TargetKbps);
    lame_set_quality(lame.get(), 5);
    lame_set_bWriteVbrTag(lame.get(), 0); // a plain constant-rate stream for the device
    if (lame_init_params(lame.get()) < 0) {
        Error =
            Tr(QCoreApplication::translate("Sound", "the MP3 encoder refuses %1 kbit/s at %2 Hz")
                   .arg(Chain.TargetKbps)
                   .arg(Chain.TargetRate));
        return false;
    }

    // Encoding goes to MP3File plus ".part" and the process id, and is renamed only after a
    // complete flush and close, so MP3File never holds half a stream.
    std::string temp = MP3File + ".part" + std::to_string(::getpid());
    FILE* outFile = std::fopen(temp.c_str(), "wb");
    if (!outFile) {
        Error = Tr(QCoreApplication::translate("Sound", "%1: cannot be created").arg(Q(MP3File)));
        return false;
    }
    // fclose runs on any early return; at the end the handle is released and closed by hand, so a
    // failing close also fails the encoding.
    std::unique_ptr<FILE, int (*)(FILE*)> closer(outFile, std::fclose);

    // Stream length in samples at the input rate; e.g. a duration of 441000 in a 1/44100 time base
    // gives 441000 samples. An unknown length gives 0, and then no progress is counted.
    const int64_t totalIn =
        stream->duration != AV_NOPTS_VALUE
            ? av_rescale_q(stream->duration, stream->time_base, AVRational{1, codec->sample_rate})
            : 0;
    int64_t doneIn = 0;
    std::vector<int16_t> pcm;
    std::vector<unsigned char> mp3;
    bool ok = true;
    auto encode = [&](const uint8_t** data, int samples) {
        int maxOut = swr_get_out_samples(swr.get(), samples);
        if (maxOut < 0)
            return false;
        pcm.resize(size_t(maxOut + 1) * size_t(Chain.TargetChannels));
        uint8_t* outData[1] = {reinterpret_cast<uint8_t*>(pcm.data())};
        int got = swr_convert(swr.get(), outData, maxOut, data, samples);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        // Output space grows with the sample count: 1152 samples gives 1152 * 5 / 4 + 7200 = 8640
        // bytes.
        mp3.resize(size_t(got) * 5 / 4 + 7200);
        // Mono passes the one buffer as both channel inputs; stereo hands LAME the interleaved
        // buffer directly.
        int bytes = Chain.TargetChannels == 1
                        ? lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), got, mp3.data(),
                                             int(mp3.size()))
                        : lame_encode_buffer_interleaved(lame.get(), pcm.data(), got, mp3.data(),
                                                         int(mp3.size()));
        return bytes >= 0 && put(outFile, mp3.data(), bytes);
    };

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int lastPercent = 0;
    while (ok && av_read_frame(raw, packet) >= 0) {
        if (avcodec_send_packet(codec.get(), packet) >= 0) {
            while (ok && avcodec_receive_frame(codec.get(), frame) >= 0) {
                // A failed encode stops both loops; doneIn counts input samples, the same unit as
                // totalIn.
                ok = encode(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                doneIn += frame->nb_samples;
                av_frame_unref(frame);
            }
        }
        av_packet_unref(packet);
        // ProgressCount rises by one per percent, so one encoding adds at most 100; e.g. 220500 of
        // 441000 samples is 50 percent, and from lastPercent 40 it adds 10.
        if (totalIn > 0) {
            int percent = int(std::min<int64_t>(100, doneIn * 100 / totalIn));
            while (lastPercent < percent) {
                ++lastPercent;
                ++ProgressCount;
            }
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    if (ok)
        ok = encode(nullptr, 0); // what the resampler still holds
    if (ok) {
        // After the resampler is drained, the flush writes what LAME still holds before the file
        // is closed.
        mp3.resize(7200);
        int bytes = lame_encode_flush(lame.get(), mp3.data(), int(mp3.size()));
        ok = bytes >= 0 && put(outFile, mp3.data(), bytes);
    }
    ok = (std::fclose(closer.release()) == 0) && ok;
    std::error_code ec;
    if (ok)
        fs::rename(temp, MP3File, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        Error = Tr(QCoreApplication::translate("Sound", "%1: the MP3 file could not be written")
                       .arg(Q(MP3File)));
        return false;
    }
    return true;
}
