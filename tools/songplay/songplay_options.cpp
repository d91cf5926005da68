#include "tools/songplay/songplay_options.h"

#include <charconv>

namespace songplay {

namespace {

int parse_passes(std::string_view text) {
    int passes = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), passes);
    if (error != std::errc() || end != text.data() + text.size() || passes < 1 ||
        passes > MOST_PASSES) {
        throw host::UsageError("--passes takes a number of passes from 1 to " +
                               std::to_string(MOST_PASSES) + ", not \"" + std::string(text) + "\"");
    }
    return passes;
}

} // namespace

SongplayCommand parse_songplay_command(std::span<const std::string_view> arguments) {
    SongplayCommand command;
    SongplayOptions& options = command.options;
    host::ArgumentReader reader(arguments);
    while (!reader.done()) {
        const host::ArgumentReader::Argument argument = reader.next();
        const std::string_view name = argument.name;
        if (name.empty()) {
            if (!options.song_path.empty()) {
                throw host::UsageError("one song file only, not also \"" +
                                       std::string(argument.text) + "\"");
            }
            options.song_path = std::string(argument.text);
        } else if (name == "--help" || name == "--version") {
            host::ArgumentReader::no_value(argument);
            command.kind = name == "--help" ? host::CommandKind::help : host::CommandKind::version;
            return command;
        } else if (host::read_run_option(reader, argument, options.run)) {
            continue;
        } else if (name == "--passes") {
            options.passes = parse_passes(reader.value_of(argument));
        } else if (name == "--seconds") {
            options.seconds = host::parse_time_value(reader.value_of(argument), "--seconds");
        } else if (name == "--fade-at") {
            options.fade_at = host::parse_time_value(reader.value_of(argument), "--fade-at");
        } else if (name == "--poll") {
            host::ArgumentReader::no_value(argument);
            options.poll = true;
        } else if (name == "--raster-meter") {
            host::ArgumentReader::no_value(argument);
            options.raster_meter = true;
        } else if (name == "--title" || name == "--author") {
            (name == "--title" ? options.title : options.author) =
                std::string(reader.value_of(argument));
        } else if (name == "--screenshot") {
            options.screenshots.push_back(
                host::parse_screenshot_request(reader.value_of(argument)));
        } else if (name == "--chain") {
            host::ArgumentReader::no_value(argument);
            options.chain = true;
        } else {
            throw host::UsageError("unknown option " + std::string(name));
        }
    }
    if (options.song_path.empty()) {
        throw host::UsageError("no song file given");
    }
    if (options.passes && options.seconds) {
        throw host::UsageError("--passes and --seconds both say when to stop: give one");
    }
    if (options.seconds && *options.seconds == 0) {
        throw host::UsageError("--seconds must be more than 0");
    }
    if (options.fade_at && options.seconds && *options.fade_at >= *options.seconds) {
        throw host::UsageError("--fade-at must come before the end that --seconds sets");
    }
    host::check_run_options(options.run);
    return command;
}

std::string songplay_usage() {
    return "Usage: songplay SONG [OPTION]...\n"
           "Plays a song module or song source on the emulated PC with the resident player,\n"
           "showing its channels and pattern rows; without --passes or --seconds it plays\n"
           "one pass, or on until a key quits when shown in a window or a terminal.\n"
           "\n"
           "  --passes N               play N passes of the song (1-16), then stop\n"
           "  --seconds S              stop at virtual time S (seconds) instead\n"
           "  --fade-at T              fade the music out from virtual time T\n"
           "  --poll                   polling mode: the host plays each tick with CMD_POLL\n"
           "  --chain                  pass every tick on to the previous tick handler\n"
           "  --raster-meter           show each tick's running time as a band on screen\n"
           "  --title TEXT             the VGM log's title (default: the source's title)\n"
           "  --author TEXT            the VGM log's author (default: the source's author)\n"
           "  --display window|terminal|none\n"
           "                           where to show the screen (default: a window on a\n"
           "                           graphical desktop, else this terminal, else none)\n"
           "  --fast                   run as fast as possible instead of in real time\n" +
           host::recording_and_card_usage() +
           "  --screenshot T:FILE.png  save the screen as shown at time T (repeatable)\n"
           "  --help                   show this help and exit\n"
           "  --version                show the version and exit\n"
           "\n"
           "Keys: F fade out, R raster meter, Space pause, 1-9 mute a channel, Shift+1-9\n"
           "hear one alone, Q or Esc quit. A VGM log (.vgz: compressed) loops where the\n"
           "song repeats; without --passes songplay plays on until it does (at most 16\n"
           "passes).\n"
           "\n"
           "A song that cannot be played is bad input: a source with errors (shown as\n"
           "file:line: message), or a module shorter than one pattern, longer than 64 KiB,\n"
           "or with an order list without an end mark or naming a pattern it does not hold.\n"
           "\n" +
           host::EXIT_STATUS_HELP;
}

} // namespace songplay
