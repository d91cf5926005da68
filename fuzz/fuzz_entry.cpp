// libFuzzer's entry for one target, chosen when the harness is built (FUZZ_TARGET).
#include "fuzz/targets/fuzz_targets.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FUZZ_TARGET(std::span<const std::uint8_t>(data, size));
    return 0;
}
