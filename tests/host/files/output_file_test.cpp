// Writing files by kind of path: a regular file is replaced whole or not at all, a link stays
// a link, a device or a FIFO is written through, and every failure names the file.
#include "host/diagnostics/failure.h"
#include "host/diagnostics/interrupt_request.h"
#include "host/files/output_file.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class OutputFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("output_file_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const char* name) const { return (folder_ / name).string(); }

    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void put(const std::string& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    // Every name in the folder: a temporary file left behind shows here.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    // The message of the Failure that `action` throws.
    template <class Action>
    static std::string failure_of(Action action) {
        try {
            action();
        } catch (const host::Failure& failure) {
            return failure.what();
        }
        ADD_FAILURE() << "no Failure";
        return "";
    }

    fs::path folder_;
};

TEST_F(OutputFileTest, NewRegularFileAppearsOnlyWhenCommitted) {
    const std::string file = path("new.txt");
    host::OutputFile out(file);
    out.write(std::string_view("first "));
    out.write(bytes_of("second"));
    EXPECT_FALSE(fs::exists(file)); // still under its temporary name
    out.commit();
    EXPECT_EQ(read(file), "first second");
    EXPECT_EQ(names(), std::vector<std::string>{"new.txt"});
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0666 & ~mask));
}

TEST_F(OutputFileTest, ExistingRegularFileIsReplacedWholeAndKeepsItsPermissions) {
    const std::string file = path("old.txt");
    put(file, "the earlier file, longer than the new one");
    fs::permissions(file, static_cast<fs::perms>(0640));
    host::OutputFile out(file);
    out.write(std::string_view("new"));
    EXPECT_EQ(read(file), "the earlier file, longer than the new one");
    out.commit();
    EXPECT_EQ(read(file), "new");
    EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0640));
    EXPECT_EQ(names(), std::vector<std::string>{"old.txt"});
}

TEST_F(OutputFileTest, WithoutACommitTheEarlierFileStaysAndNothingIsLeft) {
    const std::string old_file = path("old.txt");
    put(old_file, "earlier");
    {
        host::OutputFile replaced(old_file);
        replaced.write(std::string_view("half a run"));
        host::OutputFile fresh(path("fresh.txt"));
        fresh.write(std::string_view("half a run"));
    } // a run that failed: neither is committed
    EXPECT_EQ(read(old_file), "earlier");
    EXPECT_EQ(names(), std::vector<std::string>{"old.txt"});
}

TEST_F(OutputFileTest, HeaderIsRewrittenInPlace) {
    const std::string file = path("sized.bin");
    host::OutputFile out(file, host::Rewrites::header);
    out.write(std::string_view("####-data-data"));
    out.write_at(0, bytes_of("SIZE"));
    out.commit();
    EXPECT_EQ(read(file), "SIZE-data-data");
}

TEST_F(OutputFileTest, SymbolicLinkStaysALinkAndItsTargetGetsTheBytes) {
    const std::string target = path("target.txt");
    const std::string link = path("link.txt");
    put(target, "earlier");
    fs::create_symlink("target.txt", link); // relative, as links usually are
    const std::string dangling = path("dangling.txt");
    fs::create_symlink("not-yet.txt", dangling);

    host::write_file(link, std::string_view("through the link"));
    host::write_file(dangling, std::string_view("a new target"));

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(target), "through the link");
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(read(path("not-yet.txt")), "a new target");
    EXPECT_EQ(names(),
              (std::vector<std::string>{"dangling.txt", "link.txt", "not-yet.txt", "target.txt"}));
}

TEST_F(OutputFileTest, DevNullIsWrittenThroughAndLeftAlone) {
    for (host::Rewrites rewrites : {host::Rewrites::none, host::Rewrites::header}) {
        host::OutputFile out("/dev/null", rewrites);
        out.write(std::string_view("gone"));
        if (rewrites == host::Rewrites::header) {
            out.write_at(0, bytes_of("G"));
        }
        out.commit();
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(OutputFileTest, FifoIsWrittenThroughAndStaysAFifo) {
    for (host::Rewrites rewrites : {host::Rewrites::none, host::Rewrites::header}) {
        const std::string fifo = path("pipe");
        fs::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::string received;
        std::thread reader([&] { received = read(fifo); });
        {
            host::OutputFile out(fifo, rewrites); // opens when the reader does
            out.write(std::string_view("####-stream"));
            if (rewrites == host::Rewrites::header) {
                out.write_at(0, bytes_of("HEAD")); // a pipe cannot seek: sent whole at commit
            }
            out.commit();
        }
        reader.join();
        EXPECT_EQ(received, rewrites == host::Rewrites::header ? "HEAD-stream" : "####-stream");
        EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
        EXPECT_EQ(names(), std::vector<std::string>{"pipe"});
    }
}

TEST_F(OutputFileTest, StandardOutputIsDash) {
    // Standard output made a file that already holds something: the header is rewritten
    // where this output began, not at the start of the file.
    const std::string file = path("stdout.txt");
    put(file, "before|");
    std::fflush(stdout); // what the test framework printed stays on its own output
    const int saved = ::dup(STDOUT_FILENO);
    const int redirected = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(redirected, 0);
    ::lseek(redirected, 0, SEEK_END);
    ::dup2(redirected, STDOUT_FILENO);
    ::close(redirected);
    {
        host::OutputFile out("-", host::Rewrites::header);
        out.write(std::string_view("##-out"));
        out.write_at(0, bytes_of("OK"));
        out.commit();
    }
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    EXPECT_EQ(read(file), "before|OK-out");
    EXPECT_EQ(names(), std::vector<std::string>{"stdout.txt"});
}

TEST_F(OutputFileTest, FinishedFilesAppearOnlyWhenCommitted) {
    // Files finished together first, where a full disk shows, then put in place together.
    host::OutputFile first(path("first.txt"));
    host::OutputFile second(path("second.txt"));
    first.write(std::string_view("one"));
    second.write(std::string_view("two"));
    first.finish();
    second.finish();
    EXPECT_FALSE(fs::exists(path("first.txt")));
    EXPECT_FALSE(fs::exists(path("second.txt")));
    EXPECT_THROW(first.write(std::string_view("more")), std::logic_error);
    first.commit();
    second.commit();
    EXPECT_EQ(read(path("first.txt")), "one");
    EXPECT_EQ(read(path("second.txt")), "two");
    EXPECT_EQ(names(), (std::vector<std::string>{"first.txt", "second.txt"}));
}

TEST_F(OutputFileTest, FinishedButNotCommittedLeavesNothing) {
    {
        host::OutputFile out(path("never.txt"));
        out.write(std::string_view("bytes"));
        out.finish();
    }
    EXPECT_EQ(names(), std::vector<std::string>{});
}

TEST_F(OutputFileTest, FifoWithoutAReaderIsWaitedForUntilAStopIsAskedFor) {
    const std::string fifo = path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    host::request_interrupt(SIGINT); // asked for before anyone reads: the wait ends at once
    EXPECT_THROW(host::OutputFile out(fifo), host::Interrupted);
    host::clear_interrupt();
    EXPECT_EQ(names(), std::vector<std::string>{"pipe"});
}

TEST_F(OutputFileTest, CheckingAPathMakesNothing) {
    EXPECT_NO_THROW(host::check_output_path(path("new.txt")));
    EXPECT_NO_THROW(host::check_output_path("/dev/null"));
    EXPECT_NO_THROW(host::check_output_path("-"));
    EXPECT_THROW(host::check_output_path(path("none/new.txt")), host::Refused);
    EXPECT_EQ(names(), std::vector<std::string>{});
}

TEST_F(OutputFileTest, MissingFolderFailsAtOnceNamingTheFile) {
    const std::string file = path("no/such/folder/out.txt");
    EXPECT_EQ(failure_of([&] { host::OutputFile out(file); }),
              file + ": cannot write: No such file or directory");
    EXPECT_EQ(names(), std::vector<std::string>{});
}

TEST_F(OutputFileTest, FolderIsNoFile) {
    EXPECT_EQ(failure_of([&] { host::OutputFile out(folder_.string()); }),
              folder_.string() + ": cannot write: it is a folder");
}

TEST_F(OutputFileTest, FileThatMayNotBeWrittenIsRefusedAndLeft) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write any file";
    }
    const std::string file = path("read-only.txt");
    put(file, "kept");
    fs::permissions(file, static_cast<fs::perms>(0444));
    EXPECT_EQ(failure_of([&] { host::OutputFile out(file); }),
              file + ": cannot write: Permission denied");
    EXPECT_EQ(read(file), "kept");
}

TEST_F(OutputFileTest, FailedWriteToADeviceIsReportedAtCommit) {
    host::OutputFile out("/dev/full");
    out.write(std::string(100'000, 'x')); // more than the buffer: the write itself fails
    EXPECT_EQ(failure_of([&] { out.commit(); }),
              "/dev/full: cannot write: No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(OutputFileTest, FailedWriteLeavesTheEarlierFileIntact) {
    // A file size limit makes writes beyond it fail with EFBIG, as a full disk fails them.
    const std::string file = path("big.bin");
    put(file, "earlier");
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string message;
    {
        host::OutputFile out(file);
        out.write(std::string(300'000, 'x'));
        message = failure_of([&] { out.commit(); });
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(message, file + ": cannot write: File too large");
    EXPECT_EQ(read(file), "earlier");
    EXPECT_EQ(names(), std::vector<std::string>{"big.bin"});
}

} // namespace
