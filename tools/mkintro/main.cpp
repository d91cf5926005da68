// mkintro: writes a DOS program that is the intro with another song and picture.
#include "host/diagnostics/interrupt_request.h"
#include "tools/mkintro/mkintro_command.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // SIGINT, SIGTERM and SIGHUP stop it before it puts the program in place.
    const host::InterruptHandlers interrupt_handlers;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return mkintro::run_mkintro(arguments, std::cout, std::cerr);
}
