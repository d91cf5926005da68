#include "tools/mkintro/mkintro_command.h"

#include "host/diagnostics/exit_status.h"
#include "host/diagnostics/failure.h"
#include "host/diagnostics/failure_report.h"
#include "host/diagnostics/interrupt_request.h"
#include "host/files/output_file.h"
#include "host/files/path_check.h"
#include "host/intro_assets/asset_files.h"
#include "tools/mkintro/intro_com_template.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>

namespace mkintro {
namespace {

using host::UsageError;

struct Options {
    host::assets::AssetFiles assets;
    std::optional<std::string> output;
    bool help = false;
    bool version = false;
};

std::string usage(const ComTemplate& base) {
    const std::uint32_t patterns = host::assets::patterns_in(base.song_room);
    return "Usage: mkintro [--song FILE] [--picture FILE] -o NAME.COM\n"
           "Writes a DOS program that is this intro with another song and picture: it\n"
           "fades the screen, plays the song, scrolls the picture in, waits for a key and\n"
           "says farewell, as INTRO.COM does. `intro --song FILE --picture FILE` shows it\n"
           "first.\n"
           "\n"
           "  --song FILE              the song: a song source (docs/song-format.md) or a\n"
           "                           song module; without it, the intro's own\n"
           "  --picture FILE           the picture: a picture source\n"
           "                           (docs/picture-format.md) or the 4000 bytes of a\n"
           "                           text page; without it, the intro's own\n"
           "  -o NAME.COM              the program to write; DOS runs it by a name ending\n"
           "                           in .COM\n"
           "  --help                   show this help and exit\n"
           "  --version                show the version and exit\n"
           "\n"
           "The song and the picture are checked as songc and picc check them: a source\n"
           "must compile, a picture keep the picture rules, and the song must not make the\n"
           "player read beyond it (an end mark in its order list, every pattern it names\n"
           "stored). The program's one 64 KiB segment has room for a song of up to\n" +
           std::to_string(base.song_room) + " bytes (" + std::to_string(patterns) +
           " patterns) beside its code, picture, data and stacks.\n"
           "A song or picture that fails a check is bad input, and nothing is written.\n"
           "\n" +
           host::EXIT_STATUS_HELP;
}

bool has_com_extension(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() < 5) {
        return false;
    }
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension == ".COM";
}

// Throws UsageError.
Options parse_options(std::span<const std::string_view> arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        std::optional<std::string> inline_value;
        if (name.starts_with("--") && name.find('=') != std::string_view::npos) {
            inline_value = std::string(name.substr(name.find('=') + 1));
            name = name.substr(0, name.find('='));
        }
        const auto value = [&]() -> std::string {
            if (inline_value) {
                return *inline_value;
            }
            if (i + 1 >= arguments.size()) {
                throw UsageError(std::string(name) + " needs a file name");
            }
            return std::string(arguments[++i]);
        };
        const auto once = [&](std::optional<std::string>& field) {
            if (field) {
                throw UsageError(std::string(name) + " is given twice");
            }
            field = value();
        };
        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--song") {
            once(options.assets.song);
        } else if (name == "--picture") {
            once(options.assets.picture);
        } else if (name == "-o") {
            once(options.output);
        } else if (name.size() > 1 && name.front() == '-') {
            throw UsageError("unknown option " + std::string(name));
        } else {
            throw UsageError("unexpected argument \"" + std::string(name) +
                             "\": the song and the picture are given with --song and --picture");
        }
    }
    if (options.help || options.version) {
        return options;
    }
    if (!options.output) {
        throw UsageError("no program to write: give -o NAME.COM");
    }
    if (!has_com_extension(*options.output)) {
        throw UsageError(*options.output +
                         ": DOS runs a program of this kind only by a name ending in .COM");
    }
    return options;
}

int make(const Options& options, std::ostream& err, const ComTemplate& base) {
    // Checked first, so that an output that cannot be written, or would write over an input,
    // is told before any work; without a commit nothing is left behind.
    std::vector<host::NamedPath> inputs;
    if (options.assets.song) {
        inputs.push_back({"--song", *options.assets.song});
    }
    if (options.assets.picture) {
        inputs.push_back({"--picture", *options.assets.picture});
    }
    const host::NamedPath output{"-o", *options.output};
    host::check_paths(inputs, std::span(&output, 1));
    host::OutputFile file(*options.output);
    const host::assets::IntroAssets assets =
        host::assets::read_intro_assets(options.assets, base.song_room, err);
    file.write(make_com_image(base, assets));
    host::throw_if_interrupted();
    file.commit();
    return host::EXIT_OK;
}

} // namespace

int run_mkintro(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
    return run_mkintro(arguments, out, err, intro_com_template());
}

int run_mkintro(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
                const ComTemplate& base) {
    return host::report_failures("mkintro", out, err, [&] {
        const Options options = parse_options(arguments);
        if (options.help) {
            out << usage(base);
            return host::EXIT_OK;
        }
        if (options.version) {
            out << "mkintro " << MKINTRO_VERSION << "\n";
            return host::EXIT_OK;
        }
        return make(options, err, base);
    });
}

} // namespace mkintro
