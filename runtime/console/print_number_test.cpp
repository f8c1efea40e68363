// Printing numbers in the text window.
#include "runtime/console/print_number.h"

#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

using testing::RuntimeTest;

// The fixture gives each test the runtime, with its text window, from RuntimeTest.
class PrintNumber : public RuntimeTest {
protected:
    // The characters of `count` cells from (column, row), read back from the cell buffer.
    static std::string cells(int column, int row, int count) {
        std::string s;
        // Characters come through screen_char with flag 0, one cell at a time along the row.
        for (int i = 0; i < count; ++i) s += static_cast<char>(screen_char(column + i, row, 0));
        return s;
    }
    const TextState& t() const { return runtime.window.text; }
};

// Each case clears the screen, prints at column 0 of row 0, and reads one cell more than expected.
// That extra cell must be blank, and the cursor must stop at column n.
TEST_F(PrintNumber, FormThenOneBlank) {
    struct Case {
        // Capture-free lambdas convert to this plain function pointer.
        void (*print)();
        const char* expected;
    };
    const Case cases[] = {
        {[] { print_single(5.0f, Sep::Semicolon); }, " 5 "},
        {[] { print_single(-2.5f, Sep::Semicolon); }, "-2.5 "},
        {[] { print_single(0.0f, Sep::Semicolon); }, " 0 "},
        {[] { print_single(999999.0f, Sep::Semicolon); }, " 999999 "},
        {[] { print_single(1000000.0f, Sep::Semicolon); }, " 1E+06 "},
        {[] { print_single(0.1f + 0.2f, Sep::Semicolon); }, " .3 "},
        {[] { print_i16(-32768, Sep::Semicolon); }, "-32768 "},
        {[] { print_i16(7, Sep::Semicolon); }, " 7 "},
        {[] { print_i32(1000000, Sep::Semicolon); }, " 1000000 "},
        {[] { print_i32(-2147483647 - 1, Sep::Semicolon); }, "-2147483648 "},
    };
    for (const Case& c : cases) {
        cls();
        c.print();
        const int n = static_cast<int>(std::string(c.expected).size());
        EXPECT_EQ(cells(0, 0, n + 1), std::string(c.expected) + " ") << c.expected;
        EXPECT_EQ(t().cursor_column, n) << c.expected;
    }
}

TEST_F(PrintNumber, SeparatorsFollow) {
    print_single(1.0f, Sep::Comma);
    // " 1 " takes 3 cells; the comma then moves the cursor on to column 14.
    EXPECT_EQ(t().cursor_column, 14);
    print_i16(2, Sep::End);
    EXPECT_EQ(cells(14, 0, 3), " 2 ");
    // Sep::End finishes the row, so the cursor goes to column 0 of the next row.
    EXPECT_EQ(t().cursor_row, 1);
    EXPECT_EQ(t().cursor_column, 0);
}

TEST_F(PrintNumber, ANumberThatDoesNotFitStartsTheNextRow) {
    locate(74, 2);
    print_single(123456.0f, Sep::Semicolon);  // " 123456 " needs 8 cells, 6 are left
    // The six cells left on row 2 stay blank; the whole item moves to row 3.
    EXPECT_EQ(cells(74, 2, 6), "      ");
    EXPECT_EQ(cells(0, 3, 8), " 123456 ");
    locate(72, 5);
    print_i32(123456, Sep::Semicolon);  // exactly fills the row
    // Columns 72 to 79 take all 8 cells, so the item stays on row 5.
    EXPECT_EQ(cells(72, 5, 8), " 123456 ");
}

}  // namespace
}  // namespace quarn
