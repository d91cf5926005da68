#include "app/intro_launcher.h"

#include "app/intro_preview.h"
#include "app/launcher_options.h"
#include "host/run/program_launch.h"
#include "host/run/program_loader.h"
#include "host/run/program_run.h"
#include "host/run/start_screen.h"
#include "player/detection.h"

#include <cstdio>

namespace app {

namespace {

constexpr std::string_view PROGRAM = "intro";

std::string hex_port(std::uint16_t port) {
    char text[8];
    std::snprintf(text, sizeof text, "%03X", port);
    return text;
}

host::WindowSettings window_settings(const ScreenOptions& screen, const host::ScreenFont& font) {
    host::WindowSettings window;
    window.title = std::string(PROGRAM);
    window.scale = screen.scale;
    window.aspect = screen.aspect;
    window.fullscreen = screen.fullscreen;
    window.font = font;
    window.linger = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::nanoseconds(screen.linger));
    return window;
}

} // namespace

std::string unprobed_card_port_note(const host::RunOptions& options) {
    if (!options.card_port) {
        return "";
    }
    std::string tried;
    for (std::size_t i = 0; player::OPL_PORT_CANDIDATES[i] != player::OPL_PORT_END; ++i) {
        if (player::OPL_PORT_CANDIDATES[i] == *options.card_port) {
            return "";
        }
        tried += (i == 0 ? "" : ", ") + hex_port(player::OPL_PORT_CANDIDATES[i]);
    }
    return "--card-port " + hex_port(*options.card_port) +
           ": the intro looks for its card only at " + tried +
           ", so it will not find this one and plays silently\n";
}

int run_intro_launcher(std::span<const std::string_view> arguments, std::ostream& out,
                       std::ostream& err, bool out_is_terminal) {
    host::SteadyWallClock clock;
    return run_intro_launcher(arguments, out, err, clock, out_is_terminal);
}

int run_intro_launcher(std::span<const std::string_view> arguments, std::ostream& out,
                       std::ostream& err, host::WallClock& clock, bool out_is_terminal) {
    return host::report_run_failures(PROGRAM, out, err, [&] {
        const LauncherCommand command = parse_launcher_command(arguments);
        if (command.kind == host::CommandKind::help) {
            out << launcher_usage();
            return 0;
        }
        if (command.kind == host::CommandKind::version) {
            out << "intro " << INTRO_VERSION << "\n";
            return 0;
        }
        const LauncherOptions& options = command.options;
        const auto preview = intro_preview(options, err);
        const host::ScreenFont font = options.screen.font_path
                                          ? host::ScreenFont::from_file(*options.screen.font_path)
                                          : host::ScreenFont{};
        const host::TextScreen start_screen =
            options.screen.start_page_path
                ? host::text_screen_from_file(*options.screen.start_page_path)
                : host::start_screen(PROGRAM);
        err << unprobed_card_port_note(options.run) << std::flush;
        host::RunRequest request;
        request.options = options.run;
        request.keys = options.keys;
        request.screenshots = options.screenshots;
        request.vgm_tags.creator = "intro " INTRO_VERSION;
        request.font = font;
        for (const auto& [role, path] :
             {std::pair{"--song", options.song}, std::pair{"--picture", options.picture},
              std::pair{"--font", options.screen.font_path},
              std::pair{"--screen-at-start", options.screen.start_page_path}}) {
            if (path) {
                request.inputs.push_back({role, *path});
            }
        }
        // Before a window opens: a run that would write over a file it needs is refused first.
        host::check_paths(request.inputs, host::output_paths(request));
        host::ProgramRun run(
            request,
            host::make_display(options.run, clock, window_settings(options.screen, font), err),
            clock, err);
        run.load(preview ? preview->program() : host::intro_program());
        // The PC as its user left it: the prompt the intro was started from.
        host::put_text_screen(run.machine(), start_screen);
        run.set_epilogue([](pc::Machine& machine) { host::show_fresh_prompt(machine, PROGRAM); });
        const int code = run.run();
        const std::string farewell = run.printed_text();
        out << farewell;
        if (out_is_terminal && !farewell.empty() && farewell.back() != '\n') {
            out << '\n';
        }
        out << std::flush;
        return code;
    });
}

} // namespace app
