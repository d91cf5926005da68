// The fuzz targets on the inputs kept in the repository: the seed corpora (fuzz/corpus/) and
// the inputs with which a fuzzer once found a fault (tests/fuzz/findings/<target>/), so that a
// fault once fixed stays fixed. A target ends its process when a check fails, so each input
// runs in a child process of its own and must end it with status 0.
#include "fuzz/targets/fuzz_targets.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Target = void (*)(std::span<const std::uint8_t>);

struct Input {
    std::string target;
    fs::path file;
    friend void PrintTo(const Input& input, std::ostream* os) { *os << input.file.string(); }
};

Target target_named(const std::string& name) {
    if (name == "player_commands") {
        return fuzz::player_commands;
    }
    if (name == "song_source") {
        return fuzz::song_source;
    }
    if (name == "picture_source") {
        return fuzz::picture_source;
    }
    if (name == "chip_vector") {
        return fuzz::chip_vector;
    }
    if (name == "vgm_reader") {
        return fuzz::vgm_reader;
    }
    return nullptr;
}

std::vector<Input> kept_inputs() {
    std::vector<Input> inputs;
    for (const char* root : {FUZZ_CORPUS_DIR, FUZZ_FINDINGS_DIR}) {
        if (!fs::is_directory(root)) {
            continue;
        }
        for (const fs::directory_entry& folder : fs::directory_iterator(root)) {
            if (!folder.is_directory()) {
                continue;
            }
            for (const fs::directory_entry& file : fs::directory_iterator(folder.path())) {
                inputs.push_back({folder.path().filename().string(), file.path()});
            }
        }
    }
    std::sort(inputs.begin(), inputs.end(),
              [](const Input& a, const Input& b) { return a.file < b.file; });
    return inputs;
}

class KeptInput : public ::testing::TestWithParam<Input> {};

TEST_P(KeptInput, PassesEveryCheckOfItsTarget) {
    const Target target = target_named(GetParam().target);
    ASSERT_NE(target, nullptr) << "no fuzz target " << GetParam().target;
    std::ifstream in(GetParam().file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            target(bytes);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Inputs, KeptInput, ::testing::ValuesIn(kept_inputs()),
                         [](const ::testing::TestParamInfo<Input>& param_info) {
                             std::string name = param_info.param.target + "_" +
                                                param_info.param.file.filename().string();
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

} // namespace
