#include "host/sdl/sdl_library.h"

#include <dlfcn.h>
#include <string>

namespace host {

namespace {

// SDL2's ABI name, the same for every 2.x release.
constexpr const char* SDL2_SONAME = "libSDL2-2.0.so.0";

SdlLibrary load() {
    // Never closed: SDL's threads and its connections to the desktop live as long as the
    // process.
    void* library = ::dlopen(SDL2_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        throw SdlMissing(std::string("SDL2 cannot be loaded: ") + (why ? why : SDL2_SONAME));
    }
    SdlLibrary functions;
#define HOST_SDL_RESOLVE(name)                                                                     \
    functions.name = reinterpret_cast<decltype(functions.name)>(::dlsym(library, "SDL_" #name));   \
    if (!functions.name) {                                                                         \
        throw SdlMissing(std::string(SDL2_SONAME) + " has no SDL_" #name);                         \
    }
    HOST_SDL_FUNCTIONS(HOST_SDL_RESOLVE)
#undef HOST_SDL_RESOLVE
    return functions;
}

} // namespace

const SdlLibrary& sdl() {
    static const SdlLibrary functions = load();
    return functions;
}

} // namespace host
