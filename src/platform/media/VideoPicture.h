#pragma once
// The picture a video player draws into: the image the window paints and the real-time
// capture copies. The decoder replaces it whole under the picture's lock, so a painter or
// a capture that holds the same lock always sees one complete frame.

#include <QColor>
#include <QImage>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace omm::media {

class VideoPicture {
public:
    VideoPicture() = default;
    VideoPicture(const VideoPicture&) = delete;
    VideoPicture& operator=(const VideoPicture&) = delete;

    // Holds the lock while painting or copying; Image() may only be read meanwhile.
    [[nodiscard]] std::unique_lock<std::mutex> Lock() const {
        return std::unique_lock<std::mutex>(mutex_);
    }
    const QImage& Image() const { return image_; }

    // A deep copy of the current frame, taken under the lock.
    QImage Copy() const;
    QSize Size() const;
    // Paints the whole picture with one colour (the picture keeps its size).
    void Clear(QColor colour);
    // Makes `frame` the current picture. The frame's buffer is swapped in, not copied:
    // the caller gets the previous buffer back in `frame` to fill next time.
    void Swap(QImage& frame);

    // Counts the frames stored; a painter compares it to know whether anything changed.
    uint64_t Generation() const { return generation_.load(); }

private:
    mutable std::mutex mutex_;
    QImage image_;
    std::atomic<uint64_t> generation_{0};
};

} // namespace omm::media
