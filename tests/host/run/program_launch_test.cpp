// Choosing the display as a user expects it, and the exit statuses of the ways a run ends.
#include "host/run/program_launch.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using host::DisplayKind;

struct ChoiceCase {
    const char* name;
    std::optional<DisplayKind> asked;
    host::DisplayEnvironment host;
    DisplayKind kind;
    std::optional<DisplayKind> without_window;
    bool noted;
};

class DisplayChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DisplayChoice, AsTheUserExpects) {
    const ChoiceCase& c = GetParam();
    const host::DisplayChoice choice = host::choose_display(c.asked, c.host);
    EXPECT_EQ(choice.kind, c.kind) << c.name;
    EXPECT_EQ(choice.without_window, c.without_window) << c.name;
    EXPECT_EQ(!choice.note.empty(), c.noted) << c.name << ": " << choice.note;
}

constexpr auto NONE = DisplayKind::none;
constexpr auto TERMINAL = DisplayKind::terminal;
constexpr auto WINDOW = DisplayKind::window;

INSTANTIATE_TEST_SUITE_P(
    Table, DisplayChoice,
    ::testing::Values(
        ChoiceCase{"desktop and terminal", {}, {true, true, "xterm"}, WINDOW, TERMINAL, false},
        ChoiceCase{"desktop, no terminal", {}, {true, false, ""}, WINDOW, NONE, false},
        ChoiceCase{"desktop, dumb terminal", {}, {true, true, "dumb"}, WINDOW, NONE, false},
        ChoiceCase{"terminal only", {}, {false, true, "xterm-256color"}, TERMINAL, {}, false},
        ChoiceCase{"dumb terminal only", {}, {false, true, "dumb"}, NONE, {}, true},
        ChoiceCase{"nothing", {}, {false, false, "xterm"}, NONE, {}, false},
        ChoiceCase{"window asked", WINDOW, {false, true, "xterm"}, WINDOW, {}, false},
        ChoiceCase{"terminal asked", TERMINAL, {true, true, "linux"}, TERMINAL, {}, false},
        ChoiceCase{"terminal asked, dumb", TERMINAL, {true, true, "dumb"}, NONE, {}, true},
        ChoiceCase{"none asked", NONE, {true, true, "xterm"}, NONE, {}, false}));

int reported(const std::function<int()>& body, std::string& message) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = host::report_run_failures("prog", out, err, body);
    message = err.str();
    return status;
}

TEST(ReportFailures, EachWayARunEndsHasItsStatusAndMessage) {
    std::string message;
    EXPECT_EQ(reported(
                  []() -> int {
                      throw host::StoppedByUser({"interrupted", 130});
                  },
                  message),
              130);
    EXPECT_EQ(message, "prog: stopped: interrupted\n");
    EXPECT_EQ(reported(
                  []() -> int {
                      throw host::StoppedByUser({"the window was closed before the end", 1});
                  },
                  message),
              1);
    EXPECT_EQ(reported([]() -> int { throw host::DisplayUnavailable("cannot open a window: x"); },
                       message),
              2);
    EXPECT_EQ(message, "prog: cannot open a window: x\n"); // no hint at --help: not a typo
    EXPECT_EQ(reported([]() -> int { throw host::UsageError("bad"); }, message), 2);
    EXPECT_NE(message.find("--help"), std::string::npos);
    EXPECT_EQ(reported([] { return 7; }, message), 7);
    EXPECT_EQ(message, "");
}

} // namespace
