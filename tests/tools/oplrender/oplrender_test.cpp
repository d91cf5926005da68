// The render tool as a user runs it: its inputs (vectors, VGM and VGZ logs, port traces), its
// outputs (raw samples, WAV), and the sound it makes of what songplay and the intro record.
#include "app/intro_launcher.h"
#include "host/record/vgm_format.h"
#include "pc/chip_clock.h"
#include "tools/oplrender/oplrender_command.h"
#include "tools/songplay/songplay_launcher.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path REFERENCE = YM3812_REFERENCE_DIR;

class OplRender : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("oplrender_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(std::vector<std::string> arguments) {
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::ostringstream o;
        std::ostringstream e;
        const int status = oplrender::run_oplrender(views, o, e);
        out = o.str();
        err = e.str();
        return status;
    }
    static int songplay(std::vector<std::string> arguments) {
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::ostringstream o;
        std::ostringstream e;
        return songplay::run_songplay(views, o, e);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    fs::path write_file(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    std::string out;
    std::string err;
};

class ReferenceVectors : public OplRender, public ::testing::WithParamInterface<std::string> {};

TEST_P(ReferenceVectors, RenderToTheirExpectedSamples) {
    const fs::path in = REFERENCE / "vectors" / (GetParam() + ".txt");
    ASSERT_EQ(run({in.string(), path("out.s16")}), 0) << err;
    EXPECT_EQ(read(path("out.s16")), read(REFERENCE / "expected" / (GetParam() + ".s16")));
}

INSTANTIATE_TEST_SUITE_P(All, ReferenceVectors,
                         ::testing::Values("waveforms_select_toggle", "music_like_a",
                                           "retrigger_mid_envelope", "feedback_0_to_7",
                                           "nine_channels_full_level"));

TEST_F(OplRender, AWavFileHoldsTheSameSamplesAtTheChipsRate) {
    const fs::path in = REFERENCE / "vectors" / "music_like_b.txt";
    ASSERT_EQ(run({in.string(), path("out.wav")}), 0) << err;
    const std::string wav = read(path("out.wav"));
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at]) |
                                          static_cast<unsigned char>(wav[at + 1]) << 8 |
                                          static_cast<unsigned char>(wav[at + 2]) << 16 |
                                          static_cast<unsigned char>(wav[at + 3]) << 24);
    };
    EXPECT_EQ(u32(24), 49'716u);
    EXPECT_EQ(wav.substr(44), read(REFERENCE / "expected" / "music_like_b.s16"));
}

TEST_F(OplRender, MalformedVectorExitsTwoWithFileAndLineAndWritesNothing) {
    const fs::path in = write_file("bad.txt", "w 01 20\ns 10\nw 01 2G\n");
    EXPECT_EQ(run({in.string(), path("out.s16")}), 2);
    EXPECT_EQ(err, in.string() + ":3: bad value '2G': expected one or two hexadecimal digits\n");
    EXPECT_FALSE(fs::exists(path("out.s16")));
}

TEST_F(OplRender, APipeAsTheInputIsRefusedForItCannotBeReadTwice) {
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    EXPECT_EQ(run({path("pipe"), path("out.s16")}), 2); // refused before it would wait for a writer
    EXPECT_NE(err.find("pipe: cannot read from a pipe"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(path("out.s16")));
}

// An input that is not a readable file is bad input (status 2), whatever the system says of it;
// nothing is written.
TEST_F(OplRender, AnInputThatCannotBeReadIsBadInput) {
    fs::create_directory(path("folder"));
    fs::create_symlink(path("loop"), path("loop")); // following it loops
    const struct {
        const char* name;
        const char* says;
    } cases[] = {{"missing", "missing: cannot open: No such file or directory"},
                 {"folder", "folder: cannot read: it is a folder"},
                 {"loop", "loop: cannot read: Too many levels of symbolic links"}};
    for (const auto& c : cases) {
        EXPECT_EQ(run({path(c.name), path("out.s16")}), 2) << c.name << ": " << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(path("out.s16"))) << c.name;
    }
}

TEST_F(OplRender, EmptyVectorGivesEmptyFile) {
    const fs::path in = write_file("empty.txt", "# nothing\n");
    ASSERT_EQ(run({in.string(), path("out.s16")}), 0) << err;
    EXPECT_EQ(fs::file_size(path("out.s16")), 0u);
}

struct UsageCase {
    std::vector<std::string> arguments;
    const char* message_part;
};

class BadUsage : public OplRender, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(BadUsage, ExitsTwoAndSaysWhy) {
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& a : arguments) {
        if (a == "OUT") {
            a = path("out.s16");
        }
    }
    EXPECT_EQ(run(arguments), 2);
    EXPECT_NE(err.find(GetParam().message_part), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(path("out.s16")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadUsage,
    ::testing::Values(UsageCase{{}, "expected two arguments"},
                      UsageCase{{"a", "b", "c"}, "expected two arguments"},
                      UsageCase{{"/nonexistent/in.txt", "OUT"}, "cannot open"},
                      UsageCase{{"in", "OUT", "--rate", "100"}, "--rate takes a number"},
                      UsageCase{{"in", "OUT", "--loops", "0"}, "--loops takes a number"},
                      UsageCase{{"in", "OUT", "--speed", "2"}, "unknown option --speed"}));

TEST_F(OplRender, HelpAndVersion) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_EQ(out.rfind("Usage: oplrender INPUT OUTPUT", 0), 0u) << out;
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(out, std::string("oplrender ") + OPLRENDER_TEST_VERSION + "\n");
}

// A short song (a pass of 128 ticks, 7 s) whose first pass differs from the later ones: its
// log is two passes, looping from the second.
const char* const SHORT_SONG = "title Short\n"
                               "instrument 0 beep\n"
                               "  modulator mult=1 level=30\n"
                               "  carrier mult=1 attack=15 decay=4 sustain=4 release=6\n"
                               "  channel feedback=3 connection=fm fine=7\n"
                               "order 0 end\n"
                               "pattern 0\n"
                               "04 | C-4 +2\n"
                               "20 | E-4\n"
                               "36 | G-4 -3\n"
                               "52 | off\n";

// The contract with songplay: the WAV oplrender makes of songplay's VGM log of a pass is
// songplay's own WAV of it, sample for sample, at the chip's rate and resampled alike.
struct SongplayCase {
    const char* log;
    bool shipped_song;
    std::vector<std::string> rate;
    friend void PrintTo(const SongplayCase& c, std::ostream* os) { *os << c.log; }
};

class SongplaysLog : public OplRender, public ::testing::WithParamInterface<SongplayCase> {};

TEST_P(SongplaysLog, SoundsAsSongplayItself) {
    const std::string vgm = path(GetParam().log);
    const std::string song = GetParam().shipped_song
                                 ? std::string(THEME_SONG)
                                 : write_file("short.song", SHORT_SONG).string();
    std::vector<std::string> play = {song, "--display", "none", "--fast", "--passes",
                                     "1",  "--vgm",     vgm,    "--wav",  path("songplay.wav")};
    play.insert(play.end(), GetParam().rate.begin(), GetParam().rate.end());
    ASSERT_EQ(songplay(play), 0);
    std::vector<std::string> render = {vgm, path("oplrender.wav")};
    render.insert(render.end(), GetParam().rate.begin(), GetParam().rate.end());
    ASSERT_EQ(run(render), 0) << err;
    const std::string theirs = read(path("songplay.wav"));
    EXPECT_GT(theirs.size(), 7u * 44'100u * 2u);
    EXPECT_TRUE(read(path("oplrender.wav")) == theirs);
}

INSTANTIATE_TEST_SUITE_P(Logs, SongplaysLog,
                         ::testing::Values(SongplayCase{"pass.vgm", true, {}},
                                           SongplayCase{"pass.vgz", false, {"--rate", "44100"}}),
                         [](const ::testing::TestParamInfo<SongplayCase>& param_info) {
                             return std::string(param_info.param.log).back() == 'm' ? "Vgm" : "Vgz";
                         });

TEST_F(OplRender, AVgmLoopPlaysOnForAsManyLoopsAsAsked) {
    const std::string vgm = path("song.vgm");
    ASSERT_EQ(songplay({write_file("short.song", SHORT_SONG).string(), "--display", "none",
                        "--fast", "--vgm", vgm}),
              0);
    ASSERT_EQ(run({vgm, path("once.s16")}), 0) << err;
    ASSERT_EQ(run({vgm, path("thrice.s16"), "--loops", "3"}), 0) << err;
    std::ifstream header(vgm, std::ios::binary);
    std::vector<unsigned char> h(0x80);
    header.read(reinterpret_cast<char*>(h.data()), 0x80);
    const auto u32 = [&](std::size_t at) {
        return std::int64_t{h[at]} | std::int64_t{h[at + 1]} << 8 | std::int64_t{h[at + 2]} << 16 |
               std::int64_t{h[at + 3]} << 24;
    };
    ASSERT_NE(u32(0x1C), 0);
    const auto samples_of = [](std::int64_t vgm_samples) {
        return 2 * pc::chip_boundary_at(host::vgm_sample_time(vgm_samples));
    };
    EXPECT_EQ(fs::file_size(path("once.s16")), samples_of(u32(0x18)));
    EXPECT_EQ(fs::file_size(path("thrice.s16")), samples_of(u32(0x18) + 2 * u32(0x20)));
    // The file as it is comes first.
    const std::string once = read(path("once.s16"));
    EXPECT_EQ(read(path("thrice.s16")).substr(0, once.size()), once);
}

TEST_F(OplRender, ALogOfAnotherChipIsRefusedByItsName) {
    std::string vgm(0x100, '\0');
    vgm.replace(0, 4, "Vgm ");
    vgm[0x08] = 0x71;
    vgm[0x09] = 0x01;
    vgm[0x34] = static_cast<char>(0xCC);
    const std::uint32_t clock = 7'670'454; // the YM2612's, at 2Ch
    for (int i = 0; i < 4; ++i) {
        vgm[0x2C + static_cast<std::size_t>(i)] = static_cast<char>((clock >> (8 * i)) & 0xFF);
    }
    vgm += '\x66';
    const fs::path in = write_file("other.vgm", vgm);
    EXPECT_EQ(run({in.string(), path("out.wav")}), 2);
    EXPECT_NE(err.find("YM2612"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(path("out.wav")));
}

// The port trace of an intro run sounds as the run itself: the emulated PC places each write
// at the chip sample of its time, and so does oplrender. (The run's WAV goes on a little
// after the trace's last line, to the program's end.)
TEST_F(OplRender, ATraceSoundsAsTheRunThatWroteIt) {
    const std::string trace = path("intro.txt");
    const std::string wav = path("intro.wav");
    const std::vector<std::string> arguments = {"--display", "none", "--fast", "--keys", "3",
                                                "--trace",   trace,  "--wav",  wav};
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::ostringstream o;
    std::ostringstream e;
    ASSERT_EQ(app::run_intro_launcher(views, o, e), 0) << e.str();
    ASSERT_EQ(run({trace, path("trace.wav")}), 0) << err;
    const std::string theirs = read(wav).substr(44);
    const std::string ours = read(path("trace.wav")).substr(44);
    ASSERT_GT(ours.size(), 3u * 49'716u * 2u);
    ASSERT_LE(ours.size(), theirs.size());
    EXPECT_LT(theirs.size() - ours.size(), 2u * 100u);
    EXPECT_TRUE(theirs.compare(0, ours.size(), ours) == 0);
}

TEST_F(OplRender, ATraceLineNotInTheFormatIsNamed) {
    const fs::path in = write_file("t.txt", "10.000 0388 01\n20.000 0389 20\n15.000 0388 B0\n");
    EXPECT_EQ(run({in.string(), path("out.s16")}), 2);
    EXPECT_EQ(err, in.string() + ":3: the time 15.000 comes before the line above's\n");
}

} // namespace
