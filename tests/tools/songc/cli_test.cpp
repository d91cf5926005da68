// The songc command line: exit status, messages and output files.
#include "host/diagnostics/exit_status.h"
#include "host/song_source/source_parser.h"
#include "tools/songc/cli.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string GOOD_SOURCE = "order 0 0\n"
                                "pattern 0\n"
                                "00 | G-2 -3 | | | | | | | |\n"
                                "01 | ... +3 | | | | | | | |\n";
const std::string BAD_SOURCE = "order 0\n"
                               "pattern 0\n"
                               "00 | G-9 | | | | | | | |\n";

class CliTest : public testing::Test {
  protected:
    CliTest() {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("songc_cli_" + std::string(test->name()) + "_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    ~CliTest() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    int run(std::vector<std::string> arguments) {
        out_.str("");
        err_.str("");
        return songc::run_cli(arguments, out_, err_);
    }

    fs::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(CliTest, CompileWritesTheModule) {
    write("song.song", GOOD_SOURCE);
    ASSERT_EQ(run({path("song.song"), "-o", path("song.bin")}), host::EXIT_OK) << err_.str();
    const auto expected = host::song::compile_source(GOOD_SOURCE);
    ASSERT_TRUE(expected);
    const std::string written = read("song.bin");
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), expected->module);
    EXPECT_EQ(err_.str(), "");
}

TEST_F(CliTest, SourceErrorNamesFileAndLineAndWritesNothing) {
    write("bad.song", BAD_SOURCE);
    EXPECT_EQ(run({path("bad.song"), "-o", path("bad.bin")}), host::EXIT_USAGE);
    EXPECT_EQ(err_.str().rfind(
                  path("bad.song") + ":3: row 0, channel 0: note G-9 is outside the table", 0),
              0u)
        << err_.str();
    EXPECT_FALSE(fs::exists(path("bad.bin")));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(CliTest, SourceErrorLeavesAnEarlierModuleAlone) {
    write("bad.song", BAD_SOURCE);
    write("song.bin", "earlier");
    EXPECT_EQ(run({path("bad.song"), "-o", path("song.bin")}), host::EXIT_USAGE);
    EXPECT_EQ(read("song.bin"), "earlier");
}

TEST_F(CliTest, WarningsAreShownAndTheModuleIsWritten) {
    write("odd.song", "order end\npattern 0\n");
    EXPECT_EQ(run({path("odd.song"), "-o", path("odd.bin")}), host::EXIT_OK);
    EXPECT_EQ(err_.str().rfind(path("odd.song") + ":1: warning: order entry 0 is the end mark", 0),
              0u)
        << err_.str();
    EXPECT_TRUE(fs::exists(path("odd.bin")));
}

TEST_F(CliTest, DumpThenCompileGivesTheModuleBack) {
    write("song.song", GOOD_SOURCE);
    ASSERT_EQ(run({path("song.song"), "-o", path("song.bin")}), host::EXIT_OK);
    ASSERT_EQ(run({"--dump", path("song.bin"), "-o", path("dumped.song")}), host::EXIT_OK);
    ASSERT_EQ(run({"--dump", path("song.bin")}), host::EXIT_OK);
    EXPECT_EQ(out_.str(), read("dumped.song"));
    ASSERT_EQ(run({path("dumped.song"), "-o", path("again.bin")}), host::EXIT_OK) << err_.str();
    EXPECT_EQ(read("again.bin"), read("song.bin"));
}

TEST_F(CliTest, DumpRefusesAModuleOfAnotherSize) {
    write("short.bin", std::string(2738, '\0'));
    EXPECT_EQ(run({"--dump", path("short.bin")}), host::EXIT_USAGE);
    EXPECT_NE(err_.str().find("is 2738"), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str(), "");
}

TEST_F(CliTest, CheckGivesTheSameFactsForTheSourceAndTheModule) {
    write("song.song", GOOD_SOURCE);
    ASSERT_EQ(run({path("song.song"), "-o", path("song.bin")}), host::EXIT_OK);
    ASSERT_EQ(run({"--check", path("song.song")}), host::EXIT_OK) << err_.str();
    const std::string from_source = out_.str();
    ASSERT_EQ(run({"--check", path("song.bin")}), host::EXIT_OK) << err_.str();
    EXPECT_EQ(out_.str(), from_source);
    EXPECT_NE(from_source.find("low-byte wraps per channel: 0:4 "), std::string::npos)
        << from_source;
}

TEST_F(CliTest, CheckOfAFaultySourceReportsTheError) {
    write("bad.song", BAD_SOURCE);
    EXPECT_EQ(run({"--check", path("bad.song")}), host::EXIT_USAGE);
    EXPECT_NE(err_.str().find(path("bad.song") + ":3:"), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str(), "");
}

TEST_F(CliTest, UnreadableInput) {
    EXPECT_EQ(run({path("missing.song"), "-o", path("x.bin")}), host::EXIT_USAGE);
    EXPECT_EQ(err_.str(),
              "songc: " + path("missing.song") + ": cannot read: No such file or directory\n");
    EXPECT_EQ(run({"--check", dir_.string()}), host::EXIT_USAGE);
    EXPECT_NE(err_.str().find(dir_.string() + ": cannot read: it is a folder"), std::string::npos)
        << err_.str();
}

TEST_F(CliTest, UnwritableOutputLeavesNothing) {
    write("song.song", GOOD_SOURCE);
    EXPECT_EQ(run({path("song.song"), "-o", path("no/such/dir/song.bin")}), host::EXIT_USAGE);
    EXPECT_NE(err_.str().find("song.bin"), std::string::npos) << err_.str();
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// songc never loses its input to its output, nor reads without end.
struct SameFileCase {
    const char* name;
    const char* output; // beside the source song.song; made as `make` says first
    enum class Make { nothing, symbolic_link, hard_link } make;
};

class CliSameFileTest : public CliTest, public testing::WithParamInterface<SameFileCase> {};

TEST_P(CliSameFileTest, InputAsTheOutputIsRefusedAndKept) {
    write("song.song", GOOD_SOURCE);
    const std::string output = path(GetParam().output);
    if (GetParam().make == SameFileCase::Make::symbolic_link) {
        fs::create_symlink("song.song", output);
    } else if (GetParam().make == SameFileCase::Make::hard_link) {
        fs::create_hard_link(path("song.song"), output);
    }
    EXPECT_EQ(run({path("song.song"), "-o", output}), host::EXIT_USAGE);
    EXPECT_NE(err_.str().find("-o names the input"), std::string::npos) << err_.str();
    EXPECT_EQ(read("song.song"), GOOD_SOURCE);
    const auto files = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
    EXPECT_EQ(files, GetParam().make == SameFileCase::Make::nothing ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CliSameFileTest,
    testing::Values(SameFileCase{"SameName", "song.song", SameFileCase::Make::nothing},
                    SameFileCase{"ThroughTheFolder", "./song.song", SameFileCase::Make::nothing},
                    SameFileCase{"SymbolicLink", "link.song", SameFileCase::Make::symbolic_link},
                    SameFileCase{"HardLink", "other.song", SameFileCase::Make::hard_link}),
    [](const testing::TestParamInfo<SameFileCase>& param_info) { return param_info.param.name; });

TEST_F(CliTest, InputsPastTheirLimitAreRefusedWithoutReadingOn) {
    EXPECT_EQ(run({"--check", "/dev/zero"}), host::EXIT_USAGE);
    EXPECT_NE(err_.str().find("/dev/zero: too long for a song source or module: more than "
                              "4194304 bytes"),
              std::string::npos)
        << err_.str();
    write("big.bin", std::string(70'000, '\0'));
    EXPECT_EQ(run({"--dump", path("big.bin")}), host::EXIT_USAGE);
    EXPECT_NE(err_.str().find("too long for a song module: 70000 bytes, at most 65536"),
              std::string::npos)
        << err_.str();
    EXPECT_EQ(run({"--check", path("big.bin")}), host::EXIT_USAGE);
    EXPECT_NE(err_.str().find("too long for a song module: 70000 bytes"), std::string::npos)
        << err_.str();
}

TEST_F(CliTest, WriteThatFailsIsStatusOne) {
    write("song.song", GOOD_SOURCE);
    EXPECT_EQ(run({path("song.song"), "-o", "/dev/full"}), host::EXIT_RUN_FAILED);
    EXPECT_EQ(err_.str(), "songc: /dev/full: cannot write: No space left on device\n");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(CliTest, StandardOutputThatFailsIsStatusOne) {
    write("song.song", GOOD_SOURCE);
    ASSERT_EQ(run({path("song.song"), "-o", path("song.bin")}), host::EXIT_OK);
    std::ostream broken(nullptr); // every write to it fails
    std::ostringstream err;
    EXPECT_EQ(songc::run_cli(std::vector<std::string>{"--dump", path("song.bin")}, broken, err),
              host::EXIT_RUN_FAILED);
    EXPECT_EQ(err.str(), "songc: standard output: cannot write\n");
}

TEST_F(CliTest, ControlBytesOfTheSourceAreShownEscaped) {
    write("odd.song", "order 0 end\n\x1b[2J\x1b[Hbogus\x07\n");
    EXPECT_EQ(run({path("odd.song"), "-o", path("odd.bin")}), host::EXIT_USAGE);
    EXPECT_NE(err_.str().find("\\x1B[2J\\x1B[Hbogus\\x07"), std::string::npos) << err_.str();
    EXPECT_EQ(err_.str().find('\x1b'), std::string::npos);
    EXPECT_EQ(err_.str().find('\x07'), std::string::npos);
}

struct UsageCase {
    const char* name;
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
    std::vector<std::string> arguments;
    int status;
    const char* message; // in standard error, or in standard output when status is 0
};

class CliUsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageTest, Arguments) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(songc::run_cli(GetParam().arguments, out, err), GetParam().status);
    const std::string text = GetParam().status == 0 ? out.str() : err.str();
    EXPECT_NE(text.find(GetParam().message), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsageTest,
    testing::Values(
        UsageCase{"Nothing", {}, 2, "songc: no input file"},
        UsageCase{"CompileWithoutOutput", {"a.song"}, 2, "compiling needs -o MODULE"},
        UsageCase{"TwoInputs", {"a.song", "b.song", "-o", "c"}, 2, "more than one input file"},
        UsageCase{"TwoModes", {"--dump", "--check", "a"}, 2, "give one of --dump and --check"},
        UsageCase{"OutputWithoutName", {"a.song", "-o"}, 2, "-o needs a file name"},
        UsageCase{"OutputTwice", {"a.song", "-o", "x", "-o", "y"}, 2, "-o is given twice"},
        UsageCase{"CheckWithOutput", {"--check", "a", "-o", "b"}, 2, "takes no -o"},
        UsageCase{"UnknownOption", {"--verbose", "a.song"}, 2, "unknown option --verbose"},
        UsageCase{"Help", {"--help"}, 0, "Usage: songc SOURCE -o MODULE"},
        UsageCase{"Version", {"--version"}, 0, "songc "}),
    [](const testing::TestParamInfo<UsageCase>& param_info) { return param_info.param.name; });

} // namespace
