#include "host/screen/screen_font.h"

#include "host/diagnostics/failure.h"
#include "host/screen/console_font.h"

namespace host {

ScreenFont ScreenFont::from_file(const std::string& path) {
    PsfFont font = load_psf_font(path);
    if (font.height != GLYPH_HEIGHT) {
        throw Refused(path, "its glyphs are 8x" + std::to_string(font.height) +
                                "; the 720x400 text screen needs an 8x16 font");
    }
    ScreenFont screen_font;
    screen_font.file_font_ = std::make_shared<const PsfFont>(std::move(font));
    return screen_font;
}

Glyphs ScreenFont::glyphs() const {
    return file_font_ ? file_font_->view() : console_font();
}

} // namespace host
