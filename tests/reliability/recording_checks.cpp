/*
 * Reads a recording whole into memory and walks its bytes, giving back the first mismatch as a
 * sentence, or an empty string when none is found. The WAV and VGM checks look at the length
 * first, because the helpers that read numbers and tags index without testing it. The VGM check
 * then steps through the commands, adding up their waits to compare with the header's counts. The
 * trace check parses line by line and holds each time against the one before.
 */
#include "tests/reliability/recording_checks.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace reliability {

namespace {

// The caller makes sure that four bytes exist from `at`. Each byte is widened before its shift, so
// a high top byte does not reach the sign bit of an int; 44 AC 00 00 gives 44,100.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) |
           (std::uint32_t{b[at + 2]} << 16) | (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// Compares exactly four characters without the terminator, which is why shorter names carry a
// space, as in "fmt ".
bool tag(const std::vector<std::uint8_t>& b, std::size_t at, const char* text) {
    return std::memcmp(&b[at], text, 4) == 0;
}

} // namespace

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string wav_problem(const std::string& path) {
    const std::vector<std::uint8_t> b = read_bytes(path);
    if (b.size() < 44) {
        return "shorter than a WAV header: " + std::to_string(b.size()) + " bytes";
    }
    // "data" at 36 leaves room for just a 16-byte format chunk: 12 + 8 + 16.
    if (!tag(b, 0, "RIFF") || !tag(b, 8, "WAVE") || !tag(b, 12, "fmt ") || !tag(b, 36, "data")) {
        return "not a canonical WAV header";
    }
    // The RIFF size leaves out the first 8 bytes and the data size the 44 of the header: 1,000
    // bytes of sound make a file of 1,044 with sizes 1,036 and 1,000.
    if (le32(b, 4) != b.size() - 8) {
        return "RIFF size " + std::to_string(le32(b, 4)) + " for a file of " +
               std::to_string(b.size()) + " bytes";
    }
    if (le32(b, 40) != b.size() - 44) {
        return "data size " + std::to_string(le32(b, 40)) + " for " +
               std::to_string(b.size() - 44) + " bytes of data";
    }
    if (le16(b, 20) != 1 || le16(b, 22) != 1 || le16(b, 34) != 16) {
        return "not 16-bit mono PCM";
    }
    return {};
}

std::string vgm_problem(const std::string& path) {
    const std::vector<std::uint8_t> b = read_bytes(path);
    if (b.size() < 0x81) {
        return "shorter than a VGM header and its end mark: " + std::to_string(b.size()) + " bytes";
    }
    if (!tag(b, 0, "Vgm ")) {
        return "no VGM identifier";
    }
    // VGM offsets count from the field that holds them, so a file of 81h bytes stores 7Dh here.
    if (le32(b, 0x04) + 0x04 != b.size()) {
        return "end-of-file offset " + std::to_string(le32(b, 0x04)) + " for a file of " +
               std::to_string(b.size()) + " bytes";
    }
    if (le32(b, 0x34) + 0x34 != 0x80) {
        return "data offset " + std::to_string(le32(b, 0x34));
    }
    // The commands end where the GD3 tag starts, or with the file when it has none.
    const std::size_t data_end = le32(b, 0x14) == 0 ? b.size() : le32(b, 0x14) + 0x14;
    if (data_end != b.size() && (data_end + 4 > b.size() || !tag(b, data_end, "Gd3 "))) {
        return "no GD3 tag at its offset " + std::to_string(data_end);
    }
    const std::size_t loop_at = le32(b, 0x1C) == 0 ? 0 : le32(b, 0x1C) + 0x1C;
    std::uint64_t samples = 0;
    std::uint64_t samples_at_loop = 0;
    bool loop_found = loop_at == 0;
    std::size_t at = 0x80;
    for (;;) {
        // Also catches a command whose operands reach over data_end, since the step before has
        // then moved `at` past it.
        if (at >= data_end) {
            return "the commands run past the end of their data without an end mark";
        }
        // Taken before the command is decoded, so its own wait belongs to the loop. An offset into
        // the middle of a command never equals `at`.
        if (at == loop_at) {
            loop_found = true;
            samples_at_loop = samples;
        }
        const std::uint8_t command = b[at];
        if (command == 0x66) {
            if (at + 1 != data_end) {
                return "the end mark is not the last byte of the data";
            }
            break;
        }
        // A register write adds no time. One cut short by the end of the file falls through to the
        // unknown command.
        if (command == 0x5A && at + 3 <= b.size()) {
            at += 3;
        } else if (command == 0x61 && at + 3 <= b.size()) {
            samples += le16(b, at + 1);
            at += 3;
        } else if (command == 0x62 || command == 0x63) {
            // One frame at 60 or 50 Hz: 44,100 / 60 = 735 and 44,100 / 50 = 882.
            samples += command == 0x62 ? 735 : 882;
            ++at;
        } else if ((command & 0xF0) == 0x70) {
            samples += (command & 0x0F) + 1u;
            ++at;
        } else {
            return "unknown command " + std::to_string(command) + " at " + std::to_string(at);
        }
    }
    if (samples != le32(b, 0x18)) {
        return "the waits add up to " + std::to_string(samples) + " samples, the header says " +
               std::to_string(le32(b, 0x18));
    }
    if (!loop_found) {
        return "the loop offset is not at a command";
    }
    // With 735 samples before the loop and 2,205 in all, the header must say 1,470.
    if (loop_at != 0 && le32(b, 0x20) != samples - samples_at_loop) {
        return "loop samples " + std::to_string(le32(b, 0x20)) + ", the loop holds " +
               std::to_string(samples - samples_at_loop);
    }
    return {};
}

namespace {

// A count of 0 accepts any length except an empty text; hexadecimal letters must be capitals.
bool digits(std::string_view text, std::size_t count, bool hex) {
    if (text.size() != count && count != 0) {
        return false;
    }
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || (hex && c >= 'A' && c <= 'F');
        if (!ok) {
            return false;
        }
    }
    return true;
}

// "12345.678 0388 B0": the time in microseconds (in nanoseconds given back), or -1.
long long trace_line_time(std::string_view line) {
    const std::size_t dot = line.find('.');
    const std::size_t space = line.find(' ');
    // In the example the dot is at 5, the space at 9 and the length is 17. The positions are
    // settled before the parts are cut out, and at most 15 whole digits keep the product with
    // 1,000 within a long long.
    if (dot == std::string_view::npos || space != dot + 4 || line.size() != space + 8 ||
        line[space + 5] != ' ' || !digits(line.substr(0, dot), 0, false) || dot > 15 ||
        !digits(line.substr(dot + 1, 3), 3, false) || !digits(line.substr(space + 1, 4), 4, true) ||
        !digits(line.substr(space + 6, 2), 2, true)) {
        return -1;
    }
    return std::stoll(std::string(line.substr(0, dot))) * 1000 +
           std::stoll(std::string(line.substr(dot + 1, 3)));
}

} // namespace

std::string trace_problem(const std::string& path) {
    const std::vector<std::uint8_t> b = read_bytes(path);
    if (b.empty()) {
        return {};
    }
    // With a line end as the last byte, the search below finds one for every line.
    if (b.back() != '\n') {
        return "the last line is cut short";
    }
    const std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
    long long previous = -1;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        ++number;
        const long long t = trace_line_time(line);
        if (t < 0) {
            return "line " + std::to_string(number) + " is not a trace line: " + std::string(line);
        }
        // Equal times pass, and the starting -1 lets the first line be at 0.
        if (t < previous) {
            return "line " + std::to_string(number) + " goes back in time";
        }
        previous = t;
        start = end + 1;
    }
    return {};
}

// Looks in the folder itself, not below it, and gives bare names in no set order.
std::vector<std::string> temporary_files(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 5 && name.front() == '.' && name.ends_with(".part")) {
            found.push_back(name);
        }
    }
    return found;
}

} // namespace reliability
