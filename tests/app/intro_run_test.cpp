// The whole intro through the launcher, headless and fast (and once in real time, paced by a
// clock of the test's own).
#include "app/intro_launcher.h"
#include "host/run/start_screen.h"
#include "host/screen/frame_render.h"
#include "pc/machine.h"
#include "tests/support/png_reading.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(std::vector<std::string_view> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = app::run_intro_launcher(arguments, out, err);
    return {status, out.str(), err.str()};
}

class IntroRun : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("intro_run_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string file(const char* name) const { return (folder_ / name).string(); }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

  private:
    std::filesystem::path folder_;
};

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::size_t code_points(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) {
        n += (c & 0xC0) != 0x80;
    }
    return n;
}

TEST_F(IntroRun, KeyAtFiveSecondsEndsWithTheFarewellAndStatusZero) {
    const Outcome o = run({"--display", "none", "--fast", "--keys", "5"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const std::vector<std::string> lines = split_lines(o.out);
    ASSERT_EQ(lines.size(), 3u) << o.out;
    EXPECT_EQ(code_points(lines[0]), 77u);
    EXPECT_EQ(code_points(lines[1]), 65u);
    EXPECT_EQ(code_points(lines[2]), 79u);
    EXPECT_EQ(lines[0].substr(0, 6), "   \u2500"); // spaces, then a C4h line in UTF-8
    EXPECT_EQ(lines[1].substr(0, 14), std::string(14, ' '));
    EXPECT_EQ(lines[1].substr(lines[1].size() - 3), "-\\-");
    EXPECT_EQ(o.out.find('$'), std::string::npos);
}

TEST_F(IntroRun, NoKeyToComeStopsWithStatusOne) {
    const Outcome o = run({"--display", "none", "--fast"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("waits for a key"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
}

TEST_F(IntroRun, BadUsageGivesStatusTwo) {
    for (const std::vector<std::string_view>& arguments :
         {std::vector<std::string_view>{"--keys", "2,1"}, {"--display", "sdl"}, {"extra"}}) {
        const Outcome o = run(arguments);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find("intro: "), std::string::npos);
        EXPECT_EQ(o.out, "");
    }
}

// Sets environment variables for one test, and puts them back.
class Environment {
  public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(IntroRun, WindowThatCannotOpenSaysWhyAndGivesStatusTwo) {
    Environment environment;
    environment.set("DISPLAY", ":65000"); // no X server there
    environment.set("WAYLAND_DISPLAY", nullptr);
    environment.set("SDL_VIDEODRIVER", nullptr);
    const Outcome o = run({"--display", "window", "--fast", "--keys", "1"});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("intro: cannot open a window"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("--help"), std::string::npos) << o.err; // not a usage mistake
    EXPECT_EQ(o.out, "");
}

TEST_F(IntroRun, DumbTerminalGetsNoDisplayAndANote) {
    Environment environment;
    environment.set("TERM", "dumb");
    const Outcome o = run({"--display", "terminal", "--fast", "--keys", "1"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("TERM=dumb"), std::string::npos) << o.err;
    EXPECT_EQ(split_lines(o.out).size(), 3u);
}

TEST_F(IntroRun, FarewellOnATerminalEndsWithANewlineAndInAFileAsPrinted) {
    std::ostringstream terminal, file, err;
    const std::vector<std::string_view> arguments{"--display", "none", "--fast", "--keys", "1"};
    ASSERT_EQ(app::run_intro_launcher(arguments, terminal, err, true), 0) << err.str();
    ASSERT_EQ(app::run_intro_launcher(arguments, file, err, false), 0) << err.str();
    // The program's bytes end with the third line's last character, a line in UTF-8.
    EXPECT_EQ(file.str().substr(file.str().size() - 3), "\u2500");
    EXPECT_EQ(terminal.str(), file.str() + "\n");
}

TEST_F(IntroRun, CardPortTheProbeNeverTriesIsNoted) {
    struct Case {
        const char* port;
        bool noted;
    };
    for (const Case c :
         {Case{"220", true}, Case{"0x2A8", true}, Case{"218", false}, Case{"388h", false}}) {
        const Outcome o =
            run({"--display", "none", "--fast", "--keys", "0.5", "--card-port", c.port});
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err.find("will not find this one") != std::string::npos, c.noted)
            << c.port << ": " << o.err;
    }
    const Outcome o = run({"--display", "none", "--fast", "--keys", "0.5", "--card-port", "220"});
    EXPECT_EQ(o.err, "--card-port 220: the intro looks for its card only at 218, 288, 318, 388, "
                     "so it will not find this one and plays silently\n");
}

TEST_F(IntroRun, HelpAndVersion) {
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: intro"), std::string::npos);
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.substr(0, 6), "intro ");
}

TEST_F(IntroRun, UnwritableOutputFileFailsBeforeTheRun) {
    const Outcome o =
        run({"--display", "none", "--fast", "--keys", "1", "--trace", "/nonexistent-folder/t.txt"});
    EXPECT_EQ(o.status, 2) << "a path refused before the run is bad usage";
    EXPECT_NE(o.err.find("/nonexistent-folder/t.txt"), std::string::npos);
}

TEST_F(IntroRun, FailedRunLeavesEarlierRecordingsAsTheyWere) {
    const std::string trace = file("t.txt");
    const std::string vgm = file("t.vgm");
    const std::string wav = file("t.wav");
    for (const std::string& f : {trace, vgm, wav}) {
        std::ofstream(f, std::ios::binary) << "from an earlier run";
    }
    // No key to come: the run stops with status 1 and writes none of its recordings.
    const Outcome o =
        run({"--display", "none", "--fast", "--trace", trace, "--vgm", vgm, "--wav", wav});
    EXPECT_EQ(o.status, 1) << o.err;
    for (const std::string& f : {trace, vgm, wav}) {
        EXPECT_EQ(read(f), "from an earlier run") << f;
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(trace).parent_path())) {
        ++files;
    }
    EXPECT_EQ(files, 3u) << "a temporary file was left behind";
}

TEST_F(IntroRun, TraceIsOneWellFormedLinePerWriteAndTheSameEveryRun) {
    const std::string a = file("a.txt");
    const std::string b = file("b.txt");
    ASSERT_EQ(run({"--display", "none", "--fast", "--keys", "3", "--trace", a}).status, 0);
    ASSERT_EQ(run({"--display", "none", "--fast", "--keys", "3", "--trace", b}).status, 0);
    const std::string trace = read(a);
    EXPECT_EQ(trace, read(b));
    std::istringstream lines(trace);
    const std::regex format(R"(\d+\.\d{3} [0-9A-F]{4} [0-9A-F]{2})");
    std::string line;
    std::size_t count = 0;
    std::size_t dac_writes = 0;
    std::size_t chip_writes = 0;
    double previous = -1;
    while (std::getline(lines, line)) {
        ASSERT_TRUE(std::regex_match(line, format)) << line;
        const double t = std::stod(line);
        EXPECT_GE(t, previous) << line;
        previous = t;
        dac_writes += line.find(" 03C9 ") != std::string::npos;
        chip_writes += line.find(" 0388 ") != std::string::npos;
        ++count;
    }
    EXPECT_EQ(dac_writes, 2u * 63u * 768u); // two fades of 63 steps of the whole DAC
    EXPECT_GT(chip_writes, 0u);
    EXPECT_GT(count, dac_writes);
}

TEST_F(IntroRun, VgmOfTheRun) {
    const std::string path = file("run.vgm");
    ASSERT_EQ(run({"--display", "none", "--fast", "--keys", "2", "--vgm", path}).status, 0);
    const std::string vgm = read(path);
    ASSERT_GE(vgm.size(), 0x81u);
    EXPECT_EQ(vgm.substr(0, 4), "Vgm ");
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(vgm[at]) |
                                          static_cast<unsigned char>(vgm[at + 1]) << 8 |
                                          static_cast<unsigned char>(vgm[at + 2]) << 16 |
                                          static_cast<unsigned char>(vgm[at + 3]) << 24);
    };
    EXPECT_EQ(u32(4), vgm.size() - 4);
    // The run: two seconds, then the fade (63 frames) and the exit.
    EXPECT_GT(u32(0x18), 2u * 44'100u + 63u * 600u);
    EXPECT_LT(u32(0x18), 4u * 44'100u);
    EXPECT_EQ(vgm[0x80 + 3 * 0 + 3], '\x5A'); // a wait, then the first chip write
    // The run ends in a fade and a stop, not where a pass of the song ends: no loop point.
    EXPECT_EQ(u32(0x1C), 0u);
    // The data's end command, then the tag, which names the intro as the log's maker.
    const std::size_t tag = 0x14 + u32(0x14);
    ASSERT_LT(tag, vgm.size());
    EXPECT_EQ(vgm[tag - 1], '\x66');
    EXPECT_EQ(vgm.substr(tag, 4), "Gd3 ");
    std::string maker;
    for (const char c : "intro ") {
        if (c != 0) {
            maker += c;
            maker += '\0';
        }
    }
    EXPECT_NE(vgm.find(maker, tag), std::string::npos);
}

TEST_F(IntroRun, WithoutACardTheShowIsTheSameAndTheChipHearsNothing) {
    const std::string path = file("nocard.vgm");
    const Outcome o =
        run({"--display", "none", "--fast", "--keys", "1", "--no-card", "--vgm", path});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(split_lines(o.out).size(), 3u);
    const std::string vgm = read(path);
    EXPECT_EQ(vgm.find('\x5A', 0x80), std::string::npos);
}

TEST_F(IntroRun, CardAtAnotherPort) {
    const std::string trace = file("port.txt");
    ASSERT_EQ(
        run({"--display", "none", "--fast", "--keys", "1", "--card-port", "218", "--trace", trace})
            .status,
        0);
    const std::string text = read(trace);
    EXPECT_NE(text.find(" 0219 "), std::string::npos); // the probe found it: values go there
    EXPECT_EQ(text.find(" 0389 "), std::string::npos);
}

using test_support::Png;
using test_support::read_png;

// The largest colour component of any pixel.
int brightest(const Png& png) {
    int most = 0;
    for (const std::uint8_t v : png.rgb) {
        most = std::max(most, int{v});
    }
    return most;
}

void write_blank_page(const std::string& path) {
    std::string page;
    for (int i = 0; i < 2000; ++i) {
        page += " \x07";
    }
    std::ofstream(path, std::ios::binary) << page;
}

// Pixels that are not black, leaving out the cursor's lines of the top-left cell if asked.
std::size_t lit_pixels(const Png& png, bool except_cursor_cell = false) {
    std::size_t n = 0;
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * png.width + x) * 3;
            if (except_cursor_cell && x < 9 && (y == 13 || y == 14)) {
                continue;
            }
            n += png.rgb[i] || png.rgb[i + 1] || png.rgb[i + 2];
        }
    }
    return n;
}

TEST_F(IntroRun, ScreenshotsAlongTheShow) {
    const std::string blank = file("blank.png");
    const std::string full = file("full.png");
    const std::string after = file("after.png");
    const std::string blank_page = file("blank.bin");
    write_blank_page(blank_page);
    ASSERT_EQ(run({"--display", "none", "--fast", "--keys", "3", "--screen-at-start", blank_page,
                   "--screenshot", "0.5:" + blank, "--screenshot", "2.5:" + full, "--screenshot",
                   "60:" + after})
                  .status,
              0);
    const Png b = read_png(blank);
    const Png f = read_png(full);
    const Png a = read_png(after);
    for (const Png* png : {&b, &f, &a}) {
        EXPECT_EQ(png->width, 720);
        EXPECT_EQ(png->height, 400);
    }
    // The first fade: a blank screen, but for the cursor, fading to black.
    EXPECT_EQ(lit_pixels(b, true), 0u);
    EXPECT_GT(lit_pixels(f), 20'000u); // the whole picture
    EXPECT_GT(lit_pixels(a), 2'000u);  // the farewell text
    EXPECT_LT(lit_pixels(a), lit_pixels(f));
}

TEST_F(IntroRun, TheFirstFadeFadesTheDosPromptTheIntroWasStartedFrom) {
    const std::string first = file("first.png");
    const std::string fading = file("fading.png");
    ASSERT_EQ(run({"--display", "none", "--fast", "--keys", "3", "--screenshot", "0:" + first,
                   "--screenshot", "0.5:" + fading})
                  .status,
              0);
    // Frame 0, before the first fade step: the start screen as the renderer draws it.
    pc::Machine machine;
    host::put_text_screen(machine, host::start_screen("intro"));
    const host::RgbImage expected = host::render_text_screen(machine.current_frame());
    const Png shown = read_png(first);
    EXPECT_EQ(shown.rgb, expected.pixels);
    // Half-way through the fade the same text is still there, dimmer.
    const Png dimmer = read_png(fading);
    EXPECT_GT(lit_pixels(dimmer), lit_pixels(shown) / 2);
    EXPECT_LT(brightest(dimmer), brightest(shown));
    EXPECT_GT(brightest(dimmer), 0);
}

TEST_F(IntroRun, ScreenAtStartMustBeATextPage) {
    const std::string page = file("short.bin");
    std::ofstream(page, std::ios::binary) << std::string(3999, ' ');
    const Outcome o =
        run({"--display", "none", "--fast", "--keys", "1", "--screen-at-start", page});
    EXPECT_EQ(o.status, 2); // bad input
    EXPECT_NE(o.err.find(page + ": a text page is 4000 bytes"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
}

TEST_F(IntroRun, FontForTheScreenshots) {
    // A font whose every glyph is solid: every cell lights all of its first eight columns.
    const std::string font = file("solid.psf");
    std::ofstream(font, std::ios::binary)
        << std::string("\x36\x04\x00\x10", 4) << std::string(256 * 16, '\xFF');
    const std::string shot = file("solid.png");
    ASSERT_EQ(run({"--display", "none", "--fast", "--keys", "3", "--font", font, "--screenshot",
                   "2.5:" + shot})
                  .status,
              0);
    const Png png = read_png(shot);
    const std::size_t lit = lit_pixels(png);
    EXPECT_GE(lit, 80u * 24u * 8u * 16u); // all but the blank bottom row, at least
    const std::string eight_lines = file("short.psf");
    std::ofstream(eight_lines, std::ios::binary)
        << std::string("\x36\x04\x00\x08", 4) << std::string(256 * 8, '\xFF');
    const Outcome o = run({"--display", "none", "--fast", "--keys", "1", "--font", eight_lines});
    EXPECT_EQ(o.status, 2); // bad input
    EXPECT_NE(o.err.find("needs an 8x16 font"), std::string::npos) << o.err;
}

// A wall clock that only moves when the pacer sleeps.
class TestClock final : public host::WallClock {
  public:
    time_point now() override { return now_; }
    void sleep_until(time_point t) override {
        if (t > now_) {
            slept += t - now_;
            now_ = t;
        }
    }
    duration slept{};

  private:
    time_point now_{};
};

TEST_F(IntroRun, RealTimeRunWaitsAsLongAsVirtualTimePasses) {
    TestClock clock;
    std::ostringstream out, err;
    // Muted: with live sound the audio device's clock, not the test's, would pace the run.
    const std::vector<std::string_view> arguments{"--display", "none", "--keys", "2", "--mute"};
    EXPECT_EQ(app::run_intro_launcher(arguments, out, err, clock), 0) << err.str();
    // From the first frame to the last: the two seconds up to the key and the fade after it.
    const double seconds = std::chrono::duration<double>(clock.slept).count();
    EXPECT_GT(seconds, 2.8);
    EXPECT_LT(seconds, 3.1);
}

TEST_F(IntroRun, RealTimeRunWithNoKeyToComeStopsToo) {
    TestClock clock;
    std::ostringstream out, err;
    const std::vector<std::string_view> arguments{"--display", "none", "--mute"};
    EXPECT_EQ(app::run_intro_launcher(arguments, out, err, clock), 1);
    EXPECT_NE(err.str().find("waits for a key"), std::string::npos);
    // Stopped at the first frame of the wait: the fade and the scroll, about 1.7 s.
    const double seconds = std::chrono::duration<double>(clock.slept).count();
    EXPECT_GT(seconds, 1.5);
    EXPECT_LT(seconds, 2.0);
}

} // namespace
