// SDL2 for the window and the audio device, loaded when one of them first opens rather than at
// every start of a program: SDL and the libraries it links are some fifty shared objects and
// about 6 ms of processor time at each start, which a run without a window or sound (a test, a
// recording, the terminal display) never needs. The program calls SDL through sdl(): the
// functions it uses, resolved by name from SDL2's shared library. SDL's headers give the types
// and constants as usual.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <stdexcept>

namespace host {

// The SDL functions the program calls, by their names without the SDL_ prefix.
#define HOST_SDL_FUNCTIONS(F)                                                                      \
    F(CloseAudioDevice)                                                                            \
    F(CreateRenderer)                                                                              \
    F(CreateTexture)                                                                               \
    F(CreateWindow)                                                                                \
    F(Delay)                                                                                       \
    F(DestroyRenderer)                                                                             \
    F(DestroyTexture)                                                                              \
    F(DestroyWindow)                                                                               \
    F(GetCurrentVideoDriver)                                                                       \
    F(GetDisplayUsableBounds)                                                                      \
    F(GetError)                                                                                    \
    F(GetQueuedAudioSize)                                                                          \
    F(GetRendererOutputSize)                                                                       \
    F(GetWindowFlags)                                                                              \
    F(GetWindowWMInfo)                                                                             \
    F(InitSubSystem)                                                                               \
    F(OpenAudioDevice)                                                                             \
    F(PauseAudioDevice)                                                                            \
    F(PollEvent)                                                                                   \
    F(QueueAudio)                                                                                  \
    F(Quit)                                                                                        \
    F(QuitSubSystem)                                                                               \
    F(RenderClear)                                                                                 \
    F(RenderCopy)                                                                                  \
    F(RenderPresent)                                                                               \
    F(SetHint)                                                                                     \
    F(SetRenderDrawColor)                                                                          \
    F(SetTextureScaleMode)                                                                         \
    F(SetWindowFullscreen)                                                                         \
    F(ShowCursor)                                                                                  \
    F(StopTextInput)                                                                               \
    F(UpdateTexture)                                                                               \
    F(WasInit)

struct SdlLibrary {
#define HOST_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    HOST_SDL_FUNCTIONS(HOST_SDL_POINTER)
#undef HOST_SDL_POINTER
};

// SDL2's shared library cannot be loaded, or lacks a function.
class SdlMissing : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// SDL2, loaded at the first call and kept to the end of the process; a failed load is tried
// again by the next call. Throws SdlMissing.
const SdlLibrary& sdl();

} // namespace host
