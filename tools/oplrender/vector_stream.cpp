#include "tools/oplrender/vector_stream.h"

#include "ym3812/vector.h"

#include <algorithm>
#include <limits>

namespace oplrender {

void VectorStream::fail(const std::string& what) const {
    throw InputError(lines_.path() + ":" + std::to_string(lines_.line_number()) + ": " + what);
}

std::optional<ym3812::RegisterWrite> VectorStream::next() {
    while (const std::optional<std::string> text = lines_.next()) {
        const ym3812::VectorLine line = ym3812::parse_vector_line(*text);
        if (!line.error.empty()) {
            fail(line.error);
        }
        if (!line.command) {
            continue;
        }
        const ym3812::VectorCommand& command = *line.command;
        if (command.kind == ym3812::VectorCommand::Kind::samples) {
            if (command.count > std::numeric_limits<std::uint64_t>::max() - requested_) {
                fail("total sample count is too large");
            }
            requested_ += command.count;
            continue;
        }
        // The vector's timeline (ym3812/vector.h): writes listed together go two samples
        // apart.
        const std::uint64_t boundary = first_ ? requested_ : std::max(requested_, previous_ + 2);
        first_ = false;
        previous_ = boundary;
        return ym3812::RegisterWrite{boundary, command.reg, command.value};
    }
    return std::nullopt;
}

} // namespace oplrender
