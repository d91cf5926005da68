#include "host/files/input_file.h"

#include "host/diagnostics/failure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

[[noreturn]] void cannot_read(const std::string& path, int error) {
    throw Refused(path, std::string("cannot read: ") + std::strerror(error));
}

// Closes the file however reading it ends.
class ReadDescriptor {
  public:
    explicit ReadDescriptor(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ReadDescriptor(const ReadDescriptor&) = delete;
    ReadDescriptor& operator=(const ReadDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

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
    const ReadDescriptor file(path);
    if (file.get() < 0) {
        cannot_read(path, errno);
    }
    struct stat status {};
    if (::fstat(file.get(), &status) == 0 && S_ISDIR(status.st_mode)) {
        throw Refused(path, "cannot read: it is a folder");
    }
    return read_open(path, file.get(), most);
}

std::vector<std::uint8_t> read_input(const std::string& path, const InputLimit& limit) {
    const ReadDescriptor file(path);
    if (file.get() < 0) {
        cannot_read(path, errno);
    }
    struct stat status {};
    const bool known = ::fstat(file.get(), &status) == 0;
    if (known && S_ISDIR(status.st_mode)) {
        throw Refused(path, "cannot read: it is a folder");
    }
    const std::string too_long = "too long for " + std::string(limit.what) + ": ";
    const std::string most = std::to_string(limit.most);
    if (known && S_ISREG(status.st_mode) &&
        static_cast<std::uint64_t>(status.st_size) > limit.most) {
        throw Refused(path, too_long + std::to_string(status.st_size) + " bytes, at most " + most);
    }
    std::vector<std::uint8_t> bytes = read_open(path, file.get(), limit.most + 1);
    if (bytes.size() > limit.most) {
        throw Refused(path, too_long + "more than " + most + " bytes");
    }
    return bytes;
}

} // namespace host
