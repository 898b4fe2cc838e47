/*
 * Wires the main window's conversion service to its play area. The object is itself the service's
 * player port: it passes play state, media kind, play commands and opening the next file straight
 * to the playback controller. The service also gets two lambdas, one that captures the current
 * picture and one that reports the playing file. Playback hooks tell the service when a source
 * opens, let the player ask whether a batch is running, and report a finished video to the
 * controller. The destructor clears the hooks that capture this object and the window's service
 * pointer.
 */
#include "gui/convert/WindowConversions.h"
#include "base/Translate.h"

#include "core/PublicUnit.h"
#include "gui/MainForm.h"
#include "gui/SwfWidget.h"
#include "gui/playback/MainWindowPlayback.h"
#include "gui/playback/VideoPictureWidget.h"
#include "platform/audio/RecordingInputs.h"
#include "playback/VideoPictureSourceUnit.h"
#include "settings/SettingsLocationUnit.h"

#include <filesystem>

TWindowConversions::TWindowConversions(TMainForm& Window, omm::gui::TMainWindowPlayback& Playback)
    : Window_(Window), Playback_(Playback) {
    // The port is a private base, so the service can only get it through this reference made
    // inside the class.
    TConvertPlaybackPort& Player = *this;
    TWindowConversionService::TParts Parts{Window, Window.Root(), Player,
                                           omm::audio::RecordingInputs::instance()};
    Parts.ProgramFolder = ::ProgramFolder();
    Parts.Picture = [this] { return CapturePicture(); };
    Parts.PlayingFile = [this] { return Playback_.Control().FileName; };
    // Service_ is declared after both picture members, so it is destroyed before the picture
    // sources it was handed.
    Service_ = std::make_unique<TWindowConversionService>(Parts);
    Window.SetConversionService(Service_.get());

    Playback.MediaOpened = [this](TMediaKind Kind) {
        // Each opened kind maps to one conversion kind: Flash to OFlash, Video to OAVI, and
        // anything else to None.
        Service_->SourceOpened(Kind == TMediaKind::Flash   ? TConvertKind::OFlash
                               : Kind == TMediaKind::Video ? TConvertKind::OAVI
                                                           : TConvertKind::None);
    };
    Playback.ConversionRunning = [this] { return Service_->Control().BatchBusy(); };
    // A video played to its end during its live capture is the end of that source.
    Playback.MediaFinished = [this](bool Value) {
        // The finished flag goes to the controller together with the controller's own current run
        // token.
        Service_->Control().MediaFinished(Value, Service_->Control().RunToken());
    };
    // The batch goes on from the controller's own end report, never from the player's.
    Playback.PostMediaEnded = [] {};
}

// Clears every hook and pointer that captures this object, so the playback and the window cannot
// call into it after it is gone.
TWindowConversions::~TWindowConversions() {
    Playback_.MediaOpened = nullptr;
    Playback_.ConversionRunning = nullptr;
    Playback_.MediaFinished = nullptr;
    Window_.SetConversionService(nullptr);
}

// Each call replaces the previous source object, so a pointer returned earlier is invalid after
// the next call. It returns null when neither a shown Flash movie nor an open video player is
// available.
TCapturePictureSource* TWindowConversions::CapturePicture() {
    if (MediaKind() == TMediaKind::Flash && Window_.SWF) {
        FlashPicture_ = std::make_unique<TFlashCapturePicture>(Window_.SWF->Player());
        return FlashPicture_.get();
    }
    if (MediaKind() == TMediaKind::Video && Playback_.VideoPlayer()) {
        auto* Widget = Playback_.Picture();
        VideoPicture_ =
            std::make_unique<TVideoPictureSource>(Playback_.VideoPlayer()->Picture(), [Widget] {
                if (!Widget)
                    return TPictureBounds{};
                const QRect G = Widget->geometry();
                return TPictureBounds{G.x(), G.y(), G.width(), G.height()};
            });
        return VideoPicture_.get();
    }
    return nullptr;
}

TPlayState TWindowConversions::PlayState() const {
    return Playback_.Control().PlayState;
}

TMediaKind TWindowConversions::MediaKind() const {
    return Playback_.Control().MediaKind;
}

void TWindowConversions::Play() {
    Playback_.Play();
}

void TWindowConversions::Pause() {
    Playback_.Pause();
}

void TWindowConversions::Continue() {
    Playback_.Continue();
}

void TWindowConversions::Stop() {
    Playback_.Stop();
}

// Advances the controller to the batch's next file, then checks that the name is a regular file.
// The error_code overload turns a filesystem error into false instead of an exception. An empty
// name or a missing file yields the translated reason and false.
bool TWindowConversions::OpenNextMedia(std::string& Why) {
    Playback_.Control().OpenNextMedia();
    const std::string& File = Playback_.Control().FileName;
    std::error_code Ec;
    if (File.empty() || !std::filesystem::is_regular_file(File, Ec)) {
        Why = Tr(QCoreApplication::translate("Convert", "the file does not exist"));
        return false;
    }
    return true;
}
