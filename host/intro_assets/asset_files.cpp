#include "host/intro_assets/asset_files.h"

#include "host/diagnostics/diagnostic.h"
#include "host/diagnostics/failure.h"
#include "host/files/input_file.h"
#include "host/files/input_limits.h"
#include "host/picture_source/picture_rules.h"
#include "host/picture_source/source_format.h"
#include "host/song_source/module_view.h"
#include "host/song_source/pass_simulation.h"
#include "host/song_source/source_parser.h"
#include "intro/assets.h"
#include "intro/program_image.h"
#include "player/song_format.h"

#include <algorithm>
#include <stdexcept>

namespace host::assets {
namespace {

using picture::CellLocator;
using picture::Picture;

constexpr std::uint32_t SEGMENT_BYTES = 0x10000;
constexpr std::uint32_t PROGRAM_START = 0x100; // behind the PSP
constexpr std::uint32_t PARAGRAPH = 16;

std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::uint32_t paragraph_aligned(std::uint32_t offset) {
    return (offset + PARAGRAPH - 1) & ~(PARAGRAPH - 1);
}

// A module's unused instrument records and empty cells are zero bytes; a text never holds one.
bool looks_like_module(const std::vector<std::uint8_t>& bytes) {
    return std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) != bytes.end();
}

std::vector<std::uint8_t> compile_song(const std::string& path,
                                       const std::vector<std::uint8_t>& text,
                                       std::ostream& messages) {
    auto compiled = song::compile_source(as_text(text));
    if (!compiled) {
        print_diagnostics(messages, path, compiled.error());
        throw AssetRefused(path + ": the song source has " +
                           plural(compiled.error().size(), "error", "errors"));
    }
    print_diagnostics(messages, path, compiled->warnings);
    return std::move(compiled).value().module;
}

// An input that cannot be read is refused like one that cannot be used: both are a file
// named on the command line that the intro cannot take.
std::vector<std::uint8_t> read_asset(const std::string& path, const InputLimit& limit) {
    try {
        return read_input(path, limit);
    } catch (const Failure& failure) {
        throw AssetRefused(failure.what());
    }
}

} // namespace

std::uint32_t patterns_in(std::uint32_t room) {
    if (room < player::SMALLEST_SONG_MODULE_SIZE) {
        return 0;
    }
    return std::min<std::uint32_t>((room - player::SONG_PATTERNS_OFFSET) / player::PATTERN_SIZE,
                                   player::MAX_PATTERNS);
}

IntroAssets built_in_assets() {
    IntroAssets assets;
    std::copy_n(intro::TextPicture, PICTURE_BYTES, assets.picture.begin());
    assets.song.assign(std::begin(intro::SongModule), std::end(intro::SongModule));
    return assets;
}

std::array<std::uint8_t, PICTURE_BYTES> read_picture_file(const std::string& path,
                                                          std::ostream& messages) {
    const std::vector<std::uint8_t> bytes = read_asset(path, PICTURE_LIMIT);
    std::optional<Picture> loaded;
    CellLocator locator;
    if (picture::looks_like_source(as_text(bytes))) {
        picture::ParseResult parsed = picture::parse_source(as_text(bytes));
        if (!parsed.source) {
            print_diagnostics(messages, path, parsed.errors);
            throw AssetRefused(path + ": the picture source has " +
                               plural(parsed.errors.size(), "error", "errors"));
        }
        loaded = parsed.source->picture;
        locator = parsed.source->locator;
    } else {
        loaded = Picture::from_bytes(bytes);
        if (!loaded) {
            throw AssetRefused(path + ": neither a picture source (first line \"" +
                               std::string(picture::SOURCE_MAGIC) + "\") nor a picture of " +
                               std::to_string(PICTURE_BYTES) + " bytes (it has " +
                               std::to_string(bytes.size()) + ")");
        }
    }
    const std::vector<Diagnostic> broken = picture::check_picture_rules(*loaded, locator);
    if (!broken.empty()) {
        print_diagnostics(messages, path, broken);
        throw AssetRefused(path + ": the picture breaks the picture rules (" +
                           plural(broken.size(), "fault", "faults") + ")");
    }
    std::array<std::uint8_t, PICTURE_BYTES> out{};
    std::copy(loaded->bytes().begin(), loaded->bytes().end(), out.begin());
    return out;
}

std::vector<std::uint8_t> read_song_file(const std::string& path, std::uint32_t song_room,
                                         std::ostream& messages) {
    const std::vector<std::uint8_t> bytes = read_asset(path, SONG_FILE_LIMIT);
    std::vector<std::uint8_t> module =
        looks_like_module(bytes) ? bytes : compile_song(path, bytes, messages);
    const auto view = song::ModuleView::from_bytes(module);
    if (!view) {
        throw AssetRefused(path + ": not a song module: " + view.error());
    }
    const auto pass = song::simulate_pass(*view);
    if (!pass) {
        throw AssetRefused(path + ": the player would read beyond the song: " + pass.error());
    }
    if (module.size() > song_room) {
        throw AssetRefused(path + ": the song is " + std::to_string(module.size()) +
                           " bytes, but the intro's one 64 KiB segment has room for " +
                           std::to_string(song_room) + " bytes of song (" +
                           plural(patterns_in(song_room), "pattern", "patterns") +
                           ") beside its code, picture, data and stacks");
    }
    return module;
}

IntroAssets read_intro_assets(const AssetFiles& files, std::uint32_t song_room,
                              std::ostream& messages) {
    IntroAssets assets = built_in_assets();
    if (files.picture) {
        assets.picture = read_picture_file(*files.picture, messages);
    }
    if (files.song) {
        assets.song = read_song_file(*files.song, song_room, messages);
    }
    return assets;
}

std::uint32_t native_song_room() {
    // The blocks before the song from offset 100h up, those after it from the segment's top
    // down, each on its paragraph: the song runs from the one end to the other.
    const auto song = std::find_if(
        std::begin(intro::PROGRAM_IMAGE), std::end(intro::PROGRAM_IMAGE),
        [](const intro::ImageBlock& block) { return block.read_only == intro::SongModule; });
    if (song == std::end(intro::PROGRAM_IMAGE)) {
        throw std::logic_error("the intro's image has no block for its song");
    }
    std::uint32_t start = PROGRAM_START;
    for (auto block = std::begin(intro::PROGRAM_IMAGE); block != song; ++block) {
        start = paragraph_aligned(start) + block->size;
    }
    std::uint32_t top = SEGMENT_BYTES;
    for (auto block = std::end(intro::PROGRAM_IMAGE); block != song + 1;) {
        --block;
        top = (top - block->size) & ~(PARAGRAPH - 1);
    }
    return top - paragraph_aligned(start);
}

} // namespace host::assets
