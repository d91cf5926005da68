// The picture-source target. The input is read as a picture source: parsing it either fails
// with diagnostics or gives a picture, which written out as source parses back to the same
// picture, and whose rules can be checked with the source's cell locations. When the input
// is 4000 bytes it is a picture too, and its source parses back to it byte for byte.
//
// Every diagnostic, formatted as the tools print it, holds no control byte of the input.
#include "fuzz/targets/fuzz_targets.h"
#include "host/diagnostics/diagnostic.h"
#include "host/picture_source/picture_rules.h"
#include "host/picture_source/source_format.h"

#include <string>

namespace fuzz {

namespace {

constexpr std::string_view NAME = "picture_source";

void check_printable(std::span<const host::Diagnostic> diagnostics) {
    for (const host::Diagnostic& d : diagnostics) {
        const std::string line = host::format_diagnostic("picture", d);
        if (has_control_byte(line)) {
            fuzz_failure(NAME, "a diagnostic holds a control byte: " + line);
        }
    }
}

void check_round_trip(const host::picture::Picture& picture, std::string_view what) {
    const std::string text = host::picture::write_source(picture);
    const host::picture::ParseResult again = host::picture::parse_source(text);
    if (!again.source) {
        fuzz_failure(NAME, std::string(what) + " written out does not parse: " +
                               host::format_diagnostic("source", again.errors.front()));
    }
    if (!(again.source->picture == picture)) {
        fuzz_failure(NAME, std::string(what) + " written out parses to another picture");
    }
}

} // namespace

void picture_source(std::span<const std::uint8_t> input) {
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    const host::picture::ParseResult parsed = host::picture::parse_source(text);
    if (!parsed.source) {
        if (parsed.errors.empty()) {
            fuzz_failure(NAME, "parsing failed without a diagnostic");
        }
        check_printable(parsed.errors);
    } else {
        check_round_trip(parsed.source->picture, "the parsed picture");
        check_printable(
            host::picture::check_picture_rules(parsed.source->picture, parsed.source->locator));
    }
    if (const auto picture = host::picture::Picture::from_bytes(input)) {
        check_round_trip(*picture, "a 4000-byte picture");
        check_printable(host::picture::check_picture_rules(*picture, {}));
    }
}

} // namespace fuzz
