// What the programs built on the emulated PC share around a run: choosing the display (and,
// from host/diagnostics, turning the ways a run can end into a message and an exit status).
#pragma once

#include "host/diagnostics/exit_status.h"
#include "host/diagnostics/failure_report.h"
#include "host/display/display.h"
#include "host/display/window_display.h"
#include "host/pacing/real_time_pacer.h"
#include "host/run/command_line.h"

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace host {

// What the host has to show the screen on.
struct DisplayEnvironment {
    bool graphical = false; // a graphical desktop: DISPLAY or WAYLAND_DISPLAY is set
    bool terminal = false;  // standard output is a terminal, or the process has a controlling one
    std::string term;       // the TERM variable
};

// This process's.
DisplayEnvironment display_environment();

struct DisplayChoice {
    DisplayKind kind = DisplayKind::none;
    // For a window that was not asked for by name: what to show instead when none opens.
    std::optional<DisplayKind> without_window;
    std::string note; // for the user when the choice is not what they might expect
};

// The display named, or with none named: the window on a graphical desktop, else the
// terminal when there is one, else none. A terminal that cannot show the screen (TERM=dumb)
// gets none, with a note.
DisplayChoice choose_display(std::optional<DisplayKind> asked, const DisplayEnvironment& host);

// The display the options ask for, as choose_display picks it. Notes go to `notes`. Throws
// DisplayUnavailable when the display named cannot be had (no window opens, no terminal).
std::unique_ptr<Display> make_display(const RunOptions& options, WallClock& clock,
                                      const WindowSettings& window = {},
                                      std::ostream& notes = std::cerr);

// report_failures (host/diagnostics) for a program that runs on the emulated PC: besides
// its failures, a display that cannot be had is exit status 2 and the user's stop from the
// display its own status (1 for a window closed early, 130 for Ctrl+C twice), each reported
// on `err` as "NAME: reason".
int report_run_failures(std::string_view program_name, std::ostream& out, std::ostream& err,
                        const std::function<int()>& body);

} // namespace host
