/*
 * Runs the bottom status area. The left label shows idle text, step text or passing messages. A
 * progress bar lives in the bottom client only between BeginProgress and EndProgress. SetProgress
 * and SetCount change the bar only while it exists, and SetCount sends its counts through Rate_ to
 * build a count, rate and time-left line. The optional ShowPlayerDisplay callback is told false
 * when a step begins and true when it ends.
 */
#include "gui/StatusBarControl.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QTimer>

TStatusBarControl::TStatusBarControl(QLabel* BottomLeft, QWidget* BottomClient)
    : BottomLeft_(BottomLeft), BottomClient_(BottomClient) {
    if (BottomLeft_)
        BottomLeft_->setText(QCoreApplication::translate("StatusBar", IdleText));
}

TStatusBarControl::~TStatusBarControl() {
    // When no step is running the pointer is null, and deleting null does nothing.
    delete ProgressBar_.data();
}

QString TStatusBarControl::Shown(const std::string& Text) {
    return QCoreApplication::translate("Status", Text.c_str());
}

void TStatusBarControl::BeginProgress(const std::string& Text) {
    if (ShowPlayerDisplay)
        ShowPlayerDisplay(false);
    if (BottomLeft_)
        BottomLeft_->setText(Shown(Text));
    // A second begin without an end replaces the bar instead of stacking a new one.
    delete ProgressBar_.data();
    if (!BottomClient_)
        return;
    ProgressBar_ = new QProgressBar(BottomClient_);
    ProgressBar_->setRange(0, 100);
    ProgressBar_->setValue(0);
    ProgressBar_->setTextVisible(true);
    ProgressBar_->setStyleSheet("QProgressBar { background: #FFFFFF; }");
    // With a layout the bar joins it; without one the bar is sized to cover the whole client rect
    // once, at creation.
    if (BottomClient_->layout())
        BottomClient_->layout()->addWidget(ProgressBar_);
    else
        ProgressBar_->setGeometry(BottomClient_->rect());
    ProgressBar_->show();
    Rate_.Start();
}

void TStatusBarControl::SetProgress(int Position, const std::string& Text) {
    if (!Text.empty() && BottomLeft_)
        BottomLeft_->setText(Shown(Text));
    if (!ProgressBar_)
        return;
    // Puts the plain percent text back, replacing any count line SetCount wrote earlier.
    ProgressBar_->setFormat("%p%");
    // A negative Position nudges the bar up by one, up to its maximum of 100. For example, at 42 a
    // call with -1 shows 43, and at 100 it stays at 100.
    if (Position >= 0)
        ProgressBar_->setValue(Position);
    else if (ProgressBar_->value() < ProgressBar_->maximum())
        ProgressBar_->setValue(ProgressBar_->value() + 1);
    else
        ProgressBar_->setValue(100);
}

void TStatusBarControl::EndProgress() {
    delete ProgressBar_.data();
    if (BottomLeft_)
        BottomLeft_->setText(QCoreApplication::translate("StatusBar", IdleText));
    if (ShowPlayerDisplay)
        ShowPlayerDisplay(true);
}

void TStatusBarControl::ShowStatus(const std::string& Text, bool AutoRestore) {
    if (!BottomLeft_)
        return;
    const QString Shown = TStatusBarControl::Shown(Text);
    BottomLeft_->setText(Shown);
    if (!AutoRestore)
        return;
    // A passing message gives the panel back to the idle text after a while, unless
    // something else was shown meanwhile or a step has begun.
    QTimer::singleShot(RestoreMs, BottomLeft_.data(), [this, Shown] {
        // Comparing with the exact text shown keeps a later message from being wiped, and the bar
        // check keeps step text in place.
        if (BottomLeft_ && !ProgressBar_ && BottomLeft_->text() == Shown)
            BottomLeft_->setText(QCoreApplication::translate("StatusBar", IdleText));
    });
}

void TStatusBarControl::SetCount(long Done, long Total, const std::string& Unit) {
    if (!ProgressBar_)
        return;
    Rate_.Update(Done, Total);
    // One translatable line per case, so each language orders its own words
    // ("480/1501 frames  318.1/s  3 s left").
    const QString unit = QCoreApplication::translate("Progress", Unit.c_str());
    // A positive rate and a time left of zero or more each decide whether that part appears, which
    // gives four line shapes.
    const bool rated = Rate_.PerSecond() > 0;
    const bool timed = Rate_.SecondsLeft() >= 0;
    QString text;
    if (rated && timed)
        text = QCoreApplication::translate("Progress", "%1/%2 %3  %4/s  %5 s left")
                   .arg(Rate_.Done())
                   .arg(Rate_.Total())
                   .arg(unit)
                   .arg(Rate_.PerSecond(), 0, 'f', 1)
                   .arg(qRound(Rate_.SecondsLeft()));
    else if (rated)
        text = QCoreApplication::translate("Progress", "%1/%2 %3  %4/s")
                   .arg(Rate_.Done())
                   .arg(Rate_.Total())
                   .arg(unit)
                   .arg(Rate_.PerSecond(), 0, 'f', 1);
    else if (timed)
        text = QCoreApplication::translate("Progress", "%1/%2 %3  %4 s left")
                   .arg(Rate_.Done())
                   .arg(Rate_.Total())
                   .arg(unit)
                   .arg(qRound(Rate_.SecondsLeft()));
    else
        text = QCoreApplication::translate("Progress", "%1/%2 %3")
                   .arg(Rate_.Done())
                   .arg(Rate_.Total())
                   .arg(unit);
    // The bar's value comes from Rate_, while the format set below replaces the "%p%" label with
    // the count line.
    ProgressBar_->setValue(Rate_.Percent());
    ProgressBar_->setFormat(text);
}
