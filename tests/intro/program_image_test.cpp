// The blocks a loader maps into the program's segment, and how the machine sees them there.
#include "intro/assets.h"
#include "intro/program_image.h"
#include "intro_run.h"

#include <gtest/gtest.h>
#include <string>

namespace intro_test {
namespace {

struct BlockCase {
    const char* name;
    std::uint16_t size;
    bool writable;
};

class ImageBlockTest : public ::testing::TestWithParam<std::size_t> {};

const BlockCase EXPECTED[] = {
    {"PaletteBuffer", 768, true},
    {"TextPicture", 4000, false},
    {"SongModule", static_cast<std::uint16_t>(sizeof(intro::SongModule)), false},
    {"FarewellMessage", 226, false},
};

TEST_P(ImageBlockTest, BlockHasItsNameSizeAndAccess) {
    const intro::ImageBlock& block = intro::PROGRAM_IMAGE[GetParam()];
    const BlockCase& expected = EXPECTED[GetParam()];
    EXPECT_EQ(std::string{block.name}, expected.name);
    EXPECT_EQ(block.size, expected.size);
    EXPECT_EQ(block.writable != nullptr, expected.writable);
    EXPECT_EQ(block.read_only != nullptr, !expected.writable);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ImageBlockTest,
                         ::testing::Range<std::size_t>(0, intro::IMAGE_BLOCK_COUNT));

TEST(ProgramImageTest, BlocksAreTheAssetsThemselves) {
    EXPECT_EQ(intro::PROGRAM_IMAGE[0].writable, intro::PaletteBuffer);
    EXPECT_EQ(intro::PROGRAM_IMAGE[1].read_only, intro::TextPicture);
    EXPECT_EQ(intro::PROGRAM_IMAGE[2].read_only, intro::SongModule);
    EXPECT_EQ(intro::PROGRAM_IMAGE[3].read_only, intro::FarewellMessage);
}

TEST(ProgramImageTest, LoadedBlocksLieInTheProgramSegmentOneAfterAnother) {
    pc::Machine machine;
    load_intro(machine);
    pc::MachineScope scope(machine);
    std::uint32_t end = 0x0100;
    for (const intro::ImageBlock& block : intro::PROGRAM_IMAGE) {
        const void* data = block.writable != nullptr ? static_cast<const void*>(block.writable)
                                                     : static_cast<const void*>(block.read_only);
        const platform::FarAddress at = platform::far_address_of(data);
        EXPECT_EQ(at.segment, pc::Machine::PROGRAM_SEGMENT) << block.name;
        EXPECT_EQ(at.offset % 16, 0) << block.name;
        EXPECT_GE(at.offset, end) << block.name;
        end = at.offset + std::uint32_t{block.size};
    }
    EXPECT_LE(end, 0x10000u);
}

// The player reads the song through far memory: the bytes it reaches are the song's own.
TEST(ProgramImageTest, SongIsReachedThroughItsFarAddress) {
    pc::Machine machine;
    load_intro(machine);
    pc::MachineScope scope(machine);
    const platform::FarAddress song = platform::far_address_of(intro::SongModule);
    for (std::uint16_t i = 0; i < sizeof(intro::SongModule); i += 97) {
        ASSERT_EQ(platform::far_read8(song.segment, static_cast<std::uint16_t>(song.offset + i)),
                  intro::SongModule[i])
            << "byte " << i;
    }
}

} // namespace
} // namespace intro_test
