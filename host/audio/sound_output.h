// Where the emulated card's sound goes during a run: a WAV file (at the chip's rate, or
// resampled), the host's audio device, both or neither. Frame by frame it renders what the
// chip has made so far and hands it on; in real time the audio device's queue is the clock.
#pragma once

#include "host/audio/audio_device.h"
#include "host/audio/resampler.h"
#include "host/audio/synthesis_feed.h"
#include "host/audio/wav_writer.h"
#include "host/files/output_file.h"
#include "pc/synthesis.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

namespace host::audio {

struct SoundOptions {
    bool live = false; // play through the audio device
    std::optional<std::filesystem::path> wav;
    std::optional<int> wav_rate; // none: the chip's own rate
    int device_rate = 48'000;
    // What reaches the synthesis on the way from the card; none: every write as it is.
    std::shared_ptr<SynthesisFeed> feed;
    // Hears every sample the chip makes, in order, as it becomes final (the video's sound).
    std::function<void(std::span<const std::int16_t>)> listener;
};

class SoundOutput {
  public:
    // Latency of live sound: the PC waits until no more than this is queued, then adds one
    // frame (14.3 ms); with the device's own 512-sample buffer (10.7 ms at 48 kHz) a sample
    // is heard at most about 55 ms after the chip made it.
    static constexpr double TARGET_QUEUE_SECONDS = 0.030;

    // Throws Refused when the WAV file cannot be created. A missing audio device is no error:
    // one line goes to `errors` and the run goes on silently.
    SoundOutput(pc::SoundCard& card, const SoundOptions& options, std::ostream& errors);

    bool has_device() const { return device_ != nullptr; }
    const AudioDevice* device() const { return device_.get(); }

    // Renders what is final at virtual time `now` and passes it on.
    void frame(pc::Nanoseconds now);
    // The sound ends at `end`: writes from then on are not heard, and finish() renders up to
    // `end` at the latest. For a recording that ends before the run does.
    void end_at(pc::Nanoseconds end) { end_ = end; }
    // With a device: waits while more than the target is queued. False without a device (the
    // caller paces by the wall clock instead).
    bool pace();
    // End of the run: renders up to `end`, drains the resamplers, finishes the WAV file with
    // its sizes (throws Failure if a write failed), lets the device play out what it holds.
    // Underruns of the device, if any, are reported. A run that fails never calls it: the
    // WAV file is then not written, and an earlier file of its name is left as it was.
    void finish(pc::Nanoseconds end);
    // Puts the finished WAV file in place (OutputFile::commit). Throws Failure.
    void commit();

    std::uint64_t samples_rendered() const { return rendered_; }

  private:
    void deliver(std::vector<std::int16_t>& samples);
    void card_wrote(const pc::ChipWrite& write);

    pc::Synthesis synthesis_;
    std::shared_ptr<SynthesisFeed> feed_;
    std::optional<pc::Nanoseconds> end_;
    std::optional<OutputFile> wav_file_;
    std::optional<WavWriter> wav_;
    std::unique_ptr<Resampler> wav_resampler_;
    std::unique_ptr<AudioDevice> device_;
    std::unique_ptr<Resampler> device_resampler_;
    std::vector<std::int16_t> chip_samples_;
    std::vector<std::int16_t> converted_;
    std::function<void(std::span<const std::int16_t>)> listener_;
    std::uint64_t rendered_ = 0;
    bool wav_full_reported_ = false;
    bool finished_ = false;
    std::ostream& errors_;
};

} // namespace host::audio
