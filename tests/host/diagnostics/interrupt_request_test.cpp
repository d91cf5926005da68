// SIGINT, SIGTERM and SIGHUP ask for a stop instead of ending the process, once each; what a
// program found ignored stays ignored; the handlers go when their scope does.
#include "host/diagnostics/interrupt_request.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

void (*disposition(int signal_number))(int) {
    struct sigaction current {};
    ::sigaction(signal_number, nullptr, &current);
    return current.sa_handler;
}

class InterruptRequest : public ::testing::TestWithParam<int> {
  protected:
    // The handlers leave a signal ignored as they found it (under nohup, SIGHUP is): the test
    // starts from the default action and puts back what it found.
    void SetUp() override {
        host::clear_interrupt();
        struct sigaction default_action {};
        default_action.sa_handler = SIG_DFL;
        ::sigaction(GetParam(), &default_action, &found_);
    }
    void TearDown() override {
        ::sigaction(GetParam(), &found_, nullptr);
        host::clear_interrupt();
    }

  private:
    struct sigaction found_ {};
};

TEST_P(InterruptRequest, SignalAsksForTheStopAndTheNextEndsTheProcessAsBefore) {
    const int signal_number = GetParam();
    void (*before)(int) = disposition(signal_number);
    {
        const host::InterruptHandlers handlers;
        EXPECT_EQ(host::interrupt_requested(), 0);
        ASSERT_EQ(::raise(signal_number), 0); // the test process lives on
        EXPECT_EQ(host::interrupt_requested(), signal_number);
        EXPECT_THROW(host::throw_if_interrupted(), host::Interrupted);
        // The handler served once: a second signal would end the process.
        EXPECT_EQ(disposition(signal_number), SIG_DFL);
    }
    EXPECT_EQ(disposition(signal_number), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptRequest, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

TEST(InterruptRequestOnce, TheFirstRequestWins) {
    host::clear_interrupt();
    host::request_interrupt(SIGTERM);
    host::request_interrupt(SIGINT);
    EXPECT_EQ(host::interrupt_requested(), SIGTERM);
    try {
        host::throw_if_interrupted();
        ADD_FAILURE() << "no Interrupted";
    } catch (const host::Interrupted& e) {
        EXPECT_EQ(e.signal_number(), SIGTERM);
        EXPECT_STREQ(e.what(), "stopped by SIGTERM");
    }
    host::clear_interrupt();
    EXPECT_NO_THROW(host::throw_if_interrupted());
}

TEST(InterruptRequestOnce, SignalIgnoredAtTheStartStaysIgnored) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction saved {};
    ::sigaction(SIGHUP, &ignore, &saved);
    {
        const host::InterruptHandlers handlers;
        EXPECT_EQ(disposition(SIGHUP), SIG_IGN);
    }
    ::sigaction(SIGHUP, &saved, nullptr);
}

} // namespace
