// Whole runs recorded with --video through the intro's launcher and songplay, then decoded
// again with FFmpeg's libraries and held against the run's screenshots and WAV file.
#include "app/intro_launcher.h"
#include "host/video/frame_timeline.h"
#include "pc/chip_clock.h"
#include "tests/support/png_reading.h"
#include "tests/support/song_module_builder.h"
#include "tests/support/test_folder.h"
#include "tools/songplay/songplay_launcher.h"
#include "video_decoding.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using host::video::frame_instant;
using video_test::decode_video;
using video_test::DecodedVideo;

// Every show recorded here ends before video frame 260 (3.7 s).
constexpr std::int64_t SHOW_FRAMES = 260;

struct Outcome {
    int status;
    std::string err;
};

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::uint8_t> read_png(const std::string& path) {
    return test_support::read_png(path).rgb;
}

// The 16-bit samples of a WAV file's data chunk.
std::vector<std::int16_t> wav_samples(const std::string& path) {
    const std::string wav = read_bytes(path);
    const std::size_t data = wav.find("data", 12);
    if (data == std::string::npos) {
        ADD_FAILURE() << path << ": no data chunk";
        return {};
    }
    std::vector<std::int16_t> samples((wav.size() - data - 8) / 2);
    std::memcpy(samples.data(), wav.data() + data + 8, samples.size() * 2);
    return samples;
}

// "S.NNNNNNNNN", a virtual time to the nanosecond as --screenshot takes it.
std::string seconds(pc::Nanoseconds t) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%09lld", static_cast<long long>(t / pc::NS_PER_SECOND),
                  static_cast<long long>(t % pc::NS_PER_SECOND));
    return text;
}

// The video frames of a show whose sound holds `samples` chip samples, which end where the
// show ends: the frames up to the first at or after the end. The end lies within the last
// sample, so the count may be one of two when a frame's instant falls within it.
std::pair<std::int64_t, std::int64_t> frames_for_sound(std::size_t samples) {
    const auto first_at_or_after = [](pc::Nanoseconds end) {
        std::int64_t k = 0;
        while (frame_instant(k) < end) {
            ++k;
        }
        return k + 1;
    };
    return {first_at_or_after(pc::chip_sample_time(samples - 1) + 1),
            first_at_or_after(pc::chip_sample_time(samples))};
}

class VideoRun : public ::testing::Test {
  protected:
    std::string file(const std::string& name) const { return (folder_.path() / name).string(); }
    std::string shot(std::int64_t k) const { return file("shot-" + std::to_string(k) + ".png"); }
    std::string final_shot() const { return file("final.png"); }

    // The arguments, a screenshot at the instant of each video frame in `frames`, and one
    // long after the end: the final screen.
    std::vector<std::string> with_screenshots(std::vector<std::string> arguments,
                                              const std::set<std::int64_t>& frames) {
        shot_frames_ = frames;
        for (const std::int64_t k : frames) {
            arguments.push_back("--screenshot");
            arguments.push_back(seconds(frame_instant(k)) + ":" + shot(k));
        }
        arguments.push_back("--screenshot");
        arguments.push_back("60:" + final_shot());
        return arguments;
    }

    static Outcome intro(const std::vector<std::string>& owned) {
        const std::vector<std::string_view> arguments(owned.begin(), owned.end());
        std::ostringstream out, err;
        const int status = app::run_intro_launcher(arguments, out, err);
        return {status, err.str()};
    }

    static Outcome songplay(const std::vector<std::string>& owned) {
        const std::vector<std::string_view> arguments(owned.begin(), owned.end());
        std::ostringstream out, err;
        const int status = songplay::run_songplay(arguments, out, err);
        return {status, err.str()};
    }

    // The lossless video's pictures are the screenshots at their instants, pixel for pixel,
    // and its last one is the final screen.
    DecodedVideo expect_screenshots(const std::string& video_path) const {
        int compared = 0;
        std::vector<std::uint8_t> last;
        const DecodedVideo video =
            decode_video(video_path, [&](std::int64_t k, const std::vector<std::uint8_t>& rgb) {
                last = rgb;
                if (shot_frames_.count(k) == 0) {
                    return;
                }
                ++compared;
                EXPECT_TRUE(rgb == read_png(shot(k)))
                    << "video frame " << k << " is not the screenshot at "
                    << seconds(frame_instant(k));
            });
        EXPECT_LT(video.pictures, SHOW_FRAMES);
        EXPECT_EQ(compared, std::count_if(shot_frames_.begin(), shot_frames_.end(),
                                          [&](std::int64_t k) { return k < video.pictures; }));
        EXPECT_TRUE(last == read_png(final_shot())) << "the last picture is not the final screen";
        return video;
    }

    std::size_t files_in_folder() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(folder_.path()),
                          std::filesystem::directory_iterator()));
    }

  private:
    test_support::TestFolder folder_{"video_run"};
    std::set<std::int64_t> shot_frames_;
};

// Frames 0 to 3 (the first twice over), then every fifth: the power-on screen with its
// cursor, each step of the first fade, the scroll, the wait, the second fade, the farewell.
std::set<std::int64_t> intro_frames() {
    std::set<std::int64_t> frames{0, 1, 2, 3};
    for (std::int64_t k = 5; k < SHOW_FRAMES; k += 5) {
        frames.insert(k);
    }
    return frames;
}

TEST_F(VideoRun, LosslessVideoIsTheRunsScreenshotsAndWavFile) {
    const std::string video_path = file("show.mkv");
    const std::string wav = file("show.wav");
    const Outcome o = intro(with_screenshots(
        {"--display", "none", "--fast", "--keys", "1", "--video", video_path, "--wav", wav},
        intro_frames()));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");

    const DecodedVideo video = expect_screenshots(video_path);
    EXPECT_EQ(video.container.substr(0, 8), "matroska");
    EXPECT_EQ(video.picture_codec, "ffv1");
    EXPECT_EQ(video.width, 720);
    EXPECT_EQ(video.height, 400);
    EXPECT_EQ(video.pixel_aspect.numerator * 27, video.pixel_aspect.denominator * 20);
    EXPECT_NEAR(video.frame_rate.value(), 283'220.0 / 4'041, 1e-3);
    EXPECT_EQ(video.sound_codec, "flac");
    EXPECT_EQ(video.sample_rate, 49'716);
    EXPECT_EQ(video.channels, 1);
    const std::vector<std::int16_t> samples = wav_samples(wav);
    ASSERT_GT(samples.size(), 100'000u); // the fade, the scroll, a key at 1 s, the fade out
    EXPECT_TRUE(video.samples == samples)
        << video.samples.size() << " samples decoded, " << samples.size() << " in the WAV file";
    const auto [fewest, most] = frames_for_sound(samples.size());
    EXPECT_GE(video.pictures, fewest);
    EXPECT_LE(video.pictures, most);
}

TEST_F(VideoRun, RecordingChangesNothingInTheRun) {
    const std::vector<std::string> show{"--display", "none", "--fast", "--keys", "1"};
    std::vector<std::string> with = show;
    with.insert(with.end(), {"--video", file("show.webm"), "--trace", file("with.txt"), "--wav",
                             file("with.wav")});
    std::vector<std::string> without = show;
    without.insert(without.end(), {"--trace", file("without.txt"), "--wav", file("without.wav")});
    ASSERT_EQ(intro(with).status, 0);
    ASSERT_EQ(intro(without).status, 0);
    // Every port write at the same virtual time, every sample the same.
    EXPECT_EQ(read_bytes(file("with.txt")), read_bytes(file("without.txt")));
    EXPECT_EQ(read_bytes(file("with.wav")), read_bytes(file("without.wav")));
}

TEST_F(VideoRun, SharingKindsHoldEveryFrameAtTheVgaRateShownAtFourToThree) {
    const struct {
        const char* name;
        const char* container;
        const char* picture_codec;
        const char* sound_codec;
    } kinds[] = {
        {"show.mp4", "mov,mp4", "h264", "aac"},
        {"show.webm", "matroska,webm", "vp9", "opus"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string wav = file(std::string(kind.name) + ".wav");
        const Outcome o = intro({"--display", "none", "--fast", "--keys", "1", "--video",
                                 file(kind.name), "--wav", wav});
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "");
        const DecodedVideo video = decode_video(file(kind.name));
        EXPECT_EQ(video.container.substr(0, std::string_view(kind.container).size()),
                  kind.container);
        EXPECT_EQ(video.picture_codec, kind.picture_codec);
        EXPECT_EQ(video.sound_codec, kind.sound_codec);
        EXPECT_EQ(video.width, 720);
        EXPECT_EQ(video.height, 400);
        // WebM gives the display size in whole pixels: 533 x 400 for 533.3 x 400.
        EXPECT_NEAR(720.0 * video.pixel_aspect.value() / 400.0, 4.0 / 3.0, 1e-3);
        EXPECT_NEAR(video.frame_rate.value(), 283'220.0 / 4'041, 1e-3);
        const std::size_t chip_samples = wav_samples(wav).size();
        const auto [fewest, most] = frames_for_sound(chip_samples);
        EXPECT_GE(video.pictures, fewest);
        EXPECT_LE(video.pictures, most);
        EXPECT_EQ(video.sample_rate, 48'000);
        EXPECT_EQ(video.channels, 1);
        // The same length as the chip's sound, give or take an encoder's frame.
        EXPECT_NEAR(static_cast<double>(video.sample_count),
                    static_cast<double>(chip_samples) * 48'000 / 49'715.9, 1'100.0);
    }
}

TEST_F(VideoRun, Mp4HasTheExactFrameRateAndPixelAspect) {
    const std::string path = file("show.mp4");
    ASSERT_EQ(intro({"--display", "none", "--fast", "--keys", "1", "--video", path}).status, 0);
    const DecodedVideo video = decode_video(path);
    EXPECT_EQ(video.frame_rate.numerator, 283'220);
    EXPECT_EQ(video.frame_rate.denominator, 4'041);
    EXPECT_EQ(video.pixel_aspect.numerator, 20);
    EXPECT_EQ(video.pixel_aspect.denominator, 27);
}

// A wall clock that only moves when the pacer sleeps.
class TestClock final : public host::WallClock {
  public:
    time_point now() override { return now_; }
    void sleep_until(time_point t) override { now_ = std::max(now_, t); }

  private:
    time_point now_{};
};

TEST_F(VideoRun, RealTimeRecordingIsTheFastOne) {
    TestClock clock;
    const std::vector<std::string> real_time{
        "--display", "none", "--mute", "--keys", "1", "--video", file("real-time.mkv")};
    const std::vector<std::string_view> arguments(real_time.begin(), real_time.end());
    std::ostringstream out, err;
    ASSERT_EQ(app::run_intro_launcher(arguments, out, err, clock), 0) << err.str();
    ASSERT_EQ(
        intro({"--display", "none", "--fast", "--keys", "1", "--video", file("fast.mkv")}).status,
        0);
    const std::string video = read_bytes(file("real-time.mkv"));
    EXPECT_GT(video.size(), 100'000u);
    EXPECT_TRUE(video == read_bytes(file("fast.mkv")));
}

TEST_F(VideoRun, RefusedOrFailedRunsLeaveNoVideo) {
    const std::string earlier = file("earlier.mkv");
    std::ofstream(earlier) << "from an earlier run";
    const struct {
        std::vector<std::string> video;
        int status;
        const char* message;
    } cases[] = {
        {{"--keys", "1", "--video", file("show.avi")}, 2, "FILE.mkv (lossless"},
        {{"--keys", "1", "--video", file("show.mp4.txt")}, 2, "FILE.webm"},
        {{"--keys", "1", "--video", file("missing/show.mkv")}, 2, "missing/show.mkv: cannot write"},
        // No key to come: the run fails after the video has been recording for 1.7 s.
        {{"--video", earlier}, 1, "waits for a key"},
        {{"--video", file("show.webm")}, 1, "waits for a key"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--display", "none", "--fast"};
        arguments.insert(arguments.end(), c.video.begin(), c.video.end());
        const Outcome o = intro(arguments);
        EXPECT_EQ(o.status, c.status) << c.video.back();
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
    EXPECT_EQ(read_bytes(earlier), "from an earlier run");
    EXPECT_EQ(files_in_folder(), 1u) << "a video or a temporary file was left behind";
}

TEST_F(VideoRun, FifoIsWrittenThrough) {
    const std::string fifo = file("pipe.mkv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = read_bytes(fifo); });
    const Outcome o = intro({"--display", "none", "--fast", "--keys", "1", "--video", fifo});
    // Had the run never opened the FIFO, the reader would wait for a writer for ever.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) {
        ::close(writer);
    }
    reader.join();
    ASSERT_EQ(o.status, 0) << o.err;
    struct stat status {};
    ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO was replaced";
    // What came through is the whole file, as a regular file of the same run holds it.
    ASSERT_EQ(
        intro({"--display", "none", "--fast", "--keys", "1", "--video", file("file.mkv")}).status,
        0);
    EXPECT_GT(received.size(), 100'000u);
    EXPECT_TRUE(received == read_bytes(file("file.mkv")));
}

// A song of one instrument and a note every fourth row, as a module file.
void write_test_song(const std::string& path) {
    test_support::SongModuleBuilder song;
    song.set_instrument(0,
                        {0x01, 0x01, 0x10, 0x10, 0xF0, 0xF0, 0x77, 0x77, 0x00, 0x00, 0x00, 0x70});
    for (std::uint8_t row = 0; row < 64; row += 4) {
        song.set_cell(0, row, 0, static_cast<std::uint8_t>(0x20 + row / 4));
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(song.bytes().data()),
               static_cast<std::streamsize>(song.bytes().size()));
}

// songplay draws its screen only when someone sees it: a video is someone. Recorded without
// display and without screenshots, its video is the one of a run that takes screenshots too.
TEST_F(VideoRun, SongplayDrawsItsScreenForAVideoAlone) {
    const std::string song_path = file("song.bin");
    write_test_song(song_path);
    const std::vector<std::string> run{song_path, "--display", "none", "--fast", "--seconds", "1"};
    std::vector<std::string> alone = run;
    alone.insert(alone.end(), {"--video", file("alone.mkv")});
    std::vector<std::string> with_shot = run;
    with_shot.insert(with_shot.end(),
                     {"--video", file("shot.mkv"), "--screenshot", "0.5:" + file("shot.png")});
    ASSERT_EQ(songplay(alone).status, 0);
    ASSERT_EQ(songplay(with_shot).status, 0);
    const std::string video = read_bytes(file("alone.mkv"));
    EXPECT_GT(video.size(), 10'000u);
    EXPECT_TRUE(video == read_bytes(file("shot.mkv")));
}

// songplay's raster meter: a band of colour on the lines of each tick, in the frame it ran.
TEST_F(VideoRun, SongplayRasterBandFramesAreItsScreenshots) {
    const std::string song_path = file("song.bin");
    write_test_song(song_path);
    const std::string video_path = file("song.mkv");
    const std::string wav = file("song.wav");
    // Twenty frames in a row: a tick every 3.85 frames lands in five or six of them.
    std::set<std::int64_t> frames;
    for (std::int64_t k = 60; k < 80; ++k) {
        frames.insert(k);
    }
    const Outcome o =
        songplay(with_screenshots({song_path, "--display", "none", "--fast", "--seconds", "1.5",
                                   "--raster-meter", "--video", video_path, "--wav", wav},
                                  frames));
    ASSERT_EQ(o.status, 0) << o.err;
    int frames_with_band = 0;
    for (const std::int64_t k : frames) {
        const std::vector<std::uint8_t> rgb = read_png(shot(k));
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
            if (rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 170) { // the band's blue
                ++frames_with_band;
                break;
            }
        }
    }
    EXPECT_GE(frames_with_band, 5);
    const DecodedVideo video = expect_screenshots(video_path);
    EXPECT_TRUE(video.samples == wav_samples(wav));
}

} // namespace
