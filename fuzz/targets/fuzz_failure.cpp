#include "fuzz/targets/fuzz_targets.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void fuzz_failure(std::string_view target, std::string_view what) {
    std::fprintf(stderr, "fuzz target %.*s: %.*s\n", static_cast<int>(target.size()), target.data(),
                 static_cast<int>(what.size()), what.data());
    std::abort();
}

} // namespace fuzz
