// Reading a command line: long options as "--name value" or "--name=value", positional
// arguments, and the option values that the launcher and the tools share.
#pragma once

#include "host/diagnostics/exit_status.h"
#include "host/diagnostics/failure.h"
#include "host/record/screenshot_recorder.h"
#include "pc/clock.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class ArgumentReader {
  public:
    explicit ArgumentReader(std::span<const std::string_view> arguments) : arguments_(arguments) {}

    struct Argument {
        std::string_view name;                 // "--fast"; empty for a positional argument
        std::string_view text;                 // the positional argument itself
        std::optional<std::string_view> value; // "--name=value" carries its value inline
    };

    bool done() const { return next_ == arguments_.size(); }
    Argument next();
    // The value of an option: the inline one, or the next argument.
    std::string_view value_of(const Argument& option);
    // Refuses an inline value for an option that takes none ("--fast=1").
    static void no_value(const Argument& option);

  private:
    std::span<const std::string_view> arguments_;
    std::size_t next_ = 0;
};

enum class DisplayKind { none, terminal, window };

// What a command line asks for: a run, or one of the two texts every program gives.
enum class CommandKind { run, help, version };

// Options every program built on the emulated PC takes: how to show it, how fast to run it,
// what to record, and where the sound card is.
struct RunOptions {
    std::optional<DisplayKind> display; // nothing: the one the host has (make_display)
    bool fast = false;
    std::optional<std::string> trace_path;
    std::optional<std::string> vgm_path;
    std::optional<std::string> video_path; // .mkv, .mp4 or .webm
    bool no_card = false;
    std::optional<std::uint16_t> card_port;
    std::optional<std::string> wav_path; // the run's sound as a WAV file
    std::optional<int> wav_rate;         // resample the WAV file to this rate
    bool mute = false;                   // no live sound
};

// The --help lines of the recording and sound-card options that every such program takes.
std::string recording_and_card_usage();

// Checks what single options cannot: --rate belongs to --wav. Throws UsageError.
void check_run_options(const RunOptions& options);

// Parses one of the shared options into `options`; false if `option` is not one of them.
bool read_run_option(ArgumentReader& reader, const ArgumentReader::Argument& option,
                     RunOptions& options);

// A time in seconds (see parse_seconds); `what` names it in the message.
pc::Nanoseconds parse_time_value(std::string_view text, std::string_view what);
// "T1,T2,...": non-decreasing times in seconds.
std::vector<pc::Nanoseconds> parse_time_list(std::string_view text, std::string_view what);
// A port in hexadecimal, "388", "0388", "0x388" or "388h"; the card's data port one above
// it must exist too.
std::uint16_t parse_card_port(std::string_view text);
// "T:FILE.png" of --screenshot. Throws UsageError.
ScreenshotRequest parse_screenshot_request(std::string_view value);

} // namespace host
