// scale_level and fade_step.
#include "player/fade.h"

#include "player/player_state.h"
#include "player/song_format.h"

namespace player {

namespace {

constexpr std::uint8_t TOTAL_LEVEL_MASK = 0x3F;
constexpr std::uint8_t KEY_SCALE_MASK = 0xC0;
constexpr std::uint8_t SOFTEST = 63;

} // namespace

std::uint8_t scale_level(std::uint8_t level) {
    const std::uint8_t v = static_cast<std::uint8_t>(SOFTEST - level);
    const std::uint8_t keep = static_cast<std::uint8_t>(SOFTEST - player_state.fade_level);
    // At most 63 x 63 = 3,969: fits 16 bits.
    const std::uint16_t product = static_cast<std::uint16_t>((v & TOTAL_LEVEL_MASK) * keep);
    const std::uint8_t loudness = static_cast<std::uint8_t>(product / SOFTEST);
    return static_cast<std::uint8_t>(((SOFTEST - loudness) & TOTAL_LEVEL_MASK) |
                                     (v & KEY_SCALE_MASK));
}

void fade_step() {
    PlayerState& s = player_state;
    if (s.fade_active == FLAG_OFF || s.fade_level == FADE_LEVEL_MAX) {
        return;
    }
    s.fade_level = static_cast<std::uint8_t>(s.fade_level + 1);
    for (std::uint8_t c = 0; c < CHANNEL_COUNT; ++c) {
        s.carrier_level_dirty[c] = FLAG_MARK;
        s.modulator_level_dirty[c] = FLAG_MARK;
    }
}

} // namespace player
