#pragma once
// The command line's progress display. On a terminal: one line redrawn in place with the
// stage, a bar, the percentage, the rate and the time left. Otherwise (a log, a pipe):
// plain lines, one when a stage starts and one per quarter of it.

#include "base/ProgressSink.h"

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <string>

namespace omm::cli {

class TerminalProgress : public TProgressSink {
public:
    // Out: where to draw (stderr by default). Interactive: redraw in place.
    explicit TerminalProgress(FILE* Out = stderr, bool Interactive = IsTerminal(stderr));
    ~TerminalProgress() override;

    void BeginProgress(const std::string& Text) override;
    void SetProgress(int Position, const std::string& Text) override;
    void EndProgress() override;
    void ShowStatus(const std::string& Text, bool AutoRestore) override;
    // Shows "done/total unit" with the rate in units per second and the time left.
    void SetCount(long Done, long Total, const std::string& Unit) override;

    // Prefix of every line, e.g. "[2/5] clip.avi".
    void SetLabel(const std::string& Label) { Label_ = Label; }

    // A line of its own (clears the bar first on a terminal).
    void Line(const std::string& Text);

    static bool IsTerminal(FILE* Stream);
    // Quiet (omm --quiet): no bar and no information lines; only the program's own
    // messages ("omm: ..." errors and warnings) are printed.
    static void SetQuiet(bool Quiet) { Quiet_ = Quiet; }
    // "1:05" or "1:02:03".
    static std::string FormatDuration(double Seconds);

private:
    void Draw(bool Force);
    void ClearLine();

    static inline bool Quiet_ = false;
    FILE* Out_;
    bool Interactive_;
    bool Active_ = false;
    std::string Label_;
    std::string Stage_;
    int Position_ = 0;
    int LastQuarter_ = -1;
    TProgressRate Rate_; // of the stage, in units when counted, else in percent
    std::string Units_;  // the stage's unit ("frames"); empty: percent
    QTimer Redraw_;
    size_t DrawnWidth_ = 0;
};

} // namespace omm::cli
