#include "host/audio/wav_writer.h"
#include "memory_sink.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(WavWriter, HeaderFieldsAndSamples) {
    host_test::MemorySink sink;
    host::audio::WavWriter wav(sink, 49716, "test.wav");
    const std::int16_t first[] = {1, -2, 32767};
    const std::int16_t second[] = {-32768};
    wav.write(first);
    wav.write(second);
    wav.finish();
    const std::vector<std::uint8_t>& b = sink.bytes;
    ASSERT_EQ(b.size(), 44u + 8u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le32(b, 4), 36u + 8u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1); // PCM
    EXPECT_EQ(le16(b, 22), 1); // mono
    EXPECT_EQ(le32(b, 24), 49716u);
    EXPECT_EQ(le32(b, 28), 99432u);
    EXPECT_EQ(le16(b, 32), 2);
    EXPECT_EQ(le16(b, 34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), 8u);
    EXPECT_EQ(static_cast<std::int16_t>(le16(b, 44)), 1);
    EXPECT_EQ(static_cast<std::int16_t>(le16(b, 46)), -2);
    EXPECT_EQ(static_cast<std::int16_t>(le16(b, 48)), 32767);
    EXPECT_EQ(static_cast<std::int16_t>(le16(b, 50)), -32768);
}

TEST(WavWriter, FullFileKeepsWhatFitsWithSizesThatMatch) {
    host_test::MemorySink sink;
    host::audio::WavWriter wav(sink, 49716, "test.wav", 5);
    const std::int16_t block[] = {1, 2, 3};
    wav.write(block);
    EXPECT_FALSE(wav.full());
    wav.write(block); // one more fits, two are left out
    wav.write(block);
    EXPECT_TRUE(wav.full());
    wav.finish();
    const std::vector<std::uint8_t>& b = sink.bytes;
    ASSERT_EQ(b.size(), 44u + 10u);
    EXPECT_EQ(le32(b, 4), 36u + 10u);
    EXPECT_EQ(le32(b, 40), 10u);
    EXPECT_EQ(static_cast<std::int16_t>(le16(b, 52)), 2);
}

TEST(WavWriter, MostAFileHoldsIsTwelveHoursAtTheChipsRate) {
    // The sizes in bytes stay within 32 bits: RIFF size = 36 + data size.
    EXPECT_LE(36 + 2 * host::audio::MOST_WAV_SAMPLES, 0xFFFF'FFFFull);
    EXPECT_GT(36 + 2 * (host::audio::MOST_WAV_SAMPLES + 1), 0xFFFF'FFFFull);
    EXPECT_GT(host::audio::MOST_WAV_SAMPLES / 49716.0 / 3600.0, 11.99);
}

} // namespace
