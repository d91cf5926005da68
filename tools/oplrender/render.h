// Rendering a stream of register writes with the chip model, as the writes are read: the
// samples that no write still to come can change go out at once, so memory stays flat
// however long the input is. A stop asked for by a signal ends it between two blocks, with
// the samples so far whole.
#pragma once

#include "tools/oplrender/register_stream.h"
#include "tools/oplrender/sample_output.h"

namespace oplrender {

// How a render ended: the samples written, and the signal whose stop request ended it early
// (0 when it ran to the end of the input).
struct RenderEnd {
    std::uint64_t samples = 0;
    int stopped_by = 0;
};

// Looks for a stop request (host::interrupt_requested) after every block of samples.
RenderEnd render(RegisterStream& input, SampleOutput& output);

} // namespace oplrender
