// The register-write vector format: parsing, rejection of malformed files, and the timeline.
#include "ym3812/vector.h"

#include <gtest/gtest.h>
#include <string>

namespace ym3812 {
namespace {

TEST(VectorParser, ReadsCommandsCommentsAndBlankLines) {
    const VectorParse p = parse_vector("# title\n# 12 samples\n\nw 01 20   # comment\n"
                                       "w\tbd\tC0\n  s 10\nw f5 3\ns 0\ns 2\n",
                                       "t.txt");
    ASSERT_TRUE(p.vector) << p.error;
    const auto& c = p.vector->commands;
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].kind, VectorCommand::Kind::write);
    EXPECT_EQ(c[0].reg, 0x01);
    EXPECT_EQ(c[0].value, 0x20);
    EXPECT_EQ(c[0].line, 4);
    EXPECT_EQ(c[1].reg, 0xBD);
    EXPECT_EQ(c[1].value, 0xC0);
    EXPECT_EQ(c[2].kind, VectorCommand::Kind::samples);
    EXPECT_EQ(c[2].count, 10u);
    EXPECT_EQ(c[3].reg, 0xF5);
    EXPECT_EQ(c[3].value, 0x03);
    EXPECT_EQ(p.vector->sample_count(), 12u);
}

TEST(VectorParser, EmptyTextIsAnEmptyVector) {
    const VectorParse p = parse_vector("", "e.txt");
    ASSERT_TRUE(p.vector);
    EXPECT_TRUE(p.vector->commands.empty());
    EXPECT_TRUE(parse_vector("# only a comment", "e.txt").vector);
}

struct BadCase {
    const char* text;
    const char* message; // expected error, after "bad.txt:"
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.text));
}

class VectorParserRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(VectorParserRejects, WithFileLineAndReason) {
    const VectorParse p = parse_vector(GetParam().text, "bad.txt");
    EXPECT_FALSE(p.vector);
    EXPECT_EQ(p.error, std::string("bad.txt:") + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, VectorParserRejects,
    ::testing::Values(
        BadCase{"x 01 02\n", "1: unknown command 'x' (expected 'w' or 's')"},
        BadCase{"w 01 02\nW 01 02\n", "2: unknown command 'W' (expected 'w' or 's')"},
        BadCase{"w 01\n", "1: 'w' takes a register and a value, got 1 fields"},
        BadCase{"w 01 02 03\n", "1: 'w' takes a register and a value, got 3 fields"},
        BadCase{"\n\nw G1 02\n", "3: bad register 'G1': expected one or two hexadecimal digits"},
        BadCase{"w 123 02\n", "1: bad register '123': expected one or two hexadecimal digits"},
        BadCase{"w 0x1 02\n", "1: bad register '0x1': expected one or two hexadecimal digits"},
        BadCase{"w F6 00\n", "1: register F6 is above F5"},
        BadCase{"w ff 00\n", "1: register ff is above F5"},
        BadCase{"w 20 1FF\n", "1: bad value '1FF': expected one or two hexadecimal digits"},
        BadCase{"w 20 -1\n", "1: bad value '-1': expected one or two hexadecimal digits"},
        BadCase{"s\n", "1: 's' takes one sample count, got 0 fields"},
        BadCase{"s 1 2\n", "1: 's' takes one sample count, got 2 fields"},
        BadCase{"s -5\n", "1: bad sample count '-5': expected a decimal number"},
        BadCase{"s 12a\n", "1: bad sample count '12a': expected a decimal number"},
        BadCase{"s 0x10\n", "1: bad sample count '0x10': expected a decimal number"},
        BadCase{"s 99999999999999999999\n", "1: sample count 99999999999999999999 is too large"},
        BadCase{"s 18446744073709551615\ns 1\n", "2: total sample count is too large"},
        BadCase{"w 01 20\r\n", "1: carriage return in line (only LF line endings are accepted)"},
        BadCase{"s 1\nw\x01 01 02\n", "2: unknown command 'w\\x01' (expected 'w' or 's')"}));

TEST(VectorParser, LoadReportsAMissingFile) {
    const VectorParse p = load_vector("/nonexistent-dir/none.txt");
    EXPECT_FALSE(p.vector);
    EXPECT_NE(p.error.find("/nonexistent-dir/none.txt: cannot open"), std::string::npos) << p.error;
}

std::vector<std::uint64_t> boundaries(const char* text) {
    const VectorParse p = parse_vector(text, "t.txt");
    EXPECT_TRUE(p.vector) << p.error;
    std::vector<std::uint64_t> out;
    for (const RegisterWrite& w : vector_timeline(*p.vector).writes) {
        out.push_back(w.boundary);
    }
    return out;
}

TEST(VectorTimeline, WritesAreSpreadTwoSamplesApart) {
    // The first write sits at t; a group listed together goes to t, t + 2, t + 4, ...
    EXPECT_EQ(boundaries("w 01 00\nw 02 00\nw 03 00\ns 10\n"),
              (std::vector<std::uint64_t>{0, 2, 4}));
    EXPECT_EQ(boundaries("s 5\nw 01 00\ns 1\nw 01 00\n"), (std::vector<std::uint64_t>{5, 7}));
    // A group still being spread when the next one starts queues behind it.
    EXPECT_EQ(boundaries("w 01 00\nw 01 00\nw 01 00\ns 3\nw 01 00\ns 100\nw 01 00\n"),
              (std::vector<std::uint64_t>{0, 2, 4, 6, 103}));
    EXPECT_EQ(boundaries("s 7\nw 01 00\nw 01 00\ns 0\nw 01 00\n"),
              (std::vector<std::uint64_t>{7, 9, 11}));
}

TEST(VectorTimeline, KeepsRegistersValuesAndLength) {
    const VectorParse p = parse_vector("w b0 31\ns 4\nw 40 3f\ns 6\n", "t.txt");
    ASSERT_TRUE(p.vector);
    const Timeline t = vector_timeline(*p.vector);
    EXPECT_EQ(t.sample_count, 10u);
    ASSERT_EQ(t.writes.size(), 2u);
    EXPECT_EQ(t.writes[0].reg, 0xB0);
    EXPECT_EQ(t.writes[0].value, 0x31);
    EXPECT_EQ(t.writes[1].reg, 0x40);
    EXPECT_EQ(t.writes[1].boundary, 4u);
}

TEST(VectorRender, BlocksCoverTheWholeLength) {
    const VectorParse p = parse_vector("w 01 20\ns 1000\n", "t.txt");
    ASSERT_TRUE(p.vector);
    Chip chip;
    std::uint64_t total = 0;
    std::size_t calls = 0;
    render_timeline(
        vector_timeline(*p.vector), chip,
        [&](std::span<const std::int16_t> block) {
            total += block.size();
            ++calls;
            EXPECT_LE(block.size(), 300u);
        },
        300);
    EXPECT_EQ(total, 1000u);
    EXPECT_EQ(calls, 4u);
}

} // namespace
} // namespace ym3812
