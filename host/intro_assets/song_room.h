// The room a song may take in the intro: that of INTRO.COM when the build made it (a target
// that links intro_com_template and defines INTRO_COM_TEMPLATE), so that whatever previews can
// be made into a program; else the native image's. The launcher's preview and the page's
// checker both refuse a song by it.
#pragma once

#include "host/intro_assets/asset_files.h"

#include <cstdint>

#ifdef INTRO_COM_TEMPLATE
#include "IntroComTemplate.h" // generated with INTRO.COM: the room it leaves for a song
#endif

namespace host::assets {
namespace {

// Internal linkage: the answer depends on the including target's INTRO_COM_TEMPLATE.
std::uint32_t song_room() {
#ifdef INTRO_COM_TEMPLATE
    return intro_com::SONG_ROOM;
#else
    return native_song_room();
#endif
}

} // namespace
} // namespace host::assets
