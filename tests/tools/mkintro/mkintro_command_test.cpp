// The mkintro command line: the .COM it writes is INTRO.COM itself with the intro's own
// assets, and with the tiny song and picture the .COM that the linker makes of them; what it
// refuses, with its message and exit status 2, leaves no file behind.
#include "IntroComTemplate.h"
#include "mkintro_test_files.h"
#include "tools/mkintro/mkintro_command.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using mkintro_test::Bytes;
using mkintro_test::read_bytes;
using mkintro_test::write_bytes;

class MkintroCommand : public ::testing::Test {
  protected:
    int mkintro(const std::vector<std::string>& arguments) {
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        out.str("");
        err.str("");
        return mkintro::run_mkintro(views, out, err);
    }
    std::string path(const std::string& name) const { return folder.path(name); }

    mkintro_test::TestFolder folder;
    std::ostringstream out;
    std::ostringstream err;
};

// Every way of naming the intro's own assets: none (the template's own), the sources the
// build compiles, the module and the page the build made of them.
TEST_F(MkintroCommand, TheIntrosOwnAssetsGiveTheBuildsIntroComByteForByte) {
    const Bytes intro_com = read_bytes(INTRO_COM_FILE);
    ASSERT_FALSE(intro_com.empty());
    std::vector<std::vector<std::string>> ways = {{}};
    if (std::string(INTRO_SONG_INPUT).empty()) {
        ways.push_back({"--picture", INTRO_PICTURE_SOURCE});
        ways.push_back({"--picture", INTRO_PICTURE_PAGE});
    } else {
        ways.push_back({"--song", INTRO_SONG_INPUT, "--picture", INTRO_PICTURE_SOURCE});
        ways.push_back({"--song", INTRO_SONG_MODULE_FILE, "--picture", INTRO_PICTURE_PAGE});
    }
    for (std::vector<std::string> arguments : ways) {
        arguments.insert(arguments.end(), {"-o", path("INTRO.COM")});
        ASSERT_EQ(mkintro(arguments), 0) << err.str();
        EXPECT_EQ(read_bytes(path("INTRO.COM")), intro_com)
            << "from " << arguments.size() - 2 << " arguments before -o";
        EXPECT_EQ(out.str(), "");
    }
}

// The linker's TINY.COM is the intro compiled again against the tiny assets' headers and
// linked with them: if anything before the song depended on the song or the picture, the
// two would differ.
TEST_F(MkintroCommand, TinyAssetsGiveTheComTheLinkerMakesOfThem) {
    const Bytes linked = read_bytes(LINKED_TINY_COM);
    ASSERT_FALSE(linked.empty());
    ASSERT_EQ(mkintro({"--song", TINY_SONG, "--picture", TINY_PICTURE, "-o", path("tiny.com")}), 0)
        << err.str();
    const Bytes made = read_bytes(path("tiny.com"));
    EXPECT_NE(made.size(), read_bytes(INTRO_COM_FILE).size());
    EXPECT_EQ(made, linked);
}

// A song that fills the room but for less than a pattern is taken; one pattern more is not.
TEST_F(MkintroCommand, SongRoomIsTheTemplatesToThePattern) {
    const std::uint16_t fits = static_cast<std::uint16_t>(
        (intro_com::SONG_ROOM - player::SONG_PATTERNS_OFFSET) / player::PATTERN_SIZE);
    write_bytes(path("fits.mod"), mkintro_test::song_module(fits, {0}));
    ASSERT_EQ(mkintro({"--song", path("fits.mod"), "-o", path("FITS.COM")}), 0) << err.str();
    EXPECT_EQ(read_bytes(path("FITS.COM")).size(),
              intro_com::SONG_OFFSET + player::song_module_size(fits));

    write_bytes(path("over.mod"), mkintro_test::song_module(fits + 1, {0}));
    EXPECT_EQ(mkintro({"--song", path("over.mod"), "-o", path("OVER.COM")}), 2);
    EXPECT_NE(err.str().find("has room for " + std::to_string(intro_com::SONG_ROOM) +
                             " bytes of song (" + std::to_string(fits) + " patterns)"),
              std::string::npos)
        << err.str();
    EXPECT_FALSE(std::filesystem::exists(path("OVER.COM")));
}

struct Refusal {
    const char* what;
    std::vector<std::string> arguments; // "@name" is a file of the test's folder
    const char* message;                // a part of what mkintro says
};

// Each refusal: exit status 2, the reason on standard error, and an older file of the
// output's name left as it was.
TEST_F(MkintroCommand, RefusedInputsAndUsageWriteNothing) {
    write_bytes(path("no_end.mod"), mkintro_test::song_module(1, std::vector<std::uint8_t>(51, 0)));
    write_bytes(path("missing.mod"), mkintro_test::song_module(1, {0, 3}));
    write_bytes(path("short.mod"), Bytes(2740, 0));
    { std::ofstream(path("bad.song")) << "order 0 end\npattern 0\n00 | Q-4 | | | | | | | |\n"; }
    Bytes blinking = read_bytes(INTRO_PICTURE_PAGE);
    blinking[1] = 0x8F;
    write_bytes(path("blink.bin"), blinking);
    write_bytes(path("short.bin"), Bytes(3999, 0x20));

    const std::vector<Refusal> refusals = {
        {"song without an end mark", {"--song", "@no_end.mod"}, "read beyond the song"},
        {"order naming a missing pattern", {"--song", "@missing.mod"}, "read beyond the song"},
        {"module of no module's size", {"--song", "@short.mod"}, "not a song module"},
        {"song source with an error", {"--song", "@bad.song"}, "bad.song:3:"},
        {"picture with the blink bit", {"--picture", "@blink.bin"}, "blink.bin:1:1: attribute"},
        {"picture of 3999 bytes", {"--picture", "@short.bin"}, "nor a picture of 4000 bytes"},
        {"missing song file", {"--song", "@none.song"}, "none.song: cannot read"},
        {"unknown option", {"--fast"}, "unknown option --fast"},
        {"two songs", {"--song", "@bad.song", "--song", "@bad.song"}, "--song is given twice"},
        {"a stray argument", {"tiny.song"}, "unexpected argument"},
    };
    for (const Refusal& refusal : refusals) {
        write_bytes(path("OLD.COM"), Bytes{'o', 'l', 'd'});
        std::vector<std::string> arguments;
        for (const std::string& a : refusal.arguments) {
            arguments.push_back(a.front() == '@' ? path(a.substr(1)) : a);
        }
        arguments.insert(arguments.end(), {"-o", path("OLD.COM")});
        EXPECT_EQ(mkintro(arguments), 2) << refusal.what;
        EXPECT_NE(err.str().find(refusal.message), std::string::npos)
            << refusal.what << ": " << err.str();
        EXPECT_NE(err.str().find("mkintro: "), std::string::npos) << refusal.what;
        EXPECT_EQ(read_bytes(path("OLD.COM")), (Bytes{'o', 'l', 'd'})) << refusal.what;
    }
}

TEST_F(MkintroCommand, OutputMustBeADosProgramsName) {
    for (const char* name : {"intro", "INTRO.EXE", "intro.com.txt", ".COM"}) {
        EXPECT_EQ(mkintro({"--picture", TINY_PICTURE, "-o", path(name)}), 2) << name;
        EXPECT_NE(err.str().find("ending in .COM"), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
    }
    EXPECT_EQ(mkintro({"--picture", TINY_PICTURE}), 2);
    EXPECT_NE(err.str().find("give -o NAME.COM"), std::string::npos) << err.str();
    EXPECT_EQ(mkintro({"--picture", TINY_PICTURE, "-o", path("small.com")}), 0) << err.str();
}

TEST_F(MkintroCommand, OutputInAFolderThatIsNotThereIsRefused) {
    const std::string output = path("no-such-folder/X.COM");
    EXPECT_EQ(mkintro({"--song", TINY_SONG, "-o", output}), 2);
    EXPECT_NE(err.str().find(output), std::string::npos) << err.str();
}

TEST_F(MkintroCommand, OutputNamingAnInputIsRefusedAndTheInputKept) {
    const Bytes song = read_bytes(TINY_SONG);
    write_bytes(path("SONG.COM"), song);
    std::filesystem::create_symlink(path("SONG.COM"), path("LINK.COM"));
    for (const char* output : {"SONG.COM", "LINK.COM"}) {
        EXPECT_EQ(mkintro({"--song", path("SONG.COM"), "-o", path(output)}), 2) << output;
        EXPECT_NE(err.str().find("-o names the input"), std::string::npos) << err.str();
        EXPECT_EQ(read_bytes(path("SONG.COM")), song) << output;
    }
}

TEST_F(MkintroCommand, WriteThatFailsIsAFailureWhileRunning) {
    std::filesystem::create_symlink("/dev/full", path("FULL.COM"));
    EXPECT_EQ(mkintro({"--song", TINY_SONG, "-o", path("FULL.COM")}), 1);
    EXPECT_NE(err.str().find("No space left on device"), std::string::npos) << err.str();
}

TEST_F(MkintroCommand, HelpTellsTheSongRoomAndVersionTheVersion) {
    ASSERT_EQ(mkintro({"--help"}), 0);
    EXPECT_NE(out.str().find("Usage: mkintro [--song FILE] [--picture FILE] -o NAME.COM"),
              std::string::npos);
    EXPECT_NE(out.str().find(std::to_string(intro_com::SONG_ROOM) + " bytes"), std::string::npos)
        << out.str();
    ASSERT_EQ(mkintro({"--version"}), 0);
    EXPECT_EQ(out.str().rfind("mkintro ", 0), 0u);
}

} // namespace
