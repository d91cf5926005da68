#include "host/files/path_check.h"

#include "host/diagnostics/failure.h"
#include "host/files/output_file.h"
#include "host/files/output_target.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

FileIdentity identity_of(const struct stat& status) {
    return FileIdentity{status.st_dev, status.st_ino, {}};
}

bool is_null_device(const std::string& path) {
    struct stat status {};
    struct stat null_device {};
    return path != "-" && ::stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode) &&
           ::stat("/dev/null", &null_device) == 0 && status.st_rdev == null_device.st_rdev;
}

} // namespace

std::optional<FileIdentity> file_identity(const std::string& path) {
    struct stat status {};
    if (path == "-") {
        if (::fstat(STDOUT_FILENO, &status) != 0) {
            return std::nullopt;
        }
        return identity_of(status);
    }
    if (::stat(path.c_str(), &status) == 0) {
        return identity_of(status);
    }
    // Not there yet: the name it will have in the folder it will be in, links followed.
    std::filesystem::path target;
    try {
        target = follow_links(path);
    } catch (const Refused&) {
        return std::nullopt;
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (::stat(folder.c_str(), &status) != 0) {
        return std::nullopt;
    }
    FileIdentity identity = identity_of(status);
    identity.name = target.filename().string();
    return identity;
}

void check_paths(std::span<const NamedPath> inputs, std::span<const NamedPath> outputs) {
    for (const NamedPath& output : outputs) {
        check_output_path(output.path);
    }
    std::vector<std::optional<FileIdentity>> input_files;
    for (const NamedPath& input : inputs) {
        // An input that is not there is the reader's to report.
        struct stat status {};
        input_files.push_back(::stat(input.path.c_str(), &status) == 0
                                  ? std::optional<FileIdentity>(identity_of(status))
                                  : std::nullopt);
    }
    std::vector<std::optional<FileIdentity>> output_files;
    for (const NamedPath& output : outputs) {
        const std::optional<FileIdentity> file =
            is_null_device(output.path) ? std::nullopt : file_identity(output.path);
        output_files.push_back(file);
        if (!file) {
            continue;
        }
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (input_files[i] == file) {
                throw Refused(output.path,
                              output.role + " names the input (" + inputs[i].path + ")");
            }
        }
        for (std::size_t i = 0; i + 1 < output_files.size(); ++i) {
            if (output_files[i] == file) {
                throw Refused(output.path, output.role + " names the file " + outputs[i].role +
                                               " writes (" + outputs[i].path + ")");
            }
        }
    }
}

} // namespace host
