#include "host/record/vgm_reader.h"

#include "host/diagnostics/failure.h"
#include "host/record/vgm_format.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <zlib.h>

namespace host {

namespace {

constexpr std::size_t FULL_HEADER = 0x100;

// The clocks of the header other than the YM3812's: a chip is in the file when its clock is
// not 0.
struct ChipClock {
    std::size_t offset;
    std::string_view name;
};
constexpr std::array<ChipClock, 40> OTHER_CHIPS = {{
    {0x0C, "SN76489"},    {0x10, "YM2413"},  {0x2C, "YM2612"},      {0x30, "YM2151"},
    {0x38, "Sega PCM"},   {0x40, "RF5C68"},  {0x44, "YM2203"},      {0x48, "YM2608"},
    {0x4C, "YM2610"},     {0x54, "YM3526"},  {0x58, "Y8950"},       {0x5C, "YMF262"},
    {0x60, "YMF278B"},    {0x64, "YMF271"},  {0x68, "YMZ280B"},     {0x6C, "RF5C164"},
    {0x70, "PWM"},        {0x74, "AY8910"},  {0x80, "GameBoy DMG"}, {0x84, "NES APU"},
    {0x88, "MultiPCM"},   {0x8C, "uPD7759"}, {0x90, "OKIM6258"},    {0x98, "OKIM6295"},
    {0x9C, "K051649"},    {0xA0, "K054539"}, {0xA4, "HuC6280"},     {0xA8, "C140"},
    {0xAC, "K053260"},    {0xB0, "Pokey"},   {0xB4, "QSound"},      {0xB8, "SCSP"},
    {0xC0, "WonderSwan"}, {0xC4, "VSU"},     {0xC8, "SAA1099"},     {0xCC, "ES5503"},
    {0xD0, "ES5506"},     {0xD8, "X1-010"},  {0xDC, "C352"},        {0xE0, "GA20"},
}};

// The chip a command writes to, for the commands of other chips; empty for the rest.
std::string_view chip_of_command(std::uint8_t c) {
    static constexpr std::array<std::string_view, 16> YM_FAMILY = {
        "",       "YM2413", "YM2612", "YM2612", "YM2151", "YM2203",  "YM2608", "YM2608",
        "YM2610", "YM2610", "YM3812", "YM3526", "Y8950",  "YMZ280B", "YMF262", "YMF262"};
    static constexpr std::array<std::string_view, 16> B_CHIPS = {
        "RF5C68",     "RF5C164",  "PWM",      "GameBoy DMG", "NES APU", "MultiPCM",
        "uPD7759",    "OKIM6258", "OKIM6295", "HuC6280",     "K053260", "Pokey",
        "WonderSwan", "SAA1099",  "ES5506",   "GA20"};
    static constexpr std::array<std::string_view, 9> C_CHIPS = {"Sega PCM",   "RF5C68", "RF5C164",
                                                                "MultiPCM",   "QSound", "SCSP",
                                                                "WonderSwan", "VSU",    "X1-010"};
    static constexpr std::array<std::string_view, 7> D_CHIPS = {
        "YMF278B", "YMF271", "K051649", "K054539", "C140", "ES5503", "ES5506"};
    if (c == 0x4F || c == 0x50) {
        return "SN76489";
    }
    if (c == 0x30 || c == 0x3F) {
        return "second SN76489";
    }
    if (c >= 0x51 && c <= 0x5F && c != 0x5A) {
        return YM_FAMILY[c & 0x0F];
    }
    if (c >= 0x80 && c <= 0x8F) {
        return "YM2612";
    }
    if (c >= 0x90 && c <= 0x95) {
        return "DAC stream control (sample playback)";
    }
    if (c == 0xA0) {
        return "AY8910";
    }
    if (c >= 0xA1 && c <= 0xAF) {
        return c == 0xAA ? "second YM3812" : "second chip";
    }
    if (c >= 0xB0 && c <= 0xBF) {
        return B_CHIPS[c & 0x0F];
    }
    if (c >= 0xC0 && c <= 0xC8) {
        return C_CHIPS[c - 0xC0];
    }
    if (c >= 0xD0 && c <= 0xD6) {
        return D_CHIPS[c - 0xD0];
    }
    if (c == 0xE0) {
        return "YM2612 (PCM data)";
    }
    if (c == 0xE1) {
        return "C352";
    }
    return {};
}

// The operand bytes of the commands the format reserves, which a reader steps over.
std::optional<int> reserved_operands(std::uint8_t c) {
    if (c >= 0x31 && c <= 0x3E) {
        return 1;
    }
    if (c >= 0x40 && c <= 0x4E) {
        return 2;
    }
    if ((c >= 0xC9 && c <= 0xCF) || (c >= 0xD7 && c <= 0xDF)) {
        return 3;
    }
    if (c >= 0xE2) {
        return 4;
    }
    return std::nullopt;
}

std::string hex(std::uint64_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llXh", digits, static_cast<unsigned long long>(value));
    return text;
}

std::uint32_t u32(const std::array<std::uint8_t, FULL_HEADER>& h, std::size_t at) {
    return std::uint32_t{h[at]} | std::uint32_t{h[at + 1]} << 8 | std::uint32_t{h[at + 2]} << 16 |
           std::uint32_t{h[at + 3]} << 24;
}

} // namespace

struct VgmReader::File {
    gzFile handle = nullptr;
    ~File() {
        if (handle) {
            gzclose(handle);
        }
    }
};

VgmReader::VgmReader(const std::string& path) : file_(std::make_unique<File>()), path_(path) {
    errno = 0;
    file_->handle = gzopen(path.c_str(), "rb");
    if (!file_->handle) {
        throw Failure(path, std::string("cannot read: ") +
                                (errno != 0 ? std::strerror(errno) : "cannot open"));
    }
    gzbuffer(file_->handle, 1 << 16);
    std::array<std::uint8_t, FULL_HEADER> h{};
    const int got = gzread(file_->handle, h.data(), static_cast<unsigned>(h.size()));
    if (got < 0) {
        int code = 0;
        throw Failure(path, std::string("cannot read: ") + gzerror(file_->handle, &code));
    }
    if (got < 0x40 || h[0] != 'V' || h[1] != 'g' || h[2] != 'm' || h[3] != ' ') {
        refuse("not a VGM file (it does not begin with \"Vgm \" and a 64-byte header)");
    }
    info_.version = u32(h, VGM_VERSION_FIELD);
    const std::uint32_t data_field = u32(h, VGM_DATA_OFFSET);
    info_.data_start =
        info_.version >= 0x150 && data_field != 0 ? VGM_DATA_OFFSET + data_field : 0x40;
    // Header bytes from the data on, and those the file does not have, count as zero.
    for (std::size_t i = std::min<std::size_t>(info_.data_start, static_cast<std::size_t>(got));
         i < h.size(); ++i) {
        h[i] = 0;
    }
    for (const ChipClock& chip : OTHER_CHIPS) {
        if (u32(h, chip.offset) != 0) {
            refuse("it is for the " + std::string(chip.name) + " (its clock is set at header " +
                   "offset " + hex(chip.offset, 2) + "); oplrender plays the YM3812 alone");
        }
    }
    const std::uint32_t clock = info_.version >= VGM_VERSION ? u32(h, VGM_YM3812_CLOCK_FIELD) : 0;
    if (clock == 0) {
        refuse("it has no YM3812 (no clock at header offset 50h, which VGM has from version "
               "1.51 on)");
    }
    if (clock & 0x40000000) {
        refuse("it is for two YM3812s (the dual-chip bit of the clock is set); oplrender plays "
               "one");
    }
    if ((clock & 0x3FFFFFFF) != VGM_YM3812_CLOCK) {
        refuse("its YM3812 runs at " + std::to_string(clock & 0x3FFFFFFF) +
               " Hz; oplrender's chip runs at 3579545 Hz");
    }
    info_.total_samples = u32(h, VGM_TOTAL_SAMPLES);
    if (const std::uint32_t loop = u32(h, VGM_LOOP_OFFSET); loop != 0) {
        // Relative to its own field; a loop point in the header would read header bytes as
        // commands.
        const std::uint64_t start = std::uint64_t{VGM_LOOP_OFFSET} + loop;
        if (start < info_.data_start) {
            refuse("its loop point " + hex(start, 2) + " lies before its data (at " +
                   hex(info_.data_start, 2) + ")");
        }
        info_.loop_start = start;
        info_.loop_samples = u32(h, VGM_LOOP_SAMPLES);
    }
    if (gzseek(file_->handle, static_cast<z_off_t>(info_.data_start), SEEK_SET) < 0) {
        refuse("its data offset " + hex(info_.data_start, 2) + " lies beyond the file");
    }
    offset_ = info_.data_start;
}

VgmReader::~VgmReader() = default;

void VgmReader::refuse(const std::string& what) const {
    throw Failure(path_, what);
}

std::uint8_t VgmReader::byte() {
    const int c = gzgetc(file_->handle);
    if (c < 0) {
        refuse("the data ends inside the command at " + hex(offset_, 4));
    }
    ++offset_;
    return static_cast<std::uint8_t>(c);
}

void VgmReader::skip(std::uint64_t count) {
    for (; count > 0; --count) {
        byte();
    }
}

VgmEvent VgmReader::next() {
    for (;;) {
        VgmEvent event;
        event.offset = offset_;
        const int first = gzgetc(file_->handle);
        if (first < 0) {
            event.kind = VgmEvent::Kind::end; // data without an end command ends with the file
            return event;
        }
        ++offset_;
        const auto c = static_cast<std::uint8_t>(first);
        if (c == VGM_CMD_YM3812_WRITE) {
            event.kind = VgmEvent::Kind::write;
            event.reg = byte();
            event.value = byte();
            return event;
        }
        if (c == VGM_CMD_WAIT || c == VGM_CMD_WAIT_735 || c == VGM_CMD_WAIT_882 ||
            (c >= VGM_CMD_WAIT_SHORT && c <= VGM_CMD_WAIT_SHORT + 15)) {
            event.kind = VgmEvent::Kind::wait;
            if (c == VGM_CMD_WAIT) {
                const std::uint8_t low = byte();
                event.samples = low | std::uint32_t{byte()} << 8;
            } else {
                event.samples = c == VGM_CMD_WAIT_735   ? 735
                                : c == VGM_CMD_WAIT_882 ? 882
                                                        : (c & 15) + 1u;
            }
            return event;
        }
        if (c == VGM_CMD_END) {
            event.kind = VgmEvent::Kind::end;
            return event;
        }
        if (c == 0x67) { // data block: 67h 66h type, 32-bit size, the data
            byte();
            byte();
            std::uint32_t size = 0;
            for (int i = 0; i < 4; ++i) {
                size |= std::uint32_t{byte()} << (8 * i);
            }
            skip(size);
            continue;
        }
        if (c == 0x68) { // PCM RAM write: 68h 66h and ten bytes
            skip(11);
            continue;
        }
        if (const std::string_view chip = chip_of_command(c); !chip.empty()) {
            refuse("the command at " + hex(event.offset, 4) + " (" + hex(c, 2) + ") is for the " +
                   std::string(chip) + "; oplrender plays the YM3812 alone");
        }
        if (const std::optional<int> operands = reserved_operands(c)) {
            skip(static_cast<std::uint64_t>(*operands));
            continue;
        }
        refuse("the byte at " + hex(event.offset, 4) + " (" + hex(c, 2) + ") is not a VGM command");
    }
}

void VgmReader::seek_loop() {
    if (!info_.loop_start ||
        gzseek(file_->handle, static_cast<z_off_t>(*info_.loop_start), SEEK_SET) < 0) {
        refuse("its loop point lies beyond the file");
    }
    offset_ = *info_.loop_start;
}

} // namespace host
