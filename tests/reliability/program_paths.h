// The programs and files the whole-program checks run, and a folder of each test's own.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace reliability {

inline const std::string INTRO = INTRO_PATH;
inline const std::string SONGPLAY = SONGPLAY_PATH;
inline const std::string SONGC = SONGC_PATH;
inline const std::string PICC = PICC_PATH;
inline const std::string OPLRENDER = OPLRENDER_PATH;

class InFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name) {
            c = (c == '/') ? '_' : c;
        }
        folder_ = std::filesystem::temp_directory_path() /
                  ("reliability_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string file(const std::string& name) const { return (folder_ / name).string(); }
    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
};

} // namespace reliability
