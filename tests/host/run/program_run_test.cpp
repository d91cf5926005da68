// One run of the intro with its recordings: a stop asked for from outside ends it at the next
// frame with every recording whole and in place; a run that fails puts none in place, the
// screenshots included; paths that would lose or mix files are refused before anything.
#include "host/diagnostics/failure.h"
#include "host/diagnostics/interrupt_request.h"
#include "host/run/program_run.h"
#include "pc/vga.h"
#include "tests/support/test_folder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ProgramRunTest : public ::testing::Test {
  protected:
    void SetUp() override { host::clear_interrupt(); }
    void TearDown() override { host::clear_interrupt(); }
    std::string file(const char* name) const { return (folder_.path() / name).string(); }

    // The intro, fast and headless, recording everything, with a key at `key` seconds.
    host::RunRequest request(std::vector<pc::Nanoseconds> keys) const {
        host::RunRequest r;
        r.options.display = host::DisplayKind::none;
        r.options.fast = true;
        r.options.trace_path = file("run.txt");
        r.options.vgm_path = file("run.vgm");
        r.options.wav_path = file("run.wav");
        r.keys = std::move(keys);
        r.screenshots = {{500'000'000, file("early.png")}, {9'000'000'000, file("late.png")}};
        return r;
    }
    std::size_t files() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()));
    }
    static std::uint32_t le32_at(const std::string& path, std::size_t at) {
        std::ifstream in(path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(at));
        unsigned char b[4] = {};
        in.read(reinterpret_cast<char*>(b), 4);
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }

    host::SteadyWallClock clock_;
    std::ostringstream errors_;
    test_support::TestFolder folder_{"program_run"};
};

TEST_F(ProgramRunTest, StopAskedForMidRunFinishesTheRecordingsAtTheNextFrame) {
    host::ProgramRun run(request({100'000'000'000}), std::make_unique<host::NoDisplay>(), clock_,
                         errors_);
    run.load(host::intro_program());
    // Asked for at a virtual moment: the first port write after 2 s.
    pc::Nanoseconds asked_at = -1;
    run.machine().add_port_write_listener(
        [&asked_at](pc::Nanoseconds t, std::uint16_t, std::uint8_t) {
            if (t >= 2'000'000'000 && asked_at < 0) {
                asked_at = t;
                host::request_interrupt(SIGTERM);
            }
        });
    try {
        run.run();
        FAIL() << "the run was not stopped";
    } catch (const host::Interrupted& stopped) {
        EXPECT_EQ(stopped.signal_number(), SIGTERM);
        EXPECT_NE(std::string(stopped.what()).find("stopped by SIGTERM at 2."), std::string::npos)
            << stopped.what();
    }
    // The VGM log and the WAV file end at the next frame: less than one frame later.
    const double vgm_seconds = le32_at(file("run.vgm"), 0x18) / 44100.0;
    const double asked = static_cast<double>(asked_at) / 1e9;
    const double frame = static_cast<double>(pc::Vga::line_start(1, 0)) / 1e9;
    EXPECT_GE(vgm_seconds, asked);
    EXPECT_LT(vgm_seconds, asked + frame + 0.001);
    const double wav_seconds = le32_at(file("run.wav"), 40) / 2 / 49716.0;
    EXPECT_NEAR(wav_seconds, vgm_seconds, 0.001);
    EXPECT_EQ(fs::file_size(file("run.wav")), 44 + le32_at(file("run.wav"), 40));
    std::ifstream trace(file("run.txt"), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(trace), {}};
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // The screenshot whose time had come is written; the later one never came.
    EXPECT_TRUE(fs::exists(file("early.png")));
    EXPECT_FALSE(fs::exists(file("late.png")));
    EXPECT_EQ(files(), 4u) << "trace, VGM, WAV and one screenshot, nothing else";
}

TEST_F(ProgramRunTest, FailedRunPutsNoRecordingInPlaceNotEvenAScreenshot) {
    // No key to come: the run fails once the intro waits for one, after the early shot.
    {
        host::ProgramRun run(request({}), std::make_unique<host::NoDisplay>(), clock_, errors_);
        run.load(host::intro_program());
        EXPECT_THROW(run.run(), host::KeyWaitWithoutKeys);
    }
    EXPECT_EQ(files(), 0u) << "neither a recording nor a temporary file";
}

struct RefusedCase {
    const char* name;
    std::function<void(host::RunRequest&, const fs::path&)> change;
    const char* message;
};

class ProgramRunRefuses : public ProgramRunTest,
                          public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ProgramRunRefuses, BeforeAnyFileIsMade) {
    host::RunRequest r = request({1'000'000'000});
    std::ofstream(file("song.bin")) << "a song";
    GetParam().change(r, folder_.path());
    try {
        host::ProgramRun run(r, std::make_unique<host::NoDisplay>(), clock_, errors_);
        FAIL() << "accepted";
    } catch (const host::Refused& refused) {
        EXPECT_NE(std::string(refused.what()).find(GetParam().message), std::string::npos)
            << refused.what();
    }
    EXPECT_EQ(files(), 1u) << "only the song that was there";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ProgramRunRefuses,
    ::testing::Values(RefusedCase{"TraceOverTheInput",
                                  [](host::RunRequest& r, const fs::path& d) {
                                      r.inputs = {{"the song", (d / "song.bin").string()}};
                                      r.options.trace_path = (d / "song.bin").string();
                                  },
                                  "--trace names the input"},
                      RefusedCase{"VgmAndWavOneFile",
                                  [](host::RunRequest& r, const fs::path&) {
                                      r.options.wav_path = r.options.vgm_path;
                                  },
                                  "--wav names the file --vgm writes"},
                      RefusedCase{"ScreenshotInAMissingFolder",
                                  [](host::RunRequest& r, const fs::path& d) {
                                      r.screenshots.push_back({0, (d / "none/x.png").string()});
                                  },
                                  "none/x.png: cannot write"},
                      RefusedCase{"TwoScreenshotsOneFile",
                                  [](host::RunRequest& r, const fs::path&) {
                                      r.screenshots[1].path = r.screenshots[0].path;
                                  },
                                  "--screenshot 9 names the file --screenshot 0.5 writes"}),
    [](const ::testing::TestParamInfo<RefusedCase>& param_info) {
        return std::string(param_info.param.name);
    });

} // namespace
