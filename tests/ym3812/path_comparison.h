// Rendering one register stream by the library's two paths and by the tests' reference model,
// and comparing what they give sample for sample: what the block path's tests share.
#pragma once

#include "reference_model.h"
#include "ym3812/chip.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ym3812::test {

inline std::vector<std::int16_t> render(const std::vector<RegisterWrite>& writes,
                                        std::uint64_t length, Chip::Path path) {
    Chip chip;
    chip.set_path(path);
    for (const RegisterWrite& w : writes) {
        chip.write(w);
    }
    std::vector<std::int16_t> out(static_cast<std::size_t>(length));
    chip.generate(out);
    return out;
}

inline std::vector<std::int16_t> render_with_model(const std::vector<RegisterWrite>& writes,
                                                   std::uint64_t length) {
    ReferenceModel model;
    for (const RegisterWrite& w : writes) {
        model.write(w.boundary, w.reg, w.value);
    }
    return model.render(length);
}

// Fails the test at the first sample where the block path's `got` differs from `want`.
inline void expect_same(const std::vector<std::int16_t>& got, const std::vector<std::int16_t>& want,
                        const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    const auto mismatch = std::mismatch(got.begin(), got.end(), want.begin());
    if (mismatch.first != got.end()) {
        FAIL() << what << ": first differing sample " << (mismatch.first - got.begin()) << ": "
               << *mismatch.second << " expected, block path " << *mismatch.first;
    }
}

} // namespace ym3812::test
