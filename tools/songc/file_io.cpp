#include "songc/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace songc {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string system_error(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

} // namespace

Expected<std::vector<std::uint8_t>, std::string> read_file(const std::string& path) {
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        return unexpected(path + ": is a directory");
    }
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return unexpected(system_error(path));
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    if (std::ferror(file.get()) != 0) {
        return unexpected(system_error(path));
    }
    return bytes;
}

std::optional<std::string> write_file(const std::string& path,
                                      std::span<const std::uint8_t> bytes) {
    const std::string temporary = path + ".part" + std::to_string(::getpid());
    {
        File file(std::fopen(temporary.c_str(), "wb"));
        if (!file) {
            return system_error(path);
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
        const bool closed = std::fclose(file.release()) == 0;
        if (!written || !closed) {
            const std::string problem = system_error(path);
            std::remove(temporary.c_str());
            return problem;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string problem = system_error(path);
        std::remove(temporary.c_str());
        return problem;
    }
    return std::nullopt;
}

} // namespace songc
