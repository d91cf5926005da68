// One run of a program on the emulated PC, with everything the command line asked for around
// it: the display, real-time pacing, scripted keys, screenshots, the port trace, the VGM log
// of the chip, the sound (live and WAV) and the video.
#pragma once

#include "host/audio/sound_output.h"
#include "host/diagnostics/failure.h"
#include "host/display/display.h"
#include "host/files/output_file.h"
#include "host/files/path_check.h"
#include "host/pacing/real_time_pacer.h"
#include "host/record/port_trace.h"
#include "host/record/screenshot_recorder.h"
#include "host/record/vgm_log.h"
#include "host/run/command_line.h"
#include "host/run/program_loader.h"
#include "host/screen/screen_font.h"
#include "host/video/video_recorder.h"
#include "pc/machine.h"
#include "pc/sound_card.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace host {

// The program waits for a key that cannot come: no scripted key is left and the display
// gives none. The frame listener asks the machine to stop; the run reports it as this.
class KeyWaitWithoutKeys : public Failure {
  public:
    KeyWaitWithoutKeys()
        : Failure("stopped", "the program waits for a key, but no scripted key is left and the "
                             "display gives none (--keys T,... presses space at time T)") {}
};

struct RunRequest {
    RunOptions options;
    std::vector<pc::Nanoseconds> keys; // a space keystroke at each time
    std::vector<ScreenshotRequest> screenshots;
    VgmTags vgm_tags; // the VGM log's tag
    // What the run's sound hears of the card; none: every register write as it is.
    std::shared_ptr<audio::SynthesisFeed> synthesis_feed;
    ScreenFont font{}; // the screenshots' font
    // The files the run reads (a song, say): no output may name one of them.
    std::vector<NamedPath> inputs = {};
};

pc::MachineConfig machine_config(const RunOptions& options);

// Every file the request writes, with the option that names it.
std::vector<NamedPath> output_paths(const RunRequest& request);

class ProgramRun {
  public:
    // Checks every output path (the screenshots' too) against the others and the inputs,
    // then opens the recordings and builds the machine: a path that cannot be written, or
    // that names an input or another output, is refused (Refused) before any file is touched.
    // A missing audio device is reported on `errors` in one line, and the run goes on
    // silently.
    ProgramRun(const RunRequest& request, std::unique_ptr<Display> display, WallClock& clock,
               std::ostream& errors);

    pc::Machine& machine() { return machine_; }

    // Loads the program (host::load_program).
    void load(const Program& program);

    // The VGM log, when the options ask for one: the host of the player marks the song's
    // passes in it and closes it with its loop (VgmLog); left alone it has no loop point.
    VgmLog* vgm_log() { return vgm_ ? &*vgm_ : nullptr; }

    // The recordings (trace, VGM log, sound) end at `end`, which is not in the past: what
    // the program does from then on is not in them. For a run that stops after the end of
    // what it was to record, such as a song's last pass.
    void end_recordings_at(pc::Nanoseconds end);

    // What DOS shows once the program has ended (a fresh prompt, say): called on the
    // machine after the screenshots of the end are taken, before the display shows the final
    // screen. Not called when the run fails.
    void set_epilogue(std::function<void(pc::Machine&)> epilogue) {
        epilogue_ = std::move(epilogue);
    }

    // Runs the loaded program to its end and returns its return code. Whatever way the run
    // ends, the display is closed; when the program ended, the display first shows the final
    // screen.
    //
    // When it ends well, the recordings are finished and put in place together: the trace,
    // the VGM log, the WAV file, the screenshots and the video (a write that fails leaves
    // every earlier file of their names as it was). When it fails they are not written at
    // all.
    //
    // A stop asked for from outside (host::request_interrupt, a signal) ends the run at the
    // next frame as if the program had ended there: the recordings of what was played are
    // finished and put in place, then Interrupted is thrown. A stop the user asks for from
    // the display (the window closed, Ctrl+C twice in the terminal) does the same, then
    // throws StoppedByUser.
    int run();

    // What the program printed through DOS, in UTF-8.
    std::string printed_text() const;

  private:
    void frame_done(const pc::FrameSnapshot& frame);
    void chip_write(const pc::ChipWrite& write);
    enum class RunEnd { program_ended, stopped, failed };
    void end_of_run(RunEnd how);
    void take_screenshot(const ScreenshotRequest& shot, const pc::FrameSnapshot& frame);
    // `final_frame`: the screen as the program left it, the video's last frame.
    void commit_recordings(const pc::FrameSnapshot& final_frame);

    RunOptions options_;
    pc::Machine machine_;
    std::unique_ptr<Display> display_;
    RealTimePacer pacer_;
    ScreenshotRecorder screenshots_;
    ScreenFont font_;                                           // the screenshots'
    std::vector<std::unique_ptr<OutputFile>> screenshot_files_; // finished, not yet in place
    std::optional<PortTrace> trace_;
    std::optional<VgmLog> vgm_;
    std::optional<audio::SoundOutput> sound_;
    std::optional<pc::Nanoseconds> recording_end_;
    std::function<void(pc::Machine&)> epilogue_;
    std::optional<video::VideoRecorder> video_;
    platform::Routine entry_ = nullptr;
    int interrupted_by_ = 0;            // the signal whose stop request ended the run
    std::optional<UserStop> user_stop_; // the user's stop from the display that ended it
    bool ended_ = false;
};

} // namespace host
