// A text file read line by line through a fixed buffer, for the text inputs of oplrender:
// however long the file, only one line is held at a time, and a line may be at most
// MOST_LINE bytes long (a device without end, /dev/zero, is refused at once).
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace oplrender {

class LineReader {
  public:
    // A line of a vector or a trace is some 40 bytes; this is room for any comment.
    static constexpr std::size_t MOST_LINE = 64 * 1024;

    // Throws InputError ("PATH: cannot open: reason").
    explicit LineReader(const std::string& path);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line without its line feed; none at the end of the file. Throws InputError
    // ("PATH:LINE: longer than ...") for a line past MOST_LINE.
    std::optional<std::string> next();
    int line_number() const { return line_number_; }
    const std::string& path() const { return path_; }

  private:
    bool fill();

    std::FILE* file_;
    std::string path_;
    std::string line_;
    int line_number_ = 0;
    std::array<char, 1 << 16> buffer_{};
    std::size_t at_ = 0;   // the next unread byte of the buffer
    std::size_t held_ = 0; // bytes the buffer holds
};

} // namespace oplrender
