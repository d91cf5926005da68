// The ways a program ends, each to its message and exit status by the one rule.
#include "host/diagnostics/exit_status.h"
#include "host/diagnostics/failure.h"
#include "host/diagnostics/failure_report.h"
#include "host/diagnostics/interrupt_request.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

struct EndCase {
    const char* name;
    std::function<int()> body;
    int status;
    std::string errors;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class ReportFailures : public ::testing::TestWithParam<EndCase> {};

TEST_P(ReportFailures, GivesTheStatusOfTheRuleAndOneLine) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(host::report_failures("tool", out, err, GetParam().body), GetParam().status);
    EXPECT_EQ(err.str(), GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ReportFailures,
    ::testing::Values(
        EndCase{"Done", [] { return host::EXIT_OK; }, 0, ""},
        EndCase{"ProgramsOwnCode", [] { return 7; }, 7, ""},
        EndCase{"BadUsage", []() -> int { throw host::UsageError("unknown option --x"); }, 2,
                "tool: unknown option --x\nTry 'tool --help' for more information.\n"},
        EndCase{"BadInput",
                []() -> int { throw host::Refused("a.song", "cannot read: No such file"); }, 2,
                "tool: a.song: cannot read: No such file\n"},
        EndCase{
            "FailedWrite",
            []() -> int { throw host::Failure("a.wav", "cannot write: No space left on device"); },
            1, "tool: a.wav: cannot write: No space left on device\n"},
        EndCase{"AnyOtherFailure", []() -> int { throw std::runtime_error("it broke"); }, 1,
                "tool: it broke\n"},
        EndCase{"StoppedBySigterm", []() -> int { throw host::Interrupted(SIGTERM); }, 143,
                "tool: stopped by SIGTERM\n"},
        EndCase{"StoppedBySighupWithWhatWasKept",
                []() -> int { throw host::Interrupted(SIGHUP, "after 5 s"); }, 129,
                "tool: stopped by SIGHUP after 5 s\n"},
        EndCase{"ControlBytesEscaped",
                []() -> int { throw std::runtime_error("bad \x1b[2J name"); }, 1,
                "tool: bad \\x1B[2J name\n"}),
    [](const ::testing::TestParamInfo<EndCase>& param_info) {
        return std::string(param_info.param.name);
    });

TEST(ReportFailures, StandardOutputThatCannotBeWrittenIsAFailure) {
    std::ostream broken(nullptr); // every write fails
    std::ostringstream err;
    const int status = host::report_failures("tool", broken, err, [&] {
        broken << "the farewell";
        return host::EXIT_OK;
    });
    EXPECT_EQ(status, host::EXIT_RUN_FAILED);
    EXPECT_EQ(err.str(), "tool: standard output: cannot write\n");
}

TEST(ReportFailures, AFailureBeforeStandardOutputKeepsItsOwnStatus) {
    std::ostream broken(nullptr);
    std::ostringstream err;
    const int status =
        host::report_failures("tool", broken, err, []() -> int { throw host::Refused("x", "y"); });
    EXPECT_EQ(status, host::EXIT_USAGE);
}

TEST(ExitStatus, AfterASignalIs128AndItsNumber) {
    EXPECT_EQ(host::exit_status_after_signal(SIGINT), 130);
    EXPECT_EQ(host::exit_status_after_signal(SIGTERM), 143);
    EXPECT_EQ(host::exit_status_after_signal(SIGHUP), 129);
}

} // namespace
