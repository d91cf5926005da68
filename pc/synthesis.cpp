#include "synthesis.h"

#include "sound_card.h"

namespace pc {

Synthesis::Synthesis(SoundCard& card) {
    card.add_write_listener([this](const ChipWrite& w) { write(w); });
}

void Synthesis::render_to(std::uint64_t sample_end, std::vector<std::int16_t>& out) {
    const std::uint64_t start = chip_.position();
    if (sample_end <= start) {
        return;
    }
    const std::size_t old_size = out.size();
    // A 32-bit size_t (WebAssembly) holds any one frame's count.
    const auto count = static_cast<std::size_t>(sample_end - start);
    out.resize(old_size + count);
    chip_.generate(std::span<std::int16_t>(out.data() + old_size, count));
}

void Synthesis::render_until(Nanoseconds now, std::vector<std::int16_t>& out) {
    const std::uint64_t b = boundary_at(now);
    if (b >= 1) {
        render_to(b - 1, out);
    }
}

void Synthesis::render_blocks_until(Nanoseconds now, std::vector<std::int16_t>& out) {
    const std::uint64_t b = boundary_at(now);
    const std::uint64_t start = chip_.position();
    if (b >= 1 && b - 1 > start) {
        const std::uint64_t block = ym3812::Chip::BLOCK_SAMPLES;
        render_to(start + (b - 1 - start) / block * block, out);
    }
}

void Synthesis::finish(Nanoseconds end, std::vector<std::int16_t>& out) {
    render_to(boundary_at(end), out);
}

} // namespace pc
