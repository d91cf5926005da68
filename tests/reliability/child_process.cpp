#include "tests/reliability/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace reliability {

std::string describe(const ChildEnd& end) {
    return end.exited ? "exit status " + std::to_string(end.status)
                      : "killed by signal " + std::to_string(end.status);
}

Child::Child(const ChildSpec& spec) {
    stderr_file_ = spec.stderr_path;
    if (stderr_file_.empty()) {
        char name[] = "/tmp/reliability-stderr-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) {
            throw std::runtime_error("cannot make a file for standard error");
        }
        ::close(fd);
        stderr_file_ = name;
        own_stderr_ = true;
    }
    std::vector<std::string> args = spec.argv;
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        // The child: only calls that are safe after fork, then exec. It goes with the test
        // however the test ends (some children are told to run for hours), and leaves no
        // core file.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(spec.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(stderr_file_.c_str(), O_WRONLY | O_TRUNC);
        if (in < 0 || out < 0 || err < 0) {
            ::_exit(125);
        }
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        if (spec.file_size_limit) {
            ::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
            rlimit limit{};
            limit.rlim_cur = static_cast<rlim_t>(*spec.file_size_limit);
            limit.rlim_max = static_cast<rlim_t>(*spec.file_size_limit);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(126);
    }
}

Child::~Child() {
    if (!end_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (own_stderr_) {
        ::unlink(stderr_file_.c_str());
    }
}

void Child::signal(int signal_number) {
    if (!end_) {
        ::kill(pid_, signal_number);
    }
}

std::optional<ChildEnd> Child::wait(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!end_) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            end_ =
                WIFEXITED(status) ? exited_with(WEXITSTATUS(status)) : killed_by(WTERMSIG(status));
            break;
        }
        if (std::chrono::steady_clock::now() >= until) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return end_;
}

std::string Child::errors() const {
    std::ifstream in(stderr_file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Finished run_child(const ChildSpec& spec, std::chrono::milliseconds limit) {
    Child child(spec);
    std::optional<ChildEnd> end = child.wait(limit);
    if (!end) {
        child.signal(SIGKILL);
        end = child.wait(std::chrono::milliseconds(10'000));
    }
    return {end.value_or(killed_by(SIGKILL)), child.errors()};
}

} // namespace reliability
