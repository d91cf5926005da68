// The window on a real (virtual) X server: what the server shows is the renderer's picture,
// pixel for pixel; keys typed into the window reach the program as a PC keyboard gives them;
// closing the window stops the run; the final screen stays up until a key.
#include "host/display/window_display.h"
#include "host/screen/frame_render.h"
#include "mode3_frame.h"
#include "tests/host/display/x_display.h"
#include "tests/support/png_reading.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using screen_test::mode3_frame;
using screen_test::put_cell;
using namespace std::chrono_literals;

#define SKIP_WITHOUT_XVFB()                                                                        \
    if (x_test::find_xvfb().empty()) {                                                             \
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb; scripts/setup.sh --tests): "  \
                        "the window cannot be tested";                                             \
    }

// A frame with a bit of everything the renderer does: colours, the ninth column, a band of
// another colour from line 101 to 140, and the cursor.
pc::FrameSnapshot busy_frame() {
    pc::FrameSnapshot frame = mode3_frame();
    for (int column = 0; column < 80; ++column) {
        put_cell(frame, 2, column, 0xC4, 0x0E);
        put_cell(frame, 3, column, static_cast<std::uint8_t>('A' + column % 26),
                 static_cast<std::uint8_t>(column % 16 | (column % 8) << 4));
        put_cell(frame, 10, column, 0xB1, 0x1B);
    }
    frame.palette_changes = {{101, 0, 0x01}, {141, 0, 0x00}};
    frame.cursor_visible = true;
    frame.cursor_row = 12;
    frame.cursor_column = 40;
    return frame;
}

host::WindowSettings square_at_scale_one(const std::string& title) {
    host::WindowSettings settings;
    settings.title = title;
    settings.scale = 1;
    settings.aspect = host::Aspect::square;
    return settings;
}

// Shows the frame until the server's copy of the window equals `expected` or 3 s pass.
host::RgbImage shown_on_the_server(const x_test::VirtualDisplay& x, host::WindowDisplay& window,
                                   const pc::FrameSnapshot& frame, const host::RgbImage& expected) {
    host::RgbImage seen;
    const auto end = std::chrono::steady_clock::now() + 3s;
    do {
        window.show(frame);
        window.take_keys();
        std::this_thread::sleep_for(20ms);
        seen = x.capture(window.x11_window());
    } while (seen.pixels != expected.pixels && std::chrono::steady_clock::now() < end);
    return seen;
}

TEST(Window, AtScaleOneTheServerShowsTheRenderersPixels) {
    SKIP_WITHOUT_XVFB();
    x_test::VirtualDisplay x;
    host::SteadyWallClock clock;
    std::ostringstream notes;
    host::WindowDisplay window(square_at_scale_one("scale-one"), true, clock, notes);
    ASSERT_NE(window.x11_window(), 0u);
    const pc::FrameSnapshot frame = busy_frame();
    const host::RgbImage expected = host::render_text_screen(frame);
    const host::RgbImage seen = shown_on_the_server(x, window, frame, expected);
    EXPECT_EQ(seen.width, 720);
    EXPECT_EQ(seen.height, 400);
    EXPECT_TRUE(seen.pixels == expected.pixels) << "the window differs from the renderer";
    // The next frame changes one cell: the window follows.
    pc::FrameSnapshot next = frame;
    put_cell(next, 20, 20, 0xDB, 0x0C);
    const host::RgbImage expected_next = host::render_text_screen(next);
    EXPECT_TRUE(shown_on_the_server(x, window, next, expected_next).pixels == expected_next.pixels);
}

TEST(Window, AtFourByThreeThePictureIs720By540AndKeepsItsColours) {
    SKIP_WITHOUT_XVFB();
    x_test::VirtualDisplay x;
    host::SteadyWallClock clock;
    std::ostringstream notes;
    host::WindowSettings settings = square_at_scale_one("four-by-three");
    settings.aspect = host::Aspect::four_by_three;
    host::WindowDisplay window(settings, true, clock, notes);
    // Rows 0-11 blue, 12-24 red: at 4:3 a row is 21.6 lines high.
    pc::FrameSnapshot frame = mode3_frame();
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            put_cell(frame, row, column, 0xDB, row < 12 ? 0x01 : 0x04);
        }
    }
    host::RgbImage seen;
    const auto end = std::chrono::steady_clock::now() + 3s;
    do {
        window.show(frame);
        window.take_keys();
        std::this_thread::sleep_for(20ms);
        seen = x.capture(window.x11_window());
    } while (seen.at(360, 500) != host::Rgb{170, 0, 0} && std::chrono::steady_clock::now() < end);
    EXPECT_EQ(seen.width, 720);
    EXPECT_EQ(seen.height, 540);
    for (int x_ : {0, 359, 719}) {
        EXPECT_EQ(seen.at(x_, 0), (host::Rgb{0, 0, 170}));
        EXPECT_EQ(seen.at(x_, 12 * 16 * 540 / 400 - 2), (host::Rgb{0, 0, 170}));
        EXPECT_EQ(seen.at(x_, 12 * 16 * 540 / 400 + 2), (host::Rgb{170, 0, 0}));
        EXPECT_EQ(seen.at(x_, 539), (host::Rgb{170, 0, 0}));
    }
}

TEST(Window, KeysReachTheProgramAsAPcKeyboardGivesThem) {
    SKIP_WITHOUT_XVFB();
    x_test::VirtualDisplay x;
    host::SteadyWallClock clock;
    std::ostringstream notes;
    host::WindowDisplay window(square_at_scale_one("keys"), true, clock, notes);
    window.show(mode3_frame());
    window.take_keys();
    // Shift alone and F11 (a hotkey) give nothing; the rest one keystroke each.
    x.press(window.x11_window(), {"ctrl+c", "a", "shift+a", "Shift_L", "F1", "alt+x", "Escape",
                                  "F11", "F11", "KP_Enter", "Control_L", "space"});
    const std::vector<pc::Keystroke> expected = {0x2E03, 0x1E61, 0x1E41, 0x3B00,
                                                 0x2D00, 0x011B, 0x1C0D, 0x3920};
    std::vector<pc::Keystroke> keys;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (keys.size() < expected.size() && std::chrono::steady_clock::now() < end) {
        const std::vector<pc::Keystroke> more = window.take_keys();
        keys.insert(keys.end(), more.begin(), more.end());
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(keys, expected);
    EXPECT_FALSE(window.user_stop());
}

using test_support::Png;
using test_support::read_png;

TEST(Window, F12SavesTheUnscaledScreenNamedWithTheTime) {
    SKIP_WITHOUT_XVFB();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("window_f12_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    {
        x_test::VirtualDisplay x;
        host::SteadyWallClock clock;
        std::ostringstream notes;
        host::WindowSettings settings = square_at_scale_one("shot");
        settings.scale = 2; // the file is 720x400 all the same
        host::WindowDisplay window(settings, true, clock, notes);
        const pc::FrameSnapshot frame = busy_frame();
        window.show(frame);
        window.take_keys();
        x.press(window.x11_window(), {"F12"});
        const auto end = std::chrono::steady_clock::now() + 5s;
        std::vector<pc::Keystroke> keys;
        while (notes.str().empty() && std::chrono::steady_clock::now() < end) {
            const std::vector<pc::Keystroke> more = window.take_keys();
            keys.insert(keys.end(), more.begin(), more.end());
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_TRUE(keys.empty()) << "F12 is the window's, not the program's";
        const std::string note = notes.str();
        ASSERT_EQ(note.rfind("screenshot saved as shot-", 0), 0u) << note;
        const std::string name =
            note.substr(std::string("screenshot saved as ").size(),
                        note.size() - 1 - std::string("screenshot saved as ").size());
        const Png png = read_png((folder / name).string());
        EXPECT_EQ(png.width, 720);
        EXPECT_EQ(png.height, 400);
        EXPECT_TRUE(png.rgb == host::render_text_screen(frame).pixels);
    }
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
}

TEST(Window, ClosingItStopsTheRun) {
    SKIP_WITHOUT_XVFB();
    x_test::VirtualDisplay x;
    host::SteadyWallClock clock;
    std::ostringstream notes;
    host::WindowDisplay window(square_at_scale_one("closing"), true, clock, notes);
    window.show(mode3_frame());
    window.take_keys();
    x.close_window(window.x11_window());
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!window.user_stop() && std::chrono::steady_clock::now() < end) {
        window.take_keys();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(window.user_stop());
    EXPECT_EQ(window.user_stop()->exit_status, 1);
    EXPECT_EQ(window.user_stop()->message, "the window was closed before the program ended");
}

TEST(Window, FinalScreenStaysUpBlinkingUntilAKeyAndDrawsOnlyWhenTheBlinkTurns) {
    SKIP_WITHOUT_XVFB();
    x_test::VirtualDisplay x;
    host::SteadyWallClock clock;
    std::ostringstream notes;
    host::WindowSettings settings = square_at_scale_one("linger");
    settings.linger = 800ms;
    host::WindowDisplay window(settings, true, clock, notes);
    std::vector<std::int64_t> asked;
    const host::FramesAfterEnd frames = [&asked](std::int64_t k) {
        asked.push_back(k);
        pc::FrameSnapshot frame = mode3_frame();
        frame.cursor_visible = (k / 16) % 2 == 0;
        return frame;
    };
    const auto start = std::chrono::steady_clock::now();
    window.show_final_screen(frames);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 800ms);
    EXPECT_LT(took, 1500ms);
    // 800 ms are 56 frames: the blink turns at frames 16, 32 and 48, and nothing is asked for
    // in between (a few more calls for window events at most).
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), 0);
    EXPECT_GE(asked.back(), 48);
    EXPECT_LT(asked.size(), 16u);

    // With a long linger, a key ends it.
    settings.title = "linger-key";
    settings.linger = 30s;
    host::WindowDisplay second(settings, true, clock, notes);
    std::thread presser([&] {
        const unsigned long id = x.find_window("linger-key", 5s);
        std::this_thread::sleep_for(300ms);
        x.press(id, {"x"});
    });
    const auto key_start = std::chrono::steady_clock::now();
    second.show_final_screen(frames);
    presser.join();
    EXPECT_LT(std::chrono::steady_clock::now() - key_start, 10s);
}

} // namespace
