// The `songplay` tool's entry.
#include "host/diagnostics/interrupt_request.h"
#include "tools/songplay/songplay_launcher.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // SIGINT, SIGTERM and SIGHUP end the work cleanly, with exit status 128 + the signal.
    const host::InterruptHandlers interrupt_handlers;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return songplay::run_songplay(arguments, std::cout, std::cerr);
}
