/*
 * Shows progress for one stage at a time, on a terminal or as plain lines. BeginProgress resets
 * the stage and starts a 250 ms redraw timer; SetProgress and SetCount feed a percentage or a
 * done/total count into Rate_. Draw turns that into a bar line, or, when output is not a terminal,
 * into one line per quarter. Line and ShowStatus print messages between redraws, clearing and
 * redrawing the bar around them; EndProgress stops the timer and erases the bar.
 */
#include "TerminalProgress.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace omm::cli {

TerminalProgress::TerminalProgress(FILE* Out, bool Interactive)
    : Out_(Out), Interactive_(Interactive) {
    // The timer keeps the rate and time left moving even when no new position arrives; it runs
    // only while a stage is active on a terminal.
    Redraw_.setInterval(250);
    QObject::connect(&Redraw_, &QTimer::timeout, [this] { Draw(false); });
}

TerminalProgress::~TerminalProgress() {
    if (Active_ && Interactive_)
        ClearLine();
}

bool TerminalProgress::IsTerminal(FILE* Stream) {
    return ::isatty(::fileno(Stream)) == 1;
}

std::string TerminalProgress::FormatDuration(double Seconds) {
    // Rounds to whole seconds and clamps negatives to zero: 65.4 gives "1:05", 3725 gives
    // "1:02:05".
    long s = std::max(0L, long(std::lround(Seconds)));
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

void TerminalProgress::BeginProgress(const std::string& Text) {
    Stage_ = Text;
    Position_ = 0;
    LastQuarter_ = -1;
    Active_ = true;
    Units_.clear();
    Rate_.Start();
    if (Interactive_)
        Redraw_.start();
    Draw(true);
}

void TerminalProgress::SetProgress(int Position, const std::string& Text) {
    // An empty Text keeps the current stage; a different text starts a new stage with a fresh rate
    // and quarter count.
    bool newStage = !Text.empty() && Text != Stage_;
    if (newStage) {
        Stage_ = Text;
        Rate_.Start();
        LastQuarter_ = -1;
    }
    // A negative Position advances by one step, stopping at 100.
    if (Position >= 0)
        Position_ = std::min(Position, 100);
    else
        Position_ = Position_ < 100 ? Position_ + 1 : 100;
    if (Units_.empty())
        Rate_.Update(Position_, 100);
    Draw(newStage);
}

void TerminalProgress::SetCount(long Done, long Total, const std::string& Unit) {
    // A total of zero or less is ignored, so the display keeps its previous figures.
    if (Total <= 0)
        return;
    Units_ = Unit;
    Rate_.Update(Done, Total);
    Position_ = Rate_.Percent();
    Draw(false);
}

void TerminalProgress::EndProgress() {
    Redraw_.stop();
    if (Interactive_ && Active_)
        ClearLine();
    Active_ = false;
    Units_.clear();
}

void TerminalProgress::ShowStatus(const std::string& Text, bool) {
    if (!Text.empty())
        Line(Text);
}

void TerminalProgress::Line(const std::string& Text) {
    // rfind at position 0 tests for the "omm: " prefix; under quiet only those messages get
    // through.
    if (Quiet_ && Text.rfind("omm: ", 0) != 0)
        return;
    if (Interactive_)
        ClearLine();
    std::fprintf(Out_, "%s\n", Text.c_str());
    std::fflush(Out_);
    if (Interactive_ && Active_)
        Draw(true);
}

void TerminalProgress::ClearLine() {
    if (DrawnWidth_ > 0) {
        // Carriage return and the erase-to-end-of-line sequence remove the bar before other text
        // goes out.
        std::fputs("\r\033[K", Out_);
        std::fflush(Out_);
        DrawnWidth_ = 0;
    }
}

void TerminalProgress::Draw(bool Force) {
    if (!Active_ || Quiet_)
        return;
    if (Units_.empty())
        Rate_.Update(Position_, 100);
    const bool counted = !Units_.empty();
    const long done = Rate_.Done(), total = Rate_.Total();
    const int percent = Rate_.Percent();
    const double rate = Rate_.PerSecond();
    const double left = Rate_.SecondsLeft();
    // Before any unit is done, or without a known time left, "--:--" is shown as the time.
    const std::string eta = left >= 0 && done > 0 ? FormatDuration(left) : "--:--";

    // "ETA" (the time left) in the user's language.
    const std::string etaWord = QCoreApplication::translate("Progress", "ETA").toStdString();
    char figures[192];
    if (!counted)
        std::snprintf(figures, sizeof figures, "%3d%%  %5.1f %%/s  %s %s", percent, rate,
                      etaWord.c_str(), eta.c_str());
    else {
        const std::string unit =
            QCoreApplication::translate("Progress", Units_.c_str()).toStdString();
        std::snprintf(figures, sizeof figures, "%3d%%  %ld/%ld %s  %.1f %s/s  %s %s", percent, done,
                      total, unit.c_str(), rate, unit.c_str(), etaWord.c_str(), eta.c_str());
    }

    if (Interactive_) {
        constexpr int BarWidth = 24;
        // Example: 50 percent fills 12 of the 24 cells with '#', the rest with '.'.
        int filled = percent * BarWidth / 100;
        std::string line;
        if (!Label_.empty())
            line.append(Label_).append("  ");
        line.append(Stage_).append(" [");
        line.append(size_t(filled), '#').append(size_t(BarWidth - filled), '.');
        line.append("] ").append(figures);
        std::fprintf(Out_, "\r\033[K%s", line.c_str());
        std::fflush(Out_);
        DrawnWidth_ = line.size();
        return;
    }
    // Plain output: the start of a stage and each quarter of it, nothing in between.
    int quarter = percent / 25;
    if (!Force && quarter == LastQuarter_)
        return;
    // Position 0 of an uncounted stage prints nothing unless forced, so only the forced draw of a
    // new stage announces it.
    if (!Force && !counted && Position_ == 0)
        return;
    LastQuarter_ = quarter;
    std::string line;
    if (!Label_.empty())
        line.append(Label_).append("  ");
    line.append(Stage_);
    if (done > 0) // a stage that just began has no figures worth a line yet
        line.append(" ").append(figures);
    std::fprintf(Out_, "%s\n", line.c_str());
    std::fflush(Out_);
}

} // namespace omm::cli
