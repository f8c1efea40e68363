// The string space: its size in 64 KB units, growth, garbage collection and shrinking,
// with every owner's bytes intact after blocks move.
#include "runtime/core/string_space.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/core/string_ops.h"
#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

class StringSpaceTest : public testing::RuntimeTest {
protected:
    ~StringSpaceTest() override { release_program_data(); }

    StringSpace& space() { return runtime.data.strings; }
    // A text of `length` bytes that names `n`, so that mixed-up blocks show.
    static std::string text_for(int n, std::size_t length) {
        std::string t = "#" + std::to_string(n) + ":";
        while (t.size() < length) t += static_cast<char>('a' + (n + t.size()) % 26);
        t.resize(length);
        return t;
    }
    std::string bytes_of(const StringRecord& r) { return std::string(string_bytes(r)); }

    std::vector<StringRecord> vars = std::vector<StringRecord>(300);  // never resized
};

TEST_F(StringSpaceTest, CreatedAndGrownByWholeUnits) {
    struct Case {
        std::size_t first, second;  // lengths of two strings stored one after the other
        std::uint32_t units_after_first, units_after_second;
    };
    const Case cases[] = {
        {65523, 0, 1, 1},      // 65523 + 12 fits one unit
        {65524, 0, 2, 2},      // 65524 + 12 = 65536 needs a second
        {59988, 10000, 1, 2},  // 60000 used, 5536 free: 1 + (10000 - 5536 + 12) / 65536 + 1
        {100, 200000, 1, 4},   // 65424 free: 1 + (200000 - 65424 + 12) / 65536 + 1
        {30000, 30000, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        release_program_data();
        let_str_const(vars[0], text_for(0, c.first));
        EXPECT_EQ(space().units(), c.units_after_first);
        if (c.second) let_str_const(vars[1], text_for(1, c.second));
        EXPECT_EQ(space().units(), c.units_after_second);
        EXPECT_EQ(bytes_of(vars[0]), text_for(0, c.first));
        if (c.second) {
            EXPECT_EQ(bytes_of(vars[1]), text_for(1, c.second));
        }
        EXPECT_TRUE(space().consistent());
    }
}

TEST_F(StringSpaceTest, GrowingAndCollectingKeepEveryOwnersBytes) {
    // Fill well past one unit, free every third string, then keep storing: blocks move
    // down over the freed runs and the space grows, and each variable must still read its
    // own text.
    for (int i = 0; i < 200; ++i) let_str_const(vars[i], text_for(i, 700 + i));
    EXPECT_GE(space().units(), 3u);
    for (int i = 0; i < 200; i += 3) clear_strvar(vars[i]);
    for (int round = 0; round < 3; ++round) {
        for (int i = 200; i < 300; ++i) let_str_const(vars[i], text_for(i * 10 + round, 900));
        for (int i = 1; i < 200; i += 3) let_str_var(vars[i], vars[i]);
    }
    for (int i = 0; i < 200; ++i) EXPECT_EQ(bytes_of(vars[i]), i % 3 == 0 ? "" : text_for(i, 700 + i)) << i;
    for (int i = 200; i < 300; ++i) EXPECT_EQ(bytes_of(vars[i]), text_for(i * 10 + 2, 900)) << i;
    EXPECT_TRUE(space().consistent());
}

TEST_F(StringSpaceTest, ALongRunOfAssignmentsStaysBoundedAndShrinksAgain) {
    std::uint32_t most_units = 0;
    for (int i = 0; i < 200000; ++i) {
        let_str_const(vars[i % 10], text_for(i, 20 + i % 90));
        most_units = std::max(most_units, space().units());
    }
    EXPECT_EQ(most_units, 1u);

    for (int i = 0; i < 300; ++i) let_str_const(vars[i], text_for(i, 2000));  // about 9 units live
    EXPECT_GE(space().units(), 9u);
    for (int i = 10; i < 300; ++i) clear_strvar(vars[i]);
    for (int i = 0; i < 20000; ++i) let_str_const(vars[i % 10], text_for(i, 50));
    EXPECT_EQ(space().units(), 1u);  // the first collection after the burst shrank it

    for (int i = 0; i < 10; ++i) clear_strvar(vars[i]);
    space().collect_garbage();
    EXPECT_EQ(space().used(), 0u);
    EXPECT_EQ(space().units(), 1u);
}

TEST_F(StringSpaceTest, AVariableKeepsItsBlockForBytesOfItsLength) {
    const struct {
        std::size_t before, after;
        bool in_place;
    } cases[] = {
        {40, 40, true},
        {40, 28, false},  // any other length takes a new block, so collection comes as before
        {40, 50, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " then " + std::to_string(c.after));
        release_program_data();
        let_str_const(vars[0], text_for(0, c.before));
        let_str_const(vars[1], text_for(1, 20));
        const std::uint32_t data = vars[0].data;
        const std::uint32_t used = space().used();
        let_str_const(vars[0], text_for(2, c.after));
        EXPECT_EQ(vars[0].data == data, c.in_place);
        EXPECT_EQ(space().used() == used, c.in_place);
        EXPECT_EQ(bytes_of(vars[0]), text_for(2, c.after));
        EXPECT_EQ(bytes_of(vars[1]), text_for(1, 20));
        EXPECT_TRUE(space().consistent());
        space().collect_garbage();
        EXPECT_EQ(bytes_of(vars[0]), text_for(2, c.after));
        EXPECT_EQ(bytes_of(vars[1]), text_for(1, 20));
        EXPECT_TRUE(space().consistent());
    }
    // A variable given another variable's bytes, and its own.
    release_program_data();
    let_str_const(vars[0], text_for(3, 40));
    let_str_const(vars[1], text_for(4, 40));
    let_str_var(vars[0], vars[1]);
    EXPECT_EQ(bytes_of(vars[0]), text_for(4, 40));
    let_str_var(vars[0], vars[0]);
    EXPECT_EQ(bytes_of(vars[0]), text_for(4, 40));
    EXPECT_TRUE(space().consistent());
}

TEST_F(StringSpaceTest, ProgramEndEmptiesTheVariablesLeft) {
    let_str_const(vars[0], "left over");
    release_program_data();
    EXPECT_EQ(vars[0].length, 0u);
    EXPECT_EQ(space().units(), 0u);
    let_str_const(vars[0], "again");  // a new space on the next string
    EXPECT_EQ(bytes_of(vars[0]), "again");
}

}  // namespace
}  // namespace quarn
