// songplay's keys, pressed on a display: mutes and solos act on the sound and leave the chip
// traffic as the player writes it; a pause holds the song; Q quits. And the screen, shown,
// changes nothing of the traffic.
#include "song_module_maker.h"
#include "songplay_runs.h"
#include "tools/songplay/songplay_host.h"

#include <cstring>

namespace {

using namespace songplay_test;

// The samples of a WAV file (mono, 16-bit, data after a 44-byte header).
std::vector<std::int16_t> wav_samples(const std::vector<std::uint8_t>& wav) {
    std::vector<std::int16_t> samples((wav.size() - 44) / 2);
    std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
    return samples;
}

constexpr std::size_t CHIP_RATE = 49'716;

class Keys : public SongplayTest {
  protected:
    void SetUp() override {
        SongplayTest::SetUp();
        song_ = file("song.bin");
        write_file(song_, make_module({0, 1}, 2));
    }
    // The run with these keys for 10 s: its trace and its WAV.
    std::pair<std::vector<ChipWrite>, std::vector<std::int16_t>>
    run_with(std::multimap<int, pc::Keystroke> keys) {
        const std::string trace = file("run.txt");
        const std::string wav = file("run.wav");
        EXPECT_EQ(play({song_, "--fast", "--seconds", "10", "--trace", trace, "--wav", wav},
                       std::move(keys), true),
                  0)
            << err;
        return {chip_writes(trace), wav_samples(read(wav))};
    }
    std::string song_;
};

// Shown, the screen is drawn every tick; headless, nobody sees it and nothing is drawn. The
// two runs are the same: every port write (the chip's and the VGA's) at the same virtual time,
// the same VGM log, the same samples.
TEST_F(Keys, TheScreenShownChangesNothingOfTheTraffic) {
    const std::vector<std::string> recordings{
        "--trace", file("shown.txt"), "--vgm", file("shown.vgm"), "--wav", file("shown.wav")};
    const auto [shown, sound] = run_with({});
    std::vector<std::string> shown_run{song_, "--fast", "--seconds", "10"};
    shown_run.insert(shown_run.end(), recordings.begin(), recordings.end());
    ASSERT_EQ(play(shown_run, {}, true), 0) << err;
    EXPECT_GT(songplay::drawing_cost().cells, 1000u);
    ASSERT_EQ(play({song_, "--display", "none", "--fast", "--seconds", "10", "--trace",
                    file("none.txt"), "--vgm", file("none.vgm"), "--wav", file("none.wav")}),
              0)
        << err;
    EXPECT_EQ(songplay::drawing_cost().cells, 0u);
    const std::vector<ChipWrite> headless = chip_writes(file("none.txt"));
    ASSERT_EQ(shown.size(), headless.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        ASSERT_TRUE(same_traffic(shown[i], headless[i])) << i;
        ASSERT_EQ(shown[i].time, headless[i].time) << i;
    }
    EXPECT_TRUE(read(file("shown.txt")) == read(file("none.txt")));
    EXPECT_TRUE(read(file("shown.vgm")) == read(file("none.vgm")));
    EXPECT_TRUE(read(file("shown.wav")) == read(file("none.wav")));
}

TEST_F(Keys, MutingActsOnTheSoundNotOnTheTraffic) {
    const auto [plain_traffic, plain_sound] = run_with({});
    const int frame = 140; // 2 s
    const auto [muted_traffic, muted_sound] = run_with({{frame, digit_key(1)}});
    ASSERT_EQ(muted_traffic.size(), plain_traffic.size());
    for (std::size_t i = 0; i < plain_traffic.size(); ++i) {
        ASSERT_TRUE(same_traffic(muted_traffic[i], plain_traffic[i])) << i;
        ASSERT_EQ(muted_traffic[i].time, plain_traffic[i].time) << i;
    }
    // The same sound until the key, then channel 1 (the only one with notes) falls silent.
    ASSERT_EQ(muted_sound.size(), plain_sound.size());
    const std::size_t key = 2 * CHIP_RATE - CHIP_RATE / 100;
    EXPECT_TRUE(std::equal(plain_sound.begin(), plain_sound.begin() + key, muted_sound.begin()));
    const auto loud = [](auto first, auto last) {
        return std::any_of(first, last, [](std::int16_t s) { return std::abs(s) > 64; });
    };
    EXPECT_TRUE(loud(plain_sound.begin() + 3 * CHIP_RATE, plain_sound.end()));
    EXPECT_FALSE(loud(muted_sound.begin() + 3 * CHIP_RATE, muted_sound.end()));
    // Unmuted again, it is heard again.
    const auto [back_traffic, back_sound] =
        run_with({{frame, digit_key(1)}, {2 * frame, digit_key(1)}});
    EXPECT_TRUE(loud(back_sound.begin() + 5 * CHIP_RATE, back_sound.end()));
}

TEST_F(Keys, SoloHearsOneChannelAlone) {
    const auto [plain_traffic, plain_sound] = run_with({});
    // Channel 1 holds the song's notes: alone, it is the whole sound.
    const auto [one_traffic, one_sound] = run_with({{140, shifted_digit_key(1)}});
    EXPECT_EQ(one_sound, plain_sound);
    // Channel 2 holds none: alone, silence.
    const auto [two_traffic, two_sound] = run_with({{140, shifted_digit_key(2)}});
    EXPECT_TRUE(std::all_of(two_sound.begin() + 3 * CHIP_RATE, two_sound.end(),
                            [](std::int16_t s) { return std::abs(s) <= 64; }));
    EXPECT_EQ(two_traffic.size(), plain_traffic.size());
    // Shift and the same key again: every channel again.
    const auto [all_traffic, all_sound] =
        run_with({{140, shifted_digit_key(2)}, {280, shifted_digit_key(2)}});
    EXPECT_TRUE(std::any_of(all_sound.begin() + 5 * CHIP_RATE, all_sound.end(),
                            [](std::int16_t s) { return std::abs(s) > 64; }));
}

TEST_F(Keys, APauseHoldsTheSongWhereItIs) {
    const auto [plain_traffic, plain_sound] = run_with({});
    for (const bool polling : {false, true}) {
        const std::string trace = file("paused.txt");
        std::vector<std::string> arguments = {song_, "--fast", "--seconds", "10", "--trace", trace};
        if (polling) {
            arguments.push_back("--poll");
        }
        // Paused from 2 s to 4 s.
        ASSERT_EQ(play(arguments, {{140, KEY_SPACE}, {280, KEY_SPACE}}), 0) << err;
        const std::vector<ChipWrite> paused = chip_writes(trace);
        const pc::Nanoseconds from = 2 * pc::NS_PER_SECOND + 10 * pc::NS_PER_MS;
        const pc::Nanoseconds to = 4 * pc::NS_PER_SECOND;
        for (const ChipWrite& w : paused) {
            ASSERT_FALSE(w.time > from && w.time < to) << "a write in the pause at " << w.time;
        }
        // The song goes on from where it was: the same writes in the same order, two
        // seconds later, up to the stop.
        const std::size_t n = std::min(paused.size(), plain_traffic.size()) - 100;
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_TRUE(same_traffic(paused[i], plain_traffic[i])) << i << (polling ? " poll" : "");
        }
        EXPECT_LT(paused.size(), plain_traffic.size()); // two seconds less of song
    }
}

TEST_F(Keys, QuitStopsTheSongThenAndThere) {
    const std::string trace = file("quit.txt");
    ASSERT_EQ(play({song_, "--fast", "--trace", trace}, {{140, KEY_Q}}), 0) << err;
    const std::vector<ChipWrite> writes = chip_writes(trace);
    ASSERT_FALSE(writes.empty());
    // Shown on a display, the song plays on until the key: the stop comes at frame 140, at
    // 2 s, and silences the chip (every channel keyed off at the end).
    EXPECT_GT(writes.back().time, 1'990 * pc::NS_PER_MS);
    EXPECT_LT(writes.back().time, 2'010 * pc::NS_PER_MS);
    int keyed_off = 0;
    for (std::size_t i = writes.size() - 30; i < writes.size(); ++i) {
        keyed_off += writes[i].reg >= 0xB0 && writes[i].reg <= 0xB8 && writes[i].value == 0;
    }
    EXPECT_GE(keyed_off, 9);
}

} // namespace
