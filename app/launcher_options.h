// The command line of the `intro` launcher.
#pragma once

#include "app/command_line.h"
#include "pc/clock.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ScreenshotRequest {
    pc::Nanoseconds time; // virtual time from program start
    std::string path;
};

struct LauncherOptions {
    RunOptions run;
    std::vector<pc::Nanoseconds> keys; // a space keystroke at each time, non-decreasing
    std::vector<ScreenshotRequest> screenshots;
};

enum class CommandKind { run, help, version };

struct LauncherCommand {
    CommandKind kind = CommandKind::run;
    LauncherOptions options;
};

// "T:FILE.png" of --screenshot. Throws UsageError.
ScreenshotRequest parse_screenshot_request(std::string_view value);

// The arguments after the program name. Throws UsageError.
LauncherCommand parse_launcher_command(std::span<const std::string_view> arguments);

// The text of --help.
std::string launcher_usage();

} // namespace app
