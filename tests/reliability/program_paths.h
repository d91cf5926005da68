// The programs and files the whole-program checks run, and a folder of each test's own.
#pragma once

#include "tests/support/test_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace reliability {

inline const std::string INTRO = INTRO_PATH;
inline const std::string SONGPLAY = SONGPLAY_PATH;
inline const std::string SONGC = SONGC_PATH;
inline const std::string PICC = PICC_PATH;
inline const std::string OPLRENDER = OPLRENDER_PATH;

class InFolder : public ::testing::Test {
  protected:
    std::string file(const std::string& name) const { return folder_.file(name); }
    const std::filesystem::path& folder() const { return folder_.path(); }

  private:
    test_support::TestFolder folder_{"reliability"};
};

} // namespace reliability
