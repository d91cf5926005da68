#include "tools/oplrender/line_reader.h"

#include "tools/oplrender/register_stream.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace oplrender {

LineReader::LineReader(const std::string& path)
    : file_(std::fopen(path.c_str(), "rb")), path_(path) {
    if (!file_) {
        throw InputError(path + ": cannot open: " + std::strerror(errno));
    }
}

LineReader::~LineReader() {
    std::fclose(file_);
}

bool LineReader::fill() {
    held_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    at_ = 0;
    if (held_ == 0 && std::ferror(file_)) {
        throw InputError(path_ + ": cannot read: " + std::strerror(errno));
    }
    return held_ > 0;
}

std::optional<std::string> LineReader::next() {
    line_.clear();
    bool any = false;
    for (;;) {
        if (at_ == held_ && !fill()) {
            if (!any) {
                return std::nullopt;
            }
            break;
        }
        any = true;
        const char* start = buffer_.data() + at_;
        const void* end = std::memchr(start, '\n', held_ - at_);
        if (end) {
            const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - start);
            line_.append(start, length);
            at_ += length + 1;
            break;
        }
        line_.append(start, held_ - at_);
        at_ = held_;
        if (line_.size() > MOST_LINE) {
            throw InputError(path_ + ":" + std::to_string(line_number_ + 1) +
                             ": a line longer than " + std::to_string(MOST_LINE) +
                             " bytes: not a register-write text");
        }
    }
    ++line_number_;
    return line_;
}

} // namespace oplrender
