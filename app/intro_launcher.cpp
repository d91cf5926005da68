#include "app/intro_launcher.h"

#include "app/launcher_options.h"
#include "app/program_launch.h"
#include "app/program_run.h"
#include "intro/intro.h"
#include "intro/program_image.h"

#include <algorithm>

namespace app {

namespace {

// Maps the intro's image into the program segment, each writable block zeroed first, as a
// DOS loader leaves a program's uninitialised data.
void load_program_image(pc::Machine& machine) {
    for (const intro::ImageBlock& block : intro::PROGRAM_IMAGE) {
        if (block.writable) {
            std::fill_n(block.writable, block.size, std::uint8_t{0});
            machine.map_program_data(std::span<std::uint8_t>(block.writable, block.size));
        } else {
            machine.map_program_data(std::span<const std::uint8_t>(block.read_only, block.size));
        }
    }
}

} // namespace

int run_intro_launcher(std::span<const std::string_view> arguments, std::ostream& out,
                       std::ostream& err) {
    SteadyWallClock clock;
    return run_intro_launcher(arguments, out, err, clock);
}

int run_intro_launcher(std::span<const std::string_view> arguments, std::ostream& out,
                       std::ostream& err, WallClock& clock) {
    return report_failures("intro", err, [&] {
        const LauncherCommand command = parse_launcher_command(arguments);
        if (command.kind == CommandKind::help) {
            out << launcher_usage();
            return 0;
        }
        if (command.kind == CommandKind::version) {
            out << "intro " << INTRO_VERSION << "\n";
            return 0;
        }
        const LauncherOptions& options = command.options;
        ProgramRun run(RunRequest{options.run, options.keys, options.screenshots},
                       make_display(options.run, clock), clock, err);
        load_program_image(run.machine());
        const int code = run.run(intro::run_intro);
        out << run.printed_text() << std::flush;
        return code;
    });
}

} // namespace app
