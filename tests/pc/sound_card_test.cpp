#include "pc/machine.h"
#include "pc/sound_card.h"
#include "platform/cpu.h"

#include <gtest/gtest.h>

namespace {

void chip_write(std::uint16_t base, std::uint8_t reg, std::uint8_t value) {
    platform::port_out(base, reg);
    platform::port_out(base + 1, value);
}

TEST(SoundCard, StatusAnswersOfTheTimerProbe) {
    pc::Machine machine;
    pc::MachineScope scope(machine);
    chip_write(0x388, 0x04, 0x60);
    chip_write(0x388, 0x04, 0x80);
    EXPECT_EQ(platform::port_in(0x388) & 0xE0, 0x00);
    EXPECT_EQ(platform::port_in(0x388) & 0x1F, 0x06); // the unused bits of a YM3812
    chip_write(0x388, 0x02, 0xFF);
    chip_write(0x388, 0x04, 0x21);
    const pc::Nanoseconds started = machine.sound_card().writes().back().time;
    while (machine.now() < started + 79'000) {
        platform::port_in(0x80);
    }
    EXPECT_EQ(platform::port_in(0x388) & 0xE0, 0x00) << "one 80 us step has not passed";
    while (machine.now() < started + 80'000) {
        platform::port_in(0x80);
    }
    EXPECT_EQ(platform::port_in(0x388) & 0xE0, 0xC0); // timer-1 flag and interrupt request
    chip_write(0x388, 0x04, 0x80);
    EXPECT_EQ(platform::port_in(0x388) & 0xE0, 0x00);
}

TEST(SoundCard, TimersCountFromTheirPresetsAndMaskedTimersSetNoFlag) {
    pc::SoundCard card(0x388);
    auto write = [&](std::uint8_t reg, std::uint8_t value, pc::Nanoseconds t) {
        card.write(0x388, reg, t);
        card.write(0x389, value, t);
    };
    write(0x03, 0xFE, 0); // timer 2: two 320 us steps
    write(0x04, 0x42, 0); // start timer 2, timer 1 masked
    EXPECT_EQ(card.status(639'999) & 0xE0, 0x00);
    EXPECT_EQ(card.status(640'000) & 0xE0, 0xA0);
    write(0x04, 0x80, 700'000);
    write(0x02, 0x00, 700'000);
    write(0x04, 0x61, 700'000); // timer 1 started but masked
    EXPECT_EQ(card.status(700'000 + 256 * 80'000) & 0xE0, 0x00);
}

TEST(SoundCard, EveryRegisterWriteIsRecordedWithItsTime) {
    pc::Machine machine;
    pc::MachineScope scope(machine);
    std::vector<pc::ChipWrite> heard;
    machine.sound_card().add_write_listener([&](const pc::ChipWrite& w) { heard.push_back(w); });
    chip_write(0x388, 0xB0, 0x31);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].reg, 0xB0);
    EXPECT_EQ(heard[0].value, 0x31);
    EXPECT_EQ(heard[0].time, machine.costs().io_cycle); // the data write came one cycle later
    EXPECT_EQ(machine.sound_card().reg(0xB0), 0x31);
}

TEST(SoundCard, CardAtAnotherPortOrNone) {
    pc::Machine elsewhere(pc::MachineConfig::card_at(0x220));
    pc::MachineScope scope(elsewhere);
    EXPECT_EQ(platform::port_in(0x388), 0xFF);
    EXPECT_EQ(platform::port_in(0x220) & 0xE0, 0x00);
    chip_write(0x388, 0x20, 0x01);
    EXPECT_TRUE(elsewhere.sound_card().writes().empty());

    pc::Machine none(pc::MachineConfig::no_card());
    pc::MachineScope inner(none);
    EXPECT_EQ(platform::port_in(0x388), 0xFF);
    chip_write(0x388, 0x20, 0x01);
    EXPECT_TRUE(none.sound_card().writes().empty());
}

} // namespace
