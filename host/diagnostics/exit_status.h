// The exit statuses of every program of this project, by one rule:
//
//   0        the work is done
//   1        a failure while running: a write that fails (a full disk, standard output
//            closed), a fault of the emulated PC, a program that waits for a key that
//            cannot come
//   2        bad usage or bad input, found before any work is done: an unknown option, an
//            input that cannot be read, is too long or is not in its format, an output path
//            that cannot be written or names an input or another output
//   128 + N  stopped by signal N (130 SIGINT, 143 SIGTERM, 129 SIGHUP): a run (the intro,
//            songplay, oplrender) writes what it recorded until then, finished; a tool that
//            makes files from its inputs (songc, picc, mkintro) writes none
//
// The intro's launcher adds one: after a run that ends well, its status is the program's
// own return code.
#pragma once

namespace host {

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_RUN_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

inline constexpr int exit_status_after_signal(int signal_number) {
    return 128 + signal_number;
}

// The rule in the words every --help ends with.
inline constexpr const char* EXIT_STATUS_HELP =
    "Exit status: 0 done; 1 a failure while running (a write that fails, say);\n"
    "2 bad usage or bad input, found before anything is written; 128+N stopped by\n"
    "signal N (130 SIGINT, 143 SIGTERM, 129 SIGHUP): a run writes what it recorded\n"
    "until then, a file made from inputs is not written.\n";

} // namespace host
