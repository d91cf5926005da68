#include "intro/assets.h"

namespace intro {

// In the zero-filled data of the image, as a DOS program's uninitialised data is.
std::uint8_t PaletteBuffer[PALETTE_BUFFER_SIZE];

} // namespace intro
