#include "host/diagnostics/interrupt_request.h"

#include <atomic>

namespace host {

namespace {

// Lock-free, so the handler's store is a plain atomic store.
std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int HANDLED[3] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void on_stop_signal(int signal_number) {
    request_interrupt(signal_number);
}

} // namespace

void request_interrupt(int signal_number) {
    int none = 0;
    requested.compare_exchange_strong(none, signal_number);
}

int interrupt_requested() {
    return requested.load();
}

void clear_interrupt() {
    requested.store(0);
}

std::string signal_name(int signal_number) {
    switch (signal_number) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal " + std::to_string(signal_number);
    }
}

void throw_if_interrupted() {
    if (const int signal_number = interrupt_requested(); signal_number != 0) {
        throw Interrupted(signal_number);
    }
}

InterruptHandlers::InterruptHandlers() {
    for (int i = 0; i < 3; ++i) {
        struct sigaction current {};
        if (::sigaction(HANDLED[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction handler {};
        handler.sa_handler = on_stop_signal;
        sigemptyset(&handler.sa_mask);
        // Interrupted system calls go on: every loop of this project retries them anyway,
        // and the libraries' do not all.
        handler.sa_flags = SA_RESTART | SA_RESETHAND;
        installed_[i] = ::sigaction(HANDLED[i], &handler, &previous_[i]) == 0;
    }
}

InterruptHandlers::~InterruptHandlers() {
    for (int i = 0; i < 3; ++i) {
        if (installed_[i]) {
            ::sigaction(HANDLED[i], &previous_[i], nullptr);
        }
    }
}

} // namespace host
