#include "host/screen/frame_render.h"
#include "host/screen/png_file.h"
#include "mode3_frame.h"
#include "tests/support/png_reading.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

std::filesystem::path temporary_path(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("app_test_") + std::to_string(getpid()) + "_" + name);
}

TEST(PngFile, ScreenReadsBackPixelForPixel) {
    pc::FrameSnapshot frame = screen_test::mode3_frame();
    screen_test::put_cell(frame, 0, 0, 'H', 0x1E);
    screen_test::put_cell(frame, 24, 79, 0xDB, 0x0C);
    frame.palette_changes = {{100, 0, 0x01}};
    const host::RgbImage image = host::render_text_screen(frame);
    const std::filesystem::path path = temporary_path("screen.png");
    host::write_png(path.string(), image);
    const test_support::Png decoded = test_support::read_png(path.string());
    std::filesystem::remove(path);
    EXPECT_EQ(decoded.width, 720);
    EXPECT_EQ(decoded.height, 400);
    EXPECT_EQ(decoded.rgb, image.pixels);
}

TEST(PngFile, UnwritablePathIsReportedWithItsName) {
    const host::RgbImage image = host::render_text_screen(screen_test::mode3_frame());
    try {
        host::write_png("/nonexistent-folder/shot.png", image);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/shot.png"), std::string::npos);
    }
}

} // namespace
