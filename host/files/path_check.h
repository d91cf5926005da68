// The files a run reads and writes, by the names the user gave them, checked together before
// any work is done, so that a run that would lose a file or write one over another is
// refused before it touches anything.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <sys/types.h>

namespace host {

struct NamedPath {
    std::string role; // how the command line names it: "-o", "--trace", "the input"
    std::string path;
};

// Which file a path names: a file's device and inode, links followed, so that two names of
// one file compare equal. A file not made yet is its folder's device and inode and its name
// there. "-" is standard output, whatever file that is.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name; // a file not made yet: its name in the folder; else empty
    bool operator==(const FileIdentity&) const = default;
};

// Nothing when neither the file nor its folder exists.
std::optional<FileIdentity> file_identity(const std::string& path);

// Throws Refused for the first of these it finds:
// - an output path that cannot be written (check_output_path);
// - an output that names the same file as an input: "PATH: -o names the input (x.song)";
// - two outputs that name one file: "PATH: --vgm names the file --trace writes (t.txt)".
// Any number of outputs may go to the null device.
void check_paths(std::span<const NamedPath> inputs, std::span<const NamedPath> outputs);

} // namespace host
