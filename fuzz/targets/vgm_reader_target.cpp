// The VGM-reader target: the input is a VGM log (or a gzip-compressed one), read as oplrender
// reads it. Opening it either refuses it with a message naming the file, free of control
// bytes, or gives a header whose data starts within the file; its commands are then read in
// order, at rising offsets from the data's start, until the end, a refusal, or a bound on
// the events; a log with a loop point is read once more from there.
#include "fuzz/targets/fuzz_targets.h"
#include "host/diagnostics/failure.h"
#include "host/record/vgm_reader.h"

#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

namespace {

constexpr std::string_view NAME = "vgm_reader";
// Enough to go through any log of the input's size; a loop would go on for ever.
constexpr int MOST_EVENTS = 200'000;

// The input as a file the reader can open by name, in memory, closed when done.
class MemoryFile {
  public:
    explicit MemoryFile(std::span<const std::uint8_t> bytes)
        : fd_(::memfd_create("vgm_reader_input", MFD_CLOEXEC)) {
        if (fd_ < 0 ||
            ::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            fuzz_failure(NAME, "cannot make the input file");
        }
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  private:
    int fd_;
};

void check_refusal(const host::Failure& failure, const std::string& path) {
    const std::string what = failure.what();
    if (what.rfind(path, 0) != 0) {
        fuzz_failure(NAME, "a refusal that does not name the file: " + what);
    }
    if (has_control_byte(what)) {
        fuzz_failure(NAME, "a refusal holds a control byte: " + what);
    }
}

// Reads events until the end or the budget runs out (a refusal comes as a Failure).
void read_events(host::VgmReader& reader, int& budget) {
    std::uint64_t last = 0;
    bool first = true;
    while (budget-- > 0) {
        const host::VgmEvent event = reader.next();
        if (event.kind == host::VgmEvent::Kind::end) {
            return;
        }
        if (event.offset < reader.info().data_start) {
            fuzz_failure(NAME, "an event before the data's start");
        }
        if (!first && event.offset <= last) {
            fuzz_failure(NAME, "events out of order at offset " + std::to_string(event.offset));
        }
        first = false;
        last = event.offset;
    }
}

} // namespace

void vgm_reader(std::span<const std::uint8_t> input) {
    const MemoryFile file(input);
    const std::string path = file.path();
    try {
        host::VgmReader reader(path);
        int budget = MOST_EVENTS;
        read_events(reader, budget);
        if (reader.info().loop_start) {
            reader.seek_loop();
            read_events(reader, budget);
        }
    } catch (const host::Failure& failure) {
        check_refusal(failure, path);
    }
}

} // namespace fuzz
