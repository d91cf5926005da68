// Records a run of the emulated PC as a video file: every frame of the screen as displayed,
// drawn by the same renderer as the screenshots, at the VGA's frame rate, with the chip's
// sound. The kind of file comes from its name (video_kind.h).
//
// The encoding runs on a thread of its own, so that the run, in real time above all, does not
// wait for the encoders; it waits only when they fall a few seconds behind. The run's virtual
// time and everything in it are the same with a recorder as without: it only copies what the
// run hands it.
//
// The file is written as every output is (host/files/output_file.h): finish() completes it and
// commit() puts it in place; without both, no file is left.
#pragma once

#include "host/screen/screen_font.h"
#include "pc/clock.h"
#include "pc/frame.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace host::video {

class VideoRecorder {
  public:
    // Opens the file and the encoders. Throws Failure, "PATH: cannot write: reason" or
    // "PATH: cannot record a video: reason", or VideoModuleMissing (video_module.h) when the
    // video libraries cannot be loaded.
    // The frames are drawn with `font` (the built-in console font unless the run names one).
    explicit VideoRecorder(const std::string& path, const ScreenFont& font = {});
    // Without finish() and commit(), the encoding stops and no file is left.
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // Every VGA frame as its last displayed line is drawn, in order.
    void frame_done(const pc::FrameSnapshot& frame);
    // The chip's samples, in order, as they become final.
    void sound(std::span<const std::int16_t> chip_samples);
    // The program ended at `end` with `final_screen` showing, and all its sound has come:
    // encodes the rest and completes the file (where a full disk shows). Throws Failure.
    void finish(pc::Nanoseconds end, const pc::FrameSnapshot& final_screen);
    // Puts the finished file in place. Throws Failure.
    void commit();

  private:
    struct Encoding;
    std::unique_ptr<Encoding> encoding_;
};

} // namespace host::video
