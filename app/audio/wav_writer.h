// A WAV file of 16-bit mono PCM, written as samples arrive; the header's sizes are filled
// in when the file is closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace app::audio {

class WavWriter {
  public:
    // Creates (or replaces) the file; throws std::runtime_error with the reason on failure.
    WavWriter(const std::filesystem::path& path, std::uint32_t sample_rate);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    void write(std::span<const std::int16_t> samples);
    // Writes the final sizes and closes; throws on a write error. Called by the destructor
    // too, which swallows the error.
    void close();

    std::uint64_t samples_written() const { return samples_; }

  private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::uint32_t rate_;
    std::uint64_t samples_ = 0;
};

} // namespace app::audio
