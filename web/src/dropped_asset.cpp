#include "web/src/dropped_asset.h"

#include "host/files/output_file.h"
#include "host/intro_assets/song_room.h"
#include "host/picture_source/source_format.h"

#include <filesystem>

namespace web {
namespace {

const std::filesystem::path DROP_FOLDER = "/dropped";

// The file's own name in the current folder, so that messages name it as the person knows it,
// as the launcher's name a file given by its name alone.
std::filesystem::path place_for(std::string_view name) {
    std::string file = std::filesystem::path(name).filename().string();
    if (file.empty() || file == "." || file == "..") {
        file = "dropped-file";
    }
    std::filesystem::create_directories(DROP_FOLDER);
    std::filesystem::current_path(DROP_FOLDER);
    return file;
}

// The file in the in-memory file system while it is read.
class PlacedFile {
  public:
    PlacedFile(std::string_view name, std::span<const std::uint8_t> bytes)
        : path_(place_for(name)) {
        host::write_file(path_.string(), bytes);
    }
    ~PlacedFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    PlacedFile(const PlacedFile&) = delete;
    PlacedFile& operator=(const PlacedFile&) = delete;
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

} // namespace

AssetKind kind_of_dropped(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (host::picture::looks_like_source(text) || bytes.size() == host::assets::PICTURE_BYTES) {
        return AssetKind::picture;
    }
    return AssetKind::song;
}

CheckedAsset check_dropped(std::string_view name, std::span<const std::uint8_t> bytes,
                           std::ostream& messages) {
    const PlacedFile file(name, bytes);
    if (kind_of_dropped(bytes) == AssetKind::picture) {
        const auto picture = host::assets::read_picture_file(file.path(), messages);
        return {AssetKind::picture, {picture.begin(), picture.end()}};
    }
    return {AssetKind::song,
            host::assets::read_song_file(file.path(), host::assets::song_room(), messages)};
}

} // namespace web
