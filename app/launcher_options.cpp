#include "app/launcher_options.h"

namespace app {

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
        if (host::read_run_option(reader, argument, options.run)) {
            continue;
        }
        if (name == "--keys") {
            options.keys = host::parse_time_list(reader.value_of(argument), "--keys times");
        } else if (name == "--screenshot") {
            options.screenshots.push_back(
                host::parse_screenshot_request(reader.value_of(argument)));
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
           "  --display none|terminal  where to show the screen (default: the terminal when\n"
           "                           standard output is one, else none)\n"
           "  --fast                   run as fast as possible instead of in real time\n"
           "  --keys T1,T2,...         press space at these virtual times (seconds)\n"
           "  --screenshot T:FILE.png  save the screen as shown at time T (repeatable)\n" +
           host::recording_and_card_usage() +
           "  --help                   show this help and exit\n"
           "  --version                show the version and exit\n"
           "\n"
           "With --display none and no key left to come, a program waiting for a key is\n"
           "stopped with exit status 1. After a run that ends well the exit status is the\n"
           "program's return code.\n" +
           std::string(host::EXIT_STATUS_HELP);
}

} // namespace app
