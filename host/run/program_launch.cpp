#include "host/run/program_launch.h"

#include "host/display/terminal_device.h"
#include "host/display/terminal_display.h"
#include "pc/machine.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace host {

namespace {

bool variable_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool has_controlling_terminal() {
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        return false;
    }
    ::close(tty);
    return true;
}

const char* NO_TERMINAL_COLOURS = "TERM=dumb: this terminal cannot show the PC's screen; "
                                  "running without a display (--display none)\n";

} // namespace

DisplayEnvironment display_environment() {
    DisplayEnvironment host;
    host.graphical = variable_set("DISPLAY") || variable_set("WAYLAND_DISPLAY");
    host.terminal = isatty(STDOUT_FILENO) || has_controlling_terminal();
    const char* term = std::getenv("TERM");
    host.term = term ? term : "";
    return host;
}

DisplayChoice choose_display(std::optional<DisplayKind> asked, const DisplayEnvironment& host) {
    const bool dumb = host.term == "dumb";
    // The terminal, or none for a terminal that cannot show the screen.
    const auto terminal_choice = [&] {
        return dumb ? DisplayChoice{DisplayKind::none, std::nullopt, NO_TERMINAL_COLOURS}
                    : DisplayChoice{DisplayKind::terminal, std::nullopt, ""};
    };
    if (asked == DisplayKind::terminal) {
        return terminal_choice();
    }
    if (asked) {
        return DisplayChoice{*asked, std::nullopt, ""};
    }
    if (host.graphical) {
        return DisplayChoice{DisplayKind::window,
                             host.terminal && !dumb ? DisplayKind::terminal : DisplayKind::none,
                             ""};
    }
    if (host.terminal) {
        return terminal_choice();
    }
    return DisplayChoice{DisplayKind::none, std::nullopt, ""};
}

std::unique_ptr<Display> make_display(const RunOptions& options, WallClock& clock,
                                      const WindowSettings& window, std::ostream& notes) {
    const DisplayChoice choice = choose_display(options.display, display_environment());
    notes << choice.note << std::flush;
    DisplayKind kind = choice.kind;
    if (kind == DisplayKind::window) {
        try {
            return std::make_unique<WindowDisplay>(window, !options.fast, clock, notes);
        } catch (const DisplayUnavailable& e) {
            if (!choice.without_window) {
                throw;
            }
            kind = *choice.without_window;
            notes << e.what()
                  << (kind == DisplayKind::terminal ? ": showing the screen in the terminal\n"
                                                    : ": running without a display\n")
                  << std::flush;
        }
    }
    if (kind == DisplayKind::terminal) {
        std::optional<TerminalDevice> device = TerminalDevice::open();
        if (!device) {
            throw DisplayUnavailable("no terminal to show the screen in: standard output is "
                                     "not one and there is no controlling terminal");
        }
        return std::make_unique<TerminalDisplay>(
            std::move(*device), colour_mode_from(std::getenv("COLORTERM"), std::getenv("TERM")),
            !options.fast, clock, notes);
    }
    return std::make_unique<NoDisplay>();
}

int report_run_failures(std::string_view program_name, std::ostream& out, std::ostream& err,
                        const std::function<int()>& body) {
    return report_failures(program_name, out, err, [&] {
        try {
            return body();
        } catch (const DisplayUnavailable& e) {
            report_error(err, program_name, e.what()); // no hint at --help: not a typo
            return EXIT_USAGE;
        } catch (const StoppedByUser& e) {
            report_error(err, program_name, std::string("stopped: ") + e.what());
            return e.exit_status();
        } catch (const pc::MachineFault& e) {
            report_error(err, program_name, std::string("the emulated PC stopped: ") + e.what());
            return EXIT_RUN_FAILED;
        }
    });
}

} // namespace host
