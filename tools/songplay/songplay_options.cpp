#include "tools/songplay/songplay_options.h"

namespace songplay {

SongplayCommand parse_songplay_command(std::span<const std::string_view> arguments) {
    SongplayCommand command;
    SongplayOptions& options = command.options;
    bool have_seconds = false;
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
        } else if (name == "--seconds") {
            options.seconds = host::parse_time_value(reader.value_of(argument), "--seconds");
            have_seconds = true;
        } else if (name == "--fade-at") {
            options.fade_at = host::parse_time_value(reader.value_of(argument), "--fade-at");
        } else if (name == "--poll") {
            host::ArgumentReader::no_value(argument);
            options.poll = true;
        } else if (name == "--raster-meter") {
            host::ArgumentReader::no_value(argument);
            options.raster_meter = true;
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
    if (!have_seconds) {
        throw host::UsageError("--seconds S is needed: how long the song plays");
    }
    if (options.seconds == 0) {
        throw host::UsageError("--seconds must be more than 0");
    }
    if (options.fade_at && *options.fade_at >= options.seconds) {
        throw host::UsageError("--fade-at must come before the end that --seconds sets");
    }
    host::check_run_options(options.run);
    return command;
}

std::string songplay_usage() {
    return "Usage: songplay FILE --seconds S [OPTION]...\n"
           "Plays a song module on the emulated PC: probes for the FM card, starts the song,\n"
           "lets it play until virtual time S and stops it.\n"
           "\n"
           "  --seconds S              stop the song at virtual time S (seconds)\n"
           "  --poll                   polling mode: the host plays each tick with CMD_POLL\n"
           "  --chain                  pass every tick on to the previous tick handler\n"
           "  --fade-at T              fade the music out from virtual time T\n"
           "  --display none|terminal  where to show the screen (default as for intro)\n"
           "  --fast                   run as fast as possible instead of in real time\n" +
           host::recording_and_card_usage() +
           "  --raster-meter           show each tick's running time as a band on screen\n"
           "  --screenshot T:FILE.png  save the screen as shown at time T (repeatable)\n"
           "  --help, --version\n"
           "\n"
           "A file that is not a playable song module (shorter than one pattern, longer than\n"
           "64 KiB, an order list without an end mark or naming a pattern the file does not\n"
           "hold) is bad input.\n"
           "\n" +
           host::EXIT_STATUS_HELP;
}

} // namespace songplay
