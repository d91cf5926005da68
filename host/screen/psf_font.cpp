#include "host/screen/psf_font.h"

#include "host/diagnostics/failure.h"
#include "host/files/input_file.h"

#include <zlib.h>

namespace host {

namespace {

constexpr std::uint8_t PSF1_MAGIC_0 = 0x36;
constexpr std::uint8_t PSF1_MAGIC_1 = 0x04;
constexpr std::uint8_t PSF1_MODE_512 = 0x01; // 512 glyphs instead of 256
constexpr std::size_t PSF1_HEADER_SIZE = 4;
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

} // namespace

PsfFont load_psf_font(const std::string& path) {
    std::vector<std::uint8_t> bytes = read_input(path, FONT_LIMIT);
    if (is_gzip(bytes)) {
        bytes = gunzip(bytes, path);
    }
    if (bytes.size() < PSF1_HEADER_SIZE || bytes[0] != PSF1_MAGIC_0 || bytes[1] != PSF1_MAGIC_1) {
        throw Refused(path, "not a PSF1 console font");
    }
    if ((bytes[2] & PSF1_MODE_512) != 0) {
        throw Refused(path, "a 512-glyph font is not in code-page-437 order");
    }
    PsfFont font;
    font.height = bytes[3];
    const std::size_t size = 256 * static_cast<std::size_t>(font.height);
    if (font.height == 0 || bytes.size() < PSF1_HEADER_SIZE + size) {
        throw Refused(path, "the font file is cut short");
    }
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(PSF1_HEADER_SIZE);
    font.glyphs.assign(first, first + static_cast<std::ptrdiff_t>(size));
    return font;
}

} // namespace host
