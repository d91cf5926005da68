// What an output path names, found without writing anything: how OutputFile will write it,
// and which file it is, so that a run can refuse a path before it starts.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace host {

struct OutputTarget {
    enum class Kind {
        replaced,        // a regular file or a name not taken yet: written aside, renamed over
        device,          // a character or block device: written through
        fifo,            // written through, once a reader opens it
        standard_output, // "-"
    };
    Kind kind = Kind::replaced;
    std::string file;           // Kind::replaced: the file in the end, a link followed
    std::optional<mode_t> mode; // Kind::replaced: the permissions of the file there now
};

// Throws Refused, "PATH: cannot write: reason", for a path that cannot be written: a missing
// folder, a folder, no permission, a loop of links.
OutputTarget examine_output(const std::string& path);

// The file a path names in the end: a symbolic link is followed, link by link, to its
// target, which need not exist yet. Throws Refused for a loop.
std::string follow_links(const std::string& path);

} // namespace host
