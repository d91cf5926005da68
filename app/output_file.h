// A file the program writes its records to, opened at once so that a bad path is reported
// before the run, and checked at close so that a full disk is not passed over in silence.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

namespace app {

class OutputFile {
  public:
    // Throws std::runtime_error naming the file and the reason.
    explicit OutputFile(std::string path);

    void write(std::span<const char> bytes);
    void write(std::span<const std::uint8_t> bytes);
    // Flushes and closes; throws if any write failed.
    void close();
    const std::string& path() const { return path_; }

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::string path_;
    std::unique_ptr<std::FILE, Closer> file_;
};

} // namespace app
