#include "host/video/video_module.h"

#include <dlfcn.h>
#include <string>
#include <system_error>

// Set by the build (host/video/CMakeLists.txt): the module's file name, its folder in the
// install tree relative to the programs' folder, the build tree, and its folder in there.
#ifndef VIDEO_MODULE_NAME
#error "the build names the video module"
#endif

namespace host::video {

namespace {

constexpr const char* NEEDS =
    "--video needs the video module " VIDEO_MODULE_NAME " (FFmpeg's part of the recorder)";

std::filesystem::path this_program() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
}

bool lies_within(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const std::filesystem::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

std::vector<std::filesystem::path> video_module_places() {
    std::vector<std::filesystem::path> places;
    const std::filesystem::path program = this_program();
    if (program.empty()) {
        return places;
    }
    places.push_back(
        (program.parent_path() / VIDEO_MODULE_FROM_PROGRAM / VIDEO_MODULE_NAME).lexically_normal());
    if (lies_within(program, VIDEO_MODULE_BUILD_TREE)) {
        places.push_back(std::filesystem::path(VIDEO_MODULE_BUILD_FOLDER) / VIDEO_MODULE_NAME);
    }
    return places;
}

OpenVideoEncoder* load_video_module(std::span<const std::filesystem::path> places) {
    std::string looked;
    for (const std::filesystem::path& place : places) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(place, error)) {
            looked += (looked.empty() ? "" : ", ") + place.string();
            continue;
        }
        // Never closed: FFmpeg's libraries stay for the rest of the process.
        void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            throw VideoModuleMissing(std::string(NEEDS) +
                                     ", which cannot be loaded: " + (why ? why : place.string()));
        }
        void* entry = ::dlsym(module, OPEN_VIDEO_ENCODER_SYMBOL);
        if (!entry) {
            throw VideoModuleMissing(std::string(NEEDS) + ": " + place.string() +
                                     " is not one of this build (it has no " +
                                     OPEN_VIDEO_ENCODER_SYMBOL + ")");
        }
        return reinterpret_cast<OpenVideoEncoder*>(entry);
    }
    throw VideoModuleMissing(std::string(NEEDS) + ", which is not there (looked for " +
                             (looked.empty() ? std::string("nothing: no program path") : looked) +
                             ")");
}

OpenVideoEncoder& video_module() {
    // Loaded once; a failed load is tried again by the next call.
    static OpenVideoEncoder* const entry = load_video_module(video_module_places());
    return *entry;
}

} // namespace host::video
