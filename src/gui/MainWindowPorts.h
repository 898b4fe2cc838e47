#pragma once
// What the main window asks of the parts that are built elsewhere: opening media (the
// video file list and the playback controller), playback and the sampling rectangle,
// the conversion controller, and the update check. The window's commands call through
// these; while one is not installed, its commands stay disabled.

class QColor;
class QWidget;

// Opens the media the user picks: shows the video file list and has the playback
// controller open the current source.
class TMediaOpenService {
public:
    virtual ~TMediaOpenService() = default;
    virtual void OpenMedia(QWidget* Owner) = 0;
};

// The playback controller with its media kind and play state, and the sampling rectangle
// drawn over the picture.
class TPlaybackService {
public:
    virtual ~TPlaybackService() = default;
    // -1 nothing loaded, 0 Flash movie, 1 video.
    virtual int MediaKind() const = 0;
    // -1 none, 0 or 4 stopped, 1 playing, 2 paused, 3 playing after a pause.
    virtual int PlayState() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Continue() = 0;
    virtual void Stop() = 0;
    // Shows or hides the sampling rectangle over the picture.
    virtual void ShowSamplingRect(bool Show) = 0;
    virtual void RefreshSamplingRect() = 0;
    virtual void SetSamplingRectColor(const QColor& Color) = 0;
};

// The conversion controller.
class TConversionService {
public:
    virtual ~TConversionService() = default;
    virtual void Convert() = 0;
    virtual void StopConvert() = 0;
    // Stops the current file and the rest of the batch.
    virtual void StopBatch() = 0;
    // The hidden emulation command: tells the OFlash run to stop.
    virtual void Emulate() = 0;
    // Closing the window: stops a running conversion.
    virtual void StopForClose() = 0;
};

// The update check; WithMessages also reports "no newer version" and failures.
class TUpdateService {
public:
    virtual ~TUpdateService() = default;
    virtual void CheckForUpdate(bool WithMessages) = 0;
};
