#include "host/files/output_file.h"

#include "host/diagnostics/failure.h"
#include "host/diagnostics/interrupt_request.h"
#include "host/files/output_target.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace host {

namespace {

constexpr std::size_t BUFFER_SIZE = 1 << 16;
// How often a FIFO without a reader is tried again; a stop asked for meanwhile is seen.
constexpr std::chrono::milliseconds FIFO_RETRY{20};

std::string cannot_write(int error) {
    return std::string("cannot write: ") + std::strerror(error);
}

// A name in the target's folder that no file has: ".NAME.XXXXXX.part", hidden and plainly
// not the finished file. Created exclusively, with the permissions a new file gets.
int create_temporary(const std::filesystem::path& target, std::string& name) {
    static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    const std::string base = target.filename().string().substr(0, 200);
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        std::string suffix(6, 'x');
        for (char& c : suffix) {
            c = LETTERS[random() % (sizeof LETTERS - 1)];
        }
        name = (target.parent_path() / ("." + base + "." + suffix + ".part")).string();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return fd;
        }
        error = errno;
    }
    errno = error;
    return -1;
}

// An unnamed file that holds what waits for a target that cannot seek.
int create_spool() {
    const std::string folder = std::filesystem::temp_directory_path().string();
    std::string name = folder + "/spool-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd >= 0) {
        ::unlink(name.c_str());
    }
    return fd;
}

// Opens a device or a FIFO for writing. A FIFO with no reader yet is waited for, without
// blocking in open(), so that a stop asked for meanwhile ends the wait.
int open_through(const std::string& path, bool fifo) {
    if (!fifo) {
        return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    }
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
                const int error = errno;
                ::close(fd);
                errno = error;
                return -1;
            }
            return fd;
        }
        if (errno != ENXIO && errno != EINTR) {
            return -1;
        }
        throw_if_interrupted();
        std::this_thread::sleep_for(FIFO_RETRY);
    }
}

bool write_all(int fd, const std::uint8_t* bytes, std::size_t size, int& error) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool write_all_at(int fd, const std::uint8_t* bytes, std::size_t size, std::uint64_t offset,
                  int& error) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

} // namespace

void check_output_path(const std::string& path) {
    (void)examine_output(path);
}

OutputFile::OutputFile(std::string path, Rewrites rewrites)
    : path_(std::move(path)), rewrites_(rewrites == Rewrites::header) {
    buffer_.reserve(BUFFER_SIZE);
    const OutputTarget target = examine_output(path_);
    switch (target.kind) {
    case OutputTarget::Kind::replaced:
        kind_ = Kind::replaced;
        target_ = target.file;
        fd_ = create_temporary(target_, temporary_);
        if (fd_ < 0) {
            throw Refused(path_, cannot_write(errno));
        }
        if (target.mode && ::fchmod(fd_, *target.mode & 07777) != 0) {
            const int error = errno;
            discard();
            throw Refused(path_, cannot_write(error));
        }
        return;
    case OutputTarget::Kind::standard_output:
        // Whatever the program printed before through stdio goes first.
        std::fflush(stdout);
        fd_ = STDOUT_FILENO;
        owns_fd_ = false;
        kind_ = Kind::through;
        break;
    case OutputTarget::Kind::device:
    case OutputTarget::Kind::fifo:
        kind_ = Kind::through;
        fd_ = open_through(path_, target.kind == OutputTarget::Kind::fifo);
        if (fd_ < 0) {
            throw Refused(path_, cannot_write(errno));
        }
        break;
    }
    // Writing through: a header can be rewritten in place only where the target seeks.
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    const int flags = ::fcntl(fd_, F_GETFL);
    if (rewrites_ && (at < 0 || flags < 0 || (flags & O_APPEND) != 0)) {
        target_fd_ = fd_;
        fd_ = create_spool();
        if (fd_ < 0) {
            const int error = errno;
            fd_ = target_fd_;
            target_fd_ = -1;
            discard();
            throw Refused(path_, cannot_write(error));
        }
        kind_ = Kind::spooled;
    } else if (at >= 0) {
        start_ = static_cast<std::uint64_t>(at);
    }
}

OutputFile::~OutputFile() {
    if (state_ != State::done) {
        discard();
    }
}

void OutputFile::put(const std::uint8_t* bytes, std::size_t size) {
    if (error_ == 0) {
        write_all(fd_, bytes, size, error_);
    }
}

void OutputFile::flush() {
    put(reinterpret_cast<const std::uint8_t*>(buffer_.data()), buffer_.size());
    buffer_.clear();
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
    write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void OutputFile::write(std::string_view text) {
    if (state_ != State::open) {
        throw std::logic_error("write to " + path_ + " after it was finished");
    }
    written_ += text.size();
    if (buffer_.size() + text.size() > BUFFER_SIZE) {
        flush();
    }
    if (text.size() >= BUFFER_SIZE) {
        put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    } else {
        buffer_.append(text);
    }
}

void OutputFile::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (!rewrites_) {
        throw std::logic_error(path_ + " was not opened for rewriting");
    }
    if (state_ != State::open) {
        throw std::logic_error("rewrite of " + path_ + " after it was finished");
    }
    if (offset + bytes.size() > written_) {
        throw std::logic_error("rewrite beyond the end of " + path_);
    }
    flush();
    if (error_ == 0) {
        const std::uint64_t base = kind_ == Kind::through ? start_ : 0;
        write_all_at(fd_, bytes.data(), bytes.size(), base + offset, error_);
    }
}

void OutputFile::finish() {
    if (state_ != State::open) {
        throw std::logic_error(path_ + " finished twice");
    }
    flush();
    std::string().swap(buffer_); // a finished file waiting for its commit holds no buffer
    if (error_ != 0) {
        throw_failure(error_);
    }
    int error = 0;
    switch (kind_) {
    case Kind::replaced:
        // On the disk before the rename, so that the name never holds a file that a crash
        // of the machine would leave empty.
        if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
            error = errno;
            fd_ = -1;
            throw_failure(error);
        }
        fd_ = -1;
        break;
    case Kind::spooled: {
        std::uint8_t block[BUFFER_SIZE];
        if (::lseek(fd_, 0, SEEK_SET) != 0) {
            throw_failure(errno);
        }
        for (;;) {
            const ssize_t n = ::read(fd_, block, sizeof block);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                throw_failure(errno);
            }
            if (n == 0) {
                break;
            }
            if (!write_all(target_fd_, block, static_cast<std::size_t>(n), error)) {
                throw_failure(error);
            }
        }
        ::close(fd_);
        fd_ = target_fd_;
        target_fd_ = -1;
        [[fallthrough]];
    }
    case Kind::through:
        if (owns_fd_ && ::close(fd_) != 0) {
            error = errno;
            fd_ = -1;
            throw_failure(error);
        }
        fd_ = -1;
        break;
    }
    state_ = State::finished;
}

void OutputFile::commit() {
    if (state_ == State::done) {
        throw std::logic_error(path_ + " committed twice");
    }
    if (state_ == State::open) {
        finish();
    }
    if (kind_ == Kind::replaced && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        throw_failure(errno);
    }
    temporary_.clear();
    state_ = State::done;
}

void OutputFile::throw_failure(int error) {
    discard();
    throw Failure(path_, cannot_write(error));
}

void OutputFile::close_files() {
    if (target_fd_ >= 0) {
        if (owns_fd_) {
            ::close(target_fd_);
        }
        target_fd_ = -1;
        ::close(fd_); // the spool
        fd_ = -1;
    }
    if (fd_ >= 0 && owns_fd_) {
        ::close(fd_);
    }
    fd_ = -1;
}

void OutputFile::discard() {
    close_files();
    if (kind_ == Kind::replaced && !temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    state_ = State::done;
}

void write_file(const std::string& path, std::span<const std::uint8_t> bytes) {
    OutputFile file(path);
    file.write(bytes);
    file.commit();
}

void write_file(const std::string& path, std::string_view text) {
    OutputFile file(path);
    file.write(text);
    file.commit();
}

} // namespace host
