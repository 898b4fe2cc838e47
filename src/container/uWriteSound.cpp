/*
 * Appends the sound file's bytes to the output stream after recording in the file head where they
 * begin. A missing or unnamed sound file leaves the video silent and the writer unconsumed.
 */
#include "container/uWriteSound.h"

#include "base/Translate.h"
#include "container/uOaviFormat.h"
#include "container/uWriteFileHead.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

TWriteSound::TWriteSound(TOutStream* Stream, TWriteFileHead& Head, std::string SoundFile)
    : TWriteData(Stream), Head_(Head), SoundFile_(std::move(SoundFile)) {}

void TWriteSound::Write() {
    TOutStream& out = Out();
    // The stream's size at this point is where copied bytes will begin; the head gets it even when
    // no sound follows.
    Head_.PatchSoundOffset(Offset32(out.Size()));
    SeekEnd();
    std::error_code ec;
    if (SoundFile_.empty() || !std::filesystem::is_regular_file(SoundFile_, ec))
        return; // no sound: the video is silent
    const uint64_t length = std::filesystem::file_size(SoundFile_, ec);
    if (ec)
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: the sound file cannot be read (%2)")
                   .arg(Q(SoundFile_), Q(ec.message()))));
    // Refuse before copying anything: the file could never be described.
    Offset32(out.Size() + length);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(SoundFile_.c_str(), "rb"),
                                                       &std::fclose);
    if (!in)
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: the sound file cannot be opened")
                   .arg(Q(SoundFile_))));
    // The file is copied in 64 KiB reads. A read shorter than the buffer means end of file or an
    // error, and ferror tells which. For a file of exactly 131072 bytes, two full reads are
    // followed by one that returns 0 and ends the loop.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (n > 0) {
            out.Write(buffer.data(), n);
        }
        if (n < buffer.size()) {
            if (std::ferror(in.get()))
                throw TEncodeError(
                    Tr(QCoreApplication::translate("Convert", "%1: reading the sound file failed")
                           .arg(Q(SoundFile_))));
            break;
        }
    }
    // The end is checked again because the file may hold more bytes than file_size reported before
    // it was opened.
    Offset32(out.Size());
    // Only a complete copy marks the writer as consumed; both silent returns leave it unset.
    Consumed_ = true;
}
