// The one way this project writes a file, whole or as it goes, so that a run that fails
// never leaves a half-written file where a good one was:
//
// - a regular file, or a name not taken yet, is written to a temporary file of a unique name
//   in the same folder and renamed over the name only by commit(), when it is complete (an
//   existing file's permissions are kept, and a file they keep from being written is
//   refused); without a commit the temporary file is removed and an earlier file of that
//   name stays as it was;
// - a symbolic link is followed to its target, which is treated by these rules: the link
//   stays a link;
// - anything else (a device such as /dev/null, a FIFO, and "-", standard output) is written
//   through and never removed or renamed over. A format that rewrites its header at the end
//   goes to such a target in one piece at commit() when the target cannot seek (a pipe, a
//   terminal): until then its bytes wait in an unnamed temporary file. A FIFO is waited for
//   until a reader opens it (or a stop is asked for: host::Interrupted).
//
// The file is opened at once, so that a bad path is reported before any work is done
// (check_output_path reports it without opening anything). A write error is kept and
// reported by finish() or commit(), so the callers that write from inside a run of the
// emulated PC need not stop it.
//
// Putting several files in place goes in two steps, so that one that fails leaves all of
// them as they were: finish() every one (the step that meets a full disk), then commit()
// every one (a rename each).
#pragma once

#include "host/files/byte_sink.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace host {

// Whether the writer rewrites bytes it wrote earlier (write_at): a header with sizes.
enum class Rewrites { none, header };

// Throws Refused, "PATH: cannot write: reason", when `path` cannot be written as OutputFile
// would write it: a missing folder, a folder, no permission. Creates nothing.
void check_output_path(const std::string& path);

class OutputFile final : public ByteSink {
  public:
    // Throws Refused, "PATH: cannot write: reason".
    explicit OutputFile(std::string path, Rewrites rewrites = Rewrites::none);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(std::span<const std::uint8_t> bytes) override;
    void write(std::string_view text);
    // Needs Rewrites::header.
    void write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;

    // Ends the writing: every byte is written and on the disk, the file closed (a waiting
    // header format sent to its target). Throws Failure naming the file when any write
    // failed; the temporary file is then removed and an earlier file of the name is left
    // intact. Only commit() may follow.
    void finish();
    // Puts the file in place, finishing it first if that is still to do. Throws Failure.
    void commit();

    const std::string& path() const { return path_; }

  private:
    enum class Kind { replaced, through, spooled };
    enum class State { open, finished, done };
    // Gives the file up: the temporary file is removed, an earlier file of the name stays
    // (bytes already written through to a device or a FIFO are gone, of course).
    void discard();
    void flush();
    void put(const std::uint8_t* bytes, std::size_t size);
    [[noreturn]] void throw_failure(int error);
    void close_files();

    std::string path_;      // as given
    std::string target_;    // Kind::replaced: the file renamed over, a link's target for a link
    std::string temporary_; // Kind::replaced: the file written until commit()
    Kind kind_ = Kind::replaced;
    State state_ = State::open;
    int fd_ = -1;        // where write() goes: the temporary file, the target or the spool
    int target_fd_ = -1; // Kind::spooled: the target, written at finish()
    bool owns_fd_ = true;
    bool rewrites_ = false;
    std::uint64_t start_ = 0; // the target's offset at open, for write_at when writing through
    std::uint64_t written_ = 0;
    int error_ = 0; // the first write error, 0 while there is none
    std::string buffer_;
};

// A whole file at once, by the same rules. Throws Refused or Failure.
void write_file(const std::string& path, std::span<const std::uint8_t> bytes);
void write_file(const std::string& path, std::string_view text);

} // namespace host
