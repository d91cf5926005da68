// The song player end to end: songs made by the test, played on the emulated PC.
#include "pc/machine.h"
#include "pc/vga.h"
#include "song_module_maker.h"
#include "songplay_runs.h"
#include "tests/support/png_reading.h"
#include "tools/songplay/songplay_host.h"

#include <cstdio>

namespace {

using namespace songplay_test;

TEST_F(SongplayTest, PollingModeMakesTheSameChipTrafficAsInterruptMode) {
    const std::string song = file("song.bin");
    write_file(song, make_module({0}, 1));
    const std::string a = file("interrupt.txt");
    const std::string b = file("poll.txt");
    const std::string c = file("chain.txt");
    ASSERT_EQ(play({song, "--display", "none", "--fast", "--seconds", "3", "--trace", a}), 0);
    ASSERT_EQ(play({song, "--display", "none", "--fast", "--seconds", "3", "--poll", "--trace", b}),
              0);
    ASSERT_EQ(
        play({song, "--display", "none", "--fast", "--seconds", "3", "--chain", "--trace", c}), 0);
    const std::vector<ChipWrite> interrupt = chip_writes(a);
    const std::vector<ChipWrite> poll = chip_writes(b);
    const std::vector<ChipWrite> chain = chip_writes(c);
    EXPECT_GT(interrupt.size(), 100u);
    ASSERT_EQ(interrupt.size(), poll.size());
    ASSERT_EQ(interrupt.size(), chain.size());
    for (std::size_t i = 0; i < poll.size(); ++i) {
        ASSERT_TRUE(same_traffic(interrupt[i], poll[i])) << i;
        ASSERT_TRUE(same_traffic(interrupt[i], chain[i])) << i;
        // The poll plays a tick within microseconds of its falling due.
        EXPECT_LT(poll[i].time - interrupt[i].time, 50 * pc::NS_PER_US) << i;
    }
}

TEST_F(SongplayTest, FadeTakesTheCarrierToItsSoftestLevel) {
    const std::string song = file("song.bin");
    write_file(song, make_module({0}, 1));
    const std::string plain = file("plain.txt");
    const std::string faded = file("faded.txt");
    ASSERT_EQ(play({song, "--display", "none", "--fast", "--seconds", "10", "--trace", plain}), 0);
    ASSERT_EQ(play({song, "--display", "none", "--fast", "--seconds", "10", "--fade-at", "2",
                    "--trace", faded}),
              0);
    // Channel 0's carrier is operator 3: level register 43h. The instrument's level is 10h.
    const auto last_level = [](const std::vector<ChipWrite>& writes, pc::Nanoseconds before) {
        int level = -1;
        int count_after_2s = 0;
        for (const ChipWrite& w : writes) {
            if (w.reg == 0x43 && w.time < before) {
                level = w.value;
                count_after_2s += w.time > 2 * pc::NS_PER_SECOND;
            }
        }
        return std::pair{level, count_after_2s};
    };
    const auto [plain_level, plain_writes] = last_level(chip_writes(plain), 9 * pc::NS_PER_SECOND);
    const auto [faded_level, faded_writes] = last_level(chip_writes(faded), 9 * pc::NS_PER_SECOND);
    EXPECT_EQ(plain_level, 0x10);
    EXPECT_EQ(faded_level & 0x3F, 0x3F);
    EXPECT_GE(faded_writes, 60); // a step at every tick of the fade
    EXPECT_LT(plain_writes, faded_writes);
}

TEST_F(SongplayTest, WithoutACardTheSongRunsAndTheChipHearsNothing) {
    const std::string song = file("song.bin");
    write_file(song, make_module({0}, 1));
    const std::string vgm = file("song.vgm");
    ASSERT_EQ(
        play({song, "--display", "none", "--fast", "--seconds", "2", "--no-card", "--vgm", vgm}),
        0);
    EXPECT_TRUE(logged_writes(vgm).empty());
    EXPECT_GE(u32(read(vgm), 0x18), 2u * 44'100u);
}

TEST_F(SongplayTest, ASongSourceIsPlayedAsItsModuleIs) {
    const std::string source = file("tune.song");
    write_file(source, std::string("instrument 0 beep\n"
                                   "  modulator mult=1\n"
                                   "  carrier mult=1 attack=15\n"
                                   "  channel connection=fm\n"
                                   "order 0 end\n"
                                   "pattern 0\n"
                                   "00 | C-4\n"
                                   "32 | D-4\n"));
    test_support::SongModuleBuilder module(1);
    module.set_instrument(0, {0x01, 0x01, 0, 0, 0xF0, 0, 0, 0, 0, 0, 0, 0})
        .set_cell(0, 0, 0, 0x31)
        .set_cell(0, 32, 0, 0x33);
    const std::string bin = file("tune.bin");
    write_file(bin, std::vector<std::uint8_t>(module.bytes().begin(), module.bytes().end()));
    ASSERT_EQ(play({source, "--display", "none", "--fast", "--trace", file("a.txt")}), 0) << err;
    ASSERT_EQ(play({bin, "--display", "none", "--fast", "--trace", file("b.txt")}), 0) << err;
    const std::vector<ChipWrite> a = chip_writes(file("a.txt"));
    const std::vector<ChipWrite> b = chip_writes(file("b.txt"));
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), same_traffic));
}

// Scan lines whose pixel in the last column (x 719, right of every character on the
// screen's black rows) is the band's blue (colour value 01h), below the blue title bar.
std::vector<int> blue_lines(const std::string& png_path) {
    const test_support::Png png = test_support::read_png(png_path);
    std::vector<int> lines;
    if (png.rgb.empty()) {
        return lines;
    }
    for (int y = 16; y < 24 * 16; ++y) {
        const std::size_t i = (static_cast<std::size_t>(y) * std::size_t(png.width) + 719) * 3;
        if (png.rgb[i] == 0 && png.rgb[i + 1] == 0 && png.rgb[i + 2] == 170) {
            lines.push_back(y);
        }
    }
    return lines;
}

struct BandCase {
    const char* name;
    bool option;                            // --raster-meter
    std::multimap<int, pc::Keystroke> keys; // or the R key
    bool band;
};

class RasterBand : public SongplayTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(RasterBand, ShowsInTheFrameOfATick) {
    const BandCase& c = GetParam();
    const std::string song = file("song.bin");
    write_file(song, make_module({0}, 1));
    // Five frames in a row, as each is complete: a tick every 3.85 frames lands in one of them.
    std::vector<std::string> shots;
    for (int f = 69; f < 74; ++f) {
        shots.push_back(file("frame" + std::to_string(f) + ".png"));
    }
    std::vector<std::string> arguments{song, "--display", "none", "--fast", "--seconds", "2"};
    if (c.option) {
        arguments.push_back("--raster-meter");
    }
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const pc::Nanoseconds done =
            pc::Vga::line_start(69 + static_cast<int>(i), pc::Vga::DISPLAYED_LINES);
        char time[32];
        std::snprintf(time, sizeof time, "%lld.%09lld",
                      static_cast<long long>(done / 1'000'000'000),
                      static_cast<long long>(done % 1'000'000'000));
        arguments.push_back("--screenshot");
        arguments.push_back(std::string(time) + ":" + shots[i]);
    }
    ASSERT_EQ(play(arguments, c.keys), 0) << err;
    int frames_with_band = 0;
    for (const std::string& shot : shots) {
        const std::vector<int> lines = blue_lines(shot);
        if (lines.empty()) {
            continue;
        }
        ++frames_with_band;
        // From the top of the frame (the title bar hides lines 1-15) one unbroken run, a few
        // lines long.
        EXPECT_EQ(lines.front(), 16) << shot;
        EXPECT_EQ(lines.back() - lines.front() + 1, static_cast<int>(lines.size())) << shot;
        EXPECT_LT(lines.size(), 100u) << shot;
    }
    EXPECT_EQ(frames_with_band, c.band ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, RasterBand,
                         ::testing::Values(BandCase{"Option", true, {}, true},
                                           BandCase{"KeyR", false, {{10, KEY_R}}, true},
                                           BandCase{"None", false, {}, false},
                                           BandCase{"OptionThenKeyR", true, {{10, KEY_R}}, false}),
                         [](const ::testing::TestParamInfo<BandCase>& param_info) {
                             return param_info.param.name;
                         });

// The worked example of docs/song-format.md, its song written from the document's first two
// blocks of that section, plays its pass of 384 ticks and is heard.
TEST_F(SongplayTest, TheFormatDocumentsWorkedExamplePlays) {
    std::ifstream in(SONG_FORMAT_DOC);
    const std::string doc((std::istreambuf_iterator<char>(in)), {});
    const std::size_t section = doc.find("## From an empty file to a WAV");
    ASSERT_NE(section, std::string::npos);
    std::string song;
    std::size_t at = section;
    for (int block = 0; block < 2; ++block) {
        const std::size_t start = doc.find("```\n", at) + 4;
        const std::size_t end = doc.find("```", start);
        song += doc.substr(start, end - start);
        at = end + 3;
    }
    const std::string source = file("hello.song");
    write_file(source, song);
    const std::string wav = file("hello.wav");
    ASSERT_EQ(play({source, "--display", "none", "--fast", "--passes", "1", "--wav", wav}), 0)
        << err;
    const std::vector<std::uint8_t> bytes = read(wav);
    ASSERT_GT(bytes.size(), 44u);
    const std::size_t samples = (bytes.size() - 44) / 2;
    // 384 ticks of 65,536 / 1,193,182 s: 21.09 s, after the start's few ticks.
    EXPECT_GT(samples, static_cast<std::size_t>(21.09 * 49'716));
    EXPECT_LT(samples, static_cast<std::size_t>(21.5 * 49'716));
    int loud = 0;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8);
        loud += std::abs(sample) > 1000;
    }
    EXPECT_GT(loud, 49'716);
}

// The screen is redrawn from the player's callback inside every tick: what changes, not the
// whole page (2,000 cells) each time.
TEST_F(SongplayTest, TheScreenIsRedrawnCheaplyFromEveryTick) {
    ASSERT_EQ(play({THEME_SONG, "--fast", "--seconds", "60"}, {}, true), 0) << err;
    const songplay::DrawingCost cost = songplay::drawing_cost();
    EXPECT_EQ(cost.ticks, 1090u); // every tick the player played drew
    EXPECT_LT(cost.most_cells_in_a_tick, 1'600u);
    EXPECT_LT(cost.cells / cost.ticks, 1'100u);
}

// The screen is drawn where someone sees it: on a display, or in a screenshot (or a video:
// tests/host/video). Headless and unrecorded, nothing is drawn.
TEST_F(SongplayTest, TheScreenIsDrawnOnlyWhenSomeoneSeesIt) {
    const std::string song = file("song.bin");
    write_file(song, make_module({0}, 1));
    const struct {
        const char* seen_by;
        std::vector<std::string> options;
        bool display;
        bool drawn;
    } cases[] = {
        {"nobody", {"--display", "none"}, false, false},
        {"a screenshot",
         {"--display", "none", "--screenshot", "1:" + file("shot.png")},
         false,
         true},
        {"a display", {}, true, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{song, "--fast", "--seconds", "3"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(play(arguments, {}, c.display), 0) << c.seen_by << ": " << err;
        const songplay::DrawingCost cost = songplay::drawing_cost();
        // The 52 ticks the player plays in 3 s, every one drawn, or none.
        EXPECT_EQ(cost.ticks, c.drawn ? 52u : 0u) << c.seen_by;
        EXPECT_EQ(cost.cells > 0, c.drawn) << c.seen_by;
    }
}

TEST_F(SongplayTest, BadFileAndBadUsageGiveStatusTwo) {
    const std::string short_song = file("short.bin");
    write_file(short_song, std::vector<std::uint8_t>(100, 0));
    EXPECT_EQ(play({short_song, "--display", "none", "--fast"}), 2);
    EXPECT_NE(err.find("at least one pattern"), std::string::npos) << err;
    EXPECT_EQ(play({file("missing.bin"), "--display", "none", "--fast"}), 2);
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
    EXPECT_EQ(play({"--seconds", "1"}), 2);
    EXPECT_NE(err.find("songplay: no song file"), std::string::npos) << err;
    const std::string bad_source = file("bad.song");
    write_file(bad_source, std::string("order 0\npattern 0\n00 | X-4\n"));
    EXPECT_EQ(play({bad_source, "--display", "none", "--fast"}), 2);
    EXPECT_EQ(err.rfind(bad_source + ":3: ", 0), 0u) << err;
}

} // namespace
