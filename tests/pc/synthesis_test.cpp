#include "pc/machine.h"
#include "pc/sound_card.h"
#include "pc/synthesis.h"
#include "platform/cpu.h"

#include <gtest/gtest.h>

namespace {

TEST(Synthesis, WriteTimesMapToTheFirstBoundaryAtOrAfterThem) {
    EXPECT_EQ(pc::Synthesis::boundary_at(0), 0u);
    EXPECT_EQ(pc::Synthesis::boundary_at(1), 1u);
    const pc::Nanoseconds t5 = pc::Synthesis::sample_time(5);
    EXPECT_EQ(t5, 100'572); // 5 x 72 / 3,579,545 s, rounded up
    EXPECT_EQ(pc::Synthesis::boundary_at(t5), 5u);
    EXPECT_EQ(pc::Synthesis::boundary_at(t5 + 1), 6u);
    // A second of virtual time is 49,715.9 samples, with no drift after a minute.
    EXPECT_EQ(pc::Synthesis::boundary_at(60 * pc::NS_PER_SECOND), 2'982'955u);
}

// A program that keys on one sustained sine note through the card's ports.
std::vector<std::int16_t> play_note_and_render(pc::Nanoseconds length) {
    pc::Machine machine;
    pc::Synthesis synthesis(machine.sound_card());
    std::vector<std::int16_t> samples;
    pc::MachineScope scope(machine);
    const std::uint8_t setup[][2] = {{0x20, 0x01}, {0x23, 0x21}, {0x40, 0x3F}, {0x43, 0x00},
                                     {0x60, 0xF0}, {0x63, 0xF0}, {0x80, 0x0F}, {0x83, 0x0F},
                                     {0xC0, 0x01}, {0xA0, 0x41}, {0xB0, 0x32}};
    for (const auto& w : setup) {
        platform::port_out(0x388, w[0]);
        platform::port_out(0x389, w[1]);
        synthesis.render_until(machine.now(), samples);
    }
    while (machine.now() < length) {
        platform::port_in(0x80);
        if (machine.now() % 1'000'000 == 0) {
            synthesis.render_until(machine.now(), samples);
        }
    }
    synthesis.finish(machine.now(), samples);
    return samples;
}

TEST(Synthesis, CardWritesBecomeSoundAtTheirSample) {
    const std::vector<std::int16_t> samples = play_note_and_render(20 * pc::NS_PER_MS);
    EXPECT_EQ(samples.size(), pc::Synthesis::boundary_at(20 * pc::NS_PER_MS));
    // Nothing sounds before the key-on write's boundary; the instant attack sounds after it.
    const std::uint64_t key_on = 21; // the B0h value write lands at 21 us
    std::size_t first_sound = 0;
    while (first_sound < samples.size() && samples[first_sound] == 0) {
        ++first_sound;
    }
    EXPECT_GE(first_sound, pc::Synthesis::boundary_at(key_on * 1'000) - 1);
    EXPECT_LE(first_sound, pc::Synthesis::boundary_at(key_on * 1'000) + 2);
    int peak = 0;
    for (std::int16_t s : samples) {
        peak = std::max(peak, std::abs(int{s}));
    }
    EXPECT_GT(peak, 1000);
}

TEST(Synthesis, SameProgramSameSamples) {
    EXPECT_EQ(play_note_and_render(5 * pc::NS_PER_MS), play_note_and_render(5 * pc::NS_PER_MS));
}

} // namespace
