#include "app/launcher_options.h"

#include <charconv>

namespace app {

namespace {

constexpr int MAX_SCALE = 16;

int parse_scale(std::string_view text) {
    int scale = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
    if (error != std::errc() || end != text.data() + text.size() || scale < 1 ||
        scale > MAX_SCALE) {
        throw host::UsageError("--scale takes a whole number from 1 to " +
                               std::to_string(MAX_SCALE) + ", not \"" + std::string(text) + "\"");
    }
    return scale;
}

host::Aspect parse_aspect(std::string_view text) {
    if (text == "4:3") {
        return host::Aspect::four_by_three;
    }
    if (text == "square") {
        return host::Aspect::square;
    }
    throw host::UsageError("--aspect must be 4:3 or square, not \"" + std::string(text) + "\"");
}

std::string file_value(host::ArgumentReader& reader, const host::ArgumentReader::Argument& option) {
    const std::string_view value = reader.value_of(option);
    if (value.empty()) {
        throw host::UsageError(std::string(option.name) + " needs a file name");
    }
    return std::string(value);
}

// The options of the screen: true if `argument` is one of them.
bool read_screen_option(host::ArgumentReader& reader,
                        const host::ArgumentReader::Argument& argument, ScreenOptions& screen) {
    const std::string_view name = argument.name;
    if (name == "--scale") {
        screen.scale = parse_scale(reader.value_of(argument));
    } else if (name == "--aspect") {
        screen.aspect = parse_aspect(reader.value_of(argument));
    } else if (name == "--fullscreen") {
        host::ArgumentReader::no_value(argument);
        screen.fullscreen = true;
    } else if (name == "--font") {
        screen.font_path = file_value(reader, argument);
    } else if (name == "--screen-at-start") {
        screen.start_page_path = file_value(reader, argument);
    } else if (name == "--linger") {
        screen.linger = host::parse_time_value(reader.value_of(argument), "--linger");
    } else {
        return false;
    }
    return true;
}

} // namespace

LauncherCommand parse_launcher_command(std::span<const std::string_view> arguments) {
    LauncherCommand command;
    LauncherOptions& options = command.options;
    host::ArgumentReader reader(arguments);
    while (!reader.done()) {
        const host::ArgumentReader::Argument argument = reader.next();
        const std::string_view name = argument.name;
        if (name.empty()) {
            throw host::UsageError("unexpected argument \"" + std::string(argument.text) +
                                   "\": the intro takes options only");
        }
        if (name == "--help") {
            host::ArgumentReader::no_value(argument);
            command.kind = host::CommandKind::help;
            return command;
        }
        if (name == "--version") {
            host::ArgumentReader::no_value(argument);
            command.kind = host::CommandKind::version;
            return command;
        }
        if (host::read_run_option(reader, argument, options.run) ||
            read_screen_option(reader, argument, options.screen)) {
            continue;
        }
        if (name == "--keys") {
            options.keys = host::parse_time_list(reader.value_of(argument), "--keys times");
        } else if (name == "--screenshot") {
            options.screenshots.push_back(
                host::parse_screenshot_request(reader.value_of(argument)));
        } else if (name == "--song") {
            options.song = std::string(reader.value_of(argument));
        } else if (name == "--picture") {
            options.picture = std::string(reader.value_of(argument));
        } else {
            throw host::UsageError("unknown option " + std::string(name));
        }
    }
    host::check_run_options(options.run);
    return command;
}

std::string launcher_usage() {
    return "Usage: intro [OPTION]...\n"
           "Runs the text-mode intro on an emulated PC: the screen fades, the picture\n"
           "scrolls in to FM music, a key ends the show and the farewell text is printed.\n"
           "\n"
           "  --display window|terminal|none\n"
           "                           where to show the screen (default: a window on a\n"
           "                           graphical desktop, else this terminal, else none)\n"
           "  --scale N                window at N times 720x400 (default: the largest\n"
           "                           that fits the desktop)\n"
           "  --aspect 4:3|square      the picture's shape: the PC monitor's 4:3 (default)\n"
           "                           or one host pixel per VGA pixel\n"
           "  --fullscreen             start in full screen (Alt+Enter or F11 switch)\n"
           "  --font FILE              an 8x16 PSF font in code page 437 order, for the\n"
           "                           window and the screenshots (default: built in)\n"
           "  --screen-at-start FILE   a 4000-byte text page on the screen when the intro\n"
           "                           starts (default: the DOS prompt it was started from)\n"
           "  --linger S               keep the window's final screen up S seconds or until\n"
           "                           a key (default 3; 0: close at once)\n"
           "  --fast                   run as fast as possible instead of in real time\n"
           "  --keys T1,T2,...         press space at these virtual times (seconds)\n"
           "  --screenshot T:FILE.png  save the screen as shown at time T (repeatable)\n"
           "  --song FILE              play this song (a song source or module) instead of\n"
           "                           the intro's own, as mkintro would put it in a .COM\n"
           "  --picture FILE           show this picture (a picture source or a 4000-byte\n"
           "                           text page) instead of the intro's own\n" +
           host::recording_and_card_usage() +
           "  --help                   show this help and exit\n"
           "  --version                show the version and exit\n"
           "\n"
           "In the window, F12 saves the screen as a PNG named with the time. Ctrl+C is a\n"
           "key for the intro, as on DOS; in the terminal a second Ctrl+C within a second\n"
           "stops the run. Closing the window before the intro has ended stops the run.\n"
           "With --display none and no key left to come, a program waiting for a key is\n"
           "stopped with exit status 1. After a run that ends well the exit status is the\n"
           "program's return code; a second Ctrl+C in the terminal is 130, as SIGINT is.\n"
           "\n" +
           std::string(host::EXIT_STATUS_HELP);
}

} // namespace app
