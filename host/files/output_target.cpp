#include "host/files/output_target.h"

#include "host/diagnostics/failure.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

constexpr int MOST_LINK_HOPS = 40; // as the kernel allows before ELOOP

[[noreturn]] void refuse(const std::string& path, int error) {
    throw Refused(path, std::string("cannot write: ") + std::strerror(error));
}

} // namespace

std::string follow_links(const std::string& path) {
    std::filesystem::path target = path;
    for (int hop = 0; hop < MOST_LINK_HOPS; ++hop) {
        struct stat status {};
        if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return target.string();
        }
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(target, error);
        if (error) {
            refuse(path, error.value());
        }
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    refuse(path, ELOOP);
}

OutputTarget examine_output(const std::string& path) {
    if (path == "-") {
        return OutputTarget{OutputTarget::Kind::standard_output, {}, {}};
    }
    if (path.empty()) {
        refuse(path, ENOENT);
    }
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        refuse(path, errno);
    }
    if (exists && S_ISDIR(status.st_mode)) {
        throw Refused(path, "cannot write: it is a folder");
    }
    if (exists && ::access(path.c_str(), W_OK) != 0) {
        refuse(path, errno); // a file its owner keeps from writing
    }
    if (exists && S_ISFIFO(status.st_mode)) {
        return OutputTarget{OutputTarget::Kind::fifo, {}, {}};
    }
    if (exists && !S_ISREG(status.st_mode)) {
        return OutputTarget{OutputTarget::Kind::device, {}, {}};
    }
    OutputTarget target{OutputTarget::Kind::replaced, follow_links(path), {}};
    if (exists) {
        target.mode = status.st_mode;
    }
    // The temporary file goes beside the target: its folder must take a new file.
    std::filesystem::path folder = std::filesystem::path(target.file).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    struct stat folder_status {};
    if (::stat(folder.c_str(), &folder_status) != 0) {
        refuse(path, errno);
    }
    if (!S_ISDIR(folder_status.st_mode)) {
        refuse(path, ENOTDIR);
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        refuse(path, errno);
    }
    return target;
}

} // namespace host
