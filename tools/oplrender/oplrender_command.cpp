#include "tools/oplrender/oplrender_command.h"

#include "host/diagnostics/exit_status.h"
#include "host/diagnostics/failure.h"
#include "host/diagnostics/failure_report.h"
#include "host/diagnostics/interrupt_request.h"
#include "host/diagnostics/printable.h"
#include "host/files/path_check.h"
#include "host/run/command_line.h"
#include "tools/oplrender/input_kind.h"
#include "tools/oplrender/render.h"
#include "tools/oplrender/trace_stream.h"
#include "tools/oplrender/vector_stream.h"
#include "tools/oplrender/vgm_stream.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace oplrender {

namespace {

std::string usage() {
    return std::string(
               "Usage: oplrender INPUT OUTPUT [OPTION]...\n"
               "Renders YM3812 register writes with this system's chip model: a register-write\n"
               "vector, a VGM or VGZ log (YM3812 alone) or a port trace of an emulated-PC run.\n"
               "\n"
               "  OUTPUT                   ending in .wav: a WAV file; any other name: raw\n"
               "                           signed 16-bit little-endian mono samples\n"
               "  --rate HZ                resample to this rate (default: the chip's 49716)\n"
               "  --loops N                play a VGM log's loop N times in all (default 1)\n"
               "  --card-port HEX          the card's base port in a trace (default 388)\n"
               "  --help                   show this help and exit\n"
               "  --version                show the version and exit\n"
               "\n"
               "The input's kind is told by its content; docs/oplrender-input.md has the\n"
               "formats. An input not in its format is reported as FILE:LINE: what is wrong,\n"
               "and no file is written (a device or standard output has had the samples\n"
               "before the fault).\n"
               "\n") +
           host::EXIT_STATUS_HELP;
}

struct Options {
    std::string input;
    std::string output;
    std::optional<int> rate;
    int loops = 1;
    std::uint16_t card_port = 0x388;
    bool loops_given = false;
};

int parse_number(std::string_view text, int low, int high, const std::string& what) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        throw host::UsageError(what + " takes a number from " + std::to_string(low) + " to " +
                               std::to_string(high) + ", not \"" + std::string(text) + "\"");
    }
    return value;
}

// Nothing: --help or --version was answered.
std::optional<Options> parse(std::span<const std::string_view> arguments, std::ostream& out) {
    Options options;
    std::vector<std::string> files;
    host::ArgumentReader reader(arguments);
    while (!reader.done()) {
        const host::ArgumentReader::Argument argument = reader.next();
        const std::string_view name = argument.name;
        if (name.empty()) {
            files.emplace_back(argument.text);
        } else if (name == "--help") {
            host::ArgumentReader::no_value(argument);
            out << usage();
            return std::nullopt;
        } else if (name == "--version") {
            host::ArgumentReader::no_value(argument);
            out << "oplrender " << OPLRENDER_VERSION << "\n";
            return std::nullopt;
        } else if (name == "--rate") {
            options.rate = parse_number(reader.value_of(argument), 8000, 384000, "--rate");
        } else if (name == "--loops") {
            options.loops = parse_number(reader.value_of(argument), 1, 1000, "--loops");
            options.loops_given = true;
        } else if (name == "--card-port") {
            options.card_port = host::parse_card_port(reader.value_of(argument));
        } else {
            throw host::UsageError("unknown option " + std::string(name));
        }
    }
    if (files.size() != 2) {
        throw host::UsageError("expected two arguments, INPUT and OUTPUT, not " +
                               std::to_string(files.size()));
    }
    options.input = files[0];
    options.output = files[1];
    return options;
}

std::unique_ptr<RegisterStream> open_input(const Options& options, std::ostream& err) {
    switch (input_kind(options.input)) {
    case InputKind::vgm: {
        auto vgm = std::make_unique<VgmStream>(options.input, options.loops);
        if (options.loops > 1 && !vgm->has_loop()) {
            err << "oplrender: " << options.input << " has no loop point: it is played once\n";
        }
        return vgm;
    }
    case InputKind::trace:
        if (options.loops_given) {
            throw host::UsageError("--loops is for VGM logs; " + options.input + " is a trace");
        }
        return std::make_unique<TraceStream>(options.input, options.card_port);
    case InputKind::vector:
        break;
    }
    if (options.loops_given) {
        throw host::UsageError("--loops is for VGM logs; " + options.input + " is a vector");
    }
    return std::make_unique<VectorStream>(options.input);
}

} // namespace

int run_oplrender(std::span<const std::string_view> arguments, std::ostream& out,
                  std::ostream& err) {
    return host::report_failures("oplrender", out, err, [&] {
        const std::optional<Options> options = parse(arguments, out);
        if (!options) {
            return host::EXIT_OK;
        }
        const host::NamedPath input{"the input", options->input};
        const host::NamedPath output_path{"the output", options->output};
        host::check_paths(std::span(&input, 1), std::span(&output_path, 1));
        try {
            // One look at the input: a name that cannot be followed (a link loop, a folder
            // that may not be searched) is bad input like a missing file, which opening it
            // reports.
            std::error_code error;
            const std::filesystem::file_type type =
                std::filesystem::status(options->input, error).type();
            if (error && type != std::filesystem::file_type::not_found) {
                throw host::Refused(options->input, "cannot read: " + error.message());
            }
            if (type == std::filesystem::file_type::directory) {
                throw host::Refused(options->input, "cannot read: it is a folder");
            }
            // Its kind is told from its first bytes, then it is read again from the start.
            if (type == std::filesystem::file_type::fifo ||
                type == std::filesystem::file_type::socket) {
                throw host::Refused(options->input,
                                    "cannot read from a pipe: oplrender reads its input twice "
                                    "(its first bytes tell its kind); give it a file");
            }
            const std::unique_ptr<RegisterStream> stream = open_input(*options, err);
            SampleOutput output(options->output, options->rate);
            const RenderEnd end = render(*stream, output);
            // Stopped by a signal, the samples made so far are whole and put in place.
            output.finish();
            if (end.stopped_by != 0) {
                throw host::Interrupted(end.stopped_by, "after " + std::to_string(end.samples) +
                                                            " samples; those are written");
            }
        } catch (const InputError& e) {
            err << host::printable(e.what()) << "\n"; // "FILE:LINE: what is wrong"
            return host::EXIT_USAGE;
        }
        return host::EXIT_OK;
    });
}

} // namespace oplrender
