#include "host/audio/sound_output.h"

#include "pc/chip_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace host::audio {

SoundOutput::SoundOutput(pc::SoundCard& card, const SoundOptions& options, std::ostream& errors)
    : feed_(options.feed), listener_(options.listener), errors_(errors) {
    if (feed_) {
        feed_->attach(synthesis_);
    }
    card.add_write_listener([this](const pc::ChipWrite& write) { card_wrote(write); });
    const double chip_rate = pc::Synthesis::sample_rate();
    if (options.wav) {
        // A WAV header holds a whole number of samples a second.
        const int rate = options.wav_rate.value_or(pc::CHIP_SAMPLE_RATE_WHOLE_HZ);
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
    if (listener_) {
        listener_(samples);
    }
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

void SoundOutput::card_wrote(const pc::ChipWrite& write) {
    if (end_ && write.time >= *end_) {
        return;
    }
    if (feed_) {
        feed_->card_wrote(write);
    } else {
        synthesis_.write(write);
    }
}

void SoundOutput::frame(pc::Nanoseconds now) {
    if (end_) {
        now = std::min(now, *end_);
    }
    const pc::Nanoseconds final_at = feed_ ? now - feed_->lead() : now;
    if (device_ || listener_) {
        synthesis_.render_until(final_at, chip_samples_);
    } else {
        // Only a file takes the samples, and it can wait for them: the chip makes whole blocks
        // at less cost than a frame's 710 samples, a block and a part.
        synthesis_.render_blocks_until(final_at, chip_samples_);
    }
    deliver(chip_samples_);
}

bool SoundOutput::pace() {
    if (!device_) {
        return false;
    }
    // Sleep for as long as the device takes to play what is queued beyond the target, not a
    // millisecond at a time: a thousand wake-ups a second would be most of an idle run's
    // cost.
    for (double excess = device_->queued_seconds() - TARGET_QUEUE_SECONDS; excess > 0;
         excess = device_->queued_seconds() - TARGET_QUEUE_SECONDS) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(static_cast<int>(std::max(1.0, std::floor(excess * 1000)))));
    }
    return true;
}

void SoundOutput::finish(pc::Nanoseconds end) {
    if (finished_) {
        return;
    }
    finished_ = true;
    if (end_) {
        end = std::min(end, *end_);
    }
    synthesis_.finish(feed_ ? feed_->placed(end) : end, chip_samples_);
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
        const auto deadline =
            std::chrono::steady_clock::now() +
            std::chrono::milliseconds(static_cast<int>(device_->queued_seconds() * 1000) + 500);
        while (device_->queued_seconds() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
