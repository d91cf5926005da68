// The picc command line: compile, dump, check and draw, with its exit statuses, its messages
// and its promise to write nothing when it fails; and the intro's own picture through it.
#include "host/picture_source/picture_rules.h"
#include "host/picture_source/source_format.h"
#include "intro/assets.h"
#include "test_pictures.h"
#include "tools/picc/picc_command.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class PiccCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() /
                 ("picc-test-" + std::string{info->name()} + "-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    int picc(std::vector<std::string> arguments) {
        std::vector<std::string_view> views(arguments.begin(), arguments.end());
        out.str("");
        err.str("");
        return picc::run_picc(views, out, err);
    }
    std::string path(const char* name) const { return (folder / name).string(); }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    }
    static void write(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string bytes_of(const host::picture::Picture& picture) {
        return {reinterpret_cast<const char*>(picture.bytes().data()), picture.bytes().size()};
    }

    fs::path folder;
    std::ostringstream out;
    std::ostringstream err;
};

// --- The intro's picture -----------------------------------------------------------------

TEST_F(PiccCommandTest, IntrosPictureCompilesToTheBytesInTheProgram) {
    ASSERT_EQ(picc({PICTURE_SOURCE, "-o", path("board.bin")}), 0) << err.str();
    const std::string built = read(path("board.bin"));
    ASSERT_EQ(built.size(), 4000u);
    EXPECT_TRUE(
        std::equal(built.begin(), built.end(), std::begin(intro::TextPicture),
                   [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
}

TEST_F(PiccCommandTest, IntrosPictureKeepsEveryRule) {
    EXPECT_EQ(picc({"--check", PICTURE_SOURCE}), 0) << err.str();
    EXPECT_NE(out.str().find("keeps every rule"), std::string::npos);
}

TEST_F(PiccCommandTest, DumpAndCompileRoundTripByteForByte) {
    ASSERT_EQ(picc({PICTURE_SOURCE, "-o", path("a.bin")}), 0) << err.str();
    ASSERT_EQ(picc({"--dump", path("a.bin"), "-o", path("a.pic")}), 0) << err.str();
    ASSERT_EQ(picc({path("a.pic"), "-o", path("b.bin")}), 0) << err.str();
    EXPECT_EQ(read(path("a.bin")), read(path("b.bin")));
    // and the dump of a dump is the same text
    ASSERT_EQ(picc({"--dump", path("b.bin"), "-o", path("b.pic")}), 0) << err.str();
    EXPECT_EQ(read(path("a.pic")), read(path("b.pic")));
}

TEST_F(PiccCommandTest, AnyBinaryPictureDumpsToASourceOfTheSameBytes) {
    const host::picture::Picture picture = picc_test::random_picture(42);
    write(path("random.bin"), bytes_of(picture));
    ASSERT_EQ(picc({"--dump", path("random.bin"), "-o", path("random.pic")}), 0) << err.str();
    const host::picture::ParseResult parsed = host::picture::parse_source(read(path("random.pic")));
    ASSERT_TRUE(parsed.source.has_value());
    EXPECT_EQ(parsed.source->picture, picture);
}

// --- Refusals ----------------------------------------------------------------------------

TEST_F(PiccCommandTest, BrokenPictureIsRefusedWithFileLineColumnAndNothingWritten) {
    host::picture::Picture picture = picc_test::valid_picture();
    picture.set_cell(2, 7, {0xC4, 0x07});
    write(path("broken.pic"), host::picture::write_source(picture));
    const host::picture::ParseResult parsed = host::picture::parse_source(read(path("broken.pic")));
    ASSERT_TRUE(parsed.source.has_value());
    const host::Location at = parsed.source->locator.character(2, 7);

    EXPECT_EQ(picc({path("broken.pic"), "-o", path("broken.bin"), "--png", path("broken.png")}), 2);
    const std::string expected =
        path("broken.pic") + ":" + std::to_string(at.line) + ":8: character C4h";
    EXPECT_NE(err.str().find(expected), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(path("broken.bin")));
    EXPECT_FALSE(fs::exists(path("broken.png")));
}

TEST_F(PiccCommandTest, RefusedCompileLeavesAnEarlierOutputAlone) {
    write(path("out.bin"), "earlier");
    write(path("bad.pic"), "picc picture 1\n[characters]\n");
    EXPECT_EQ(picc({path("bad.pic"), "-o", path("out.bin")}), 2);
    EXPECT_EQ(read(path("out.bin")), "earlier");
    EXPECT_NE(err.str().find("bad.pic:2:1: the [characters] grid needs 25 lines"),
              std::string::npos)
        << err.str();
}

TEST_F(PiccCommandTest, CheckReportsEveryBrokenRuleOfABinaryByRowAndColumn) {
    host::picture::Picture picture = picc_test::valid_picture();
    picture.set_cell(0, 0, {0x01, 0x07});
    picture.set_cell(9, 9, {'x', 0x8C});
    write(path("bad.bin"), bytes_of(picture));
    EXPECT_EQ(picc({"--check", path("bad.bin")}), 2);
    EXPECT_NE(err.str().find(path("bad.bin") + ":1:1: character 01h"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find(path("bad.bin") + ":10:10: attribute 8Ch has bit 7"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "");
}

TEST_F(PiccCommandTest, InputThatIsNeitherSourceNorPictureIsRefused) {
    write(path("odd.bin"), std::string(3999, 'x'));
    EXPECT_EQ(picc({"--check", path("odd.bin")}), 2);
    EXPECT_NE(err.str().find("it has 3999"), std::string::npos) << err.str();
}

TEST_F(PiccCommandTest, MissingInputIsRefused) {
    EXPECT_EQ(picc({path("absent.pic"), "-o", path("x.bin")}), 2);
    EXPECT_NE(err.str().find(path("absent.pic") + ": cannot read"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(path("x.bin")));
}

// Every output is checked, against the inputs and the other output too, before any is
// written; a refused run writes nothing, a write that fails leaves the earlier files.
struct OutputCase {
    const char* name;
    std::vector<std::string> arguments; // IN is the picture, OLD a file holding "earlier"
    int status;
    const char* message_part;
};

class PiccOutputTest : public PiccCommandTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(PiccOutputTest, NothingIsLostOrHalfWritten) {
    write(path("in.pic"), read(PICTURE_SOURCE));
    write(path("old.bin"), "earlier");
    std::vector<std::string> arguments;
    for (const std::string& a : GetParam().arguments) {
        arguments.push_back(a == "IN" ? path("in.pic") : a == "OLD" ? path("old.bin") : a);
    }
    EXPECT_EQ(picc(arguments), GetParam().status);
    EXPECT_NE(err.str().find(GetParam().message_part), std::string::npos) << err.str();
    EXPECT_EQ(read(path("in.pic")), read(PICTURE_SOURCE));
    EXPECT_EQ(read(path("old.bin")), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2)
        << "a file was written, or a temporary file left";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PiccOutputTest,
    ::testing::Values(
        OutputCase{"PngInAMissingFolder",
                   {"IN", "-o", "OLD", "--png", "none/x.png"},
                   2,
                   "none/x.png: cannot write: No such file or directory"},
        OutputCase{"OutputIsTheInput", {"IN", "-o", "IN"}, 2, "-o names the input"},
        OutputCase{"PngIsTheInput", {"IN", "--png", "IN"}, 2, "--png names the input"},
        OutputCase{"BothOutputsOneFile",
                   {"IN", "-o", "OLD", "--png", "OLD"},
                   2,
                   "--png names the file -o writes"},
        OutputCase{"DumpOverItsInput", {"--dump", "OLD", "-o", "OLD"}, 2, "-o names the input"},
        OutputCase{"PngWriteFails",
                   {"IN", "-o", "OLD", "--png", "/dev/full"},
                   1,
                   "/dev/full: cannot write: No space left on device"}),
    [](const auto& param_info) { return std::string{param_info.param.name}; });

TEST_F(PiccCommandTest, InputPastTheLimitIsRefusedWithoutReadingOn) {
    EXPECT_EQ(picc({"--check", "/dev/zero"}), 2);
    EXPECT_NE(err.str().find("/dev/zero: too long for a picture source or picture: more than "
                             "262144 bytes"),
              std::string::npos)
        << err.str();
}

struct Usage {
    const char* name;
    std::vector<std::string> arguments;
    const char* message_part;
};

class PiccUsageTest : public PiccCommandTest, public ::testing::WithParamInterface<Usage> {};

TEST_P(PiccUsageTest, BadUsageIsExitStatusTwoWithTheReason) {
    EXPECT_EQ(picc(GetParam().arguments), 2);
    EXPECT_NE(err.str().find(GetParam().message_part), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("picc --help"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, PiccUsageTest,
    ::testing::Values(Usage{"NoArguments", {}, "no input file"},
                      Usage{"NothingToDo", {"a.pic"}, "nothing to do"},
                      Usage{"UnknownOption", {"--shiny", "a.pic"}, "unknown option --shiny"},
                      Usage{"OutputWithoutName", {"a.pic", "-o"}, "-o needs a file name"},
                      Usage{"DumpWithoutOutput", {"--dump", "a.bin"}, "--dump needs -o"},
                      Usage{"DumpAndCheck", {"--dump", "--check", "a.bin"}, "only one of"},
                      Usage{
                          "CheckWithOutput", {"--check", "a.pic", "-o", "b.bin"}, "writes nothing"},
                      Usage{"TwoInputs", {"a.pic", "b.pic", "-o", "c.bin"}, "one input file only"}),
    [](const auto& param_info) { return std::string{param_info.param.name}; });

TEST_F(PiccCommandTest, HelpAndVersionSucceed) {
    EXPECT_EQ(picc({"--help"}), 0);
    EXPECT_NE(out.str().find("Usage: picc SOURCE -o OUT.bin"), std::string::npos);
    EXPECT_EQ(picc({"--version"}), 0);
    EXPECT_NE(out.str().find("picc "), std::string::npos);
}

// --- Drawing -----------------------------------------------------------------------------

TEST_F(PiccCommandTest, PngOfTheIntrosPictureIsTheTextModeScreen) {
    ASSERT_EQ(picc({"--png", path("board.png"), PICTURE_SOURCE}), 0) << err.str();
    const std::string png = read(path("board.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // IHDR: width and height, big-endian, at bytes 16 and 20.
    const auto word = [&](std::size_t at) {
        return (std::uint32_t{static_cast<std::uint8_t>(png[at])} << 24) |
               (std::uint32_t{static_cast<std::uint8_t>(png[at + 1])} << 16) |
               (std::uint32_t{static_cast<std::uint8_t>(png[at + 2])} << 8) |
               std::uint32_t{static_cast<std::uint8_t>(png[at + 3])};
    };
    EXPECT_EQ(word(16), 720u);
    EXPECT_EQ(word(20), 400u);
}

TEST_F(PiccCommandTest, PngDrawsEvenAPictureThatBreaksTheRules) {
    write(path("random.bin"), bytes_of(picc_test::random_picture(5)));
    EXPECT_EQ(picc({"--png", path("random.png"), path("random.bin")}), 0) << err.str();
    EXPECT_TRUE(fs::exists(path("random.png")));
}

TEST_F(PiccCommandTest, PngUsesTheBuiltInFontUnlessFontNamesAnother) {
    ASSERT_EQ(picc({"--png", path("built-in.png"), PICTURE_SOURCE}), 0) << err.str();
    // The system's file that the build took the built-in font from draws the same pixels.
    ASSERT_EQ(picc({"--png", path("system.png"), "--font", CONSOLE_FONT_FILE, PICTURE_SOURCE}), 0)
        << err.str();
    EXPECT_EQ(read(path("system.png")), read(path("built-in.png")));
    // A font of 256 solid glyphs (PSF1: 36h 04h, mode 0, 16 lines) draws other pixels.
    const std::string header{'\x36', '\x04', '\x00', '\x10'};
    write(path("solid.psf"), header + std::string(256 * 16, '\xFF'));
    ASSERT_EQ(picc({"--png", path("solid.png"), "--font", path("solid.psf"), PICTURE_SOURCE}), 0)
        << err.str();
    EXPECT_NE(read(path("solid.png")), read(path("built-in.png")));
}

TEST_F(PiccCommandTest, MissingFontIsRefusedBeforeAnythingIsWritten) {
    EXPECT_EQ(picc({PICTURE_SOURCE, "-o", path("b.bin"), "--png", path("b.png"), "--font",
                    path("no-font.psf")}),
              2);
    EXPECT_FALSE(fs::exists(path("b.bin")));
    EXPECT_FALSE(fs::exists(path("b.png")));
}

} // namespace
