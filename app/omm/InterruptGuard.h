#pragma once
// SIGINT, SIGTERM and SIGHUP while a command converts: the handler only records the
// signal (and sets the flag of the run that should stop), the command stops its run,
// removes or keeps what the run's own rules say, and ends with 128 + the signal's number.

#include <atomic>
#include <csignal>
#include <iterator>

namespace omm::cli {

class InterruptGuard {
public:
    // Installs the handler; the old handlers come back when the guard goes.
    InterruptGuard() {
        interrupted.store(false);
        signalNumber = 0;
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(Signals); ++i)
            ::sigaction(Signals[i], &action, &old_[i]);
    }
    ~InterruptGuard() {
        target.store(nullptr);
        for (size_t i = 0; i < std::size(Signals); ++i)
            ::sigaction(Signals[i], &old_[i], nullptr);
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    static bool Interrupted() { return interrupted.load(); }
    // The exit status of an interrupted command.
    static int ExitStatus() { return 128 + int(signalNumber); }
    // A flag the handler sets too (the running conversion's stop flag), or null.
    static void SetTarget(std::atomic<bool>* flag) {
        target.store(flag);
        if (flag && interrupted.load())
            flag->store(true);
    }
    static const std::atomic<bool>& Flag() { return interrupted; }

    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

private:
    // Storing to lock-free atomics is safe in a signal handler.
    static void onSignal(int signal) {
        signalNumber = signal;
        interrupted.store(true);
        if (std::atomic<bool>* flag = target.load())
            flag->store(true);
    }

    static inline std::atomic<bool> interrupted{false};
    static inline volatile std::sig_atomic_t signalNumber = 0;
    static inline std::atomic<std::atomic<bool>*> target{nullptr};
    struct sigaction old_[std::size(Signals)]{};
};

} // namespace omm::cli
