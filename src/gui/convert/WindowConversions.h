#pragma once
// The conversions of the main window wired to its play area: the conversion service
// sees the player through the playback controller, captures the Flash movie or the
// video picture that plays, and hears when a source is opened or a converted video
// ends.

#include "gui/convert/FlashCapturePicture.h"
#include "gui/convert/WindowConversionService.h"

#include <memory>

class TMainForm;
class TVideoPictureSource;
namespace omm::gui {
class TMainWindowPlayback;
}

class TWindowConversions : private TConvertPlaybackPort {
public:
    TWindowConversions(TMainForm& Window, omm::gui::TMainWindowPlayback& Playback);
    ~TWindowConversions() override;
    TWindowConversions(const TWindowConversions&) = delete;
    TWindowConversions& operator=(const TWindowConversions&) = delete;

    TWindowConversionService& Service() { return *Service_; }

private:
    TPlayState PlayState() const override;
    TMediaKind MediaKind() const override;
    void Play() override;
    void Pause() override;
    void Continue() override;
    void Stop() override;
    bool OpenNextMedia(std::string& Why) override;

    TCapturePictureSource* CapturePicture();

    TMainForm& Window_;
    omm::gui::TMainWindowPlayback& Playback_;
    std::unique_ptr<TFlashCapturePicture> FlashPicture_;
    std::unique_ptr<TVideoPictureSource> VideoPicture_;
    std::unique_ptr<TWindowConversionService> Service_;
};
