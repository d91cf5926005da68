// The project's real programs run as a user runs them, for the whole-program checks: a child
// process with its standard streams where the test wants them, optionally a file size limit
// (a full disk, as the kernel shows it: EFBIG), signals sent to it, waited for with a limit.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace reliability {

struct ChildSpec {
    std::vector<std::string> argv;
    std::string stdout_path = "/dev/null";    // opened for writing (truncated if a regular file)
    std::string stderr_path = {};             // empty: a file of the child's own, see errors()
    std::optional<long> file_size_limit = {}; // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored
};

// How a child ended: by exit() with a status, or killed by a signal.
struct ChildEnd {
    bool exited = false;
    int status = 0; // exited: the exit status; else the signal that ended it
    friend bool operator==(const ChildEnd&, const ChildEnd&) = default;
};
std::string describe(const ChildEnd& end);
inline ChildEnd exited_with(int status) {
    return {true, status};
}
inline ChildEnd killed_by(int signal_number) {
    return {false, signal_number};
}

// A running child, killed (SIGKILL) when this goes out of scope unless it ended.
class Child {
  public:
    explicit Child(const ChildSpec& spec);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void signal(int signal_number);
    // Nothing when it still runs after `limit`.
    std::optional<ChildEnd> wait(std::chrono::milliseconds limit);
    // What it wrote to standard error (when stderr_path was left empty).
    std::string errors() const;

  private:
    pid_t pid_ = -1;
    std::optional<ChildEnd> end_;
    std::string stderr_file_;
    bool own_stderr_ = false;
};

// Runs a child to its end: its end and its standard error. A child that runs longer than
// `limit` is killed and reported as killed by SIGKILL.
struct Finished {
    ChildEnd end;
    std::string errors;
};
Finished run_child(const ChildSpec& spec,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(60'000));

} // namespace reliability
