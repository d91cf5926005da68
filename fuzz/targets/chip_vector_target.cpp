// The register-write vector target: reading the input as a vector either refuses it with one
// message "name:line: what", free of the input's control bytes, or gives commands whose
// timeline keeps the format's rule (every write at least two samples after the one before)
// and lasts the samples asked for; the first samples of its sound are rendered through the
// chip model.
#include "fuzz/targets/fuzz_targets.h"
#include "ym3812/chip.h"
#include "ym3812/vector.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fuzz {

namespace {

constexpr std::string_view NAME = "chip_vector";
// Enough sound to reach the writes near the start; the rest of a long vector is not heard.
constexpr std::uint64_t MOST_SAMPLES = 4096;

} // namespace

void chip_vector(std::span<const std::uint8_t> input) {
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    const ym3812::VectorParse parsed = ym3812::parse_vector(text, "vector");
    if (!parsed.vector) {
        if (parsed.error.rfind("vector:", 0) != 0) {
            fuzz_failure(NAME, "a refusal without the name and line: " + parsed.error);
        }
        if (has_control_byte(parsed.error)) {
            fuzz_failure(NAME, "a refusal holds a control byte: " + parsed.error);
        }
        return;
    }
    ym3812::Timeline timeline = ym3812::vector_timeline(*parsed.vector);
    if (timeline.sample_count != parsed.vector->sample_count()) {
        fuzz_failure(NAME, "the timeline's length is not the samples asked for");
    }
    for (std::size_t i = 1; i < timeline.writes.size(); ++i) {
        if (timeline.writes[i].boundary < timeline.writes[i - 1].boundary + 2) {
            fuzz_failure(NAME, "writes " + std::to_string(i - 1) + " and " + std::to_string(i) +
                                   " are less than two samples apart");
        }
    }
    timeline.sample_count = std::min(timeline.sample_count, MOST_SAMPLES);
    ym3812::Chip chip;
    ym3812::render_timeline(timeline, chip, [](std::span<const std::int16_t>) {});
}

} // namespace fuzz
