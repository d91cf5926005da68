// The video module (video_encoder.h): found and loaded the first time a run of this process
// records a video, and kept loaded from then on. A program that records no video never loads
// it, nor FFmpeg's libraries, which only the module links.
//
// It is looked for where the install puts it, lib/<project>/ beside the program's bin/, and,
// for a program of the build tree, where the build makes it (<build>/lib/<project>/).
#pragma once

#include "host/video/video_encoder.h"

#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

namespace host::video {

// The module cannot be loaded (not there, or a library it needs is missing): the message
// says "--video needs ..." and why.
class VideoModuleMissing : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The module's entry point, the module loaded first if this process has not yet. Throws
// VideoModuleMissing.
OpenVideoEncoder& video_module();

// The module's file in each place it is looked for, in order.
std::vector<std::filesystem::path> video_module_places();

// The entry point of the module in the first of `places` that holds a file. Throws
// VideoModuleMissing.
OpenVideoEncoder* load_video_module(std::span<const std::filesystem::path> places);

} // namespace host::video
