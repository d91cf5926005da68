// The fuzz targets: each takes one input of any bytes, runs it through a part of this system
// and checks what must hold whatever the input. A check that fails ends the process with a
// message on standard error (fuzz_failure), which is how libFuzzer and the replay test alike
// see a finding. None of them writes a file or reads one.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace fuzz {

// The player on the emulated PC: a song anywhere in its 64 KiB segment and a script of the
// seven commands, timer ticks and polls (player_script.h has the input's layout).
void player_commands(std::span<const std::uint8_t> input);
// The song language: compiling a source, and a module's bytes written out as source.
void song_source(std::span<const std::uint8_t> input);
// The picture source format, and a 4000-byte picture written out as source.
void picture_source(std::span<const std::uint8_t> input);
// The chip's register-write vectors: reading one, its timeline, the start of its sound.
void chip_vector(std::span<const std::uint8_t> input);
// VGM logs as oplrender reads them: the header, every command, the loop.
void vgm_reader(std::span<const std::uint8_t> input);

// Ends the process: "fuzz target NAME: WHAT" on standard error, then abort().
[[noreturn]] void fuzz_failure(std::string_view target, std::string_view what);
// Whether a message holds a control byte (00h-1Fh, 7Fh), which a terminal could obey. The
// targets check this themselves rather than trust the escaping they test.
bool has_control_byte(std::string_view text);

} // namespace fuzz
