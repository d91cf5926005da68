#include "app/cp437.h"

#include <gtest/gtest.h>

namespace {

struct Cp437Case {
    std::uint8_t byte;
    char32_t unicode;
};

class Cp437ToUnicode : public ::testing::TestWithParam<Cp437Case> {};

TEST_P(Cp437ToUnicode, MapsTheGlyph) {
    EXPECT_EQ(app::cp437_to_unicode(GetParam().byte), GetParam().unicode);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp437ToUnicode,
    ::testing::Values(Cp437Case{0x00, U' '},      // a blank cell, not NUL
                      Cp437Case{0x01, U'\u263A'}, // graphics in the control range
                      Cp437Case{0x0D, U'\u266A'}, Cp437Case{0x1F, U'\u25BC'}, Cp437Case{0x20, U' '},
                      Cp437Case{0x41, U'A'}, Cp437Case{0x7E, U'~'}, Cp437Case{0x7F, U'\u2302'},
                      Cp437Case{0x80, U'\u00C7'}, Cp437Case{0x9E, U'\u20A7'},
                      Cp437Case{0xB0, U'\u2591'}, Cp437Case{0xC4, U'\u2500'},
                      Cp437Case{0xDB, U'\u2588'}, Cp437Case{0xDD, U'\u258C'},
                      Cp437Case{0xE1, U'\u00DF'}, Cp437Case{0xE6, U'\u00B5'},
                      Cp437Case{0xF9, U'\u2219'}, Cp437Case{0xFA, U'\u00B7'},
                      Cp437Case{0xFE, U'\u25A0'}, Cp437Case{0xFF, U'\u00A0'}));

TEST(Cp437, EveryByteHasItsOwnCodePointExceptTheBlanks) {
    for (int a = 1; a < 256; ++a) {
        for (int b = a + 1; b < 256; ++b) {
            if (a != 0x20 && b != 0x20) {
                EXPECT_NE(app::cp437_to_unicode(static_cast<std::uint8_t>(a)),
                          app::cp437_to_unicode(static_cast<std::uint8_t>(b)))
                    << a << " " << b;
            }
        }
    }
}

TEST(Cp437, RoundTripsThroughUnicode) {
    for (int b = 1; b < 256; ++b) {
        std::uint8_t back = 0;
        ASSERT_TRUE(
            app::unicode_to_cp437(app::cp437_to_unicode(static_cast<std::uint8_t>(b)), back));
        EXPECT_EQ(back, b);
    }
    std::uint8_t byte = 0;
    EXPECT_FALSE(app::unicode_to_cp437(U'\u20AC', byte)); // the euro sign is not in it
}

struct Utf8Case {
    char32_t code_point;
    std::string utf8;
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, EncodesAtEachLength) {
    std::string out;
    app::append_utf8(out, GetParam().code_point);
    EXPECT_EQ(out, GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Utf8,
                         ::testing::Values(Utf8Case{U'A', "A"}, Utf8Case{0x7F, "\x7F"},
                                           Utf8Case{0x80, "\xC2\x80"}, Utf8Case{0x7FF, "\xDF\xBF"},
                                           Utf8Case{0x800, "\xE0\xA0\x80"},
                                           Utf8Case{0x2500, "\xE2\x94\x80"},
                                           Utf8Case{0xFFFF, "\xEF\xBF\xBF"},
                                           Utf8Case{0x10000, "\xF0\x90\x80\x80"},
                                           Utf8Case{0x10FFFF, "\xF4\x8F\xBF\xBF"}));

TEST(PrintedText, KeepsCrLfAndShowsEveryOtherByteAsItsGlyph) {
    const std::uint8_t printed[] = {' ', 0xC4, 0xC4, 0x0D, 0x0A, 'H', 'i', 0x01, 0x00, 0xFF};
    EXPECT_EQ(app::printed_text_to_utf8(printed), " \u2500\u2500\r\nHi\u263A \u00A0");
}

} // namespace
