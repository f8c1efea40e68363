// The game-facing statements: print items and separators, keys and typed input into game
// variables, and a file written and read back through them.
#include "runtime/statements.h"

#include "tests/support/runtime_fixture.h"
#include "tests/support/temp_dir.h"

namespace quarn {
namespace {

class Statements : public testing::RuntimeTest {
protected:
    void type(const std::string& bytes) {
        for (char c : bytes) platform.events.push_back(platform::Event::character(static_cast<std::uint8_t>(c)));
    }
};

TEST_F(Statements, PrintJoinsItemsAndEndsTheLine) {
    locate(7, 2);
    print("stage:", 3.0f);
    EXPECT_EQ(row_text(2, 7, 10), "stage: 3  ");
    EXPECT_EQ(runtime.window.text.cursor_row, 3);
    Str name;
    name = SJ("ＡＢ");
    locate(0, 5);
    put("[", name, "]", tab(10), -2.5f);
    EXPECT_EQ(row_text(5, 0, 15), "[" + SJ("ＡＢ") + "]    -2.5 ");
    EXPECT_EQ(runtime.window.text.cursor_row, 5);
}

TEST_F(Statements, KeysAndValuesIntoGameVariables) {
    runtime.keys.push(28);
    Str key;
    key = inkey();
    EXPECT_EQ(asc(key), 28);
    key = inkey();
    EXPECT_EQ(len(key), 0);

    float stage = 0;
    type("x\r12\r");
    input(SJ("stage番号入力："), stage);
    EXPECT_EQ(stage, 12.0f);

    // A number that a single cannot hold is typed again, as any other item that does not fit.
    type("1E39\r&HFFFFFFFFF\r-7.5\r");
    locate(0, 10);
    input(SJ("stage番号入力："), stage);
    EXPECT_EQ(stage, -7.5f);
    const std::string again = SJ("もう一度入力してください");
    EXPECT_EQ(row_text(11, 0, static_cast<int>(again.size())), again);
    EXPECT_EQ(row_text(13, 0, static_cast<int>(again.size())), again);
    EXPECT_EQ(runtime.errors.number, 0);

    Str line;
    type("hello, world\r");
    line_input(line);
    EXPECT_EQ(line.bytes(), "hello, world");
}

TEST_F(Statements, FileWrittenAndReadBack) {
    const testing::TempDir tmp("quarn-st");
    Str name;
    name = tmp.path("save.otk");
    open_output(name, 1);
    write_file(1, "QUARN-data", "0000000", 0.2f, 50.0f);
    close_file(1);
    EXPECT_TRUE(file_exists(name));

    Str header, reserved;
    float factor = 0, limit = 0;
    open_input(name, 1);
    input_file(1, header);
    input_file(1, reserved);
    input_file(1, factor);
    input_file(1, limit);
    close_file(1);
    EXPECT_EQ(header.bytes(), "QUARN-data");
    EXPECT_EQ(reserved.bytes(), "0000000");
    EXPECT_FLOAT_EQ(factor, 0.2f);
    EXPECT_EQ(limit, 50.0f);
}

}  // namespace
}  // namespace quarn
