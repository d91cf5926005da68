// Finding and loading the video module: the first place that holds a file is taken; a place
// that holds something else, or nothing anywhere, is refused with what --video needs.
#include "host/video/video_module.h"
#include "tests/support/test_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using host::video::load_video_module;
using host::video::video_module_places;
using host::video::VideoModuleMissing;

class VideoModule : public ::testing::Test {
  protected:
    std::filesystem::path file(const std::string& name) const { return folder_.path() / name; }

  private:
    test_support::TestFolder folder_{"video_module"};
};

TEST_F(VideoModule, ThisBuildsModuleIsFoundAfterPlacesWithout) {
    std::vector<std::filesystem::path> places{file("missing.so")};
    const std::vector<std::filesystem::path> own = video_module_places();
    places.insert(places.end(), own.begin(), own.end());
    EXPECT_NE(load_video_module(places), nullptr);
}

TEST_F(VideoModule, AnythingElseIsRefusedWithWhatVideoNeeds) {
    std::ofstream(file("text.so")) << "not a shared object\n";
    const struct {
        std::vector<std::filesystem::path> places;
        std::string says;
    } cases[] = {
        {{file("missing.so"), file("also-missing.so")},
         "which is not there (looked for " + file("missing.so").string() + ", " +
             file("also-missing.so").string() + ")"},
        {{file("missing.so"), file("text.so"), NOT_A_VIDEO_MODULE},
         "which cannot be loaded: " + file("text.so").string()},
        {{NOT_A_VIDEO_MODULE, file("text.so")},
         std::string(NOT_A_VIDEO_MODULE) + " is not one of this build (it has no " +
             host::video::OPEN_VIDEO_ENCODER_SYMBOL + ")"},
    };
    for (const auto& c : cases) {
        try {
            load_video_module(c.places);
            ADD_FAILURE() << "loaded from " << c.places.back();
        } catch (const VideoModuleMissing& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("--video needs the video module video_encoder.so", 0), 0u)
                << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
}

} // namespace
