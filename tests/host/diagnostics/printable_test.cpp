// Text from outside shown in a message: printable characters kept, every control byte and
// every byte that is not well-formed UTF-8 shown as \xNN.
#include "host/diagnostics/printable.h"

#include <gtest/gtest.h>

namespace {

struct PrintableCase {
    const char* name;
    std::string text;
    std::string shown;
    friend void PrintTo(const PrintableCase& c, std::ostream* os) { *os << c.name; }
};

class Printable : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(Printable, ShowsOnlyWhatATerminalPrints) {
    EXPECT_EQ(host::printable(GetParam().text), GetParam().shown);
    // What it gives back holds nothing more to escape.
    EXPECT_EQ(host::printable(GetParam().shown), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Printable,
    ::testing::Values(PrintableCase{"PlainAscii", "row 3: \"G-9\" ~ {x}", "row 3: \"G-9\" ~ {x}"},
                      PrintableCase{"ClearScreen", "\x1b[2J\x1b[H", "\\x1B[2J\\x1B[H"},
                      PrintableCase{"TitleSequence", "\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},
                      PrintableCase{"TabLineEndsAndNul", std::string("a\tb\r\n\0c", 7),
                                    "a\\x09b\\x0D\\x0A\\x00c"},
                      PrintableCase{"Delete", "a\x7f", "a\\x7F"},
                      PrintableCase{"Utf8Kept", "\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x8e\xb5",
                                    "\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x8e\xb5"},
                      PrintableCase{"NoBreakSpaceIsTheFirstKept", "\xc2\xa0", "\xc2\xa0"},
                      PrintableCase{"C1ControlIntroducer",
                                    "\xc2\x9b"
                                    "2J",
                                    "\\xC2\\x9B2J"},
                      PrintableCase{"Latin1Byte", "caf\xe9", "caf\\xE9"},
                      PrintableCase{"Overlong", "\xc0\xaf", "\\xC0\\xAF"},
                      PrintableCase{"Surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
                      PrintableCase{"BeyondUnicode", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
                      PrintableCase{"CutShort", "\xe2\x94", "\\xE2\\x94"},
                      PrintableCase{"LoneContinuation", "\x80x", "\\x80x"}),
    [](const ::testing::TestParamInfo<PrintableCase>& param_info) {
        return std::string(param_info.param.name);
    });

} // namespace
