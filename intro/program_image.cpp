#include "intro/program_image.h"

#include "intro/assets.h"

namespace intro {

const ImageBlock PROGRAM_IMAGE[IMAGE_BLOCK_COUNT] = {
    {"PaletteBuffer", PaletteBuffer, nullptr, PALETTE_BUFFER_SIZE},
    {"TextPicture", nullptr, TextPicture, TEXT_PICTURE_SIZE},
    {"SongModule", nullptr, SongModule, static_cast<std::uint16_t>(sizeof(SongModule))},
    {"FarewellMessage", nullptr, FarewellMessage, FAREWELL_MESSAGE_SIZE},
};

} // namespace intro
