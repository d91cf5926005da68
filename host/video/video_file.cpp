#include "host/video/video_file.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace host::video {

namespace {

// A 720x400 screen shown at 4:3: each pixel is 20/27 as wide as it is high.
AVRational pixel_aspect(int width, int height) {
    AVRational aspect{};
    av_reduce(&aspect.num, &aspect.den, std::int64_t{4} * height, std::int64_t{3} * width, 1 << 16);
    return aspect;
}

// Threads for each encoder, a few and no more: the run and the other encoder share the host.
int encoder_threads() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

const AVCodec* find_encoder(const char* name) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) {
        throw std::runtime_error(std::string("this FFmpeg has no encoder ") + name);
    }
    return codec;
}

} // namespace

VideoFile::VideoFile(VideoKind kind, const PictureFormat& pictures, ByteSink& sink)
    : output_(sink), packet_(av_packet_alloc()) {
    keep_av_log_quiet();
    if (!packet_) {
        throw std::bad_alloc();
    }
    const EncoderSettings& settings = encoder_settings(kind);
    AVFormatContext* format = nullptr;
    const int made = avformat_alloc_output_context2(&format, nullptr, settings.muxer, nullptr);
    format_.reset(format);
    check_av(made, std::string("the ") + settings.muxer + " container");
    format_->pb = output_.context();
    // Bit-exact: no random identifiers and no library versions in the file, so that the same
    // run gives the same bytes, as every other recording of a run does.
    format_->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
    open_picture(settings.picture, pictures);
    open_sound(settings.sound);
    const int written = avformat_write_header(format_.get(), nullptr);
    if (written < 0) {
        fail("writing the container's header", written);
    }
}

void VideoFile::open_picture(const PictureSettings& settings, const PictureFormat& pictures) {
    const AVCodec* codec = find_encoder(settings.encoder);
    picture_.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext& c = *picture_.codec;
    const Rational rate = pictures.frame_rate;
    const int width = pictures.width;
    const int height = pictures.height;
    c.width = width;
    c.height = height;
    c.pix_fmt = settings.pixel_format;
    c.framerate = AVRational{rate.numerator, rate.denominator};
    c.time_base = AVRational{rate.denominator, rate.numerator};
    c.sample_aspect_ratio = pixel_aspect(width, height);
    c.gop_size = settings.keyframe_interval;
    c.thread_count = encoder_threads();
    // The screen is sRGB; the YUV kinds carry it in BT.709's limited range.
    c.color_primaries = AVCOL_PRI_BT709;
    if (settings.pixel_format == AV_PIX_FMT_BGR0) {
        c.colorspace = AVCOL_SPC_RGB;
        c.color_trc = AVCOL_TRC_IEC61966_2_1;
        c.color_range = AVCOL_RANGE_JPEG;
    } else {
        c.colorspace = AVCOL_SPC_BT709;
        c.color_trc = AVCOL_TRC_BT709;
        c.color_range = AVCOL_RANGE_MPEG;
    }
    open_codec(picture_, settings.options);
    picture_.stream->avg_frame_rate = c.framerate;
    picture_.stream->r_frame_rate = c.framerate;
    picture_.stream->sample_aspect_ratio = c.sample_aspect_ratio;
    picture_frames_.emplace(width, height, settings.pixel_format);
}

void VideoFile::open_sound(const SoundSettings& settings) {
    const AVCodec* codec = find_encoder(settings.encoder);
    sound_.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext& c = *sound_.codec;
    c.sample_fmt = settings.sample_format;
    c.sample_rate = settings.sample_rate;
    av_channel_layout_default(&c.ch_layout, 1);
    c.time_base = AVRational{1, settings.sample_rate};
    c.bit_rate = settings.bit_rate;
    open_codec(sound_, settings.options);
    sound_frames_.emplace(c);
}

void VideoFile::open_codec(Stream& s, std::span<const CodecOption> options) {
    AVCodecContext& c = *s.codec;
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) {
        c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* dictionary = nullptr;
    for (const CodecOption& option : options) {
        av_dict_set(&dictionary, option.name, option.value, 0);
    }
    const int opened = avcodec_open2(&c, c.codec, &dictionary);
    const int unknown = av_dict_count(dictionary);
    av_dict_free(&dictionary);
    check_av(opened, std::string("opening the encoder ") + c.codec->name);
    if (unknown > 0) {
        throw std::logic_error(std::string("an option the encoder ") + c.codec->name +
                               " does not know");
    }
    s.stream = avformat_new_stream(format_.get(), nullptr);
    if (!s.stream) {
        throw std::bad_alloc();
    }
    check_av(avcodec_parameters_from_context(s.stream->codecpar, &c), "the stream's parameters");
    s.stream->time_base = c.time_base;
}

void VideoFile::add_picture(const RgbImage& image) {
    encode(picture_, picture_frames_->convert(image, next_picture_++));
}

void VideoFile::add_sound(std::span<const std::int16_t> chip_samples) {
    sound_frames_->add(chip_samples, [this](AVFrame* frame) { encode(sound_, frame); });
}

void VideoFile::finish() {
    sound_frames_->finish([this](AVFrame* frame) { encode(sound_, frame); });
    encode(picture_, nullptr);
    encode(sound_, nullptr);
    const int written = av_write_trailer(format_.get());
    if (written < 0) {
        fail("writing the container's index", written);
    }
}

// Sends a frame (nothing: the end) and passes every packet the encoder has ready to the
// muxer, which interleaves the two streams by time.
void VideoFile::encode(Stream& s, AVFrame* frame) {
    const char* name = s.codec->codec->name;
    const int sent = avcodec_send_frame(s.codec.get(), frame);
    if (sent < 0) {
        fail(std::string(name) + " encoding", sent);
    }
    for (;;) {
        const int received = avcodec_receive_packet(s.codec.get(), packet_.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return;
        }
        if (received < 0) {
            fail(std::string(name) + " encoding", received);
        }
        if (packet_->duration == 0 && s.codec->codec_type == AVMEDIA_TYPE_VIDEO) {
            packet_->duration = 1;
        }
        av_packet_rescale_ts(packet_.get(), s.codec->time_base, s.stream->time_base);
        packet_->stream_index = s.stream->index;
        const int written = av_interleaved_write_frame(format_.get(), packet_.get());
        if (written < 0) {
            fail("writing the video", written);
        }
    }
}

void VideoFile::fail(const std::string& what, int code) {
    // A write that the sink refused says more than FFmpeg's "I/O error".
    throw std::runtime_error(what + ": " +
                             (output_.error().empty() ? av_error_text(code) : output_.error()));
}

} // namespace host::video
