// The video module's entry point (video_encoder.h), the one symbol the shared object gives:
// everything else in it, FFmpeg's part of the recorder, stays hidden inside.
#include "host/video/video_encoder.h"
#include "host/video/video_file.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) host::video::VideoEncoder*
host_video_open_encoder_1(host::video::VideoKind kind, const host::video::PictureFormat& pictures,
                          host::ByteSink& sink) {
    return new host::video::VideoFile(kind, pictures, sink);
}

static_assert(std::is_same_v<decltype(host_video_open_encoder_1), host::video::OpenVideoEncoder>);
