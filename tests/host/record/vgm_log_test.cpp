// A VGM log as a file: its end, its loop over the song's passes, its tag, compressed or not.
#include "host/diagnostics/failure.h"
#include "host/record/vgm_log.h"
#include "host/record/vgm_reader.h"
#include "vgm_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using host_test::u32;
using host_test::uncompressed_bytes;

constexpr pc::Nanoseconds SECOND = pc::NS_PER_SECOND;

struct Event {
    std::int64_t sample;
    std::uint8_t reg;
    std::uint8_t value;
    friend bool operator==(const Event&, const Event&) = default;
};

// The writes of a file from an offset on, with their samples counted from there.
std::vector<Event> writes_from(const std::string& path, bool from_loop) {
    host::VgmReader reader(path);
    if (from_loop) {
        reader.seek_loop();
    }
    std::vector<Event> events;
    std::int64_t sample = 0;
    for (host::VgmEvent e = reader.next(); e.kind != host::VgmEvent::Kind::end; e = reader.next()) {
        if (e.kind == host::VgmEvent::Kind::wait) {
            sample += e.samples;
        } else {
            events.push_back({sample, e.reg, e.value});
        }
    }
    return events;
}

class VgmLogFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("vgm_log_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string file(const char* name) const { return (folder_ / name).string(); }

    // Three passes of a second each from 1 s: a write at the start of each and one within.
    static void three_passes(host::VgmLog& log, bool close_after_two) {
        log.write({0, 0x01, 0x20}); // the start's writes
        for (int pass = 1; pass <= 3; ++pass) {
            const pc::Nanoseconds start = pass * SECOND;
            log.pass_starts_at(start);
            log.write({start + 17'000, 0xA0, static_cast<std::uint8_t>(pass)});
            log.write({start + SECOND / 2, 0xB0, 0x31});
        }
        log.pass_starts_at(4 * SECOND);
        if (close_after_two) {
            log.close_with_loop(2, 2);
        }
    }

  private:
    std::filesystem::path folder_;
};

TEST_F(VgmLogFile, WithoutALoopTheLogEndsWhereTheRecordingEnds) {
    const std::string path = file("song.vgm");
    {
        host::VgmLog log(path, host::VgmTags{"Tune", "Me", host::VGM_SYSTEM_NAME, "test 1"});
        three_passes(log, false);
        log.finish(5 * SECOND);
        log.commit();
    }
    const std::vector<std::uint8_t> f = uncompressed_bytes(path);
    ASSERT_GT(f.size(), 0x80u);
    EXPECT_EQ(u32(f, 0x04), f.size() - 4);
    EXPECT_EQ(u32(f, 0x18), 5u * 44'100u);
    EXPECT_EQ(u32(f, 0x1C), 0u);
    EXPECT_EQ(u32(f, 0x20), 0u);
    // The tag follows the data's end command.
    const std::size_t tag = 0x14 + u32(f, 0x14);
    EXPECT_EQ(f[tag - 1], 0x66);
    EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + static_cast<std::ptrdiff_t>(tag), f.end()),
              host::gd3_tag(host::VgmTags{"Tune", "Me", host::VGM_SYSTEM_NAME, "test 1"}));
    EXPECT_EQ(writes_from(path, false).size(), 7u);
}

TEST_F(VgmLogFile, ALoopedLogEndsWhereItsLastPassEndsAndLoopsToAPassStart) {
    const std::string path = file("song.vgm");
    {
        host::VgmLog log(path, host::VgmTags{});
        three_passes(log, false);
        log.close_with_loop(2, 2);
        EXPECT_TRUE(log.closed());
        log.write({4 * SECOND + 17'000, 0xA0, 4}); // after the end: not in the log
        log.finish(9 * SECOND);
        log.commit();
    }
    const std::vector<std::uint8_t> f = uncompressed_bytes(path);
    EXPECT_EQ(u32(f, 0x18), 3u * 44'100u); // the end of pass 2, at 3 s
    EXPECT_EQ(u32(f, 0x20), 44'100u);      // one pass: pass 2 from 2 s
    // From the loop point: pass 2's writes at their times within the pass.
    const std::vector<Event> loop = writes_from(path, true);
    const std::vector<Event> expected = {{host::vgm_sample_at(17'000), 0xA0, 2},
                                         {host::vgm_sample_at(SECOND / 2), 0xB0, 0x31}};
    EXPECT_EQ(loop, expected);
    EXPECT_EQ(writes_from(path, false).size(), 5u); // the start and two passes
}

TEST_F(VgmLogFile, TheLoopMayEndAtThePassJustStarted) {
    // Closed as pass 4 starts, before any of its writes: the end is placed then.
    const std::string a = file("closed_early.vgm");
    {
        host::VgmLog log(a, host::VgmTags{});
        log.write({0, 0x01, 0x20});
        log.pass_starts_at(SECOND);
        log.write({SECOND + 17'000, 0xA0, 1});
        log.pass_starts_at(2 * SECOND);
        log.close_with_loop(1, 1);
        log.finish(7 * SECOND);
        log.commit();
    }
    const std::vector<std::uint8_t> f = uncompressed_bytes(a);
    EXPECT_EQ(u32(f, 0x18), 2u * 44'100u);
    EXPECT_EQ(u32(f, 0x20), 44'100u);
    EXPECT_EQ(writes_from(a, true).size(), 1u);
}

TEST_F(VgmLogFile, AVgzIsTheVgmCompressed) {
    const std::string plain = file("song.vgm");
    const std::string packed = file("song.vgz");
    for (const std::string& path : {plain, packed}) {
        host::VgmLog log(path, host::VgmTags{"T", "A", host::VGM_SYSTEM_NAME, "c"});
        three_passes(log, true);
        log.finish(9 * SECOND);
        log.commit();
    }
    std::ifstream in(packed, std::ios::binary);
    const std::vector<std::uint8_t> raw((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ(raw[0], 0x1F); // the gzip magic
    EXPECT_EQ(raw[1], 0x8B);
    const std::vector<std::uint8_t> a = uncompressed_bytes(plain);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(uncompressed_bytes(packed), a);
    EXPECT_LT(raw.size(), a.size());
}

TEST_F(VgmLogFile, AFolderThatIsNotThereIsRefusedAtOnce) {
    EXPECT_THROW(host::VgmLog(file("missing/song.vgm"), host::VgmTags{}), host::Failure);
}

} // namespace
