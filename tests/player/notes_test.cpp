// The two constant tables, set_instrument, note_on and key_off.
#include "player/channel_operators.h"
#include "player/instruments.h"
#include "player/note_frequency_table.h"
#include "player/notes.h"
#include "player_test_support.h"

namespace {

using namespace player;
using player_test::PlayerTest;
using player_test::SongImage;

struct FrequencyCase {
    std::uint8_t entry;
    std::uint16_t word;
};

class FrequencyTableTest : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P(FrequencyTableTest, ListedEntries) {
    EXPECT_EQ(NOTE_FREQUENCY_TABLE[GetParam().entry], GetParam().word);
}

INSTANTIATE_TEST_SUITE_P(Entries, FrequencyTableTest,
                         ::testing::Values(FrequencyCase{0, 0x0000}, FrequencyCase{1, 0x216B},
                                           FrequencyCase{2, 0x2181}, FrequencyCase{12, 0x22AE},
                                           FrequencyCase{13, 0x256B}, FrequencyCase{31, 0x2A02},
                                           FrequencyCase{57, 0x3241}, FrequencyCase{96, 0x3EAE}));

// Every sounding entry: key-on set, block (i - 1) / 12, and a semitone above the one before
// (within 1% of 2^(1/12) in pitch, block changes included).
TEST(FrequencyTable, EveryEntryIsOneSemitoneAboveTheLast) {
    const auto pitch = [](std::uint16_t word) {
        const int block = (word >> 10) & 7;
        return static_cast<double>(word & 0x3FF) * (1 << block);
    };
    for (int i = 1; i <= 96; ++i) {
        SCOPED_TRACE(i);
        const std::uint16_t w = NOTE_FREQUENCY_TABLE[static_cast<std::uint8_t>(i)];
        EXPECT_EQ(w & 0xE000, 0x2000); // key-on, nothing above the block
        EXPECT_EQ((w >> 10) & 7, (i - 1) / 12);
        if (i > 1) {
            const double ratio =
                pitch(w) / pitch(NOTE_FREQUENCY_TABLE[static_cast<std::uint8_t>(i - 1)]);
            EXPECT_NEAR(ratio, 1.0594631, 0.01);
        }
    }
}

TEST(ChannelOperators, CarrierIsThreeAboveModulator) {
    const std::uint8_t modulators[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(CHANNEL_OPERATORS[c].modulator, modulators[c]);
        EXPECT_EQ(CHANNEL_OPERATORS[c].carrier, modulators[c] + 3);
    }
}

class InstrumentTest : public PlayerTest, public ::testing::WithParamInterface<std::uint8_t> {
  protected:
    InstrumentTest() {
        song.set_instrument(5, player_test::distinct_instrument(0x40, 0x0B, 0xA3));
        song.set_instrument(6, player_test::distinct_instrument(0x60, 0x00, 0x00));
        place(song, player_test::SONG_SEGMENT, 0x0030); // instruments at an offset in the segment
    }
    SongImage song;
};

TEST_P(InstrumentTest, LoadWritesTwelveRegistersInOrder) {
    const std::uint8_t c = GetParam();
    const std::uint8_t car = CHANNEL_OPERATORS[c].carrier;
    const std::uint8_t mod = CHANNEL_OPERATORS[c].modulator;
    const auto r = [](int v) { return static_cast<std::uint8_t>(v); };
    const std::size_t from = mark();
    set_instrument(c, 5);
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> expected = {
        {r(0xB0 + c), 0x00},   {r(0xC0 + c), 0x0B},   {r(0x20 + car), 0x40}, {r(0x20 + mod), 0x41},
        {r(0x60 + car), 0x44}, {r(0x60 + mod), 0x45}, {r(0x80 + car), 0x46}, {r(0x80 + mod), 0x47},
        {r(0xE0 + car), 0x49}, {r(0xE0 + mod), 0x4A}, {r(0x40 + car), 0x42}, {r(0x40 + mod), 0x43}};
    EXPECT_EQ(pairs_since(from), expected);
    const PlayerState& s = player_state;
    EXPECT_EQ(s.channel_instrument[c], 5);
    EXPECT_EQ(s.carrier_level[c], 0x42);
    EXPECT_EQ(s.modulator_level[c], 0x43);
    EXPECT_EQ(s.carrier_level_dirty[c], 1);
    EXPECT_EQ(s.modulator_level_dirty[c], 1);
    EXPECT_EQ(s.channel_fine_tune[c], 0x0A);
}

TEST_P(InstrumentTest, SameInstrumentAgainDoesNothing) {
    const std::uint8_t c = GetParam();
    set_instrument(c, 5);
    PlayerState& s = player_state;
    s.carrier_level[c] = 0x3C; // as a level effect would leave it
    s.carrier_level_dirty[c] = 0;
    s.modulator_level_dirty[c] = 0;
    s.channel_frequency[c] = 0x2A02;
    const auto state = state_bytes();
    const std::size_t from = mark();
    set_instrument(c, 5);
    EXPECT_EQ(mark(), from);
    EXPECT_EQ(state_bytes(), state);
}

TEST_P(InstrumentTest, AnotherInstrumentKeysOffAndKeepsTheFrequencyWord) {
    const std::uint8_t c = GetParam();
    set_instrument(c, 5);
    player_state.channel_frequency[c] = 0x2A02;
    player_state.frequency_dirty[c] = 0;
    set_instrument(c, 6);
    EXPECT_EQ(machine.sound_card().reg(static_cast<std::uint8_t>(0xB0 + c)), 0x00);
    EXPECT_EQ(player_state.channel_frequency[c], 0x2A02);
    EXPECT_EQ(player_state.frequency_dirty[c], 0);
    EXPECT_EQ(player_state.channel_fine_tune[c], 0);
}

TEST_P(InstrumentTest, NoteOnKeysOffAtOnceAndLeavesThePitchForTheRefresh) {
    const std::uint8_t c = GetParam();
    player_state.frequency_dirty[c] = 0;
    for (const auto& [note, word] : {std::pair<std::uint8_t, std::uint16_t>{0x20, 0x2A02},
                                     {0x01, 0x0000},
                                     {0x02, 0x216B},
                                     {0x61, 0x3EAE},
                                     {0x20, 0x2A02}}) {
        SCOPED_TRACE(int{note});
        const std::size_t from = mark();
        note_on(c, note);
        EXPECT_EQ(pairs_since(from), (std::vector<std::pair<std::uint8_t, std::uint8_t>>{
                                         {static_cast<std::uint8_t>(0xB0 + c), 0x00}}));
        EXPECT_EQ(player_state.channel_frequency[c], word);
        EXPECT_EQ(player_state.frequency_dirty[c], 1);
        EXPECT_EQ(player_state.channel_last_note[c], note);
        EXPECT_EQ(player_state.channel_note_struck[c], 1);
        player_state.frequency_dirty[c] = 0;
        player_state.channel_note_struck[c] = 0;
    }
}

TEST_P(InstrumentTest, KeyOffClearsOnlyTheKeyOnBit) {
    const std::uint8_t c = GetParam();
    player_state.channel_frequency[c] = 0x3EAE;
    player_state.channel_last_note[c] = 0x61;
    const std::size_t from = mark();
    for (int round = 0; round < 2; ++round) { // a second key-off changes nothing more
        player_state.frequency_dirty[c] = 0;
        key_off(c);
        EXPECT_EQ(player_state.channel_frequency[c], 0x1EAE);
        EXPECT_EQ(player_state.frequency_dirty[c], 1);
    }
    EXPECT_EQ(mark(), from);
    EXPECT_EQ(player_state.channel_last_note[c], 0x61);
    EXPECT_EQ(player_state.channel_note_struck[c], 0);
}

INSTANTIATE_TEST_SUITE_P(Channels, InstrumentTest, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8),
                         player_test::byte_name);

// Note bytes without a table entry: note_on leaves everything as it is and reads no table.
class NoTableEntryTest : public PlayerTest, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(NoTableEntryTest, NoteOnChangesNothing) {
    player_state.channel_frequency[4] = 0x2A02;
    const auto state = state_bytes();
    const std::size_t from = mark();
    note_on(4, GetParam());
    EXPECT_EQ(mark(), from);
    EXPECT_EQ(state_bytes(), state);
}

INSTANTIATE_TEST_SUITE_P(OutsideTheFormat, NoTableEntryTest,
                         ::testing::Values(0x00, 0x62, 0x70, 0x7E, 0x7F, 0x80, 0x81, 0xC0, 0xFF),
                         player_test::byte_name);

} // namespace
