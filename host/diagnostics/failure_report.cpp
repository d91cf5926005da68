#include "host/diagnostics/failure_report.h"

#include "host/diagnostics/exit_status.h"
#include "host/diagnostics/failure.h"
#include "host/diagnostics/interrupt_request.h"
#include "host/diagnostics/printable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace host {

namespace {

int run_reporting(std::string_view program_name, std::ostream& err,
                  const std::function<int()>& body) {
    try {
        return body();
    } catch (const UsageError& e) {
        report_error(err, program_name, e.what());
        err << "Try '" << program_name << " --help' for more information.\n";
        return EXIT_USAGE;
    } catch (const Refused& e) {
        report_error(err, program_name, e.what());
        return EXIT_USAGE;
    } catch (const Interrupted& e) {
        report_error(err, program_name, e.what());
        return exit_status_after_signal(e.signal_number());
    } catch (const std::exception& e) {
        report_error(err, program_name, e.what());
        return EXIT_RUN_FAILED;
    }
}

} // namespace

void report_error(std::ostream& err, std::string_view program_name, std::string_view message) {
    err << program_name << ": " << printable(message) << "\n";
}

int report_failures(std::string_view program_name, std::ostream& out, std::ostream& err,
                    const std::function<int()>& body) {
    const int status = run_reporting(program_name, err, body);
    // A write that failed inside the body left its reason in errno; one that fails now
    // leaves it there too. A stream on the C library's standard output passes its bytes to
    // stdout's buffer, so both are flushed.
    const int earlier_error = errno;
    const bool failed_before = out.fail() || std::ferror(stdout) != 0;
    errno = 0;
    out.flush();
    const bool flushed = !out.fail() && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    if (flushed) {
        return status;
    }
    const int error = failed_before ? earlier_error : errno;
    report_error(err, program_name,
                 std::string("standard output: cannot write") +
                     (error != 0 ? std::string(": ") + std::strerror(error) : ""));
    return status == EXIT_OK ? EXIT_RUN_FAILED : status;
}

} // namespace host
