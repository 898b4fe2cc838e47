#pragma once
// An open file descriptor, closed with the handle (and with it any lock taken on it).

#include <unistd.h>

#include <utility>

class TFileHandle {
public:
    TFileHandle() = default;
    explicit TFileHandle(int Fd) : Fd_(Fd) {}
    TFileHandle(TFileHandle&& Other) noexcept : Fd_(std::exchange(Other.Fd_, -1)) {}
    TFileHandle& operator=(TFileHandle&& Other) noexcept {
        if (this != &Other) {
            Reset();
            Fd_ = std::exchange(Other.Fd_, -1);
        }
        return *this;
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    ~TFileHandle() { Reset(); }
    explicit operator bool() const { return Fd_ >= 0; }
    int Get() const { return Fd_; }
    void Reset() {
        if (Fd_ >= 0)
            ::close(Fd_);
        Fd_ = -1;
    }

private:
    int Fd_ = -1;
};
