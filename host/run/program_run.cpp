#include "host/run/program_run.h"

#include "host/diagnostics/interrupt_request.h"
#include "host/run/decimal_time.h"
#include "host/screen/frame_render.h"
#include "host/screen/png_file.h"
#include "host/text/printed_text.h"
#include "pc/keyboard.h"
#include "pc/sound_card.h"
#include "pc/vga.h"

#include <algorithm>
#include <cstdio>

namespace host {

namespace {

// The stop a request from outside asks the machine for; the run tells it from the others by
// the request it saw.
constexpr const char* INTERRUPT_STOP = "a stop was asked for from outside the run";

// The paths are checked before any member that opens a file is built.
const RunRequest& checked(const RunRequest& request) {
    check_paths(request.inputs, output_paths(request));
    return request;
}

} // namespace

pc::MachineConfig machine_config(const RunOptions& options) {
    pc::MachineConfig config;
    if (options.no_card) {
        config.card_port.reset();
    } else if (options.card_port) {
        config.card_port = *options.card_port;
    }
    return config;
}

std::vector<NamedPath> output_paths(const RunRequest& request) {
    std::vector<NamedPath> paths;
    const RunOptions& options = request.options;
    if (options.trace_path) {
        paths.push_back({"--trace", *options.trace_path});
    }
    if (options.vgm_path) {
        paths.push_back({"--vgm", *options.vgm_path});
    }
    if (options.wav_path) {
        paths.push_back({"--wav", *options.wav_path});
    }
    if (options.video_path) {
        paths.push_back({"--video", *options.video_path});
    }
    for (const ScreenshotRequest& shot : request.screenshots) {
        paths.push_back({"--screenshot " + format_seconds(shot.time), shot.path});
    }
    return paths;
}

ProgramRun::ProgramRun(const RunRequest& request, std::unique_ptr<Display> display,
                       WallClock& clock, std::ostream& errors)
    : options_(checked(request).options), machine_(machine_config(request.options)),
      display_(std::move(display)), pacer_(clock),
      screenshots_(request.screenshots,
                   [this](const ScreenshotRequest& shot, const pc::FrameSnapshot& frame) {
                       take_screenshot(shot, frame);
                   }),
      font_(request.font) {
    if (options_.trace_path) {
        trace_.emplace(*options_.trace_path);
        machine_.add_port_write_listener(
            [this](pc::Nanoseconds t, std::uint16_t port, std::uint8_t value) {
                if (!recording_end_ || t < *recording_end_) {
                    trace_->record(t, port, value);
                }
            });
    }
    if (options_.vgm_path) {
        vgm_.emplace(*options_.vgm_path, request.vgm_tags);
        machine_.sound_card().add_write_listener(
            [this](const pc::ChipWrite& write) { chip_write(write); });
    }
    if (options_.video_path) {
        video_.emplace(*options_.video_path, request.font);
    }
    // Live sound in real time unless muted; a --fast run would race ahead of any device.
    audio::SoundOptions sound;
    sound.live = !options_.fast && !options_.mute;
    if (options_.wav_path) {
        sound.wav = *options_.wav_path;
    }
    sound.wav_rate = options_.wav_rate;
    sound.feed = request.synthesis_feed;
    if (video_) {
        sound.listener = [this](std::span<const std::int16_t> samples) { video_->sound(samples); };
    }
    if (sound.live || sound.wav || video_) {
        sound_.emplace(machine_.sound_card(), sound, errors);
    }
    for (pc::Nanoseconds t : request.keys) {
        machine_.schedule_key(t, pc::KEY_SPACE);
    }
    machine_.set_frame_listener([this](const pc::FrameSnapshot& frame) { frame_done(frame); });
}

void ProgramRun::load(const Program& program) {
    load_program(machine_, program);
    entry_ = program.entry;
}

void ProgramRun::end_recordings_at(pc::Nanoseconds end) {
    recording_end_ = end;
    if (sound_) {
        sound_->end_at(end);
    }
}

void ProgramRun::chip_write(const pc::ChipWrite& write) {
    if (!recording_end_ || write.time < *recording_end_) {
        vgm_->write(write);
    }
}

// A screenshot is a whole file at once: written and finished when its frame comes, put in
// place with the other recordings when the run ends.
void ProgramRun::take_screenshot(const ScreenshotRequest& shot, const pc::FrameSnapshot& frame) {
    auto file = std::make_unique<OutputFile>(shot.path);
    file->write(encode_png(render_text_screen(frame, font_.glyphs())));
    file->finish();
    screenshot_files_.push_back(std::move(file));
}

void ProgramRun::frame_done(const pc::FrameSnapshot& frame) {
    screenshots_.frame_done(frame);
    if (video_) {
        video_->frame_done(frame);
    }
    if (const int signal_number = interrupt_requested(); signal_number != 0) {
        interrupted_by_ = signal_number;
        machine_.request_stop(pc::StopReason::host_request(INTERRUPT_STOP));
        return;
    }
    display_->show(frame);
    for (pc::Keystroke key : display_->take_keys()) {
        machine_.press_key(key);
    }
    if (const std::optional<UserStop> stop = display_->user_stop()) {
        machine_.request_stop(pc::StopReason::host_request(stop->message));
    }
    if (sound_) {
        sound_->frame(machine_.now());
    }
    // In real time the audio device's clock is the master when there is one: the PC runs
    // ahead only as far as the device has room, so picture and sound never drift apart.
    if (!options_.fast && !(sound_ && sound_->pace())) {
        pacer_.pace(machine_.now());
    }
    if (machine_.waiting_for_key() && machine_.key_script_done() &&
        machine_.keyboard().count() == 0 && !display_->gives_keys()) {
        machine_.request_stop(pc::StopReason::host_request(KeyWaitWithoutKeys().what()));
    }
}

int ProgramRun::run() {
    if (!entry_) {
        throw std::logic_error("no program loaded");
    }
    int code = 0;
    try {
        const pc::StopReason end = machine_.run_program(entry_);
        if (end.kind == pc::StopKind::fault) {
            throw Failure("the emulated PC stopped", end.message);
        }
        if (end.kind == pc::StopKind::host_request && interrupted_by_ == 0) {
            user_stop_ = display_->user_stop();
            if (!user_stop_) {
                throw KeyWaitWithoutKeys(); // the other stop this launcher asks for
            }
        }
        code = end.return_code;
    } catch (...) {
        try {
            end_of_run(RunEnd::failed);
        } catch (...) {
            // The run's own failure is the one to report.
        }
        throw;
    }
    end_of_run(interrupted_by_ == 0 && !user_stop_ ? RunEnd::program_ended : RunEnd::stopped);
    if (user_stop_) {
        throw StoppedByUser(*user_stop_);
    }
    if (interrupted_by_ != 0) {
        char at[32];
        std::snprintf(at, sizeof at, "%.3f", static_cast<double>(machine_.now()) / 1e9);
        throw Interrupted(interrupted_by_, "at " + std::string(at) +
                                               " s of virtual time; what was recorded until "
                                               "then is written");
    }
    return code;
}

void ProgramRun::end_of_run(RunEnd how) {
    if (ended_) {
        return;
    }
    ended_ = true;
    struct CloseDisplay {
        Display& display;
        ~CloseDisplay() { display.close(); }
    } close{*display_}; // however the rest goes
    // The screen as the program left it, before DOS adds to it: the last frame of the video.
    const pc::FrameSnapshot final_frame = machine_.current_frame();
    // A run stopped before the program ended never reached the later screenshots' times.
    if (how == RunEnd::program_ended) {
        screenshots_.program_ended(machine_.now(), final_frame);
        if (epilogue_) {
            epilogue_(machine_);
        }
    }
    // In place before the final screen lingers: the recordings are done.
    if (how != RunEnd::failed) {
        commit_recordings(final_frame);
    }
    if (how == RunEnd::program_ended) {
        const std::int64_t last = pc::Vga::beam_at(machine_.now()).frame;
        display_->show_final_screen(
            [this, last](std::int64_t k) { return machine_.vga().snapshot(last + k); });
    }
}

void ProgramRun::commit_recordings(const pc::FrameSnapshot& final_frame) {
    // Every file is finished first, where a full disk shows: if one fails, none is put in
    // place. Then each is renamed over its name. A run stopped early has recorded up to now.
    pc::Nanoseconds end = recording_end_.value_or(machine_.now());
    if (interrupted_by_ != 0 || user_stop_) {
        end = std::min(end, machine_.now());
    }
    if (trace_) {
        trace_->finish();
    }
    if (vgm_) {
        vgm_->finish(end);
    }
    if (sound_) {
        sound_->finish(end);
    }
    if (video_) {
        video_->finish(end, final_frame);
    }
    if (trace_) {
        trace_->commit();
    }
    if (vgm_) {
        vgm_->commit();
    }
    if (sound_) {
        sound_->commit();
    }
    for (const std::unique_ptr<OutputFile>& shot : screenshot_files_) {
        shot->commit();
    }
    if (video_) {
        video_->commit();
    }
}

std::string ProgramRun::printed_text() const {
    return printed_text_to_utf8(machine_.printed());
}

} // namespace host
