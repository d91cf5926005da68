// A run ended by SIGINT, SIGTERM or SIGHUP leaves its recordings whole and in place, and exits
// with 128 + the signal; one ended by SIGKILL leaves only temporary files, never a half file
// under a final name.
#include "tests/reliability/child_process.h"
#include "tests/reliability/program_paths.h"
#include "tests/reliability/recording_checks.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace reliability {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

enum class Program { intro, songplay };

struct SignalCase {
    const char* name;
    Program program;
    int signal_number;
    friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class RunFixture : public InFolder {
  protected:
    // The program, fast and headless, for far longer than the test waits, recording
    // everything: trace, VGM, WAV and a screenshot early on.
    std::vector<std::string> long_run(Program program, const std::string& trace) {
        std::vector<std::string> argv;
        if (program == Program::intro) {
            argv = {INTRO, "--keys", "100000"};
        } else {
            const std::string module = file("theme.bin");
            EXPECT_EQ(run_child({{SONGC, SONG_SOURCE, "-o", module}}).end, exited_with(0));
            argv = {SONGPLAY, module, "--seconds", "100000"};
        }
        for (const std::string& a :
             {std::string("--display"), std::string("none"), std::string("--fast"),
              std::string("--trace"), trace, std::string("--vgm"), file("run.vgm"),
              std::string("--wav"), file("run.wav"), std::string("--screenshot"),
              "0.2:" + file("early.png")}) {
            argv.push_back(a);
        }
        return argv;
    }

    // Waits until the WAV's temporary file holds `bytes`: the run is well under way.
    bool wait_for_sound(std::size_t bytes) {
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < until) {
            for (const std::string& name : temporary_files(folder().string())) {
                if (name.starts_with(".run.wav.") && fs::file_size(folder() / name) >= bytes) {
                    return true;
                }
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    static std::int64_t wav_samples(const std::string& path) {
        return (static_cast<std::int64_t>(fs::file_size(path)) - 44) / 2;
    }
};

class SignalledRun : public RunFixture, public ::testing::WithParamInterface<SignalCase> {};

// At a real moment: once the run has made a few seconds of sound.
TEST_P(SignalledRun, RecordingsOfWhatWasPlayedAreFinishedAndInPlace) {
    const SignalCase c = GetParam();
    Child child({long_run(c.program, file("run.txt"))});
    ASSERT_TRUE(wait_for_sound(300'000)) << "the run made no sound: " << child.errors();
    child.signal(c.signal_number);
    const std::optional<ChildEnd> end = child.wait(30s);
    ASSERT_TRUE(end.has_value()) << "the run did not stop";
    EXPECT_EQ(*end, exited_with(128 + c.signal_number)) << describe(*end) << child.errors();
    EXPECT_NE(child.errors().find("stopped by SIG"), std::string::npos) << child.errors();

    EXPECT_EQ(wav_problem(file("run.wav")), "");
    EXPECT_EQ(vgm_problem(file("run.vgm")), "");
    EXPECT_EQ(trace_problem(file("run.txt")), "");
    EXPECT_TRUE(fs::exists(file("early.png"))) << "the screenshot before the stop";
    EXPECT_EQ(temporary_files(folder().string()), std::vector<std::string>{});
    // The WAV at the chip's rate and the VGM at 44,100 Hz end at the same virtual time.
    const std::vector<std::uint8_t> vgm = read_bytes(file("run.vgm"));
    const double vgm_seconds =
        (vgm[0x18] | (vgm[0x19] << 8) | (vgm[0x1A] << 16) | (vgm[0x1B] << 24)) / 44100.0;
    EXPECT_GT(vgm_seconds, 1.0);
    EXPECT_NEAR(static_cast<double>(wav_samples(file("run.wav"))) / 49716.0, vgm_seconds, 0.01);
}

// At a virtual moment: the trace goes to a FIFO that the test reads, and the signal is sent
// once the trace has reached 3 s of virtual time; the writer waits on the FIFO meanwhile, so
// the run stops soon after that moment.
TEST_P(SignalledRun, TraceThroughAFifoEndsWithAWholeLineSoonAfterTheSignal) {
    const SignalCase c = GetParam();
    const std::string fifo = file("trace.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Child child({long_run(c.program, fifo)});
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::string trace;
    bool signalled = false;
    std::size_t line_start = 0; // of the first line not yet looked at
    char block[4096];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n <= 0) {
            break;
        }
        trace.append(block, static_cast<std::size_t>(n));
        for (std::size_t end = trace.find('\n', line_start); !signalled && end != std::string::npos;
             end = trace.find('\n', line_start)) {
            const double microseconds = std::stod(trace.substr(line_start, end - line_start));
            line_start = end + 1;
            if (microseconds >= 3e6) {
                child.signal(c.signal_number);
                signalled = true;
            }
        }
    }
    ::close(fd);
    ASSERT_TRUE(signalled) << "the trace never reached 3 s";
    const std::optional<ChildEnd> end = child.wait(30s);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(*end, exited_with(128 + c.signal_number)) << describe(*end) << child.errors();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n') << "the last line is whole";
    const std::string last_line = trace.substr(trace.rfind('\n', trace.size() - 2) + 1);
    const double last_time = std::stod(last_line) / 1e6;
    // The run is ahead of the reader by what the pipe and the trace's buffer hold, some
    // 7,000 lines; it stops there, not at the end of its 100,000 s.
    EXPECT_GE(last_time, 3.0);
    EXPECT_LT(last_time, 15.0) << "the run went on long after the signal";
    EXPECT_EQ(wav_problem(file("run.wav")), "");
    ASSERT_EQ(vgm_problem(file("run.vgm")), "");
    // The VGM log ends where the run stopped: within a tick of the last port write.
    const std::vector<std::uint8_t> vgm = read_bytes(file("run.vgm"));
    const double vgm_seconds =
        (vgm[0x18] | (vgm[0x19] << 8) | (vgm[0x1A] << 16) | (vgm[0x1B] << 24)) / 44100.0;
    EXPECT_GE(vgm_seconds, last_time - 0.001);
    EXPECT_LT(vgm_seconds, last_time + 0.1);
}

INSTANTIATE_TEST_SUITE_P(Runs, SignalledRun,
                         ::testing::Values(SignalCase{"IntroSigint", Program::intro, SIGINT},
                                           SignalCase{"IntroSigterm", Program::intro, SIGTERM},
                                           SignalCase{"IntroSighup", Program::intro, SIGHUP},
                                           SignalCase{"SongplaySigint", Program::songplay, SIGINT},
                                           SignalCase{"SongplaySigterm", Program::songplay,
                                                      SIGTERM},
                                           SignalCase{"SongplaySighup", Program::songplay, SIGHUP}),
                         [](const ::testing::TestParamInfo<SignalCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

class KilledRun : public RunFixture {};

// SIGKILL cannot be caught: the files under their final names are the earlier ones, the
// new ones are only temporary files beside them.
TEST_F(KilledRun, LeavesOnlyTemporaryFilesBesideTheEarlierOnes) {
    for (const char* name : {"run.txt", "run.vgm"}) {
        std::ofstream(file(name), std::ios::binary) << "earlier";
    }
    Child child({long_run(Program::songplay, file("run.txt"))});
    ASSERT_TRUE(wait_for_sound(300'000)) << child.errors();
    child.signal(SIGKILL);
    const std::optional<ChildEnd> end = child.wait(30s);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(*end, killed_by(SIGKILL));
    EXPECT_EQ(read_bytes(file("run.txt")), read_bytes(file("run.vgm")));
    EXPECT_EQ(read_bytes(file("run.txt")).size(), 7u) << "the earlier trace is as it was";
    EXPECT_FALSE(fs::exists(file("run.wav")));
    EXPECT_FALSE(fs::exists(file("early.png")));
    EXPECT_GE(temporary_files(folder().string()).size(), 3u) << "trace, VGM and WAV";
}

class StoppedRender : public InFolder, public ::testing::WithParamInterface<int> {};

// oplrender stopped mid-render keeps the whole samples it made, in place.
TEST_P(StoppedRender, KeepsTheWholeSamplesMadeSoFar) {
    const std::string vector = file("long.txt");
    std::ofstream(vector) << "w 20 01\nw 40 10\nw 60 F0\nw 80 77\nw A0 98\nw B0 31\n"
                             "s 4000000000\n"; // 22 hours of sound: it is stopped long before
    Child child({{OPLRENDER, vector, file("out.s16")}});
    const auto until = std::chrono::steady_clock::now() + 30s;
    bool under_way = false;
    while (!under_way && std::chrono::steady_clock::now() < until) {
        for (const std::string& name : temporary_files(folder().string())) {
            under_way = under_way || fs::file_size(folder() / name) > 1'000'000;
        }
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(under_way) << child.errors();
    child.signal(GetParam());
    const std::optional<ChildEnd> end = child.wait(30s);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(*end, exited_with(128 + GetParam())) << child.errors();
    ASSERT_TRUE(fs::exists(file("out.s16")));
    EXPECT_GT(fs::file_size(file("out.s16")), 1'000'000u);
    EXPECT_EQ(fs::file_size(file("out.s16")) % 2, 0u) << "whole 16-bit samples";
    EXPECT_EQ(temporary_files(folder().string()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedRender, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                             return std::string(param_info.param == SIGINT    ? "Sigint"
                                                : param_info.param == SIGTERM ? "Sigterm"
                                                                              : "Sighup");
                         });

} // namespace
} // namespace reliability
