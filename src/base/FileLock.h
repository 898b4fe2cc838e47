#pragma once
// An advisory lock on a file for as long as the handle lives: two runs that would write
// the same results never overlap. The lock never blocks, and opening never waits on a
// FIFO put in the file's place.

#include "base/Translate.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

class TFileLock {
public:
    enum class TResult { Locked, Busy, CannotOpen, NotAFile };

    TFileLock() = default;
    TFileLock(TFileLock&& Other) noexcept : Fd_(std::exchange(Other.Fd_, -1)) {}
    TFileLock& operator=(TFileLock&& Other) noexcept {
        if (this != &Other) {
            Release();
            Fd_ = std::exchange(Other.Fd_, -1);
        }
        return *this;
    }
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;
    ~TFileLock() { Release(); }

    // Locks File; on anything but Locked, Error says why (without the file's name).
    TResult Lock(const std::string& File, std::string& Error) {
        Release();
        const int Fd = ::open(File.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (Fd < 0) {
            Error = Tr(QCoreApplication::translate("Convert", "the file cannot be opened (%1)")
                           .arg(Q(std::strerror(errno))));
            return TResult::CannotOpen;
        }
        struct stat St {};
        if (::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
            ::close(Fd);
            Error = Tr(QCoreApplication::translate("Convert", "this is not a regular file"));
            return TResult::NotAFile;
        }
        if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(Fd);
            Error = Tr(QCoreApplication::translate("Convert",
                                                   "another conversion of this file is running"));
            return TResult::Busy;
        }
        Fd_ = Fd;
        return TResult::Locked;
    }
    bool Held() const { return Fd_ >= 0; }
    void Release() {
        if (Fd_ >= 0)
            ::close(Fd_);
        Fd_ = -1;
    }

private:
    int Fd_ = -1;
};
