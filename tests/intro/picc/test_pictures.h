// Pictures for the picture tool's tests.
#pragma once

#include "picture.h"
#include "picture_rules.h"

#include <cstdint>
#include <random>

namespace picc_test {

// The smallest picture that keeps every rule: blank, with the two corners on one row.
inline picc::Picture valid_picture() {
    picc::Picture p;
    p.set_cell(13, 9, {picc::CORNER_TOP_LEFT, 0x08});
    p.set_cell(13, 70, {picc::CORNER_TOP_RIGHT, 0x08});
    return p;
}

// Every cell a random character and attribute: all 256 of each can come up.
inline picc::Picture random_picture(std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    picc::Picture p;
    for (int row = 0; row < picc::ROWS; ++row) {
        for (int column = 0; column < picc::COLUMNS; ++column) {
            p.set_cell(
                row, column,
                {static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random))});
        }
    }
    return p;
}

} // namespace picc_test
