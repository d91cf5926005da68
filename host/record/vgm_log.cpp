#include "host/record/vgm_log.h"

#include "host/diagnostics/failure.h"

#include <cerrno>
#include <cstring>
#include <zlib.h>

namespace host {

namespace {

bool ends_with(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Bytes on their way into a file, gzip-compressed (the deflate stream with a gzip header of
// time 0, so the same log makes the same file).
class GzipWriter {
  public:
    explicit GzipWriter(OutputFile& file) : file_(file) {
        if (deflateInit2(&stream_, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9,
                         Z_DEFAULT_STRATEGY) != Z_OK) {
            throw Failure(file.path(), "cannot compress: zlib refuses to start");
        }
    }
    ~GzipWriter() { deflateEnd(&stream_); }
    GzipWriter(const GzipWriter&) = delete;
    GzipWriter& operator=(const GzipWriter&) = delete;

    void write(std::span<const std::uint8_t> bytes) { pump(bytes, Z_NO_FLUSH); }
    void finish() { pump({}, Z_FINISH); }

  private:
    void pump(std::span<const std::uint8_t> bytes, int flush) {
        stream_.next_in = const_cast<Bytef*>(bytes.data());
        stream_.avail_in = static_cast<uInt>(bytes.size());
        int result = Z_OK;
        do {
            stream_.next_out = out_.data();
            stream_.avail_out = static_cast<uInt>(out_.size());
            result = deflate(&stream_, flush);
            file_.write(
                std::span<const std::uint8_t>(out_.data(), out_.size() - stream_.avail_out));
        } while (stream_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    }

    OutputFile& file_;
    z_stream stream_{};
    std::array<std::uint8_t, 1 << 16> out_{};
};

} // namespace

// The sound data until the file is made: an unnamed temporary file.
class VgmLog::Spool final : public ByteSink {
  public:
    explicit Spool(const std::string& for_path) : file_(std::tmpfile()), path_(for_path) {
        if (!file_) {
            throw Failure(for_path,
                          std::string("cannot write: no temporary file: ") + std::strerror(errno));
        }
    }
    ~Spool() override { std::fclose(file_); }
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    void write(std::span<const std::uint8_t> bytes) override {
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
            error_ = errno;
        }
    }
    void write_at(std::uint64_t, std::span<const std::uint8_t>) override {
        throw std::logic_error("the VGM spool is written in order");
    }

    // The first `size` bytes, in pieces.
    template <class Sink>
    void copy_out(std::uint64_t size, Sink&& sink) {
        if (error_ != 0 || std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
            throw Failure(path_, std::string("cannot write: ") +
                                     std::strerror(error_ != 0 ? error_ : errno) +
                                     " (the log's temporary file)");
        }
        std::array<std::uint8_t, 1 << 16> piece{};
        while (size > 0) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(size, piece.size()));
            if (std::fread(piece.data(), 1, want, file_) != want) {
                throw Failure(path_, "cannot write: the log's temporary file reads back short");
            }
            sink(std::span<const std::uint8_t>(piece.data(), want));
            size -= want;
        }
    }

  private:
    std::FILE* file_;
    std::string path_;
    int error_ = 0;
};

VgmLog::VgmLog(std::string path, VgmTags tags)
    : file_(path), compressed_(ends_with(path, ".vgz")), tags_(std::move(tags)),
      spool_(std::make_unique<Spool>(path)), recorder_(*spool_) {}

VgmLog::~VgmLog() = default;

void VgmLog::write(const pc::ChipWrite& write) {
    if (!closed()) {
        recorder_.write(write.time, write.reg, write.value);
    }
}

void VgmLog::pass_starts_at(pc::Nanoseconds time) {
    if (!closed()) {
        pass_times_.push_back(time);
        recorder_.mark_at(time);
    }
}

std::optional<VgmPoint> VgmLog::pass_start(int pass) const {
    if (pass < 1 || pass > passes_marked()) {
        return std::nullopt;
    }
    const pc::Nanoseconds time = pass_times_[static_cast<std::size_t>(pass - 1)];
    for (const VgmPoint& mark : recorder_.marks()) {
        if (mark.time == time) {
            return mark;
        }
    }
    return std::nullopt;
}

void VgmLog::close_with_loop(int first, int last) {
    if (closed() || first < 1 || last < first || last + 1 > passes_marked()) {
        throw std::logic_error("a VGM loop over passes that were not marked");
    }
    // The end is the start of the pass after the last: placed now if it is still to come.
    recorder_.wait_until(pass_times_[static_cast<std::size_t>(last)]);
    const std::optional<VgmPoint> start = pass_start(first);
    const std::optional<VgmPoint> end = pass_start(last + 1);
    if (!start || !end) {
        throw std::logic_error("a VGM loop over passes that did not start");
    }
    loop_ = Loop{*start, *end};
}

void VgmLog::finish(pc::Nanoseconds end) {
    if (loop_) {
        write_file(loop_->end, loop_->start);
    } else {
        write_file(recorder_.wait_until(end), std::nullopt);
    }
    file_.finish();
}

void VgmLog::write_file(const VgmPoint& end, const std::optional<VgmPoint>& loop) {
    const std::vector<std::uint8_t> tag = gd3_tag(tags_);
    VgmLayout layout;
    layout.data_size = end.position + 1;
    layout.total_samples = end.sample;
    if (loop) {
        layout.loop = VgmLayout::Loop{loop->position, loop->sample};
    }
    layout.gd3_size = tag.size();
    const auto header = vgm_header(layout);
    const std::uint8_t end_command[] = {VGM_CMD_END};
    if (compressed_) {
        GzipWriter gzip(file_);
        gzip.write(header);
        spool_->copy_out(end.position,
                         [&](std::span<const std::uint8_t> bytes) { gzip.write(bytes); });
        gzip.write(end_command);
        gzip.write(tag);
        gzip.finish();
    } else {
        file_.write(header);
        spool_->copy_out(end.position,
                         [&](std::span<const std::uint8_t> bytes) { file_.write(bytes); });
        file_.write(end_command);
        file_.write(tag);
    }
}

} // namespace host
