#include "host/audio/wav_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace host::audio {

namespace {

void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// The canonical 44-byte header: RIFF, a 16-byte "fmt " chunk for PCM, then "data".
std::array<std::uint8_t, 44> header(std::uint32_t rate, std::uint64_t samples) {
    std::array<std::uint8_t, 44> h{};
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples * 2);
    std::memcpy(&h[0], "RIFF", 4);
    put32(&h[4], 36 + data_bytes);
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "fmt ", 4);
    put32(&h[16], 16);
    put16(&h[20], 1); // PCM
    put16(&h[22], 1); // mono
    put32(&h[24], rate);
    put32(&h[28], rate * 2); // bytes a second
    put16(&h[32], 2);        // bytes a frame
    put16(&h[34], 16);       // bits a sample
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], data_bytes);
    return h;
}

} // namespace

WavWriter::WavWriter(ByteSink& sink, std::uint32_t sample_rate, std::string name,
                     std::uint64_t most_samples)
    : sink_(sink), rate_(sample_rate), name_(std::move(name)),
      most_(std::min(most_samples, MOST_WAV_SAMPLES)) {
    sink_.write(header(rate_, 0));
}

void WavWriter::write(std::span<const std::int16_t> samples) {
    // Past the most a file holds, the size fields would wrap.
    samples = samples.first(
        static_cast<std::size_t>(std::min<std::uint64_t>(samples.size(), most_ - samples_)));
    if constexpr (std::endian::native == std::endian::little) {
        // The samples in memory are the file's bytes already: one write for all of them.
        sink_.write(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size_bytes()));
    } else {
        std::array<std::uint8_t, 4096> buffer;
        std::size_t i = 0;
        while (i < samples.size()) {
            std::size_t n = 0;
            for (; n < buffer.size() / 2 && i < samples.size(); ++n, ++i) {
                put16(&buffer[2 * n], static_cast<std::uint16_t>(samples[i]));
            }
            sink_.write(std::span<const std::uint8_t>(buffer.data(), 2 * n));
        }
    }
    samples_ += samples.size();
}

void WavWriter::finish() {
    sink_.write_at(0, header(rate_, samples_));
}

} // namespace host::audio
