#include "tools/oplrender/input_kind.h"

#include "tools/oplrender/line_reader.h"
#include "tools/oplrender/register_stream.h"
#include "ym3812/text_fields.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace oplrender {

InputKind input_kind(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        throw InputError(path + ": cannot open: " + std::strerror(errno));
    }
    unsigned char head[4] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if ((got == 4 && std::memcmp(head, "Vgm ", 4) == 0) ||
        (got >= 2 && head[0] == 0x1F && head[1] == 0x8B)) {
        return InputKind::vgm;
    }
    LineReader lines(path);
    while (const std::optional<std::string> line = lines.next()) {
        std::string_view text = *line;
        if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
            text = text.substr(0, hash);
        }
        const std::vector<std::string_view> fields = ym3812::split_fields(text);
        if (!fields.empty()) {
            return fields[0][0] >= '0' && fields[0][0] <= '9' ? InputKind::trace
                                                              : InputKind::vector;
        }
    }
    return InputKind::vector;
}

} // namespace oplrender
