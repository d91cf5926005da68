#include "fuzz/targets/fuzz_targets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

void fuzz_failure(std::string_view target, std::string_view what) {
    std::fprintf(stderr, "fuzz target %.*s: %.*s\n", static_cast<int>(target.size()), target.data(),
                 static_cast<int>(what.size()), what.data());
    std::abort();
}

bool has_control_byte(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

} // namespace fuzz
