// Every tool with every kind of bad output path, as a user would give it: what it exits with,
// what it says, and that no file is lost, half written or left behind.
//
//   path kind                      status  what happens
//   a missing folder, a folder     2       refused before any work; nothing is written
//   the input itself (any name)    2       refused; the input is kept
//   one file for two outputs       2       refused; nothing is written
//   /dev/full                      1       "No space left on device"; the device stays
//   a full disk, an earlier file   1       "File too large"; the earlier file is kept
//   /dev/null                      0       written through; the device stays
//   a symbolic link                0       its target is replaced; the link stays a link
#include "tests/reliability/child_process.h"
#include "tests/reliability/program_paths.h"
#include "tests/reliability/recording_checks.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace reliability {
namespace {

namespace fs = std::filesystem;

// A tool's command line; `out` names the output, `second` (when the tool has one) a second
// output given the same path.
struct Command {
    const char* name;
    const char* input; // the file in the test's folder it reads, or nullptr
    std::function<std::vector<std::string>(const std::string& dir, const std::string& out)> argv;
    std::function<std::vector<std::string>(const std::string& dir, const std::string& out)>
        two_outputs; // empty: the tool writes one file
};

std::vector<std::string> songplay(const std::string& dir, std::vector<std::string> outputs) {
    std::vector<std::string> argv{SONGPLAY, dir + "/theme.bin", "--seconds", "2",
                                  "--fast", "--display",        "none"};
    argv.insert(argv.end(), outputs.begin(), outputs.end());
    return argv;
}

std::vector<std::string> intro(std::vector<std::string> outputs) {
    std::vector<std::string> argv{INTRO, "--fast", "--display", "none", "--keys", "1"};
    argv.insert(argv.end(), outputs.begin(), outputs.end());
    return argv;
}

using Args = std::vector<std::string>;
const std::vector<Command> COMMANDS = {
    {"Songc", "theme.song",
     [](const std::string& d, const std::string& o) {
         return Args{SONGC, d + "/theme.song", "-o", o};
     },
     nullptr},
    {"SongcDump", "theme.bin",
     [](const std::string& d, const std::string& o) {
         return Args{SONGC, "--dump", d + "/theme.bin", "-o", o};
     },
     nullptr},
    {"Picc", "board.pic",
     [](const std::string& d, const std::string& o) {
         return Args{PICC, d + "/board.pic", "-o", o};
     },
     [](const std::string& d, const std::string& o) {
         return Args{PICC, d + "/board.pic", "-o", o, "--png", o};
     }},
    {"PiccPng", "board.pic",
     [](const std::string& d, const std::string& o) {
         return Args{PICC, d + "/board.pic", "--png", o};
     },
     nullptr},
    {"Oplrender", "vector.txt",
     [](const std::string& d, const std::string& o) {
         return Args{OPLRENDER, d + "/vector.txt", o};
     },
     nullptr},
    {"SongplayTrace", "theme.bin",
     [](const std::string& d, const std::string& o) {
         return songplay(d, {"--trace", o});
     },
     [](const std::string& d, const std::string& o) {
         return songplay(d, {"--trace", o, "--vgm", o});
     }},
    {"SongplayWav", "theme.bin",
     [](const std::string& d, const std::string& o) {
         return songplay(d, {"--wav", o});
     },
     [](const std::string& d, const std::string& o) {
         return songplay(d, {"--vgm", o, "--wav", o});
     }},
    {"SongplayScreenshot", "theme.bin",
     [](const std::string& d, const std::string& o) {
         return songplay(d, {"--screenshot", "1:" + o});
     },
     [](const std::string& d, const std::string& o) {
         return songplay(d, {"--screenshot", "1:" + o, "--screenshot", "1.5:" + o});
     }},
    {"IntroVgm", nullptr,
     [](const std::string&, const std::string& o) {
         return intro({"--vgm", o});
     },
     [](const std::string&, const std::string& o) {
         return intro({"--vgm", o, "--trace", o});
     }},
    {"IntroScreenshot", nullptr,
     [](const std::string&, const std::string& o) {
         return intro({"--screenshot", "1:" + o});
     },
     [](const std::string&, const std::string& o) {
         return intro({"--wav", o, "--screenshot", "1:" + o});
     }},
};

enum class Kind {
    missing_folder,
    folder,
    input_itself,
    two_outputs,
    full_device,
    full_disk,
    null_device,
    symbolic_link,
};

const char* kind_name(Kind kind) {
    switch (kind) {
    case Kind::missing_folder:
        return "MissingFolder";
    case Kind::folder:
        return "Folder";
    case Kind::input_itself:
        return "InputItself";
    case Kind::two_outputs:
        return "TwoOutputs";
    case Kind::full_device:
        return "DevFull";
    case Kind::full_disk:
        return "FullDisk";
    case Kind::null_device:
        return "DevNull";
    case Kind::symbolic_link:
        return "SymbolicLink";
    }
    return "";
}

struct PathCase {
    const Command* command;
    Kind kind;
    friend void PrintTo(const PathCase& c, std::ostream* os) {
        *os << c.command->name << kind_name(c.kind);
    }
};

std::vector<PathCase> all_cases() {
    std::vector<PathCase> cases;
    for (const Command& command : COMMANDS) {
        for (Kind kind :
             {Kind::missing_folder, Kind::folder, Kind::input_itself, Kind::two_outputs,
              Kind::full_device, Kind::full_disk, Kind::null_device, Kind::symbolic_link}) {
            if ((kind == Kind::input_itself && command.input == nullptr) ||
                (kind == Kind::two_outputs && !command.two_outputs)) {
                continue; // the tool has no input, or one output only
            }
            cases.push_back({&command, kind});
        }
    }
    return cases;
}

class OutputPath : public InFolder, public ::testing::WithParamInterface<PathCase> {
  protected:
    void SetUp() override {
        InFolder::SetUp();
        fs::copy_file(SONG_SOURCE, file("theme.song"));
        fs::copy_file(PICTURE_SOURCE, file("board.pic"));
        fs::copy_file(VECTOR_FILE, file("vector.txt"));
        ASSERT_EQ(run_child({{SONGC, file("theme.song"), "-o", file("theme.bin")}}).end,
                  exited_with(0));
    }

    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder())) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_P(OutputPath, NothingLostNothingHalfWritten) {
    const Command& command = *GetParam().command;
    const Kind kind = GetParam().kind;
    const std::string dir = folder().string();
    std::string out = file("out");
    ChildSpec spec;
    int status = 0;
    std::string message;
    switch (kind) {
    case Kind::missing_folder:
        out = file("none/out");
        status = 2;
        message = "none/out: cannot write: No such file or directory";
        break;
    case Kind::folder:
        fs::create_directory(out);
        status = 2;
        message = "cannot write: it is a folder";
        break;
    case Kind::input_itself:
        // Named another way than the input is, through a link.
        fs::create_symlink(command.input, out);
        status = 2;
        message = "names the input";
        break;
    case Kind::two_outputs:
        status = 2;
        message = "names the file";
        break;
    case Kind::full_device:
        out = "/dev/full";
        status = 1;
        message = "/dev/full: cannot write: No space left on device";
        break;
    case Kind::full_disk:
        std::ofstream(out) << "earlier";
        spec.file_size_limit = 200;
        status = 1;
        message = "cannot write: File too large";
        break;
    case Kind::null_device:
        out = "/dev/null";
        break;
    case Kind::symbolic_link:
        std::ofstream(file("target")) << "earlier";
        fs::create_symlink("target", out);
        break;
    }
    const std::vector<std::string> before = names();
    const std::vector<std::uint8_t> input_before =
        command.input ? read_bytes(file(command.input)) : std::vector<std::uint8_t>{};
    spec.argv = kind == Kind::two_outputs ? command.two_outputs(dir, out) : command.argv(dir, out);

    const Finished run = run_child(spec);

    EXPECT_EQ(run.end, exited_with(status)) << describe(run.end) << "\n" << run.errors;
    EXPECT_NE(run.errors.find(message), std::string::npos) << run.errors;
    EXPECT_EQ(temporary_files(dir), std::vector<std::string>{});
    if (command.input) {
        EXPECT_EQ(read_bytes(file(command.input)), input_before) << "the input is kept";
    }
    switch (kind) {
    case Kind::full_device:
    case Kind::null_device:
        EXPECT_TRUE(fs::is_character_file(out));
        [[fallthrough]];
    case Kind::missing_folder:
    case Kind::folder:
    case Kind::input_itself:
    case Kind::two_outputs:
        EXPECT_EQ(names(), before) << "a refused run writes nothing";
        break;
    case Kind::full_disk:
        EXPECT_EQ(read_bytes(out), (std::vector<std::uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
        EXPECT_EQ(names(), before);
        break;
    case Kind::symbolic_link:
        EXPECT_TRUE(fs::is_symlink(out));
        EXPECT_GT(fs::file_size(file("target")), 7u) << "the link's target holds the output";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, OutputPath, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<PathCase>& param_info) {
                             return std::string(param_info.param.command->name) +
                                    kind_name(param_info.param.kind);
                         });

// Runs at once to one output each write a temporary file of their own: all succeed, and
// the output is one whole run's.
TEST_F(OutputPath, RunsAtOnceToOneOutputEachSucceed) {
    std::vector<std::unique_ptr<Child>> runs;
    for (int i = 0; i < 6; ++i) {
        runs.push_back(std::make_unique<Child>(
            ChildSpec{songplay(folder().string(), {"--wav", file("same.wav")})}));
    }
    for (const auto& run : runs) {
        const std::optional<ChildEnd> end = run->wait(std::chrono::seconds(60));
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(*end, exited_with(0)) << run->errors();
    }
    EXPECT_EQ(wav_problem(file("same.wav")), "");
    EXPECT_EQ(temporary_files(folder().string()), std::vector<std::string>{});
}

} // namespace
} // namespace reliability
