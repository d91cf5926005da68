#include "app/output_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace app {

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    file_.reset(std::fopen(path_.c_str(), "wb"));
    if (!file_) {
        throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
    }
    std::setvbuf(file_.get(), nullptr, _IOFBF, 1 << 16);
}

void OutputFile::write(std::span<const char> bytes) {
    if (file_) {
        std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
    }
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
    if (file_) {
        std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
    }
}

void OutputFile::close() {
    if (!file_) {
        return;
    }
    const bool failed = std::ferror(file_.get()) != 0;
    const int error = errno;
    std::FILE* f = file_.release();
    if (std::fclose(f) != 0 || failed) {
        throw std::runtime_error("cannot write " + path_ + ": " +
                                 std::strerror(failed ? error : errno));
    }
}

} // namespace app
