#include "host/audio/audio_device.h"

#include "host/diagnostics/silenced_stderr.h"
#include "host/sdl/sdl_library.h"

namespace host::audio {

std::unique_ptr<AudioDevice> AudioDevice::open(int preferred_rate, std::string& why) {
    try {
        sdl();
    } catch (const SdlMissing& missing) {
        why = missing.what();
        return nullptr;
    }
    // The sound library's back ends report each failed try on standard error; the reason
    // that matters comes back from SDL_GetError.
    const SilencedStderr quiet;
    if (sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = sdl().GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = preferred_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512; // about 11 ms at 48 kHz: small enough for a short queue
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id =
        sdl().OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        why = sdl().GetError();
        sdl().QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<AudioDevice>(new AudioDevice(id, have.freq));
}

AudioDevice::~AudioDevice() {
    sdl().CloseAudioDevice(id_);
    sdl().QuitSubSystem(SDL_INIT_AUDIO);
    // The last part of SDL to go takes SDL's own connections (the session bus) with it.
    if (sdl().WasInit(SDL_INIT_EVERYTHING) == 0) {
        sdl().Quit();
    }
}

void AudioDevice::queue(std::span<const std::int16_t> samples) {
    if (started_ && sdl().GetQueuedAudioSize(id_) == 0) {
        ++underruns_;
    }
    if (!samples.empty()) {
        sdl().QueueAudio(id_, samples.data(), static_cast<Uint32>(samples.size_bytes()));
    }
}

double AudioDevice::queued_seconds() const {
    return double(sdl().GetQueuedAudioSize(id_)) / (2.0 * rate_);
}

void AudioDevice::start() {
    if (!started_) {
        sdl().PauseAudioDevice(id_, 0);
        started_ = true;
    }
}

} // namespace host::audio
