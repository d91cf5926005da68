// The DOS screen around a program: the prompt it was started from and the one after it.
#include "host/diagnostics/failure.h"
#include "host/run/start_screen.h"
#include "pc/bios_data_area.h"
#include "pc/memory.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Row `row` of a page as text, trailing blanks left off.
std::string row_text(const host::TextScreen& screen, int row) {
    std::string text;
    for (int column = 0; column < 80; ++column) {
        text += static_cast<char>(screen.page[(row * 80 + column) * 2]);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(StartScreen, ThePromptTheProgramWasTypedAtWithTheCursorBelowIt) {
    const host::TextScreen screen = host::start_screen("intro");
    const std::vector<std::string> rows = {"Memory test: 640K OK", "", "Starting DOS...", "",
                                           "C:\\>cd intro",        "", "C:\\INTRO>intro"};
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(row_text(screen, row), row < 7 ? rows[static_cast<std::size_t>(row)] : "")
            << "row " << row;
    }
    for (std::size_t i = 1; i < screen.page.size(); i += 2) {
        ASSERT_EQ(screen.page[i], 0x07) << "cell " << i / 2; // light grey on black throughout
    }
    EXPECT_EQ(screen.cursor_row, 7); // Enter was pressed: the next row, column 0
    EXPECT_EQ(screen.cursor_column, 0);
}

class PageFile : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() /
                ("start_page_" + std::to_string(getpid()) + ".bin");
    }
    void TearDown() override { std::filesystem::remove(path_); }
    void put(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
    static std::string blank_page() {
        std::string page;
        for (int i = 0; i < 2000; ++i) {
            page += " \x07";
        }
        return page;
    }
    std::filesystem::path path_;
};

TEST_F(PageFile, CursorGoesBelowTheLastRowThatIsNotBlank) {
    struct Case {
        int written_row; // -1: none
        int cursor_row;
    };
    for (const Case c : {Case{-1, 0}, Case{0, 1}, Case{3, 4}, Case{23, 24}, Case{24, 24}}) {
        std::string page = blank_page();
        if (c.written_row >= 0) {
            page[static_cast<std::size_t>((c.written_row * 80 + 17) * 2)] = 'x';
        }
        page[2 * 5] = '\0'; // NUL and FFh cells are blank too
        page[2 * 6] = '\xFF';
        put(page);
        const host::TextScreen screen = host::text_screen_from_file(path_.string());
        EXPECT_EQ(screen.cursor_row, c.cursor_row) << "text on row " << c.written_row;
        EXPECT_EQ(screen.cursor_column, 0);
        EXPECT_TRUE(std::equal(page.begin(), page.end(), screen.page.begin(),
                               [](char a, std::uint8_t b) { return std::uint8_t(a) == b; }));
    }
}

TEST_F(PageFile, OnlyAWholePageWillDo) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{3999}, std::size_t{4001}}) {
        put(std::string(size, ' '));
        try {
            host::text_screen_from_file(path_.string());
            ADD_FAILURE() << size << " bytes accepted";
        } catch (const host::Refused& e) { // bad input
            const std::string why = e.what();
            EXPECT_NE(why.find(path_.string() + ": " +
                               (size > 4000 ? "too long for a text page: 4001 bytes, at most 4000"
                                            : "a text page is 4000 bytes")),
                      std::string::npos)
                << why;
        }
    }
}

TEST(StartScreenOnTheMachine, TextMemoryTheBiosCursorAndTheCrtcsCursor) {
    pc::Machine machine;
    host::put_text_screen(machine, host::start_screen("intro"));
    const pc::FrameSnapshot frame = machine.current_frame();
    EXPECT_EQ(frame.text[6 * 160], 'C');
    EXPECT_EQ(frame.cursor_row, 7);
    EXPECT_EQ(frame.cursor_column, 0);
    EXPECT_TRUE(frame.cursor_visible); // frame 0 is in the blink's on half
    EXPECT_EQ(machine.memory().read8(pc::BDA + pc::BDA_CURSOR_POSITIONS + 1), 7);
    const host::TextScreen back = host::text_screen_of(machine);
    EXPECT_EQ(back.page, host::start_screen("intro").page);
    EXPECT_EQ(back.cursor_row, 7);
}

TEST(FreshPrompt, ANewLineAnEmptyOneAndThePromptWhereTheProgramLeftTheCursor) {
    struct Case {
        int row, column; // where the program left the cursor
        int prompt_row;  // where the prompt lands
        int scrolled;    // rows the page moved up
    };
    for (const Case c :
         {Case{2, 79, 4, 0}, Case{0, 0, 2, 0}, Case{23, 5, 24, 1}, Case{24, 10, 24, 2}}) {
        pc::Machine machine;
        host::TextScreen left = host::blank_text_screen();
        left.page[0] = 'F'; // a mark on row 0 to see the scroll by
        left.cursor_row = c.row;
        left.cursor_column = c.column;
        host::put_text_screen(machine, left);
        host::show_fresh_prompt(machine, "intro");
        const host::TextScreen after = host::text_screen_of(machine);
        EXPECT_EQ(row_text(after, c.prompt_row), "C:\\INTRO>") << c.row << "," << c.column;
        EXPECT_EQ(row_text(after, c.prompt_row - 1), "");
        EXPECT_EQ(after.cursor_row, c.prompt_row);
        EXPECT_EQ(after.cursor_column, 9);
        EXPECT_EQ(after.page[0] == 'F', c.scrolled == 0);
    }
}

} // namespace
