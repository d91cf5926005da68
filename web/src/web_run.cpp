#include "web/src/web_run.h"

#include "host/run/start_screen.h"
#include "host/text/printed_text.h"
#include "pc/vga.h"
#include "web/src/slice_yield.h"

#include <exception>
#include <string_view>

namespace web {
namespace {

// The name the program is started by at the DOS prompt, as the launcher's.
constexpr std::string_view PROGRAM = "intro";

} // namespace

WebRun::WebRun(const host::Program& program)
    : synthesis_(machine_.sound_card()), entry_(program.entry) {
    host::load_program(machine_, program);
    // The PC as its user left it: the prompt the intro was started from.
    host::put_text_screen(machine_, host::start_screen(PROGRAM));
    latest_ = machine_.current_frame();
    machine_.set_frame_listener([this](const pc::FrameSnapshot& frame) { frame_done(frame); });
}

void WebRun::schedule_key(pc::Nanoseconds when) {
    machine_.schedule_key(when, pc::KEY_SPACE);
}

void WebRun::keep_screen_at(pc::Nanoseconds when) {
    keeper_.emplace(
        std::vector<host::ScreenshotRequest>{{when, {}}},
        [this](const host::ScreenshotRequest&, const pc::FrameSnapshot& frame) { kept_ = frame; });
}

void WebRun::render_samples(bool at_end) {
    if (at_end) {
        synthesis_.finish(machine_.now(), samples_);
    } else {
        synthesis_.render_until(machine_.now(), samples_);
    }
}

// A slice ends once virtual time has reached the slice's end and the screen to keep, if any,
// is known. The page may grant no more than it had: the run then waits again.
void WebRun::end_slice_if_due() {
    while (machine_.now() >= slice_end_ && !(keeper_ && keeper_->pending()) && !abandoned_) {
        slice_end_ = wait_for_next_slice();
    }
    if (abandoned_) {
        machine_.request_stop(pc::StopReason::host_request("the page ended the run"));
    }
}

void WebRun::frame_done(const pc::FrameSnapshot& frame) {
    latest_ = frame;
    ++frames_seen_;
    if (keeper_) {
        keeper_->frame_done(frame);
    }
    for (pc::Keystroke key : typed_) {
        machine_.press_key(key);
    }
    typed_.clear();
    render_samples(false);
    end_slice_if_due();
}

int WebRun::run(pc::Nanoseconds first_slice_end) {
    slice_end_ = first_slice_end;
    state_ = RunState::running;
    int code = -1;
    try {
        const pc::StopReason end = machine_.run_program(entry_);
        if (end.kind == pc::StopKind::program_ended) {
            code = end.return_code;
        } else {
            error_ = end.message;
        }
    } catch (const std::exception& failure) {
        error_ = failure.what();
    }
    render_samples(true);
    end_ = machine_.now();
    // The screen kept is the one the program left, as the launcher's screenshots; DOS's
    // prompt comes after, for a program that ended.
    if (keeper_) {
        keeper_->program_ended(end_, machine_.current_frame());
    }
    state_ = error_.empty() ? RunState::ended : RunState::failed;
    if (state_ == RunState::ended) {
        host::show_fresh_prompt(machine_, PROGRAM);
    }
    latest_ = frame_after_end(0);
    ++frames_seen_;
    return code;
}

pc::FrameSnapshot WebRun::frame_after_end(pc::Nanoseconds after) {
    return machine_.vga().snapshot(frame_number_after_end(after));
}

std::int64_t WebRun::frame_number_after_end(pc::Nanoseconds after) const {
    return pc::Vga::beam_at(end_ + after).frame;
}

std::string WebRun::printed_text() const {
    return host::printed_text_to_utf8(machine_.printed());
}

} // namespace web
