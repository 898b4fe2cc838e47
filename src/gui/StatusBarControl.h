#pragma once
// The bottom strip during a long step: the left panel's caption says what is being done
// and a progress bar fills the client panel. Outside a step the left panel shows the
// idle text and the player's time display has the strip.

#include "base/ProgressSink.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QtGlobal>
#include <functional>

class QWidget;

class TStatusBarControl : public TProgressSink {
public:
    TStatusBarControl(QLabel* BottomLeft, QWidget* BottomClient);
    ~TStatusBarControl() override;

    // The text as shown: a fixed text of the engine (a source text of the translation
    // context "Status") translated; a text composed and translated where it was made
    // stays as it is.
    static QString Shown(const std::string& Text);
    static constexpr const char* IdleText = QT_TRANSLATE_NOOP("StatusBar", "操作状态：待编辑状态");
    // How long a message shown with AutoRestore stays before the idle text comes back.
    int RestoreMs = 8000;

    // Hides (false) or shows (true) the video player's position bar and time label, when
    // a video player exists; installed by the playback side.
    std::function<void(bool Show)> ShowPlayerDisplay;

    void BeginProgress(const std::string& Text) override;
    void SetProgress(int Position, const std::string& Text) override;
    void EndProgress() override;
    // Shows Text in the left panel (a reason, a warning, a stage of the run); with
    // AutoRestore the idle text comes back after RestoreMs.
    void ShowStatus(const std::string& Text, bool AutoRestore) override;
    // The bar shows the figures: "120/300 frames  25.0/s  7 s left".
    void SetCount(long Done, long Total, const std::string& Unit) override;

    QProgressBar* ProgressBar() const { return ProgressBar_; }

private:
    QPointer<QLabel> BottomLeft_;
    QPointer<QWidget> BottomClient_;
    QPointer<QProgressBar> ProgressBar_;
    TProgressRate Rate_;
};
