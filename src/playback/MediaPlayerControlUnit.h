#pragma once
// The playback controller: opens the current source of the batch, tells a Flash movie
// from a video, switches the play area between the Flash player and the video picture,
// and keeps the play state with the window's play commands and play button in step. The
// window implements TPlaybackWindowPort and only applies what it is told.

// TPlayState and TMediaKind are shared with the conversion controller.
#include "base/ConvertEnums.h"

#include <QtGlobal>
#include <functional>
#include <string>
#include <vector>

class TFlashComponent;
class TLMSetVideoInfo;
class TRateControl;
class TSamplingParameter;
class TVideoPlayerBase;
struct TAreaRect;

enum class TPlayAction { Play, Pause, Continue, Stop };
// Which command the play button carries: play (released), pause (pressed), continue
// (released).
enum class TPlayButtonKind { Play = 1, Pause = 2, Continue = 3 };

inline constexpr const char* MediaTypeOFlash = QT_TRANSLATE_NOOP("MediaKind", "OFlash媒体");
inline constexpr const char* MediaTypeOAVI = QT_TRANSLATE_NOOP("MediaKind", "OAVI媒体");

class TPlaybackWindowPort {
public:
    virtual ~TPlaybackWindowPort() = default;
    virtual void EnableAction(TPlayAction Action, bool Enabled) = 0;
    virtual void SetPlayButton(TPlayButtonKind Kind) = 0;
    // Tells the user why a medium cannot play.
    virtual void ShowText(const std::string& Text) = 0;
    // The media type box: its items and the selected one.
    virtual void FillMediaTypes(const std::vector<std::string>& Items, int Selected) = 0;
    // The media type the box shows now (empty when it shows none).
    virtual std::string CurrentMediaType() const { return {}; }
    // Switches the sampling-rectangle tool off when it is on.
    virtual void SwitchRectToolOff() {}
    // The Flash player (with its zoom tool bar) or the video picture in the play area.
    virtual void ShowFlashHost(bool Flash) { (void)Flash; }
    // The rectangle initialisation command.
    virtual void InitSamplingRect() {}
    // The sampling rows of the area grid show Left, Top, Right, Bottom.
    virtual void ShowSamplingArea(int Left, int Top, int Right, int Bottom) {
        (void)Left, (void)Top, (void)Right, (void)Bottom;
    }
};

// The video controller's player side: the player of the open video and a fresh one for
// a new file.
class TVideoPlayerHost {
public:
    virtual ~TVideoPlayerHost() = default;
    virtual TVideoPlayerBase* Player() = 0;
    // Frees the current player and makes (and attaches) one for FileName.
    virtual TVideoPlayerBase* PrepareVideo(const std::string& FileName) = 0;
    // Frees the player and the capture objects (a Flash movie is opened).
    virtual void ReleaseObjects() = 0;
};

class TMediaPlayerControl {
public:
    struct TWiring {
        TPlaybackWindowPort* Window = nullptr;
        TFlashComponent* Flash = nullptr;
        TVideoPlayerHost* Video = nullptr;
        TRateControl* Rate = nullptr;
        // The current model's profile (asked on every use: the model set is replaced
        // whole on a model switch).
        std::function<TLMSetVideoInfo*()> Profile;
        TSamplingParameter* Sampling = nullptr;
        // The conversion controller: its kind becomes the media kind, its state -1 (no
        // medium) or 0 (idle), and its actions are updated.
        std::function<void(TMediaKind)> MediaOpened;
        // Where the Flash movie being played is remembered (the OFlash source).
        std::function<void(const std::string&)> SetMediaFileName;
        // The short wait between starting a new video and rewinding it.
        std::function<void(int)> Wait;
    };

    explicit TMediaPlayerControl(TWiring Wiring);

    TMediaKind MediaKind = TMediaKind::Flash;
    std::string FileName;
    TPlayState PlayState = TPlayState::None;

    bool Play();
    bool Continue();
    bool Pause();
    bool Stop();
    bool Rewind();
    // The window's play command: play, pause or continue as the state asks.
    void PlayCommand();
    void OpenMedia();
    void OpenNextMedia();
    void MediaEnded(bool Value);

    static TMediaKind GetMediaKind(const std::string& FileName);
    void UpdateActions();
    void FillMediaTypes();
    void SetPlayButton(TPlayButtonKind Kind);

private:
    // Sets NewState, runs the medium's operation, and sets Button on success or puts
    // the old state back on failure; then the actions follow the state.
    template <typename Operation>
    bool Perform(TPlayState NewState, TPlayButtonKind Button, Operation Op);
    bool FlashPlay();
    bool VideoPlay();
    void ShowVideoArea();
    std::string CurrentFile();

    TWiring w_;
};
