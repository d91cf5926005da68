// The song in the program image: the smallest module until the shipped song is built in,
// and whatever module INTRO_SONG_MODULE names keeps the format's limits.
#include "intro/assets.h"
#include "intro/empty_song_module.h"
#include "player/song_format.h"

#include <gtest/gtest.h>

namespace {

const std::uint8_t* const EMPTY = intro::EMPTY_SONG_MODULE.bytes;

TEST(EmptySongModuleTest, IsTheSmallestModule) {
    EXPECT_EQ(sizeof(intro::EMPTY_SONG_MODULE.bytes), 2739u);
}

TEST(EmptySongModuleTest, AllInstrumentRecordsAreZero) {
    for (std::uint16_t i = 0; i < player::SONG_ORDERS_OFFSET; ++i) {
        ASSERT_EQ(EMPTY[i], 0) << "byte " << i;
    }
}

TEST(EmptySongModuleTest, OrderListPlaysPatternZeroThenEnds) {
    EXPECT_EQ(EMPTY[player::order_offset(0)], 0x00);
    for (std::uint8_t k = 1; k < player::ORDER_LIST_SIZE; ++k) {
        EXPECT_EQ(EMPTY[player::order_offset(k)], player::ORDER_END) << "entry " << int{k};
    }
}

TEST(EmptySongModuleTest, OnePatternOfEmptyCells) {
    for (std::uint16_t i = player::SONG_PATTERNS_OFFSET; i < 2739; ++i) {
        ASSERT_EQ(EMPTY[i], 0) << "byte " << i;
    }
}

// The module holds exactly the patterns its order list names before the end mark.
TEST(SongModuleTest, SizeMatchesTheHighestPatternItsOrderListNames) {
    const std::uint8_t* song = intro::SongModule;
    ASSERT_NE(song[player::order_offset(0)], player::ORDER_END);
    std::uint8_t highest = 0;
    std::uint8_t k = 0;
    while (k < player::ORDER_LIST_SIZE && song[player::order_offset(k)] != player::ORDER_END) {
        highest = std::max(highest, song[player::order_offset(k)]);
        ++k;
    }
    ASSERT_GE(k, 1);
    ASSERT_LT(k, player::ORDER_LIST_SIZE) << "no end mark in the order list";
    EXPECT_EQ(sizeof(intro::SongModule), player::song_module_size(highest + 1u));
}

} // namespace
