#include "host/audio/sound_output.h"

#include <SDL2/SDL.h>
#include <cmath>

namespace host::audio {

SoundOutput::SoundOutput(pc::SoundCard& card, const SoundOptions& options, std::ostream& errors)
    : synthesis_(card), errors_(errors) {
    const double chip_rate = pc::Synthesis::sample_rate();
    if (options.wav) {
        // A WAV header holds a whole number of samples a second: 49,716 for the chip's
        // 49,715.9, a difference of 2 parts per million.
        const int rate = options.wav_rate.value_or(static_cast<int>(std::lround(chip_rate)));
        wav_file_.emplace(options.wav->string(), Rewrites::header);
        wav_.emplace(*wav_file_, static_cast<std::uint32_t>(rate), options.wav->string());
        if (options.wav_rate) {
            wav_resampler_ = std::make_unique<Resampler>(chip_rate, *options.wav_rate);
        }
    }
    if (options.live) {
        std::string why;
        device_ = AudioDevice::open(options.device_rate, why);
        if (!device_) {
            errors << "no audio device (" << why << "): running without sound\n";
        } else {
            device_resampler_ = std::make_unique<Resampler>(chip_rate, device_->rate());
        }
    }
}

void SoundOutput::deliver(std::vector<std::int16_t>& samples) {
    rendered_ += samples.size();
    if (wav_) {
        if (wav_resampler_) {
            converted_.clear();
            wav_resampler_->process(samples, converted_);
            wav_->write(converted_);
        } else {
            wav_->write(samples);
        }
        if (wav_->full() && !wav_full_reported_) {
            wav_full_reported_ = true;
            errors_ << wav_->name() << ": full (a WAV file holds 4 GiB): it keeps the first "
                    << wav_->samples_written() << " samples, the run goes on\n";
        }
    }
    if (device_) {
        converted_.clear();
        device_resampler_->process(samples, converted_);
        device_->queue(converted_);
        // Start playing once a little is queued, so the first frames do not run dry.
        if (device_->queued_seconds() >= TARGET_QUEUE_SECONDS / 2) {
            device_->start();
        }
    }
    samples.clear();
}

void SoundOutput::frame(pc::Nanoseconds now) {
    synthesis_.render_until(now, chip_samples_);
    deliver(chip_samples_);
}

bool SoundOutput::pace() {
    if (!device_) {
        return false;
    }
    while (device_->queued_seconds() > TARGET_QUEUE_SECONDS) {
        SDL_Delay(1);
    }
    return true;
}

void SoundOutput::finish(pc::Nanoseconds end) {
    if (finished_) {
        return;
    }
    finished_ = true;
    synthesis_.finish(end, chip_samples_);
    deliver(chip_samples_);
    if (wav_) {
        if (wav_resampler_) {
            converted_.clear();
            wav_resampler_->flush(converted_);
            wav_->write(converted_);
        }
        wav_->finish();
        wav_file_->finish();
    }
    if (device_) {
        converted_.clear();
        device_resampler_->flush(converted_);
        device_->queue(converted_);
        device_->start();
        // Let it play out, but not forever if the device has stopped taking samples.
        const Uint32 deadline =
            SDL_GetTicks() + static_cast<Uint32>(device_->queued_seconds() * 1000) + 500;
        while (device_->queued_seconds() > 0 && SDL_TICKS_PASSED(deadline, SDL_GetTicks()) == 0) {
            SDL_Delay(5);
        }
        if (device_->underruns() > 0) {
            errors_ << "the audio device ran dry " << device_->underruns() << " times\n";
        }
    }
}

void SoundOutput::commit() {
    if (wav_file_) {
        wav_file_->commit();
    }
}

} // namespace host::audio
