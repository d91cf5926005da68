#include "console_font.h"

#include "tool_error.h"

#include <memory>
#include <zlib.h>

namespace picc {
namespace {

constexpr std::uint8_t PSF1_MAGIC_0 = 0x36;
constexpr std::uint8_t PSF1_MAGIC_1 = 0x04;
constexpr std::uint8_t PSF1_MODE_512 = 0x01; // 512 glyphs instead of 256

struct GzCloser {
    void operator()(gzFile file) const { gzclose(file); }
};
using GzFile = std::unique_ptr<std::remove_pointer_t<gzFile>, GzCloser>;

// gzread also reads files that are not compressed, as they stand.
std::vector<std::uint8_t> read_possibly_compressed(const std::filesystem::path& path) {
    GzFile file{gzopen(path.c_str(), "rb")};
    if (!file) {
        throw ToolError(path.string() + ": cannot open the font");
    }
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 4096> buffer{};
    for (;;) {
        const int got = gzread(file.get(), buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got < 0) {
            throw ToolError(path.string() + ": cannot read the font");
        }
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    }
    return bytes;
}

} // namespace

ConsoleFont load_console_font(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = read_possibly_compressed(path);
    if (bytes.size() < 4 || bytes[0] != PSF1_MAGIC_0 || bytes[1] != PSF1_MAGIC_1) {
        throw ToolError(path.string() + ": not a PSF1 console font");
    }
    if ((bytes[2] & PSF1_MODE_512) != 0) {
        throw ToolError(path.string() + ": a 512-glyph font is not in code-page-437 order");
    }
    ConsoleFont font;
    font.height = bytes[3];
    const std::size_t size = 256 * static_cast<std::size_t>(font.height);
    if (font.height == 0 || bytes.size() < 4 + size) {
        throw ToolError(path.string() + ": the font file is cut short");
    }
    font.glyphs.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<std::ptrdiff_t>(size));
    return font;
}

} // namespace picc
