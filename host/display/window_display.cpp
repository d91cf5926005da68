#include "host/display/window_display.h"

#include "host/diagnostics/silenced_stderr.h"
#include "host/display/window_keys.h"
#include "host/screen/frame_render.h"
#include "host/screen/png_file.h"
#include "host/sdl/sdl_library.h"
#include "pc/vga.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace host {

namespace {

// One frame of mode 3: 449 lines of 900 dots at 28.322 MHz, 14.268 ms.
const std::chrono::nanoseconds FRAME_PERIOD{pc::Vga::frame_start(1) - pc::Vga::frame_start(0)};
// The VGA's blink (text and cursor) turns every 16 frames.
constexpr std::int64_t BLINK_FRAMES = 16;
// How often the final screen looks for a key or the window's closing.
constexpr std::int64_t POLL_MS = 10;

// Room the desktop leaves a window for its picture: its usable area less the frame a window
// manager puts around a window.
Size desktop_room(int display) {
    constexpr int DECORATION = 64;
    SDL_Rect usable{};
    if (sdl().GetDisplayUsableBounds(display, &usable) != 0) {
        return Size{720, 540};
    }
    return Size{usable.w - DECORATION / 2, usable.h - DECORATION};
}

SDL_Rect sdl_rect(const Rect& r) {
    return SDL_Rect{r.x, r.y, r.width, r.height};
}

bool is_fullscreen_key(const SDL_Keysym& key) {
    return key.scancode == SDL_SCANCODE_F11 ||
           ((key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER) &&
            (key.mod & KMOD_ALT));
}

} // namespace

std::string screenshot_file_name(const std::string& name,
                                 std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()) % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    char millis[8];
    std::snprintf(millis, sizeof millis, "-%03d", static_cast<int>(milliseconds.count()));
    return name + "-" + stamp + millis + ".png";
}

WindowDisplay::WindowDisplay(WindowSettings settings, bool every_frame, WallClock& clock,
                             std::ostream& notes)
    : settings_(std::move(settings)), every_frame_(every_frame), clock_(clock), notes_(notes) {
    try {
        sdl();
    } catch (const SdlMissing& missing) {
        throw DisplayUnavailable(std::string("cannot open a window: ") + missing.what());
    }
    // Signals stay the program's: SDL would turn SIGINT and SIGTERM into a closed window.
    sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A 720x400 picture scaled by whole numbers needs no graphics card: SDL's own renderer
    // on the display server's shared-memory images starts in a few milliseconds, where an
    // OpenGL context takes a hundred or more, and draws a changed frame as fast. (The
    // variables SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION still choose otherwise.)
    sdl().SetHint(SDL_HINT_RENDER_DRIVER, "software");
    sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Keys are taken by their place on the keyboard, never as composed text, yet SDL opens
    // an X input method, which parses the locale's compose table (thousands of lines, 20 ms
    // of a start that takes 50): an empty one will do. setenv is safe here: no thread of
    // ours runs yet.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    // The window library reports each display server it fails to reach on standard error;
    // the reason that matters comes back from SDL_GetError.
    std::optional<SilencedStderr> quiet(std::in_place);
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const std::string why = sdl().GetError();
        close();
        throw DisplayUnavailable("cannot open a window: " + why);
    }
    // Without a desktop SDL falls back to drivers that draw nowhere; only a user who names
    // one in SDL_VIDEODRIVER gets it.
    const std::string driver = sdl().GetCurrentVideoDriver() ? sdl().GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        close();
        throw DisplayUnavailable("cannot open a window: there is no graphical desktop "
                                 "(DISPLAY and WAYLAND_DISPLAY are not set)");
    }
    const int scale = settings_.scale.value_or(fitting_scale(settings_.aspect, desktop_room(0)));
    const Size size = picture_size(settings_.aspect, scale);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (settings_.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = sdl().CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (window_) {
        renderer_ = sdl().CreateRenderer(window_, -1, 0);
    }
    if (renderer_) {
        const Size texture = picture_size(settings_.aspect, 1);
        screen_ = sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                      texture.width, texture.height);
    }
    if (!screen_) {
        const std::string why = sdl().GetError();
        close();
        throw DisplayUnavailable("cannot open a window: " + why);
    }
    quiet.reset();
    sdl().SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
    sdl().ShowCursor(settings_.fullscreen ? SDL_DISABLE : SDL_ENABLE);
    sdl().StopTextInput(); // keys come as keys; no input method in between
}

WindowDisplay::~WindowDisplay() {
    close();
}

void WindowDisplay::close() {
    if (screen_) {
        sdl().DestroyTexture(screen_);
        screen_ = nullptr;
    }
    if (renderer_) {
        sdl().DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_) {
        sdl().DestroyWindow(window_);
        window_ = nullptr;
    }
    if (sdl().WasInit(SDL_INIT_VIDEO)) {
        sdl().QuitSubSystem(SDL_INIT_VIDEO);
        // The last part of SDL to go takes SDL's own connections (the session bus) with it.
        if (sdl().WasInit(SDL_INIT_EVERYTHING) == 0) {
            sdl().Quit();
        }
    }
}

unsigned long WindowDisplay::x11_window() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window_ && sdl().GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
        return info.info.x11.window;
    }
    return 0;
}

void WindowDisplay::show(const pc::FrameSnapshot& frame) {
    if (!every_frame_) {
        const WallClock::time_point now = clock_.now();
        if (now - last_drawn_ < std::chrono::milliseconds(1000) / 60) {
            return;
        }
        last_drawn_ = now;
    }
    draw(frame);
}

// Re-renders only when the frame looks different from the one shown, and presents only when
// there is something new (or the window needs its picture again).
void WindowDisplay::draw(const pc::FrameSnapshot& frame) {
    if (!renderer_) {
        return;
    }
    if (!shown_ || !same_picture(*shown_, frame)) {
        image_ = render_text_screen(frame, settings_.font.glyphs());
        const RgbImage& picture =
            settings_.aspect == Aspect::square ? image_ : (stretched_ = stretch_to_4_3(image_));
        sdl().UpdateTexture(screen_, nullptr, picture.pixels.data(), picture.width * 3);
        shown_ = frame;
        present_needed_ = true;
    }
    if (present_needed_) {
        present();
    }
}

// The picture at the largest whole scale that fits, centred on black: square-edged at whole
// multiples, smoothed at any other size (a window resized by hand, a small screen).
void WindowDisplay::present() {
    present_needed_ = false;
    int width = 0;
    int height = 0;
    sdl().GetRendererOutputSize(renderer_, &width, &height);
    const Rect place = picture_place(settings_.aspect, Size{width, height});
    const Size one = picture_size(settings_.aspect, 1);
    const bool whole = place.width % one.width == 0 && place.height % one.height == 0;
    sdl().SetTextureScaleMode(screen_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (place.width < width || place.height < height) {
        sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255); // the border around the picture
        sdl().RenderClear(renderer_);
    }
    const SDL_Rect target = sdl_rect(place);
    sdl().RenderCopy(renderer_, screen_, nullptr, &target);
    sdl().RenderPresent(renderer_);
}

void WindowDisplay::toggle_fullscreen() {
    const bool full = (sdl().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    sdl().SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    sdl().ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    present_needed_ = true;
}

void WindowDisplay::save_screenshot() {
    if (!shown_) {
        return;
    }
    const std::string name =
        screenshot_file_name(settings_.title, std::chrono::system_clock::now());
    try {
        write_png(name, image_);
        notes_ << "screenshot saved as " << name << "\n" << std::flush;
    } catch (const std::exception& e) {
        notes_ << e.what() << "\n" << std::flush;
    }
}

WindowDisplay::Happened WindowDisplay::handle(const SDL_Event& event,
                                              std::vector<pc::Keystroke>& keys) {
    switch (event.type) {
    case SDL_QUIT:
        return Happened::closed;
    case SDL_WINDOWEVENT:
        present_needed_ = true;
        return Happened::nothing;
    case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        if (is_fullscreen_key(key)) {
            if (!event.key.repeat) {
                toggle_fullscreen();
            }
            return Happened::nothing;
        }
        if (key.scancode == SDL_SCANCODE_F12) {
            if (!event.key.repeat) {
                save_screenshot();
            }
            return Happened::nothing;
        }
        if (const std::optional<pc::Keystroke> keystroke =
                keystroke_of_key(key.scancode, key.mod)) {
            keys.push_back(*keystroke);
        }
        return Happened::key;
    }
    default:
        return Happened::nothing;
    }
}

std::vector<pc::Keystroke> WindowDisplay::take_keys() {
    std::vector<pc::Keystroke> keys;
    SDL_Event event;
    while (window_ && sdl().PollEvent(&event)) {
        if (handle(event, keys) == Happened::closed && !stop_) {
            stop_ = UserStop{"the window was closed before the program ended", 1};
        }
    }
    if (present_needed_ && shown_) {
        present();
    }
    return keys;
}

void WindowDisplay::show_final_screen(const FramesAfterEnd& frames) {
    if (!window_ || settings_.linger <= std::chrono::milliseconds::zero()) {
        return;
    }
    const WallClock::time_point start = clock_.now();
    const WallClock::time_point end = start + settings_.linger;
    std::vector<pc::Keystroke> ignored;
    for (;;) {
        const WallClock::time_point now = clock_.now();
        const std::int64_t k = (now - start) / FRAME_PERIOD;
        draw(frames(k));
        if (now >= end) {
            return;
        }
        // Nothing changes on the screen until the blink turns next.
        const WallClock::time_point wake =
            std::min(end, start + FRAME_PERIOD * ((k / BLINK_FRAMES + 1) * BLINK_FRAMES));
        // Polled, not waited for: SDL's wait sends its own window a wake-up message on a
        // second X connection, and one still queued when the window closes ends the process
        // with an X error as SDL shuts down. A poll every 10 ms costs next to nothing.
        for (WallClock::time_point t = now; t < wake; t = clock_.now()) {
            SDL_Event event;
            while (sdl().PollEvent(&event)) {
                if (handle(event, ignored) != Happened::nothing) {
                    return; // a key, or the window closed: the user has seen it
                }
            }
            if (present_needed_) {
                present(); // uncovered or resized: the same picture again
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - t);
            sdl().Delay(static_cast<Uint32>(std::min<std::int64_t>(left.count(), POLL_MS)));
        }
    }
}

} // namespace host
