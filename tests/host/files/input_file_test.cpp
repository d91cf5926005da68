// Reading whole input files, and the one form of their failures.
#include "host/diagnostics/failure.h"
#include "host/files/input_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class InputFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        file_ = fs::temp_directory_path() / ("input_file_" + std::to_string(getpid()) + ".bin");
        std::ofstream(file_, std::ios::binary) << std::string(70'000, 'a') << "end";
    }
    void TearDown() override { fs::remove(file_); }
    fs::path file_;
};

TEST_F(InputFileTest, ReadsTheWholeFileOrAsMuchAsAsked) {
    const std::vector<std::uint8_t> all = host::read_file(file_.string());
    ASSERT_EQ(all.size(), 70'003u);
    EXPECT_EQ(host::as_text(all).substr(70'000), "end");
    EXPECT_EQ(host::read_file(file_.string(), 65'537).size(), 65'537u);
}

TEST(InputFile, FailuresNameTheFile) {
    const std::string folder = fs::temp_directory_path().string();
    for (const auto& [path, message] :
         {std::pair<std::string, std::string>{"/nonexistent-folder/in.bin",
                                              "/nonexistent-folder/in.bin: cannot read: No such "
                                              "file or directory"},
          std::pair<std::string, std::string>{folder, folder + ": cannot read: it is a folder"}}) {
        try {
            host::read_file(path);
            ADD_FAILURE() << "no failure for " << path;
        } catch (const host::Refused& failure) { // bad input: exit status 2
            EXPECT_EQ(std::string(failure.what()), message);
        }
    }
}

// A file is refused once it passes its limit: a regular file by its size before reading, a
// device or a pipe after one byte past the limit, so that an endless one ends at once.
struct LimitCase {
    const char* name;
    std::string path; // empty: the test's own file of 70,003 bytes
    std::size_t most;
    std::string refusal; // empty: read whole, `size` bytes
    std::size_t size;
    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class InputLimit : public InputFileTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(InputLimit, ReadsUpToTheLimitAndNoFurther) {
    const std::string path = GetParam().path.empty() ? file_.string() : GetParam().path;
    const host::InputLimit limit{"a test input", GetParam().most};
    if (GetParam().refusal.empty()) {
        EXPECT_EQ(host::read_input(path, limit).size(), GetParam().size);
        return;
    }
    try {
        host::read_input(path, limit);
        ADD_FAILURE() << "read past the limit";
    } catch (const host::Refused& refused) {
        EXPECT_EQ(std::string(refused.what()), path + ": " + GetParam().refusal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, InputLimit,
    ::testing::Values(LimitCase{"FileAtTheLimit", "", 70'003, "", 70'003},
                      LimitCase{"FileOneBytePast", "", 70'002,
                                "too long for a test input: 70003 bytes, at most 70002", 0},
                      LimitCase{"EndlessDevice", "/dev/zero", 1000,
                                "too long for a test input: more than 1000 bytes", 0},
                      LimitCase{"EmptyDeviceAtALimitOfNothing", "/dev/null", 0, "", 0}),
    [](const ::testing::TestParamInfo<LimitCase>& param_info) {
        return std::string(param_info.param.name);
    });

} // namespace
