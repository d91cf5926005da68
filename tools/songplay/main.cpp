// The `songplay` tool's entry.
#include "tools/songplay/songplay_launcher.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return songplay::run_songplay(arguments, std::cout, std::cerr);
}
