#include "tools/oplrender/render.h"

#include "host/diagnostics/interrupt_request.h"

#include <algorithm>
#include <vector>

namespace oplrender {

namespace {

constexpr std::uint64_t BLOCK = 1 << 14;

// Produces the chip's samples up to (not including) `end`, in blocks; false when a stop was
// asked for.
bool generate_to(ym3812::Chip& chip, std::uint64_t end, std::vector<std::int16_t>& block,
                 SampleOutput& output) {
    while (chip.position() < end) {
        const auto n = static_cast<std::size_t>(std::min(end - chip.position(), BLOCK));
        block.resize(n);
        chip.generate(block);
        output.write(block);
        if (host::interrupt_requested() != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

RenderEnd render(RegisterStream& input, SampleOutput& output) {
    ym3812::Chip chip;
    std::vector<std::int16_t> block;
    bool going = true;
    while (going) {
        const std::optional<ym3812::RegisterWrite> write = input.next();
        if (!write) {
            going = generate_to(chip, input.sample_count(), block, output);
            break;
        }
        // The chip reads some fields one sample before their boundary: the samples before
        // b - 1 are final once every write up to boundary b is queued.
        if (write->boundary >= 2) {
            going = generate_to(chip, std::min(write->boundary - 1, input.sample_count()), block,
                                output);
        }
        chip.write(*write);
    }
    return RenderEnd{chip.position(), going ? 0 : host::interrupt_requested()};
}

} // namespace oplrender
