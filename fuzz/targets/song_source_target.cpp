// The song-language target. The input is read twice:
//
// - as a song source: compiling it either fails with diagnostics or gives a module that
//   fits one segment; that module written out as source compiles back to the same bytes;
//   its facts and its pass can be gathered (what songc --check prints);
// - as a module's bytes, when its size is one a module has: written out as source, it
//   compiles back to the same bytes (what songc --dump promises).
//
// Every diagnostic, formatted as the tools print it, holds no control byte of the input.
#include "fuzz/targets/fuzz_targets.h"
#include "host/diagnostics/diagnostic.h"
#include "host/song_source/check_report.h"
#include "host/song_source/module_facts.h"
#include "host/song_source/module_view.h"
#include "host/song_source/pass_simulation.h"
#include "host/song_source/source_parser.h"
#include "host/song_source/source_writer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fuzz {

namespace {

constexpr std::string_view NAME = "song_source";

void check_printable(std::span<const host::Diagnostic> diagnostics) {
    for (const host::Diagnostic& d : diagnostics) {
        const std::string line = host::format_diagnostic("song", d);
        if (has_control_byte(line)) {
            fuzz_failure(NAME, "a diagnostic holds a control byte: " + line);
        }
    }
}

// A module written out as source compiles back to the same bytes.
void check_round_trip(const host::song::ModuleView& module, std::string_view what) {
    const std::string text = host::song::write_source(module, "fuzz");
    const auto again = host::song::compile_source(text);
    if (!again) {
        fuzz_failure(NAME, std::string(what) + " written out does not compile: " +
                               host::format_diagnostic("source", again.error().front()) + "\n" +
                               text);
    }
    const std::span<const std::uint8_t> bytes = module.bytes();
    if (!std::equal(bytes.begin(), bytes.end(), again->module.begin(), again->module.end())) {
        fuzz_failure(NAME, std::string(what) + " written out compiles to other bytes");
    }
}

void as_source(std::string_view text) {
    const auto compiled = host::song::compile_source(text);
    if (!compiled) {
        if (compiled.error().empty()) {
            fuzz_failure(NAME, "compiling failed without a diagnostic");
        }
        check_printable(compiled.error());
        return;
    }
    check_printable(compiled->warnings);
    const auto view = host::song::ModuleView::from_bytes(compiled->module);
    if (!view) {
        fuzz_failure(NAME, "the compiled module is not a module: " + view.error());
    }
    check_round_trip(*view, "the compiled module");
    const std::string report = host::song::check_report(host::song::gather_module_facts(*view),
                                                        host::song::simulate_pass(*view));
    if (report.empty()) {
        fuzz_failure(NAME, "the module's report is empty");
    }
}

void as_module(std::span<const std::uint8_t> bytes) {
    if (!host::song::pattern_count_for_size(bytes.size())) {
        return;
    }
    const auto view = host::song::ModuleView::from_bytes(bytes);
    if (!view) {
        fuzz_failure(NAME, "a module of a module's size is refused: " + view.error());
    }
    check_round_trip(*view, "the module");
    (void)host::song::check_report(host::song::gather_module_facts(*view),
                                   host::song::simulate_pass(*view));
}

} // namespace

void song_source(std::span<const std::uint8_t> input) {
    as_source(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
    as_module(input);
}

} // namespace fuzz
