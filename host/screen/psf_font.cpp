#include "host/screen/psf_font.h"

#include "host/diagnostics/failure.h"
#include "host/files/input_file.h"

#include <algorithm>
#include <iterator>
#include <zlib.h>

namespace host {

namespace {

constexpr std::uint8_t PSF1_MAGIC_0 = 0x36;
constexpr std::uint8_t PSF1_MAGIC_1 = 0x04;
constexpr std::uint8_t PSF1_MODE_512 = 0x01; // 512 glyphs instead of 256
constexpr std::size_t PSF1_HEADER_SIZE = 4;
// PSF2: magic 72h B5h 4Ah 86h, then little-endian 32-bit version, header size, flags, glyph
// count, bytes per glyph, height and width; the glyphs start at the header size.
constexpr std::uint8_t PSF2_MAGIC[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t PSF2_HEADER_SIZE = 32;
constexpr std::size_t GLYPHS = 256;
constexpr std::uint8_t GZIP_MAGIC_0 = 0x1F;
constexpr std::uint8_t GZIP_MAGIC_1 = 0x8B;

bool is_gzip(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 2 && bytes[0] == GZIP_MAGIC_0 && bytes[1] == GZIP_MAGIC_1;
}

// The contents of a gzip file, all of its members.
std::vector<std::uint8_t> gunzip(const std::vector<std::uint8_t>& packed, const std::string& path) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) { // 16: a gzip header, not zlib's
        throw Refused(path, "cannot unpack the font");
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[1 << 14];
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    while (status != Z_STREAM_END || stream.avail_in > 0) {
        if (status == Z_STREAM_END) {
            inflateReset(&stream); // the next member of the file
        }
        stream.next_out = block;
        stream.avail_out = sizeof block;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            inflateEnd(&stream);
            throw Refused(path, "cannot unpack the font: the gzip data is damaged");
        }
        bytes.insert(bytes.end(), block, block + (sizeof block - stream.avail_out));
        if (bytes.size() > FONT_LIMIT.most) {
            inflateEnd(&stream);
            throw Refused(path, "too long for a PSF font once unpacked: more than " +
                                    std::to_string(FONT_LIMIT.most) + " bytes");
        }
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            throw Refused(path, "cannot unpack the font: the gzip data is cut short");
        }
    }
    inflateEnd(&stream);
    return bytes;
}

bool is_psf1(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= PSF1_HEADER_SIZE && bytes[0] == PSF1_MAGIC_0 && bytes[1] == PSF1_MAGIC_1;
}

bool is_psf2(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= PSF2_HEADER_SIZE &&
           std::equal(std::begin(PSF2_MAGIC), std::end(PSF2_MAGIC), bytes.begin());
}

std::uint32_t little_endian_32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// The first 256 glyphs of `height` one-byte rows from `offset` on.
PsfFont glyphs_from(const std::vector<std::uint8_t>& bytes, std::size_t offset, int height,
                    const std::string& path) {
    const std::size_t size = GLYPHS * static_cast<std::size_t>(height);
    if (height == 0 || offset > bytes.size() || bytes.size() - offset < size) {
        throw Refused(path, "the font file is cut short");
    }
    PsfFont font;
    font.height = height;
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    font.glyphs.assign(first, first + static_cast<std::ptrdiff_t>(size));
    return font;
}

PsfFont psf1_font(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    if ((bytes[2] & PSF1_MODE_512) != 0) {
        throw Refused(path, "a 512-glyph font is not in code-page-437 order");
    }
    return glyphs_from(bytes, PSF1_HEADER_SIZE, bytes[3], path);
}

PsfFont psf2_font(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    const std::uint32_t header_size = little_endian_32(bytes, 8);
    const std::uint32_t count = little_endian_32(bytes, 16);
    const std::uint32_t bytes_per_glyph = little_endian_32(bytes, 20);
    const std::uint32_t height = little_endian_32(bytes, 24);
    const std::uint32_t width = little_endian_32(bytes, 28);
    if (width != 8) {
        throw Refused(path, "its glyphs are " + std::to_string(width) +
                                " dots wide; text mode draws 8-dot glyphs");
    }
    if (height == 0 || height > 32 || bytes_per_glyph != height) {
        throw Refused(path, "its glyphs of " + std::to_string(bytes_per_glyph) +
                                " bytes do not make " + std::to_string(height) + " rows");
    }
    if (count < GLYPHS) {
        throw Refused(path, "it has " + std::to_string(count) + " glyphs; code page 437 needs 256");
    }
    return glyphs_from(bytes, header_size, static_cast<int>(height), path);
}

} // namespace

PsfFont load_psf_font(const std::string& path) {
    std::vector<std::uint8_t> bytes = read_input(path, FONT_LIMIT);
    if (is_gzip(bytes)) {
        bytes = gunzip(bytes, path);
    }
    if (is_psf1(bytes)) {
        return psf1_font(bytes, path);
    }
    if (is_psf2(bytes)) {
        return psf2_font(bytes, path);
    }
    throw Refused(path, "not a PSF console font");
}

} // namespace host
