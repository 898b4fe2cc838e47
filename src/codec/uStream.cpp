/*
 * Provides byte output streams and whole-file helpers. TOutStream writes little-endian integers
 * and can patch a value at an earlier offset through the Seek and Position of a derived stream.
 * TMemoryOutStream grows a byte vector. TFileOutStream wraps a stdio FILE and tracks its position
 * and size so that Seek can refuse offsets past the end. WriteWholeFile creates a new file in
 * place, but hands an existing name to WriteWholeFileAtomic, which writes a temporary beside it
 * and renames it over. Every failure throws a TStreamError with a translated message.
 */
#include "codec/uStream.h"
#include "base/Translate.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// This reads errno, so it must run right after the failing call, before another call can change
// it.
std::string SystemReason() {
    return std::strerror(errno);
}

} // namespace

void TOutStream::WriteU16(uint16_t Value) {
    // The low byte comes first: 0x1234 is written as 34 12.
    const uint8_t Bytes[2] = {uint8_t(Value), uint8_t(Value >> 8)};
    Write(Bytes, 2);
}

void TOutStream::WriteU32(uint32_t Value) {
    const uint8_t Bytes[4] = {uint8_t(Value), uint8_t(Value >> 8), uint8_t(Value >> 16),
                              uint8_t(Value >> 24)};
    Write(Bytes, 4);
}

// The position is restored after the patch, so later writes continue where they were. Pos must not
// be past the stream's size, or Seek throws.
void TOutStream::PatchU32(uint64_t Pos, uint32_t Value) {
    const uint64_t Back = Position();
    Seek(Pos);
    WriteU32(Value);
    Seek(Back);
}

// ---------------------------------------------------------------------------------------

void TMemoryOutStream::Write(const void* Data, size_t Count) {
    // An empty write neither resizes the vector nor calls memcpy.
    if (Count == 0)
        return;
    const auto* Bytes = static_cast<const uint8_t*>(Data);
    // A write after a Seek into the middle overwrites bytes there. Only the part past the end
    // grows the vector.
    const size_t End = size_t(Pos_) + Count;
    if (End > Bytes_.size())
        Bytes_.resize(End);
    std::memcpy(Bytes_.data() + Pos_, Bytes, Count);
    Pos_ = End;
}

void TMemoryOutStream::Seek(uint64_t Pos) {
    // Seeking to exactly the size is allowed, since that is the append position.
    if (Pos > Bytes_.size())
        throw TStreamError(Tr(QCoreApplication::translate(
                                  "File", "memory stream: seek to %1 beyond its end (%2 bytes)")
                                  .arg(Pos)
                                  .arg(Bytes_.size())));
    Pos_ = Pos;
}

std::vector<uint8_t> TMemoryOutStream::TakeBytes() {
    // The bytes are moved out and the stream is reset, so it can be reused from position 0.
    std::vector<uint8_t> Result = std::move(Bytes_);
    Clear();
    return Result;
}

void TMemoryOutStream::Clear() {
    Bytes_.clear();
    Pos_ = 0;
}

// ---------------------------------------------------------------------------------------

TFileOutStream::TFileOutStream(const std::filesystem::path& FileName, TMode Mode)
    : FileName_(FileName) {
    // "wb" creates the file or truncates it. "r+b" opens an existing file for update without
    // truncating, and fails when the file is absent.
    File_ = std::fopen(FileName.c_str(), Mode == TMode::Create ? "wb" : "r+b");
    if (!File_)
        Fail(Mode == TMode::Create ? "cannot create the file" : "cannot open the file");
    // An update stream starts at the end, so writes append. Size_ also becomes known, which bounds
    // later Seek calls.
    if (Mode == TMode::Update) {
        if (std::fseek(File_, 0, SEEK_END) != 0)
            Fail(Tr(QCoreApplication::translate("File", "cannot seek")));
        const long End = std::ftell(File_);
        if (End < 0)
            Fail(Tr(QCoreApplication::translate("File", "cannot tell its size")));
        Size_ = Pos_ = uint64_t(End);
    }
}

TFileOutStream::~TFileOutStream() {
    if (File_)
        std::fclose(File_);
}

// The message ends with strerror of the current errno. Call this directly after the failing
// library call.
void TFileOutStream::Fail(const std::string& What) const {
    throw TStreamError(Tr(QCoreApplication::translate("File", "%1: %2 (%3)")
                              .arg(Q(FileName_.string()), Q(What), Q(SystemReason()))));
}

void TFileOutStream::Write(const void* Data, size_t Count) {
    if (!File_)
        throw TStreamError(
            Tr(QCoreApplication::translate("File", "%1: write after the file was closed")
                   .arg(Q(FileName_.string()))));
    if (Count == 0)
        return;
    // fwrite is buffered, so a failure of a write can also show up only when Close flushes.
    if (std::fwrite(Data, 1, Count, File_) != Count)
        Fail(Tr(QCoreApplication::translate("File", "cannot write %1 bytes at offset %2")
                    .arg(Count)
                    .arg(Pos_)));
    // Size_ is the highest position ever written, and Seek refuses anything beyond it.
    Pos_ += Count;
    if (Pos_ > Size_)
        Size_ = Pos_;
}

void TFileOutStream::Seek(uint64_t Pos) {
    if (!File_)
        throw TStreamError(
            Tr(QCoreApplication::translate("File", "%1: seek after the file was closed")
                   .arg(Q(FileName_.string()))));
    if (Pos > Size_)
        throw TStreamError(
            Tr(QCoreApplication::translate("File", "%1: seek to %2 beyond its end (%3 bytes)")
                   .arg(Q(FileName_.string()))
                   .arg(Pos)
                   .arg(Size_)));
    // fseeko with off_t reaches offsets that do not fit in a long.
    if (::fseeko(File_, off_t(Pos), SEEK_SET) != 0)
        Fail(Tr(QCoreApplication::translate("File", "cannot seek to offset %1").arg(Pos)));
    Pos_ = Pos;
}

void TFileOutStream::Close() {
    if (!File_)
        return;
    // File_ is cleared before the checks. A failed close therefore is not retried by the
    // destructor, and later writes and seeks throw instead of using a closed FILE.
    std::FILE* F = File_;
    File_ = nullptr;
    const bool Flushed = std::fflush(F) == 0;
    // fclose runs even when the flush failed, so the handle is always released.
    const bool Closed = std::fclose(F) == 0;
    if (!Flushed || !Closed)
        Fail(Tr(QCoreApplication::translate("File", "cannot complete writing")));
}

// ---------------------------------------------------------------------------------------

void WriteWholeFile(const std::filesystem::path& FileName, const void* Data, size_t Count) {
    // O_EXCL makes this create only a new file. An existing name is instead replaced atomically
    // through a temporary file.
    const int Fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd < 0 && errno == EEXIST)
        return WriteWholeFileAtomic(FileName, Data, Count);
    if (Fd < 0)
        throw TStreamError(Tr(QCoreApplication::translate("File", "%1: cannot create the file (%2)")
                                  .arg(Q(FileName.string()))
                                  .arg(Q(SystemReason()))));
    const auto* At = static_cast<const uint8_t*>(Data);
    size_t Left = Count;
    std::string Failure;
    // write may write less than asked or be interrupted. The loop advances past each part and
    // retries after EINTR.
    while (Left > 0 && Failure.empty()) {
        const ssize_t Done = ::write(Fd, At, Left);
        if (Done < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as a failure, so the loop cannot spin without progress.
        if (Done <= 0)
            Failure = Tr(QCoreApplication::translate("File", "cannot write %1 bytes (%2)")
                             .arg(Count)
                             .arg(Q(SystemReason())));
        else {
            At += Done;
            Left -= size_t(Done);
        }
    }
    struct stat Mine {};
    // The device and inode are taken while the descriptor is open, so the name can later be
    // checked against this file.
    const bool Known = ::fstat(Fd, &Mine) == 0;
    // A close error is reported only when no earlier failure was recorded, so the first reason
    // wins.
    if (::close(Fd) != 0 && Failure.empty())
        Failure = Tr(QCoreApplication::translate("File", "cannot complete writing (%1)")
                         .arg(Q(SystemReason())));
    if (!Failure.empty()) {
        // Remove the name only while it is still this file: another writer may have put
        // a complete one there meanwhile.
        struct stat Now {};
        if (Known && ::stat(FileName.c_str(), &Now) == 0 && Now.st_dev == Mine.st_dev &&
            Now.st_ino == Mine.st_ino)
            ::unlink(FileName.c_str());
        throw TStreamError(Tr(
            QCoreApplication::translate("File", "%1: %2").arg(Q(FileName.string()), Q(Failure))));
    }
}

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& FileName) {
    std::FILE* F = std::fopen(FileName.c_str(), "rb");
    if (!F)
        throw TStreamError(Tr(QCoreApplication::translate("File", "%1: cannot open the file (%2)")
                                  .arg(Q(FileName.string()))
                                  .arg(Q(SystemReason()))));
    std::vector<uint8_t> Bytes;
    uint8_t Chunk[65536];
    // The file is read in 64 KiB chunks, with no need to know its size beforehand. A short read
    // ends the loop, at end of file or on an error.
    for (;;) {
        const size_t Got = std::fread(Chunk, 1, sizeof Chunk, F);
        Bytes.insert(Bytes.end(), Chunk, Chunk + Got);
        if (Got < sizeof Chunk)
            break;
    }
    // ferror needs the stream, so it is checked before fclose. It tells a read error from a normal
    // end of file.
    const bool Failed = std::ferror(F) != 0;
    std::fclose(F);
    if (Failed)
        throw TStreamError(Tr(QCoreApplication::translate("File", "%1: cannot read the file")
                                  .arg(Q(FileName.string()))));
    return Bytes;
}

void WriteWholeFileAtomic(const std::filesystem::path& FileName, const void* Data, size_t Count) {
    std::filesystem::path Temp = FileName;
    static std::atomic<unsigned> Counter{0};
    // The process id and a process-wide atomic counter keep the temporary names distinct across
    // processes and threads, for example out.bin.part4711-0, then out.bin.part4711-1.
    Temp += ".part" + std::to_string(::getpid()) + "-" + std::to_string(Counter++);
    // On any failure while writing, the temporary file is removed and the exception is rethrown.
    // The target is not touched.
    try {
        TFileOutStream Out(Temp);
        Out.Write(Data, Count);
        Out.Close();
    } catch (...) {
        std::error_code Ignored;
        std::filesystem::remove(Temp, Ignored);
        throw;
    }
    std::error_code Error;
    // The temporary file lies in the target's folder, so rename replaces the target in one step on
    // the same file system: a reader sees either the old content or the new.
    std::filesystem::rename(Temp, FileName, Error);
    if (Error) {
        std::error_code Ignored;
        std::filesystem::remove(Temp, Ignored);
        throw TStreamError(
            Tr(QCoreApplication::translate("File", "%1: cannot replace the file (%2)")
                   .arg(Q(FileName.string()))
                   .arg(Q(Error.message()))));
    }
}
