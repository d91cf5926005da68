#include "tools/oplrender/sample_output.h"

#include "pc/chip_clock.h"
#include "pc/synthesis.h"

namespace oplrender {

namespace {

bool is_wav(const std::string& path) {
    return path.size() >= 4 && (path.compare(path.size() - 4, 4, ".wav") == 0 ||
                                path.compare(path.size() - 4, 4, ".WAV") == 0);
}

} // namespace

SampleOutput::SampleOutput(const std::string& path, std::optional<int> rate)
    : file_(path, is_wav(path) ? host::Rewrites::header : host::Rewrites::none) {
    const double chip_rate = pc::Synthesis::sample_rate();
    if (rate) {
        resampler_ = std::make_unique<host::audio::Resampler>(chip_rate, *rate);
    }
    if (is_wav(path)) {
        // A WAV header holds a whole number of samples a second, as the emulated PC's own WAV
        // files have it.
        wav_.emplace(
            file_, static_cast<std::uint32_t>(rate.value_or(pc::CHIP_SAMPLE_RATE_WHOLE_HZ)), path);
    }
}

void SampleOutput::put(std::span<const std::int16_t> samples) {
    if (wav_) {
        wav_->write(samples);
        return;
    }
    // Raw samples are little-endian whatever the host's byte order.
    bytes_.resize(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto u = static_cast<std::uint16_t>(samples[i]);
        bytes_[2 * i] = static_cast<std::uint8_t>(u & 0xFF);
        bytes_[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
    }
    file_.write(bytes_);
}

void SampleOutput::write(std::span<const std::int16_t> chip_samples) {
    if (!resampler_) {
        put(chip_samples);
        return;
    }
    converted_.clear();
    resampler_->process(chip_samples, converted_);
    put(converted_);
}

void SampleOutput::finish() {
    if (resampler_) {
        converted_.clear();
        resampler_->flush(converted_);
        put(converted_);
    }
    if (wav_) {
        wav_->finish();
    }
    file_.commit();
}

} // namespace oplrender
