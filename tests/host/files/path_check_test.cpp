// The paths of a run checked together: an output may not name an input or another output,
// however it is spelled, and a path that cannot be written is refused without a file made.
#include "host/diagnostics/failure.h"
#include "host/files/output_file.h"
#include "host/files/path_check.h"
#include "tests/support/test_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct PathsCase {
    const char* name;
    std::function<void(const fs::path& dir)> make; // files made in the test's folder first
    std::vector<std::string> inputs;               // relative to the folder, or absolute
    std::vector<std::string> outputs;
    std::string refusal; // a part of the message; empty: accepted
    friend void PrintTo(const PathsCase& c, std::ostream* os) { *os << c.name; }
};

class CheckPaths : public ::testing::TestWithParam<PathsCase> {
  protected:
    void SetUp() override { std::ofstream(folder_.path() / "song.song") << "source"; }

    std::vector<host::NamedPath> named(const std::vector<std::string>& paths,
                                       const char* role) const {
        std::vector<host::NamedPath> out;
        for (const std::string& p : paths) {
            const bool absolute = p.starts_with("/") || p == "-";
            out.push_back(
                {role + std::to_string(out.size()), absolute ? p : (folder_.path() / p).string()});
        }
        return out;
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()));
    }

    test_support::TestFolder folder_{"path_check"};
};

TEST_P(CheckPaths, RefusesWhatWouldLoseOrMixAFile) {
    const PathsCase& c = GetParam();
    if (c.make) {
        c.make(folder_.path());
    }
    const std::size_t before = entries();
    const auto inputs = named(c.inputs, "in");
    const auto outputs = named(c.outputs, "out");
    if (c.refusal.empty()) {
        EXPECT_NO_THROW(host::check_paths(inputs, outputs));
    } else {
        try {
            host::check_paths(inputs, outputs);
            ADD_FAILURE() << "accepted";
        } catch (const host::Refused& refused) {
            EXPECT_NE(std::string(refused.what()).find(c.refusal), std::string::npos)
                << refused.what();
        }
    }
    EXPECT_EQ(entries(), before) << "checking made or removed a file";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CheckPaths,
    ::testing::Values(
        PathsCase{"DifferentFiles", nullptr, {"song.song"}, {"song.bin", "song.txt"}, ""},
        PathsCase{
            "OutputIsTheInput", nullptr, {"song.song"}, {"song.song"}, "out0 names the input"},
        PathsCase{"OutputIsTheInputThroughTheFolder",
                  nullptr,
                  {"song.song"},
                  {"./song.song"},
                  "out0 names the input"},
        PathsCase{"OutputIsALinkToTheInput",
                  [](const fs::path& d) { fs::create_symlink("song.song", d / "link"); },
                  {"song.song"},
                  {"link"},
                  "out0 names the input"},
        PathsCase{"OutputIsAHardLinkOfTheInput",
                  [](const fs::path& d) { fs::create_hard_link(d / "song.song", d / "other"); },
                  {"song.song"},
                  {"other"},
                  "out0 names the input"},
        PathsCase{"TwoOutputsOneNewFile",
                  nullptr,
                  {},
                  {"a.vgm", "./a.vgm"},
                  "out1 names the file out0 writes"},
        PathsCase{"TwoOutputsThroughALinkNotYetMade",
                  [](const fs::path& d) { fs::create_symlink("target.vgm", d / "link.vgm"); },
                  {},
                  {"target.vgm", "link.vgm"},
                  "out1 names the file out0 writes"},
        PathsCase{"NullDeviceForEveryOutput", nullptr, {}, {"/dev/null", "/dev/null"}, ""},
        PathsCase{"StandardOutputTwice",
                  nullptr,
                  {},
                  {"-", "/dev/stdout"},
                  "out1 names the file out0 writes"},
        PathsCase{"InputNotThereIsTheReadersToReport", nullptr, {"gone.song"}, {"gone.song"}, ""},
        PathsCase{"OutputInAMissingFolder",
                  nullptr,
                  {},
                  {"none/a.vgm"},
                  "cannot write: No such file or directory"},
        PathsCase{"OutputIsAFolder",
                  [](const fs::path& d) { fs::create_directory(d / "f"); },
                  {},
                  {"f"},
                  "cannot write: it is a folder"}),
    [](const ::testing::TestParamInfo<PathsCase>& param_info) {
        return std::string(param_info.param.name);
    });

} // namespace
