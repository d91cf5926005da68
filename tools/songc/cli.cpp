#include "tools/songc/cli.h"

#include "host/diagnostics/diagnostic.h"
#include "host/diagnostics/exit_status.h"
#include "host/diagnostics/failure.h"
#include "host/diagnostics/failure_report.h"
#include "host/diagnostics/interrupt_request.h"
#include "host/files/input_file.h"
#include "host/files/input_limits.h"
#include "host/files/output_file.h"
#include "host/files/path_check.h"
#include "host/song_source/check_report.h"
#include "host/song_source/module_facts.h"
#include "host/song_source/module_view.h"
#include "host/song_source/pass_simulation.h"
#include "host/song_source/source_parser.h"
#include "host/song_source/source_writer.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace songc {
namespace {

using host::song::compile_source;
using host::song::Expected;
using host::song::ModuleView;
using host::song::unexpected;

std::string usage() {
    return std::string(
               "Usage: songc SOURCE -o MODULE\n"
               "       songc --dump MODULE [-o SOURCE]\n"
               "       songc --check FILE\n"
               "Compiles a song source into the song module the player reads, writes a module\n"
               "out as song source, or prints the facts of a module or of a source's module.\n"
               "\n"
               "  -o FILE                  the output: the module, or with --dump the source\n"
               "                           (- or none: standard output)\n"
               "  --dump                   write a module out as song source\n"
               "  --check                  print the facts of a module or source, and its pass\n"
               "  --help                   show this help and exit\n"
               "  --version                show the version and exit\n"
               "\n"
               "A file holding a zero byte is a module, any other a source; docs/song-format.md\n"
               "describes the song language. A source's errors are shown as file:line: message,\n"
               "and no output file is written.\n"
               "\n") +
           host::EXIT_STATUS_HELP;
}

enum class Mode : std::uint8_t { compile, dump, check, help, version };

struct Invocation {
    Mode mode = Mode::compile;
    std::string input;
    std::optional<std::string> output;
};

Expected<Invocation, std::string> parse_arguments(std::span<const std::string> arguments) {
    Invocation invocation;
    std::optional<Mode> mode;
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto set_mode = [&](Mode m) -> bool {
            if (mode) {
                return false;
            }
            mode = m;
            return true;
        };
        if (argument == "--help" || argument == "-h") {
            return Invocation{Mode::help, {}, {}};
        }
        if (argument == "--version") {
            return Invocation{Mode::version, {}, {}};
        }
        if (argument == "--dump" || argument == "--check") {
            if (!set_mode(argument == "--dump" ? Mode::dump : Mode::check)) {
                return unexpected(std::string("give one of --dump and --check"));
            }
        } else if (argument == "-o") {
            if (i + 1 == arguments.size()) {
                return unexpected(std::string("-o needs a file name"));
            }
            if (invocation.output) {
                return unexpected(std::string("-o is given twice"));
            }
            invocation.output = arguments[++i];
        } else if (argument.size() > 1 && argument.front() == '-') {
            return unexpected("unknown option " + argument);
        } else {
            inputs.push_back(argument);
        }
    }
    invocation.mode = mode.value_or(Mode::compile);
    if (inputs.size() != 1) {
        return unexpected(
            std::string(inputs.empty() ? "no input file" : "more than one input file"));
    }
    invocation.input = inputs.front();
    if (invocation.mode == Mode::compile && !invocation.output) {
        return unexpected(std::string("compiling needs -o MODULE"));
    }
    if (invocation.mode == Mode::check && invocation.output) {
        return unexpected(std::string("--check prints to standard output and takes no -o"));
    }
    return invocation;
}

// A module's unused instrument records and empty cells are zero bytes; a text never holds one.
bool looks_like_module(const std::vector<std::uint8_t>& bytes) {
    return std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) != bytes.end();
}

std::optional<std::vector<std::uint8_t>>
compile_file(const std::string& path, const std::vector<std::uint8_t>& text, std::ostream& err) {
    auto compiled = compile_source(host::as_text(text));
    if (!compiled) {
        host::print_diagnostics(err, path, compiled.error());
        return std::nullopt;
    }
    host::print_diagnostics(err, path, compiled->warnings);
    return std::move(compiled).value().module;
}

// The files this invocation reads and writes, checked together before any is touched.
void check_invocation_paths(const Invocation& invocation) {
    const std::vector<host::NamedPath> inputs{{"the input", invocation.input}};
    std::vector<host::NamedPath> outputs;
    if (invocation.output) {
        outputs.push_back({"-o", *invocation.output});
    } else if (invocation.mode == Mode::dump) {
        outputs.push_back({"standard output", "-"});
    }
    host::check_paths(inputs, outputs);
}

const host::InputLimit& input_limit(Mode mode) {
    switch (mode) {
    case Mode::dump:
        return host::SONG_MODULE_LIMIT;
    case Mode::check:
        return host::SONG_FILE_LIMIT;
    default:
        return host::SONG_SOURCE_LIMIT;
    }
}

int run(const Invocation& invocation, std::ostream& out, std::ostream& err) {
    check_invocation_paths(invocation);
    const std::vector<std::uint8_t> input =
        host::read_input(invocation.input, input_limit(invocation.mode));
    std::vector<std::uint8_t> module;
    if (invocation.mode == Mode::dump ||
        (invocation.mode == Mode::check && looks_like_module(input))) {
        host::refuse_if_longer(invocation.input, input.size(), host::SONG_MODULE_LIMIT);
        module = input;
    } else {
        auto compiled = compile_file(invocation.input, input, err);
        if (!compiled) {
            return host::EXIT_USAGE;
        }
        module = std::move(*compiled);
    }
    const auto view = ModuleView::from_bytes(module);
    if (!view) {
        throw host::Refused(invocation.input, view.error());
    }
    switch (invocation.mode) {
    case Mode::compile:
        host::throw_if_interrupted();
        host::write_file(*invocation.output, module);
        return host::EXIT_OK;
    case Mode::dump: {
        const std::string origin = std::filesystem::path(invocation.input).filename().string();
        const std::string text = host::song::write_source(*view, origin);
        host::throw_if_interrupted();
        if (!invocation.output || *invocation.output == "-") {
            out << text;
            return host::EXIT_OK;
        }
        host::write_file(*invocation.output, text);
        return host::EXIT_OK;
    }
    case Mode::check:
        out << host::song::check_report(host::song::gather_module_facts(*view),
                                        host::song::simulate_pass(*view));
        return host::EXIT_OK;
    case Mode::help:
    case Mode::version:
        break;
    }
    return host::EXIT_OK;
}

} // namespace

int run_cli(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    return host::report_failures("songc", out, err, [&] {
        const auto invocation = parse_arguments(arguments);
        if (!invocation) {
            throw host::UsageError(invocation.error());
        }
        if (invocation->mode == Mode::help) {
            out << usage();
            return host::EXIT_OK;
        }
        if (invocation->mode == Mode::version) {
            out << "songc " << SONGC_VERSION << "\n";
            return host::EXIT_OK;
        }
        return run(*invocation, out, err);
    });
}

} // namespace songc
