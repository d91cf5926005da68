// long_run_memory: plays a song for hours of virtual time through the real songplay, with
// every recorder on (the trace, a VGM log, a WAV file), and reports
//
// - songplay's peak memory (VmHWM) at every virtual hour and at the end: nothing in a run may
//   grow with its length, so the figures at the first hour and at the last must agree within
//   the tolerance;
// - whether every pass of the song sends the chip the same traffic as the pass before it
//   (tick by tick: which port, which value, in which tick of the pass), from the second pass
//   on; the first pass starts from the chip's silence, the others from the end of a pass;
// - how long the run took.
//
//   long_run_memory SONGPLAY MODULE [--hours H] [--tolerance-kib K]    (defaults: 10, 1024)
//
// The trace streams through a pipe into this program, which reads it as it comes and keeps
// one pass at a time; the WAV file goes to /dev/null, the VGM log to a temporary folder.
// Exit status 0 when the memory is flat and every pass agrees, 1 when not, 2 for bad usage.
#include "host/files/input_file.h"
#include "host/files/input_limits.h"
#include "host/song_source/module_view.h"
#include "host/song_source/pass_simulation.h"
#include "pc/clock.h"
#include "pc/machine.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The PIT's tick: 1,193,182 Hz / 65,536.
constexpr std::int64_t PIT_HZ = pc::Machine::PIT_HZ;
constexpr std::int64_t PIT_DIVISOR = pc::Machine::PIT_DIVISOR;
constexpr std::int64_t NS_PER_SECOND = pc::NS_PER_SECOND;
constexpr std::int64_t SECONDS_PER_HOUR = 3600;

struct Options {
    std::string songplay;
    std::string module;
    int hours = 10;
    long tolerance_kib = 1024;
};

std::optional<Options> parse(int argc, char** argv) {
    if (argc < 3) {
        return std::nullopt;
    }
    Options options{argv[1], argv[2]};
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        if (name == "--hours") {
            options.hours = std::atoi(argv[i + 1]);
        } else if (name == "--tolerance-kib") {
            options.tolerance_kib = std::atol(argv[i + 1]);
        } else {
            return std::nullopt;
        }
    }
    if (options.hours < 1 || (argc - 3) % 2 != 0) {
        return std::nullopt;
    }
    return options;
}

// The tick whose interval [tick k, tick k + 1) holds virtual time t.
std::int64_t tick_of(std::int64_t t_ns) {
    return static_cast<std::int64_t>(static_cast<__int128>(t_ns) * PIT_HZ /
                                     (static_cast<__int128>(PIT_DIVISOR) * NS_PER_SECOND));
}

long vm_hwm_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// One port write of a pass: the tick within the pass, the port and the value.
struct PassWrite {
    std::uint32_t tick;
    std::uint16_t port;
    std::uint8_t value;
    bool operator==(const PassWrite&) const = default;
};

// A trace line "12345.678 0388 B0" as virtual time in nanoseconds, port and value.
bool parse_line(std::string_view line, std::int64_t& t, std::uint16_t& port, std::uint8_t& value) {
    const std::size_t dot = line.find('.');
    if (dot == std::string_view::npos || line.size() != dot + 12) {
        return false;
    }
    t = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        t = t * 10 + (line[i] - '0');
    }
    for (std::size_t i = dot + 1; i < dot + 4; ++i) {
        t = t * 10 + (line[i] - '0');
    }
    const auto hex = [](std::string_view digits) {
        unsigned v = 0;
        for (char c : digits) {
            v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
        }
        return v;
    };
    port = static_cast<std::uint16_t>(hex(line.substr(dot + 5, 4)));
    value = static_cast<std::uint8_t>(hex(line.substr(dot + 10, 2)));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::cerr << "usage: long_run_memory SONGPLAY MODULE [--hours H] [--tolerance-kib K]\n";
        return 2;
    }
    const std::vector<std::uint8_t> module =
        host::read_input(options->module, host::SONG_MODULE_LIMIT);
    const auto view = host::song::ModuleView::from_bytes(module);
    if (!view) {
        std::cerr << options->module << ": " << view.error() << "\n";
        return 2;
    }
    const auto pass = host::song::simulate_pass(*view);
    if (!pass) {
        std::cerr << options->module << ": " << pass.error() << "\n";
        return 2;
    }
    const std::int64_t pass_ticks = pass->ticks;

    char folder_template[] = "/tmp/long_run_memory-XXXXXX";
    const char* folder = ::mkdtemp(folder_template);
    if (folder == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string vgm = std::string(folder) + "/run.vgm";
    const std::string seconds = std::to_string(options->hours * SECONDS_PER_HOUR);
    std::vector<std::string> args{options->songplay,
                                  options->module,
                                  "--seconds",
                                  seconds,
                                  "--fast",
                                  "--display",
                                  "none",
                                  "--trace",
                                  "-",
                                  "--vgm",
                                  vgm,
                                  "--wav",
                                  "/dev/null"};
    std::vector<char*> child_argv;
    for (std::string& a : args) {
        child_argv.push_back(a.data());
    }
    child_argv.push_back(nullptr);
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) {
        std::perror("pipe");
        std::filesystem::remove_all(folder);
        return 1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    pid_t pid = 0;
    const auto started = std::chrono::steady_clock::now();
    if (const int rc =
            posix_spawn(&pid, child_argv[0], &actions, nullptr, child_argv.data(), environ);
        rc != 0) {
        std::cerr << "cannot start " << options->songplay << ": " << std::strerror(rc) << "\n";
        posix_spawn_file_actions_destroy(&actions);
        std::filesystem::remove_all(folder);
        return 1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    std::FILE* trace = ::fdopen(pipe_fds[0], "r");

    std::cout << "songplay, " << options->hours << " h of virtual time, pass " << pass_ticks
              << " ticks; trace, VGM and WAV recorded\n";
    std::vector<long> hwm_by_hour; // at the end of hour 1, 2, ...
    std::vector<PassWrite> previous;
    std::vector<PassWrite> current;
    std::int64_t first_tick = -1; // the first tick of the song: the interval after the start's
    std::int64_t pass_index = 0;
    std::int64_t passes_compared = 0;
    std::int64_t first_differing = -1;
    bool first_pass_like_second = false;
    std::int64_t lines = 0;
    char* line = nullptr;
    std::size_t capacity = 0;
    ssize_t length = 0;
    const auto end_pass = [&]() {
        if (pass_index == 1) {
            first_pass_like_second = current == previous;
        } else if (pass_index >= 2) {
            ++passes_compared;
            if (current != previous && first_differing < 0) {
                first_differing = pass_index;
            }
        }
        previous.swap(current);
        current.clear();
        ++pass_index;
    };
    while ((length = ::getline(&line, &capacity, trace)) > 0) {
        std::int64_t t = 0;
        std::uint16_t port = 0;
        std::uint8_t value = 0;
        if (!parse_line(std::string_view(line, static_cast<std::size_t>(length - 1)), t, port,
                        value)) {
            continue; // what the program printed, after the trace
        }
        ++lines;
        const std::int64_t tick = tick_of(t);
        if (first_tick < 0) {
            first_tick = tick + 1;
        }
        while (static_cast<std::int64_t>(hwm_by_hour.size() + 1) * SECONDS_PER_HOUR *
                   NS_PER_SECOND <=
               t) {
            hwm_by_hour.push_back(vm_hwm_kib(pid));
            std::cout << "  " << hwm_by_hour.size() << " h: VmHWM " << hwm_by_hour.back() << " KiB"
                      << std::endl;
        }
        if (tick < first_tick) {
            continue; // the detection and the start, before the first tick of the song
        }
        while (tick >= first_tick + (pass_index + 1) * pass_ticks) {
            end_pass();
        }
        current.push_back(
            {static_cast<std::uint32_t>(tick - first_tick - pass_index * pass_ticks), port, value});
    }
    std::free(line);
    std::fclose(trace);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::filesystem::remove_all(folder);

    const long peak = usage.ru_maxrss; // KiB on Linux: the VmHWM at the end
    std::cout << "  end: VmHWM " << peak << " KiB (" << lines << " trace lines, " << pass_index
              << " whole passes, " << wall << " s)\n";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cout << "songplay failed\n";
        return 1;
    }
    bool good = true;
    if (hwm_by_hour.empty()) {
        std::cout << "the trace never reached the first hour\n";
        return 1;
    }
    const long last = std::max(peak, hwm_by_hour.back());
    const long growth = last - hwm_by_hour.front();
    std::cout << "peak memory at 1 h " << hwm_by_hour.front() << " KiB, at " << options->hours
              << " h " << last << " KiB: " << (growth >= 0 ? "+" : "") << growth << " KiB ";
    if (growth > options->tolerance_kib) {
        std::cout << "(more than the " << options->tolerance_kib << " KiB allowed)\n";
        good = false;
    } else {
        std::cout << "(within " << options->tolerance_kib << " KiB)\n";
    }
    std::cout << "pass 1 " << (first_pass_like_second ? "sends" : "does not send")
              << " the chip what pass 0 sent (pass 0 starts from silence)\n";
    if (passes_compared == 0) {
        std::cout << "fewer than three whole passes: no pass compared\n";
        good = false;
    } else if (first_differing >= 0) {
        std::cout << "pass " << first_differing
                  << " sends the chip other traffic than the pass before it\n";
        good = false;
    } else {
        std::cout << "passes 2-" << pass_index - 1 << ": each sends the chip the same traffic as "
                  << "the one before it\n";
    }
    return good ? 0 : 1;
}
