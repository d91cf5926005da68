#include "tools/songplay/songplay_launcher.h"

#include "host/run/program_launch.h"
#include "host/run/program_run.h"
#include "pc/memory.h"
#include "player/player.h"
#include "tools/songplay/song_file.h"
#include "tools/songplay/song_info.h"
#include "tools/songplay/song_session.h"
#include "tools/songplay/songplay_host.h"
#include "tools/songplay/songplay_options.h"
#include "tools/songplay/songplay_sound_feed.h"

#include <chrono>
#include <filesystem>

namespace songplay {

namespace {

// The keys the run presses for the options that act at a time: the host program reads them
// as it reads the musician's.
constexpr pc::Keystroke KEY_F = 0x2166;
constexpr pc::Keystroke KEY_Q = 0x1071;

int play(const SongplayOptions& options, std::ostream& out, std::ostream& err,
         const DisplayMaker& make_display) {
    Song song;
    try {
        song = read_song(options.song_path, err);
    } catch (const SongSourceErrors&) {
        return host::EXIT_USAGE;
    }
    const std::string title = options.title.value_or(song.title);
    const std::string author = options.author.value_or(song.author);
    const SongInfo info = song_info(song, title, author,
                                    std::filesystem::path(options.song_path).filename().string());

    host::RunRequest request;
    request.options = options.run;
    request.screenshots = options.screenshots;
    request.inputs = {{"the song", options.song_path}};
    // Before a display opens: a run that would write over the song is refused first.
    host::check_paths(request.inputs, host::output_paths(request));
    host::SteadyWallClock clock;
    std::unique_ptr<host::Display> display = make_display(options.run, clock);
    const bool interactive = display->gives_keys();
    // Someone sees the screen: a display shows it, or a screenshot or the video records it.
    const bool screen_seen = dynamic_cast<const host::NoDisplay*>(display.get()) == nullptr ||
                             !options.screenshots.empty() || options.run.video_path.has_value();
    auto sound = std::make_shared<SongplaySoundFeed>();
    request.vgm_tags.title = title;
    request.vgm_tags.author = author;
    request.vgm_tags.creator = "songplay " SONGPLAY_VERSION;
    request.synthesis_feed = sound;
    host::ProgramRun run(request, std::move(display), clock, err);
    run.load(host::Program{{}, songplay_host});
    run.machine().memory().load(pc::linear_address(SONG_SEGMENT, 0), song.module);
    if (options.fade_at) {
        run.machine().schedule_key(*options.fade_at, KEY_F);
    }
    if (options.seconds) {
        run.machine().schedule_key(*options.seconds, KEY_Q);
    }

    StopRule rule;
    if (options.passes) {
        rule.after_passes = options.passes;
    } else if (!options.seconds && !interactive) {
        rule.after_passes = 1;
        rule.until_the_log_loops = true;
    }
    SongSession session(run, rule, sound);
    struct Unhook {
        ~Unhook() { host_parameters = HostParameters{}; }
    } unhook; // however the run ends, the host's parameters keep no pointer to it
    host_parameters =
        HostParameters{SONG_SEGMENT,
                       static_cast<std::uint16_t>((options.poll ? player::START_POLLING : 0) |
                                                  (options.chain ? player::START_CHAIN : 0)),
                       static_cast<std::uint8_t>(options.raster_meter ? 1 : 0),
                       &session,
                       &info,
                       static_cast<std::uint8_t>(screen_seen ? 1 : 0)};
    const int code = run.run();
    out << run.printed_text() << std::flush;
    return code;
}

} // namespace

int run_songplay(std::span<const std::string_view> arguments, std::ostream& out,
                 std::ostream& err) {
    return run_songplay(arguments, out, err,
                        [&err](const host::RunOptions& options, host::WallClock& clock) {
                            // Q quits at once: the song's screen is no farewell to linger on.
                            host::WindowSettings window;
                            window.linger = std::chrono::milliseconds(0);
                            return host::make_display(options, clock, window, err);
                        });
}

int run_songplay(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
                 const DisplayMaker& make_display) {
    return host::report_run_failures("songplay", out, err, [&] {
        const SongplayCommand command = parse_songplay_command(arguments);
        if (command.kind == host::CommandKind::help) {
            out << songplay_usage();
            return 0;
        }
        if (command.kind == host::CommandKind::version) {
            out << "songplay " << SONGPLAY_VERSION << "\n";
            return 0;
        }
        return play(command.options, out, err, make_display);
    });
}

} // namespace songplay
