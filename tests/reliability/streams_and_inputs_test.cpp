// Standard output that cannot be written is a failure of every tool, and an input without end
// is refused as soon as it passes its format's limit.
#include "tests/reliability/child_process.h"
#include "tests/reliability/program_paths.h"

#include <fstream>
#include <gtest/gtest.h>

namespace reliability {
namespace {

namespace fs = std::filesystem;

// One run of a tool and what it must complain of. The name becomes part of the test's name, so it
// holds letters only and is unique in its suite. The message is looked for anywhere in standard
// error, so it can leave out a path that differs from run to run.
struct ToolCase {
    const char* name;
    std::vector<std::string> argv; // "DIR/" is the test's folder
    const char* message;           // in standard error
    friend void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }
};

// Builds the song module theme.bin afresh in the folder of each test and fills in the case's
// command line. The suites derived from it add nothing of their own: they keep the lists of cases
// apart.
class ToolRun : public InFolder, public ::testing::WithParamInterface<ToolCase> {
  protected:
    void SetUp() override {
        InFolder::SetUp();
        // If this fails, the test body is not run.
        ASSERT_EQ(run_child({{SONGC, SONG_SOURCE, "-o", file("theme.bin")}}).end, exited_with(0));
    }
    std::vector<std::string> argv() const {
        std::vector<std::string> argv = GetParam().argv;
        for (std::string& a : argv) {
            // The cases are listed before a test has its folder, so the path is put in here:
            // "DIR/theme.bin" becomes file("theme.bin"), and "DIR/" alone asks for an empty name.
            if (a.starts_with("DIR/")) {
                a = file(a.substr(4));
            }
        }
        return argv;
    }
};

class FullStandardOutput : public ToolRun {};

TEST_P(FullStandardOutput, IsStatusOneWithTheReason) {
    ChildSpec spec{argv()};
    // /dev/full opens normally and fails each write with ENOSPC, so a tool with buffered output
    // learns of it only when the buffer is flushed.
    spec.stdout_path = "/dev/full";
    const Finished run = run_child(spec);
    EXPECT_EQ(run.end, exited_with(1)) << describe(run.end) << "\n" << run.errors;
    EXPECT_NE(run.errors.find(GetParam().message), std::string::npos) << run.errors;
}

// The part after the last colon is the C library's text for ENOSPC.
const char* const STDOUT_FULL = "standard output: cannot write: No space left on device";

// A trace sent to "-" is reported under that name, so its case has a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Tools, FullStandardOutput,
    ::testing::Values(ToolCase{"SongcDump", {SONGC, "--dump", "DIR/theme.bin"}, STDOUT_FULL},
                      ToolCase{"SongcCheck", {SONGC, "--check", SONG_SOURCE}, STDOUT_FULL},
                      ToolCase{"PiccCheck", {PICC, "--check", PICTURE_SOURCE}, STDOUT_FULL},
                      ToolCase{"IntroFarewell",
                               {INTRO, "--fast", "--display", "none", "--keys", "1"},
                               STDOUT_FULL},
                      ToolCase{"SongplayTraceToStandardOutput",
                               {SONGPLAY, "DIR/theme.bin", "--seconds", "1", "--fast", "--display",
                                "none", "--trace", "-"},
                               "-: cannot write: No space left on device"},
                      ToolCase{"SongcHelp", {SONGC, "--help"}, STDOUT_FULL},
                      ToolCase{"PiccHelp", {PICC, "--help"}, STDOUT_FULL},
                      ToolCase{"OplrenderHelp", {OPLRENDER, "--help"}, STDOUT_FULL},
                      ToolCase{"SongplayHelp", {SONGPLAY, "--help"}, STDOUT_FULL},
                      ToolCase{"IntroVersion", {INTRO, "--version"}, STDOUT_FULL}),
    [](const ::testing::TestParamInfo<ToolCase>& param_info) { return param_info.param.name; });

// An input without end, or one that is no file at all.
class EndlessInput : public ToolRun {};

// /dev/zero never comes to an end, so a tool that read all of its input before looking at the
// length would not finish; the run is given 20 seconds.
TEST_P(EndlessInput, IsRefusedAsBadInput) {
    const Finished run = run_child({argv()}, std::chrono::milliseconds(20'000));
    EXPECT_EQ(run.end, exited_with(2)) << describe(run.end) << "\n" << run.errors;
    EXPECT_NE(run.errors.find(GetParam().message), std::string::npos) << run.errors;
    // A refused input must leave no output under its final name.
    EXPECT_FALSE(fs::exists(file("out")));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, EndlessInput,
    ::testing::Values(
        ToolCase{"SongcFolder", {SONGC, "DIR/", "-o", "DIR/out"}, ": cannot read: it is a folder"},
        ToolCase{"PiccFolder", {PICC, "DIR/", "-o", "DIR/out"}, ": cannot read: it is a folder"},
        ToolCase{
            "OplrenderFolder", {OPLRENDER, "DIR/", "DIR/out"}, ": cannot read: it is a folder"},
        ToolCase{"SongplayFolder",
                 {SONGPLAY, "DIR/", "--seconds", "1", "--fast", "--display", "none"},
                 ": cannot read: it is a folder"},
        ToolCase{"SongcSource",
                 {SONGC, "/dev/zero", "-o", "DIR/out"},
                 "/dev/zero: too long for a song source: more than 4194304 bytes"},
        ToolCase{"SongcDump",
                 {SONGC, "--dump", "/dev/zero", "-o", "DIR/out"},
                 "/dev/zero: too long for a song module: more than 65536 bytes"},
        ToolCase{"SongcCheck",
                 {SONGC, "--check", "/dev/zero"},
                 "/dev/zero: too long for a song source or module: more than 4194304 bytes"},
        ToolCase{"Picc",
                 {PICC, "/dev/zero", "-o", "DIR/out"},
                 "/dev/zero: too long for a picture source or picture: more than 262144 bytes"},
        ToolCase{"PiccFont",
                 {PICC, PICTURE_SOURCE, "--png", "DIR/out", "--font", "/dev/zero"},
                 "/dev/zero: too long for a PSF font: more than 1048576 bytes"},
        ToolCase{"Oplrender",
                 {OPLRENDER, "/dev/zero", "DIR/out"},
                 "/dev/zero:1: a line longer than 65536 bytes"},
        ToolCase{"Songplay",
                 {SONGPLAY, "/dev/zero", "--seconds", "1", "--fast", "--display", "none"},
                 "/dev/zero: too long for a song source or module: more than 4194304 bytes"}),
    [](const ::testing::TestParamInfo<ToolCase>& param_info) { return param_info.param.name; });

// 1 << 20 is 1,048,576 bytes: over the 64 KiB of a module but under the 4,194,304 at which an
// endless input is refused, so the message can name the true size.
TEST_F(InFolder, LongFileIsReportedWithItsOwnSize) {
    const std::string big = file("big.bin");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the child opens it.
    std::ofstream(big, std::ios::binary) << std::string(1 << 20, '\0');
    const Finished run = run_child({{SONGPLAY, big, "--seconds", "1", "--fast"}});
    EXPECT_EQ(run.end, exited_with(2));
    EXPECT_NE(run.errors.find(big + " is 1048576 bytes long: a song module must fit one 64 KiB"),
              std::string::npos)
        << run.errors;
}

} // namespace
} // namespace reliability
