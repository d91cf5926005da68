#include "app/intro_preview.h"

#include "host/intro_assets/song_room.h"

namespace app {

std::unique_ptr<host::assets::IntroWithAssets> intro_preview(const LauncherOptions& options,
                                                             std::ostream& messages) {
    if (!options.song && !options.picture) {
        return nullptr;
    }
    return std::make_unique<host::assets::IntroWithAssets>(
        host::assets::read_intro_assets(host::assets::AssetFiles{options.picture, options.song},
                                        host::assets::song_room(), messages));
}

} // namespace app
