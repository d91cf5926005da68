// A WAV file of 16-bit mono PCM, streamed to a ByteSink as samples arrive; the header's
// sizes are written over their place when the stream ends.
#pragma once

#include "host/files/byte_sink.h"

#include <cstdint>
#include <span>
#include <string>

namespace host::audio {

// A 16-bit PCM data chunk holds at most 4 GiB (its size and the RIFF size are 32 bits):
// 2,147,483,629 samples, 12 hours at the chip's rate.
inline constexpr std::uint64_t MOST_WAV_SAMPLES = (0xFFFF'FFFFull - 36) / 2;

class WavWriter {
  public:
    // Writes the header's place into `sink`, which must outlive the writer; `name` names the
    // file in messages. `most_samples` is what the file may hold.
    WavWriter(ByteSink& sink, std::uint32_t sample_rate, std::string name,
              std::uint64_t most_samples = MOST_WAV_SAMPLES);

    // Appends what fits: once the file is full, the samples beyond are left out (full()), so
    // that a run longer than a WAV file can hold keeps the sound it could, and its other
    // recordings.
    void write(std::span<const std::int16_t> samples);
    // Writes the final sizes into the header.
    void finish();

    std::uint64_t samples_written() const { return samples_; }
    bool full() const { return samples_ == most_; }
    const std::string& name() const { return name_; }

  private:
    ByteSink& sink_;
    std::uint32_t rate_;
    std::string name_;
    std::uint64_t most_;
    std::uint64_t samples_ = 0;
};

} // namespace host::audio
