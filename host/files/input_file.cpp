#include "host/files/input_file.h"

#include "host/diagnostics/failure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

[[noreturn]] void cannot_read(const std::string& path, int error) {
    throw Refused(path, std::string("cannot read: ") + std::strerror(error));
}

// An input opened for reading, closed however reading it ends: its status when the system
// gives it, and a folder refused.
class OpenedInput {
  public:
    explicit OpenedInput(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) {
            cannot_read(path, errno);
        }
        known_ = ::fstat(fd_, &status_) == 0;
        if (known_ && S_ISDIR(status_.st_mode)) {
            ::close(fd_);
            throw Refused(path, "cannot read: it is a folder");
        }
    }
    ~OpenedInput() { ::close(fd_); }
    OpenedInput(const OpenedInput&) = delete;
    OpenedInput& operator=(const OpenedInput&) = delete;
    int fd() const { return fd_; }
    // The size of a regular file, known before reading it.
    std::optional<std::uint64_t> regular_size() const {
        if (known_ && S_ISREG(status_.st_mode)) {
            return static_cast<std::uint64_t>(status_.st_size);
        }
        return std::nullopt;
    }

  private:
    int fd_;
    struct stat status_ {};
    bool known_ = false;
};

std::string too_long_for(const InputLimit& limit) {
    return "too long for " + std::string(limit.what) + ": ";
}

std::vector<std::uint8_t> read_open(const std::string& path, int fd, std::size_t most) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[1 << 16];
    while (bytes.size() < most) {
        const std::size_t want = std::min(sizeof block, most - bytes.size());
        const ssize_t n = ::read(fd, block, want);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            cannot_read(path, errno);
        }
        if (n == 0) {
            break;
        }
        bytes.insert(bytes.end(), block, block + n);
    }
    return bytes;
}

} // namespace

std::vector<std::uint8_t> read_file(const std::string& path, std::size_t most) {
    const OpenedInput file(path);
    return read_open(path, file.fd(), most);
}

void refuse_if_longer(const std::string& path, std::uint64_t size, const InputLimit& limit) {
    if (size > limit.most) {
        throw Refused(path, too_long_for(limit) + std::to_string(size) + " bytes, at most " +
                                std::to_string(limit.most));
    }
}

std::vector<std::uint8_t> read_input(const std::string& path, const InputLimit& limit) {
    const OpenedInput file(path);
    if (const std::optional<std::uint64_t> size = file.regular_size()) {
        refuse_if_longer(path, *size, limit);
    }
    std::vector<std::uint8_t> bytes = read_open(path, file.fd(), limit.most + 1);
    if (bytes.size() > limit.most) {
        throw Refused(path,
                      too_long_for(limit) + "more than " + std::to_string(limit.most) + " bytes");
    }
    return bytes;
}

} // namespace host
