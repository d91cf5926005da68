// One run of a program on the emulated PC inside the page, in slices: the page grants virtual
// time, the run goes as far as that (to the end of the frame that passes it) and gives the
// thread back (slice_yield.h), then goes on from there when the page grants more. Around it,
// what the launcher's run does natively: the DOS prompt the program is started from and the
// fresh one after it, frames for the screen, the chip's samples, keys.
#pragma once

#include "host/record/screenshot_recorder.h"
#include "host/run/program_loader.h"
#include "pc/machine.h"
#include "pc/synthesis.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace web {

enum class RunState : std::uint8_t { ready, running, ended, failed };

class WebRun {
  public:
    explicit WebRun(const host::Program& program);
    WebRun(const WebRun&) = delete;
    WebRun& operator=(const WebRun&) = delete;

    // Before the run: a space keystroke at this virtual time, as the launcher's --keys.
    void schedule_key(pc::Nanoseconds when);
    // Before the run: keep the screen as displayed at this virtual time, as the launcher's
    // --screenshot picks it; a slice does not end before that screen is known.
    void keep_screen_at(pc::Nanoseconds when);

    // A key the person pressed: it arrives at the end of the frame being drawn, as a
    // display's keys do natively.
    void press_key(pc::Keystroke key) { typed_.push_back(key); }

    // The page is done with this run: at the next slice it stops, at the end of the platform
    // call in progress, as a run the host stops does.
    void abandon() { abandoned_ = true; }

    // Runs the program to its end; the first slice ends at `first_slice_end`. Returns the
    // program's return code; a fault or a failure is kept in error() and gives -1.
    int run(pc::Nanoseconds first_slice_end);

    RunState state() const { return state_; }
    const std::string& error() const { return error_; }
    pc::Nanoseconds now() const { return machine_.now(); }

    // The last frame drawn (after the end: the final screen, with DOS's fresh prompt), counted
    // so the page can tell a new one.
    const pc::FrameSnapshot& latest_frame() const { return latest_; }
    // After the end: the screen as the VGA draws it `after` nanoseconds later (the cursor
    // blinks on).
    pc::FrameSnapshot frame_after_end(pc::Nanoseconds after);
    // Its number alone.
    std::int64_t frame_number_after_end(pc::Nanoseconds after) const;
    std::int64_t frames_seen() const { return frames_seen_; }
    // The screen kept by keep_screen_at, once known.
    const std::optional<pc::FrameSnapshot>& kept_screen() const { return kept_; }

    // The chip's samples (at its own rate) made since the page last took them: what is final
    // by the end of each frame, and at the end of the run the rest, as the native WAV has.
    std::vector<std::int16_t>& new_samples() { return samples_; }

    // What the program printed through DOS, in UTF-8.
    std::string printed_text() const;

  private:
    void frame_done(const pc::FrameSnapshot& frame);
    void render_samples(bool at_end);
    void end_slice_if_due();

    pc::Machine machine_;
    pc::Synthesis synthesis_;
    platform::Routine entry_;
    std::optional<host::ScreenshotRecorder> keeper_;
    std::optional<pc::FrameSnapshot> kept_;
    std::vector<pc::Keystroke> typed_;
    pc::FrameSnapshot latest_;
    pc::Nanoseconds end_ = 0;
    std::int64_t frames_seen_ = 0;
    std::vector<std::int16_t> samples_;
    pc::Nanoseconds slice_end_ = 0;
    bool abandoned_ = false;
    RunState state_ = RunState::ready;
    std::string error_;
};

} // namespace web
