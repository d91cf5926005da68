// The intro in its window on a virtual X server, run as a user runs it: the window shows what
// the screenshots show, pixel for pixel; a key typed into it (Ctrl+C among them) ends the show;
// closing it before the end stops the run; the final screen with DOS's fresh prompt stays up
// until a key.
#include "tests/app/child_process.h"
#include "tests/host/display/x_display.h"
#include "tests/support/png_reading.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class IntroWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (x_test::find_xvfb().empty()) {
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb; scripts/setup.sh "
                            "--tests): the window cannot be tested";
        }
        folder_ = std::filesystem::temp_directory_path() /
                  ("intro_window_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        x_.emplace();
    }
    void TearDown() override {
        x_.reset();
        std::filesystem::remove_all(folder_);
    }

    // The intro with the window at scale 1, square: one host pixel per VGA pixel. Sound
    // goes to SDL's silent driver, which plays in real time.
    app_test::ChildCommand intro(std::vector<std::string> arguments) const {
        app_test::ChildCommand command;
        command.argv = {INTRO_PROGRAM, "--scale", "1", "--aspect", "square"};
        command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
        command.environment = {"DISPLAY=" + x_->name(), "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY"};
        command.folder = folder_.string();
        return command;
    }
    std::string file(const char* name) const { return (folder_ / name).string(); }

    static bool wait_for_file(const std::string& path, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!std::filesystem::exists(path) || std::filesystem::file_size(path) == 0) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        std::this_thread::sleep_for(100ms); // written whole, then renamed: give it a moment
        return true;
    }

    // Reads the window until it shows `png` or 5 s pass.
    bool window_shows(unsigned long window, const test_support::Png& png) const {
        const auto end = std::chrono::steady_clock::now() + 5s;
        do {
            const host::RgbImage seen = x_->capture(window);
            if (seen.width == png.width && seen.height == png.height && seen.pixels == png.rgb) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    std::filesystem::path folder_;
    std::optional<x_test::VirtualDisplay> x_;
};

TEST_F(IntroWindow, ShowsWhatTheScreenshotShowsAndCtrlCEndsTheShow) {
    // The screen at 2.5 s, from a run without a display (a screenshot is put in place when
    // its run ends): the picture has scrolled in and stands still while the intro waits for
    // the key.
    app_test::ChildProcess shooting(intro(
        {"--display", "none", "--fast", "--keys", "5", "--screenshot", "2.5:" + file("shot.png")}));
    ASSERT_EQ(shooting.wait(30s), 0) << shooting.err();
    const test_support::Png shot = test_support::read_png(file("shot.png"));
    // No --display: a desktop is there, so the window it is.
    app_test::ChildProcess run(intro({"--linger", "0"}));
    const unsigned long window = x_->find_window("intro", 10s);
    ASSERT_NE(window, 0u) << run.err();
    EXPECT_TRUE(window_shows(window, shot)) << "the window differs from the screenshot";
    x_->press(window, {"ctrl+c"});
    EXPECT_EQ(run.wait(10s), 0) << run.err();
    const std::string out = run.out();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out; // three lines
    EXPECT_EQ(out.substr(out.size() - 3), "\u2500");               // as printed: no newline after
    EXPECT_EQ(run.err().find("ALSA"), std::string::npos) << run.err();
}

TEST_F(IntroWindow, ClosingItBeforeTheEndStopsTheRunWithStatusOne) {
    app_test::ChildProcess run(intro({"--display", "window"}));
    const unsigned long window = x_->find_window("intro", 10s);
    ASSERT_NE(window, 0u) << run.err();
    std::this_thread::sleep_for(500ms);
    x_->close_window(window);
    EXPECT_EQ(run.wait(10s), 1);
    EXPECT_EQ(run.out(), "");
    EXPECT_NE(run.err().find("intro: stopped: the window was closed before the program ended"),
              std::string::npos)
        << run.err();
}

TEST_F(IntroWindow, FinalScreenShowsTheFreshPromptUntilAKey) {
    app_test::ChildProcess run(intro({"--linger", "30", "--screenshot", "60:" + file("end.png")}));
    const unsigned long window = x_->find_window("intro", 10s);
    ASSERT_NE(window, 0u) << run.err();
    x_->press(window, {"space"}); // typed ahead: the show ends once the picture is in
    ASSERT_TRUE(wait_for_file(file("end.png"), 15s)) << run.err();
    x_->press(window, {"F12"});
    std::string saved;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (saved.empty() && std::chrono::steady_clock::now() < end) {
        const std::string err = run.err();
        const std::size_t at = err.find("screenshot saved as ");
        if (at != std::string::npos && err.find('\n', at) != std::string::npos) {
            saved = err.substr(at + 20, err.find('\n', at) - at - 20);
        }
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(saved.empty()) << run.err();
    const test_support::Png window_shot = test_support::read_png((folder_ / saved).string());
    const test_support::Png program_end = test_support::read_png(file("end.png"));
    ASSERT_EQ(window_shot.width, 720);
    ASSERT_EQ(program_end.width, 720);
    EXPECT_TRUE(window_shows(window, window_shot));
    // The farewell on rows 0-2 as the program left it; row 3 empty; the prompt "C:\INTRO>"
    // on row 4, which the program's own final screen does not have.
    const auto rows = [](const test_support::Png& png, int first, int last) {
        return std::vector<std::uint8_t>(png.rgb.begin() + first * 16 * 720 * 3,
                                         png.rgb.begin() + (last + 1) * 16 * 720 * 3);
    };
    EXPECT_TRUE(rows(window_shot, 0, 2) == rows(program_end, 0, 2));
    EXPECT_EQ(window_shot.lit_in(0, 48, 720, 64), 0u);
    EXPECT_GT(window_shot.lit_in(0, 64, 81, 80), 100u);
    EXPECT_EQ(program_end.lit_in(0, 64, 720, 80), 0u);
    // A key, and the window closes long before the 30 s are up.
    const auto key_time = std::chrono::steady_clock::now();
    x_->press(window, {"x"});
    EXPECT_EQ(run.wait(10s), 0) << run.err();
    EXPECT_LT(std::chrono::steady_clock::now() - key_time, 10s);
    const std::string out = run.out();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
}

TEST_F(IntroWindow, ClosingItOnTheFinalScreenEndsWellWithTheFarewell) {
    app_test::ChildProcess run(intro({"--linger", "30", "--screenshot", "60:" + file("end.png")}));
    const unsigned long window = x_->find_window("intro", 10s);
    ASSERT_NE(window, 0u) << run.err();
    x_->press(window, {"space"});
    ASSERT_TRUE(wait_for_file(file("end.png"), 15s)) << run.err(); // the program has ended
    x_->close_window(window);
    EXPECT_EQ(run.wait(10s), 0) << run.err();
    const std::string out = run.out();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    EXPECT_EQ(run.err().find("stopped"), std::string::npos) << run.err();
}

} // namespace
