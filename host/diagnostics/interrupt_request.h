// Stopping a run from outside it: by SIGINT, SIGTERM or SIGHUP, or by anyone who calls
// request_interrupt(). (A display that reads the user's keys itself reports the user's stop
// through Display::user_stop instead: a terminal in raw mode gets no signal for Ctrl+C.)
//
// A request is one number, the signal's, kept where a signal handler may set it. Nothing
// stops at once: a run looks at the request at every frame and ends there as if the program
// had ended, its recordings finished and put in place, and gives exit status 128 + the
// signal's number; a tool between steps stops before it puts anything in place
// (throw_if_interrupted).
#pragma once

#include <csignal>
#include <stdexcept>
#include <string>

namespace host {

// Asks the work in progress to stop, for `signal_number`. The first request wins. Safe to
// call from a signal handler and from any thread.
void request_interrupt(int signal_number = SIGINT);
// The signal the stop was asked for with, or 0 when none was asked for.
int interrupt_requested();
// Forgets a request (for tests, and for a program that runs more than once in a process).
void clear_interrupt();

// "SIGINT", "SIGTERM", "SIGHUP", else "signal N".
std::string signal_name(int signal_number);

// Work that stopped for a request before it put anything in place.
class Interrupted : public std::runtime_error {
  public:
    // `detail` says what became of the work: "stopped by SIGINT DETAIL".
    explicit Interrupted(int signal_number, const std::string& detail = {})
        : std::runtime_error("stopped by " + signal_name(signal_number) +
                             (detail.empty() ? "" : " " + detail)),
          signal_number_(signal_number) {}
    int signal_number() const { return signal_number_; }

  private:
    int signal_number_;
};

// Throws Interrupted when a stop has been asked for.
void throw_if_interrupted();

// For its lifetime, SIGINT, SIGTERM and SIGHUP ask for the stop instead of ending the
// process. Each handler serves once: a second signal of the same kind ends the process as it
// would have without the handler, for work that does not stop. A signal ignored when the
// program started (nohup's SIGHUP) stays ignored.
class InterruptHandlers {
  public:
    InterruptHandlers();
    ~InterruptHandlers();
    InterruptHandlers(const InterruptHandlers&) = delete;
    InterruptHandlers& operator=(const InterruptHandlers&) = delete;

  private:
    struct sigaction previous_[3];
    bool installed_[3] = {false, false, false};
};

} // namespace host
