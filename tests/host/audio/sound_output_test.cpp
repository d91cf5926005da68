#include "host/audio/sound_output.h"
#include "pc/machine.h"
#include "pc/sound_card.h"
#include "platform/cpu.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(SoundOutput, WavAtTheChipRateHoldsEverySampleOfTheRun) {
    const auto path = std::filesystem::path(testing::TempDir()) / "sound_output_test.wav";
    pc::Machine machine;
    std::ostringstream errors;
    host::audio::SoundOptions options;
    options.wav = path;
    {
        host::audio::SoundOutput sound(machine.sound_card(), options, errors);
        pc::MachineScope scope(machine);
        while (machine.now() < 30 * pc::NS_PER_MS) {
            platform::port_in(0x80);
            if (machine.now() % 100'000 == 0) {
                sound.frame(machine.now());
            }
        }
        sound.finish(machine.now());
        sound.commit();
        EXPECT_EQ(sound.samples_rendered(), pc::Synthesis::boundary_at(machine.now()));
    }
    EXPECT_EQ(std::filesystem::file_size(path),
              44 + 2 * pc::Synthesis::boundary_at(30 * pc::NS_PER_MS));
    EXPECT_TRUE(errors.str().empty());
}

TEST(SoundOutput, LiveSoundThroughTheDummyDevice) {
    pc::Machine machine;
    std::ostringstream errors;
    host::audio::SoundOptions options;
    options.live = true;
    host::audio::SoundOutput sound(machine.sound_card(), options, errors);
    ASSERT_TRUE(sound.has_device()) << errors.str();
    pc::MachineScope scope(machine);
    while (machine.now() < 20 * pc::NS_PER_MS) {
        platform::port_in(0x80);
    }
    sound.frame(machine.now());
    EXPECT_GT(sound.device()->queued_seconds(), 0.015);
}

TEST(SoundOutput, UnwritableWavPathIsAClearErrorAtOnce) {
    pc::Machine machine;
    std::ostringstream errors;
    host::audio::SoundOptions options;
    options.wav = "/nonexistent-folder/x.wav";
    try {
        host::audio::SoundOutput sound(machine.sound_card(), options, errors);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("nonexistent-folder/x.wav"), std::string::npos)
            << e.what();
    }
}

} // namespace
