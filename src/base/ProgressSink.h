#pragma once
// The one interface through which long operations report what they do. The GUI's
// status bar and the command line's progress bar implement it; engine classes take a
// reference to it and never know which one they talk to. All calls come from the thread
// that owns the sink (the GUI or main thread).

#include <chrono>
#include <string>

class TProgressSink {
public:
    virtual ~TProgressSink() = default;

    // Starts a progress display with Text as its caption (position 0 of 100).
    virtual void BeginProgress(const std::string& Text) = 0;
    // Position >= 0 sets the bar; a negative Position advances it by one step (capped at
    // 100). A non-empty Text replaces the caption.
    virtual void SetProgress(int Position, const std::string& Text) = 0;
    // Ends the progress display.
    virtual void EndProgress() = 0;
    // A status message of the sampling side.
    virtual void ShowStatus(const std::string& Text, bool AutoRestore) = 0;

    // The stage's position in units of its own: Done of Total Unit ("frames"). Sinks that
    // show figures override it; the others see the matching percentage.
    virtual void SetCount(long Done, long Total, const std::string& Unit) {
        (void)Unit;
        if (Total > 0)
            SetProgress(int(Done >= Total ? 100 : Done * 100 / Total), {});
    }
};

// Rate and time left of a counted stage, measured from its start: one computation for
// every display (terminal line, status bar).
class TProgressRate {
public:
    using Clock = std::chrono::steady_clock;

    void Start(Clock::time_point Now = Clock::now()) {
        Started_ = Now;
        Done_ = Total_ = 0;
        Elapsed_ = 0;
    }
    void Update(long Done, long Total, Clock::time_point Now = Clock::now()) {
        Done_ = Done < 0 ? 0 : Done;
        Total_ = Total < 0 ? 0 : Total;
        Elapsed_ = std::chrono::duration<double>(Now - Started_).count();
    }
    long Done() const { return Total_ > 0 && Done_ > Total_ ? Total_ : Done_; }
    long Total() const { return Total_; }
    int Percent() const { return Total_ > 0 ? int(Done() * 100 / Total_) : 0; }
    // Units per second so far; 0 before anything was done.
    double PerSecond() const { return Elapsed_ > 0 ? double(Done()) / Elapsed_ : 0; }
    // Seconds until Total at the rate so far; negative while unknown.
    double SecondsLeft() const {
        const double rate = PerSecond();
        return rate > 0 && Total_ > 0 ? double(Total_ - Done()) / rate : -1;
    }

private:
    Clock::time_point Started_ = Clock::now();
    long Done_ = 0;
    long Total_ = 0;
    double Elapsed_ = 0;
};

// A sink that shows nothing; for callers and tests that do not watch progress.
class TNullProgressSink : public TProgressSink {
public:
    void BeginProgress(const std::string&) override {}
    void SetProgress(int, const std::string&) override {}
    void EndProgress() override {}
    void ShowStatus(const std::string&, bool) override {}
};
