#include "tools/picc/picc_command.h"

#include "host/diagnostics/diagnostic.h"
#include "host/diagnostics/exit_status.h"
#include "host/diagnostics/failure.h"
#include "host/diagnostics/failure_report.h"
#include "host/diagnostics/interrupt_request.h"
#include "host/files/input_file.h"
#include "host/files/input_limits.h"
#include "host/files/output_file.h"
#include "host/files/path_check.h"
#include "host/picture_source/picture_rules.h"
#include "host/picture_source/render_picture.h"
#include "host/picture_source/source_format.h"
#include "host/screen/console_font.h"
#include "host/screen/png_file.h"
#include "host/screen/psf_font.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace picc {
namespace {

using host::Diagnostic;
using host::picture::CellLocator;
using host::picture::Picture;

constexpr std::size_t MOST_DIAGNOSTICS_SHOWN = 100;

constexpr std::string_view USAGE =
    "Usage: picc SOURCE -o OUT.bin [--png OUT.png]\n"
    "       picc --dump IN.bin -o SOURCE\n"
    "       picc --check FILE\n"
    "       picc --png OUT.png FILE\n"
    "Compiles a picture source into the 4000 bytes of one text page, writes such\n"
    "bytes out as source, checks the picture's rules, or draws it as the VGA does.\n"
    "\n"
    "  -o FILE                  the output: the picture, or with --dump the source\n"
    "  --dump                   write the source of a binary picture\n"
    "  --check                  report every broken picture rule\n"
    "  --png FILE               draw the picture into a 720 x 400 PNG\n"
    "  --font FILE              PSF console font for --png (default: built in)\n"
    "  --help                   show this help and exit\n"
    "  --version                show the version and exit\n"
    "\n"
    "FILE is a picture source or a 4000-byte binary picture (80 x 25 cells of\n"
    "character and attribute). Compiling checks the picture's rules and writes\n"
    "nothing if one is broken: a picture that breaks a rule is bad input.\n"
    "\n";

std::string usage_text() {
    return std::string{USAGE} + host::EXIT_STATUS_HELP;
}

enum class Mode { compile, dump, check };

struct Options {
    Mode mode = Mode::compile;
    std::optional<std::filesystem::path> input;
    std::optional<std::filesystem::path> output;
    std::optional<std::filesystem::path> png;
    std::optional<std::filesystem::path> font; // none: the built-in console font
    bool help = false;
    bool version = false;
};

using host::UsageError;

// Throws UsageError.
Options parse_options(std::span<const std::string_view> arguments) {
    Options options;
    bool mode_given = false;
    const auto set_mode = [&](Mode mode, std::string_view flag) {
        if (mode_given) {
            throw UsageError{"only one of --dump and --check at a time (" + std::string{flag} +
                             ")"};
        }
        options.mode = mode;
        mode_given = true;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const auto value = [&]() -> std::filesystem::path {
            if (i + 1 >= arguments.size()) {
                throw UsageError{std::string{argument} + " needs a file name"};
            }
            return std::filesystem::path{std::string{arguments[++i]}};
        };
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--dump") {
            set_mode(Mode::dump, argument);
        } else if (argument == "--check") {
            set_mode(Mode::check, argument);
        } else if (argument == "-o") {
            if (options.output) {
                throw UsageError{"-o given twice"};
            }
            options.output = value();
        } else if (argument == "--png") {
            if (options.png) {
                throw UsageError{"--png given twice"};
            }
            options.png = value();
        } else if (argument == "--font") {
            options.font = value();
        } else if (argument.size() > 1 && argument.front() == '-') {
            throw UsageError{"unknown option " + std::string{argument}};
        } else if (options.input) {
            throw UsageError{"one input file only (also got " + std::string{argument} + ")"};
        } else {
            options.input = std::filesystem::path{std::string{argument}};
        }
    }
    if (options.help || options.version) {
        return options;
    }
    if (!options.input) {
        throw UsageError{"no input file"};
    }
    switch (options.mode) {
    case Mode::compile:
        if (!options.output && !options.png) {
            throw UsageError{"nothing to do: give -o OUT.bin, --png OUT.png or both"};
        }
        break;
    case Mode::dump:
        if (!options.output) {
            throw UsageError{"--dump needs -o SOURCE"};
        }
        if (options.png) {
            throw UsageError{"--dump and --png cannot be combined"};
        }
        break;
    case Mode::check:
        if (options.output || options.png) {
            throw UsageError{"--check writes nothing; leave out -o and --png"};
        }
        break;
    }
    return options;
}

struct LoadedPicture {
    Picture picture;
    CellLocator locator; // for a binary: row and column from 1
};

// The picture in a file: a source if it starts with the magic line, else 4000 bytes.
std::optional<LoadedPicture> load_picture(const std::filesystem::path& path,
                                          std::vector<Diagnostic>& errors) {
    const std::vector<std::uint8_t> read = host::read_input(path.string(), host::PICTURE_LIMIT);
    const std::string_view bytes = host::as_text(read);
    if (host::picture::looks_like_source(bytes)) {
        host::picture::ParseResult parsed = host::picture::parse_source(bytes);
        if (!parsed.source) {
            errors = std::move(parsed.errors);
            return std::nullopt;
        }
        return LoadedPicture{parsed.source->picture, parsed.source->locator};
    }
    if (auto picture = Picture::from_bytes(read)) {
        return LoadedPicture{*picture, CellLocator{}};
    }
    errors.push_back(
        {{},
         "neither a picture source (first line \"" + std::string{host::picture::SOURCE_MAGIC} +
             "\") nor a binary picture of " + std::to_string(host::picture::PICTURE_BYTES) +
             " bytes (it has " + std::to_string(bytes.size()) + ")"});
    return std::nullopt;
}

void report(std::ostream& err, const std::filesystem::path& file,
            const std::vector<Diagnostic>& diagnostics) {
    host::print_diagnostics(err, file.string(), diagnostics, MOST_DIAGNOSTICS_SHOWN);
}

// The files this invocation reads and writes, checked together before any is touched.
void check_invocation_paths(const Options& options) {
    std::vector<host::NamedPath> inputs{{"the input", options.input->string()}};
    if (options.font) {
        inputs.push_back({"--font", options.font->string()});
    }
    std::vector<host::NamedPath> outputs;
    if (options.output) {
        outputs.push_back({"-o", options.output->string()});
    }
    if (options.png) {
        outputs.push_back({"--png", options.png->string()});
    }
    host::check_paths(inputs, outputs);
}

// Writes the files together: each is finished (where a full disk shows) before any is put in
// place, so that a write that fails leaves every earlier file as it was.
void write_files(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files) {
    std::vector<std::unique_ptr<host::OutputFile>> outputs;
    for (const auto& [path, bytes] : files) {
        outputs.push_back(std::make_unique<host::OutputFile>(path));
        outputs.back()->write(bytes);
    }
    for (const auto& output : outputs) {
        output->finish();
    }
    host::throw_if_interrupted();
    for (const auto& output : outputs) {
        output->commit();
    }
}

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

int run(const Options& options, std::ostream& out, std::ostream& err) {
    check_invocation_paths(options);
    std::vector<Diagnostic> errors;
    const std::optional<LoadedPicture> loaded = load_picture(*options.input, errors);
    if (!loaded) {
        report(err, *options.input, errors);
        return host::EXIT_USAGE;
    }
    switch (options.mode) {
    case Mode::check:
        errors = host::picture::check_picture_rules(loaded->picture, loaded->locator);
        if (!errors.empty()) {
            report(err, *options.input, errors);
            return host::EXIT_USAGE;
        }
        out << host::printable(options.input->string()) << ": the picture keeps every rule\n";
        return host::EXIT_OK;
    case Mode::dump:
        write_files(
            {{options.output->string(), bytes_of(host::picture::write_source(loaded->picture))}});
        return host::EXIT_OK;
    case Mode::compile:
        break;
    }
    if (options.output) {
        errors = host::picture::check_picture_rules(loaded->picture, loaded->locator);
        if (!errors.empty()) {
            report(err, *options.input, errors);
            return host::EXIT_USAGE;
        }
    }
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    if (options.output) {
        const auto bytes = loaded->picture.bytes();
        files.emplace_back(options.output->string(),
                           std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    if (options.png) {
        const host::PsfFont font =
            options.font ? host::load_psf_font(options.font->string()) : host::PsfFont{};
        const host::Glyphs glyphs = options.font ? font.view() : host::console_font();
        files.emplace_back(options.png->string(), host::encode_png(host::picture::render_picture(
                                                      loaded->picture, glyphs)));
    }
    write_files(files);
    return host::EXIT_OK;
}

} // namespace

int run_picc(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
    return host::report_failures("picc", out, err, [&] {
        const Options options = parse_options(arguments);
        if (options.help) {
            out << usage_text();
            return host::EXIT_OK;
        }
        if (options.version) {
            out << "picc " << PICC_VERSION << '\n';
            return host::EXIT_OK;
        }
        return run(options, out, err);
    });
}

} // namespace picc
