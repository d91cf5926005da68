// A VGM log of a run: the FM chip's register writes as a file in the VGM format
// (vgm_format.h) with a GD3 tag (vgm_tags.h), written gzip-compressed when the name ends in
// ".vgz".
//
// The sound data streams to an unnamed temporary file as the writes come; the file itself is
// made at commit(), when its end and its loop point are known: the header, the data up to
// the end, the end command and the tag.
//
// The song's passes are marked as they start. A log that a song's host closes with a loop
// (close_with_loop) ends exactly where a pass ends and loops to where one starts; any other
// log ends where the recording ends and has no loop point.
#pragma once

#include "host/files/output_file.h"
#include "host/record/vgm_recorder.h"
#include "host/record/vgm_tags.h"
#include "pc/clock.h"
#include "pc/sound_card.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {

class VgmLog {
  public:
    // Opens `path` at once (throws Failure, "PATH: cannot write: reason").
    VgmLog(std::string path, VgmTags tags);
    ~VgmLog();
    VgmLog(const VgmLog&) = delete;
    VgmLog& operator=(const VgmLog&) = delete;

    // A register write of the card. Times must not decrease. A closed log takes none.
    void write(const pc::ChipWrite& write);

    // The next pass of the song starts at `time`: its first tick falls due then. Passes are
    // numbered from 1 in the order of these calls. A write that comes before `time` shows
    // that the pass did not start (the song was stopped first): the mark is dropped.
    void pass_starts_at(pc::Nanoseconds time);
    // The passes marked so far (the one started last included).
    int passes_marked() const { return static_cast<int>(pass_times_.size()); }

    // From the start of pass `first` on, the song repeats passes first to `last` forever:
    // the log loops from the start of pass `first` and ends where pass `last` ends. It takes
    // no more writes. Passes up to last + 1 must have been marked.
    void close_with_loop(int first, int last);
    bool closed() const { return loop_.has_value(); }

    // Makes the file, ending at `end` unless the log is closed, and finishes it (where a full
    // disk shows). Throws Failure if a write failed; the target is then left as it was.
    void finish(pc::Nanoseconds end);
    // Puts the finished file in place. Throws Failure.
    void commit() { file_.commit(); }

  private:
    class Spool;
    std::optional<VgmPoint> pass_start(int pass) const;
    void write_file(const VgmPoint& end, const std::optional<VgmPoint>& loop);

    OutputFile file_;
    bool compressed_;
    VgmTags tags_;
    std::unique_ptr<Spool> spool_;
    VgmRecorder recorder_;
    std::vector<pc::Nanoseconds> pass_times_;
    struct Loop {
        VgmPoint start;
        VgmPoint end;
    };
    std::optional<Loop> loop_;
};

} // namespace host
