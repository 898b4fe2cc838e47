#pragma once
// An advisory lock on a file for as long as the handle lives: two runs that would write
// the same results never overlap. The lock never blocks, and opening never waits on a
// FIFO put in the file's place.

#include "base/FileHandle.h"
#include "base/Translate.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

class TFileLock {
public:
    enum class TResult { Locked, Busy, CannotOpen, NotAFile };

    // Locks File; on anything but Locked, Error says why (without the file's name).
    TResult Lock(const std::string& File, std::string& Error) {
        Release();
        TFileHandle Fd(::open(File.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!Fd) {
            Error = Tr(QCoreApplication::translate("Convert", "the file cannot be opened (%1)")
                           .arg(Q(std::strerror(errno))));
            return TResult::CannotOpen;
        }
        struct stat St {};
        if (::fstat(Fd.Get(), &St) != 0 || !S_ISREG(St.st_mode)) {
            Error = Tr(QCoreApplication::translate("Convert", "this is not a regular file"));
            return TResult::NotAFile;
        }
        if (::flock(Fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            Error = Tr(QCoreApplication::translate("Convert",
                                                   "another conversion of this file is running"));
            return TResult::Busy;
        }
        Fd_ = std::move(Fd);
        Size_ = uint64_t(St.st_size);
        return TResult::Locked;
    }
    bool Held() const { return bool(Fd_); }
    // The file's size when it was locked.
    uint64_t Size() const { return Size_; }
    void Release() {
        Fd_.Reset();
        Size_ = 0;
    }

private:
    TFileHandle Fd_;
    uint64_t Size_ = 0;
};
