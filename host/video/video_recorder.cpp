#include "host/video/video_recorder.h"

#include "host/diagnostics/failure.h"
#include "host/files/output_file.h"
#include "host/screen/frame_render.h"
#include "host/video/frame_timeline.h"
#include "host/video/video_encoder.h"
#include "host/video/video_kind.h"
#include "host/video/video_module.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

namespace host::video {

namespace {

// How far the encoders may fall behind before the run waits for them: a frame and its
// sound are two items, so about 4 seconds of show.
constexpr std::size_t MOST_WAITING = 600;

struct ProgramEnd {
    pc::Nanoseconds end;
    pc::FrameSnapshot final_screen;
};

using Item = std::variant<pc::FrameSnapshot, std::vector<std::int16_t>, ProgramEnd>;

VideoKind kind_of(const std::string& path) {
    const std::optional<VideoKind> kind = video_kind_of(path);
    if (!kind) {
        throw Failure(path, "cannot record a video: name it " + video_kinds_description());
    }
    return *kind;
}

} // namespace

// The file, its encoders and the thread that feeds them from the queue.
struct VideoRecorder::Encoding {
    Encoding(const std::string& path, const ScreenFont& font)
        : kind(kind_of(path)), open(video_module()), file(path, Rewrites::header),
          video(open_video(open, kind, file, path)),
          timeline([this, font](std::int64_t, const pc::FrameSnapshot& screen) {
              video->add_picture(render_text_screen(screen, font.glyphs()));
          }),
          worker([this] { work(); }) {}

    ~Encoding() {
        {
            const std::lock_guard lock(mutex);
            abandoned = true;
        }
        changed.notify_all();
        if (worker.joinable()) {
            worker.join();
        }
    }

    static std::unique_ptr<VideoEncoder> open_video(OpenVideoEncoder& open, VideoKind kind,
                                                    OutputFile& file, const std::string& path) {
        try {
            return std::unique_ptr<VideoEncoder>(
                open(kind, PictureFormat{SCREEN_WIDTH, SCREEN_HEIGHT, frame_rate()}, file));
        } catch (const std::exception& e) {
            throw Failure(path, std::string("cannot record a video: ") + e.what());
        }
    }

    void push(Item item) {
        std::unique_lock lock(mutex);
        room.wait(lock, [this] { return queue.size() < MOST_WAITING; });
        queue.push_back(std::move(item));
        lock.unlock();
        changed.notify_one();
    }

    // The encoding thread: takes the items in order until the program's end or until the
    // recorder is abandoned. After a failure it takes them and lets them go.
    void work() {
        for (;;) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return abandoned || !queue.empty(); });
            if (abandoned) {
                return;
            }
            Item item = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            room.notify_one();
            const bool last = std::holds_alternative<ProgramEnd>(item);
            if (failure.empty()) {
                try {
                    encode(item);
                } catch (const std::exception& e) {
                    failure = e.what();
                }
            }
            if (last) {
                return;
            }
        }
    }

    void encode(const Item& item) {
        if (const auto* frame = std::get_if<pc::FrameSnapshot>(&item)) {
            timeline.frame_done(*frame);
        } else if (const auto* samples = std::get_if<std::vector<std::int16_t>>(&item)) {
            video->add_sound(*samples);
        } else {
            const auto& end = std::get<ProgramEnd>(item);
            timeline.program_ended(end.end, end.final_screen);
            video->finish();
        }
    }

    VideoKind kind;
    OpenVideoEncoder& open; // the module, loaded before the file is made
    OutputFile file;
    std::unique_ptr<VideoEncoder> video;
    FrameTimeline timeline;
    std::string failure; // the encoding thread's, read once it has ended

    std::mutex mutex;
    std::condition_variable changed; // an item came, or the recorder was abandoned
    std::condition_variable room;    // an item was taken
    std::deque<Item> queue;
    bool abandoned = false;
    std::thread worker; // last: it starts once everything it uses is there
};

VideoRecorder::VideoRecorder(const std::string& path, const ScreenFont& font)
    : encoding_(std::make_unique<Encoding>(path, font)) {}

VideoRecorder::~VideoRecorder() = default;

void VideoRecorder::frame_done(const pc::FrameSnapshot& frame) {
    encoding_->push(frame);
}

void VideoRecorder::sound(std::span<const std::int16_t> chip_samples) {
    if (!chip_samples.empty()) {
        encoding_->push(std::vector<std::int16_t>(chip_samples.begin(), chip_samples.end()));
    }
}

void VideoRecorder::finish(pc::Nanoseconds end, const pc::FrameSnapshot& final_screen) {
    Encoding& e = *encoding_;
    e.push(ProgramEnd{end, final_screen});
    e.worker.join();
    if (!e.failure.empty()) {
        throw Failure(e.file.path(), "cannot record a video: " + e.failure);
    }
    e.file.finish();
}

void VideoRecorder::commit() {
    encoding_->file.commit();
}

} // namespace host::video
