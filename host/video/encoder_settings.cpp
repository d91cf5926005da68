#include "host/video/encoder_settings.h"

#include "pc/chip_clock.h"

#include <array>

namespace host::video {

namespace {

// FFV1 version 3: every frame coded on its own with the range coder and its large context
// set, in slices that threads code side by side, each with a checksum.
constexpr std::array<CodecOption, 5> FFV1_OPTIONS{{
    {"level", "3"},
    {"coder", "range_def"},
    {"context", "1"},
    {"slices", "12"},
    {"slicecrc", "1"},
}};
// H.264 at a constant quality that keeps the text sharp; the High profile every player of
// 4:2:0 H.264 takes.
constexpr std::array<CodecOption, 3> H264_OPTIONS{{
    {"preset", "medium"},
    {"crf", "20"},
    {"profile", "high"},
}};
// VP9 at a constant quality (a bit rate of 0 lets the quality alone decide), row-based
// threads, two tile columns (each at least 256 pixels wide). The encoder's real-time speed
// settings keep up with a show in real time; its "good" ones take five times as long here
// for a file a quarter smaller.
constexpr std::array<CodecOption, 5> VP9_OPTIONS{{
    {"crf", "32"},
    {"deadline", "realtime"},
    {"cpu-used", "6"},
    {"row-mt", "1"},
    {"tile-columns", "1"},
}};
constexpr std::array<CodecOption, 0> NO_OPTIONS{};

} // namespace

const EncoderSettings& encoder_settings(VideoKind kind) {
    static const EncoderSettings LOSSLESS{
        "matroska",
        {"ffv1", AV_PIX_FMT_BGR0, 70, FFV1_OPTIONS},
        {"flac", AV_SAMPLE_FMT_S16, pc::CHIP_SAMPLE_RATE_WHOLE_HZ, 0, NO_OPTIONS},
    };
    static const EncoderSettings MP4{
        "mp4",
        {"libx264", AV_PIX_FMT_YUV420P, 280, H264_OPTIONS},
        {"aac", AV_SAMPLE_FMT_FLTP, 48'000, 128'000, NO_OPTIONS},
    };
    static const EncoderSettings WEBM{
        "webm",
        {"libvpx-vp9", AV_PIX_FMT_YUV420P, 280, VP9_OPTIONS},
        {"libopus", AV_SAMPLE_FMT_S16, 48'000, 128'000, NO_OPTIONS},
    };
    switch (kind) {
    case VideoKind::lossless_mkv:
        return LOSSLESS;
    case VideoKind::mp4:
        return MP4;
    case VideoKind::webm:
        break;
    }
    return WEBM;
}

} // namespace host::video
