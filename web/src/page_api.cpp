// The functions the page calls (web/page/intro-module.js), one run at a time. Times cross as
// doubles of nanoseconds; pointers into the module's memory as numbers.
#include "host/intro_assets/intro_with_assets.h"
#include "host/text/cp437.h"
#include "host/text/utf8.h"
#include "web/src/frame_pixels.h"
#include "web/src/web_keys.h"
#include "web/src/web_run.h"

#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <memory>

namespace {

// The picture and the song of a preview, as the asset checker passed them (4000 bytes, then
// the module), and the intro with them.
std::vector<std::uint8_t> preview_bytes;
std::unique_ptr<host::assets::IntroWithAssets> preview;
std::unique_ptr<web::WebRun> the_run;
web::FramePixels pixels;
std::string text_out;

host::Aspect aspect_of(int four_by_three) {
    return four_by_three != 0 ? host::Aspect::four_by_three : host::Aspect::square;
}

pc::Nanoseconds nanoseconds(double t) {
    return static_cast<pc::Nanoseconds>(std::llround(t));
}

} // namespace

extern "C" {

// A new run of the intro, ready to start: as built, or with the preview's picture and song.
// The run before has ended (the page abandons one it replaces).
EMSCRIPTEN_KEEPALIVE void web_create(int with_preview) {
    the_run.reset();
    preview.reset();
    if (with_preview != 0) {
        host::assets::IntroAssets assets;
        const auto song = preview_bytes.begin() + host::assets::PICTURE_BYTES;
        std::copy(preview_bytes.begin(), song, assets.picture.begin());
        assets.song.assign(song, preview_bytes.end());
        preview = std::make_unique<host::assets::IntroWithAssets>(std::move(assets));
        the_run = std::make_unique<web::WebRun>(preview->program());
    } else {
        the_run = std::make_unique<web::WebRun>(host::intro_program());
    }
}

// Where the page puts a preview's picture and song (checked by the asset checker) before
// web_create(1).
EMSCRIPTEN_KEEPALIVE std::uint8_t* web_preview_buffer(int song_size) {
    preview_bytes.assign(host::assets::PICTURE_BYTES + static_cast<std::size_t>(song_size), 0);
    return preview_bytes.data();
}

// The run stops at its next slice (the page then lets it go on once, to its stop).
EMSCRIPTEN_KEEPALIVE void web_abandon() {
    the_run->abandon();
}

EMSCRIPTEN_KEEPALIVE void web_schedule_key(double when) {
    the_run->schedule_key(nanoseconds(when));
}
EMSCRIPTEN_KEEPALIVE void web_keep_screen_at(double when) {
    the_run->keep_screen_at(nanoseconds(when));
}

// Runs the program to its end (the page calls it through ccall's async mode: it returns to
// the page at every slice's end, and its promise settles when the program has ended).
EMSCRIPTEN_KEEPALIVE int web_run(double first_slice_end) {
    return the_run->run(nanoseconds(first_slice_end));
}

// 0 ready, 1 running, 2 ended, 3 failed.
EMSCRIPTEN_KEEPALIVE int web_state() {
    return static_cast<int>(the_run->state());
}
EMSCRIPTEN_KEEPALIVE double web_now() {
    return static_cast<double>(the_run->now());
}
EMSCRIPTEN_KEEPALIVE double web_frames_seen() {
    return static_cast<double>(the_run->frames_seen());
}

// The pixels of the last frame drawn (720x400, or 720x540 at 4:3), or of the kept screen
// (720x400; null while it is not known).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_draw_latest(int four_by_three) {
    pixels.draw(the_run->latest_frame(), aspect_of(four_by_three));
    return pixels.data();
}
// After the end: the frame the VGA draws `after` nanoseconds later (its number tells the page
// when to draw again), and its pixels.
EMSCRIPTEN_KEEPALIVE double web_frame_after_end(double after) {
    return static_cast<double>(the_run->frame_number_after_end(nanoseconds(after)));
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_draw_after_end(double after, int four_by_three) {
    pixels.draw(the_run->frame_after_end(nanoseconds(after)), aspect_of(four_by_three));
    return pixels.data();
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_draw_kept() {
    if (!the_run->kept_screen()) {
        return nullptr;
    }
    pixels.draw(*the_run->kept_screen());
    return pixels.data();
}

// The samples made since the page last took them: where they are, how many; then the page
// says it has taken them.
EMSCRIPTEN_KEEPALIVE const std::int16_t* web_samples() {
    return the_run->new_samples().data();
}
EMSCRIPTEN_KEEPALIVE int web_sample_count() {
    return static_cast<int>(the_run->new_samples().size());
}
EMSCRIPTEN_KEEPALIVE void web_samples_taken() {
    the_run->new_samples().clear();
}

// A key pressed on the page (web_keys.h): the keystroke it gave the PC, or 0 for none.
EMSCRIPTEN_KEEPALIVE int web_key(int usage, unsigned modifiers) {
    const std::optional<pc::Keystroke> stroke = web::keystroke_of_web_key(usage, modifiers);
    if (!stroke) {
        return 0;
    }
    the_run->press_key(*stroke);
    return *stroke;
}

EMSCRIPTEN_KEEPALIVE const char* web_error() {
    return the_run->error().c_str();
}
// The text of the last frame's page, its 25 rows in UTF-8, one a line, trailing blanks cut.
EMSCRIPTEN_KEEPALIVE const char* web_screen_text() {
    text_out.clear();
    const pc::FrameSnapshot& frame = the_run->latest_frame();
    for (int row = 0; row < pc::TEXT_ROWS; ++row) {
        std::string line;
        for (int column = 0; column < pc::TEXT_COLUMNS; ++column) {
            host::append_utf8(
                line, host::cp437::unicode_of(frame.text[2 * (row * pc::TEXT_COLUMNS + column)]));
        }
        line.erase(line.find_last_not_of(' ') + 1);
        text_out += line + '\n';
    }
    return text_out.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* web_printed_text() {
    text_out = the_run->printed_text();
    return text_out.c_str();
}

} // extern "C"
