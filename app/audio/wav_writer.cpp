#include "app/audio/wav_writer.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace app::audio {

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

std::runtime_error failure(const std::filesystem::path& path, const char* what) {
    return std::runtime_error(path.string() + ": " + what + ": " + std::strerror(errno));
}

} // namespace

WavWriter::WavWriter(const std::filesystem::path& path, std::uint32_t sample_rate)
    : path_(path), rate_(sample_rate) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        throw failure(path, "cannot create");
    }
    const auto h = header(rate_, 0);
    if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) {
        throw failure(path, "cannot write");
    }
}

WavWriter::~WavWriter() {
    try {
        close();
    } catch (const std::exception&) {
        // The owner had the chance to call close() and hear about it.
    }
}

void WavWriter::write(std::span<const std::int16_t> samples) {
    // A 16-bit PCM data chunk holds at most 4 GiB; past that the size fields would wrap.
    if ((samples_ + samples.size()) * 2 > 0xFFFFFFFFull - 36) {
        throw std::runtime_error(path_.string() + ": longer than a WAV file can hold");
    }
    std::array<std::uint8_t, 4096> buffer;
    std::size_t i = 0;
    while (i < samples.size()) {
        std::size_t n = 0;
        for (; n < buffer.size() / 2 && i < samples.size(); ++n, ++i) {
            put16(&buffer[2 * n], static_cast<std::uint16_t>(samples[i]));
        }
        if (std::fwrite(buffer.data(), 2, n, file_) != n) {
            throw failure(path_, "cannot write");
        }
    }
    samples_ += samples.size();
}

void WavWriter::close() {
    if (!file_) {
        return;
    }
    std::FILE* f = file_;
    file_ = nullptr;
    const auto h = header(rate_, samples_);
    const bool ok =
        std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(h.data(), 1, h.size(), f) == h.size();
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        throw failure(path_, "cannot finish");
    }
}

} // namespace app::audio
