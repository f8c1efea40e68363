// The game program's strings: expressions over Str, their errors, and no leaked blocks.
#include "runtime/core/str.h"

#include <functional>
#include <string>

#include "runtime/core/string_ops.h"
#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

// A namespace-scope Str: its constexpr default constructor takes no block, so it can exist before
// any runtime, and the last test relies on that.
Str global_text;  // as the game keeps its strings

class StrTest : public testing::RuntimeTest {
protected:
    // Releases the space and the stack, so no block from one test is left for the next.
    ~StrTest() override { release_program_data(); }

    StringSpace& space() { return runtime.data.strings; }
    int depth() const { return runtime.data.stack.count; }
    template <typename F>
    int error_in(F body) {
        // A failed operation may leave operands on the value stack, so the stack is emptied before
        // the next case runs.
        int n = error_of(body);
        release_value_stack();
        return n;
    }
    static std::string s(std::string_view v) { return std::string(v); }
};

TEST_F(StrTest, ExpressionsReadLikeTheGame) {
    Str a = SJ("ABCDE");
    Str b;
    b = SJ("xyz");
    struct Case {
        std::string got, want;
    };
    // Each result is turned into a std::string at once, because a string's bytes stay valid only
    // until the next string operation.
    const Case cases[] = {
        {s(a + b), "ABCDExyz"},
        {s(left(a, 2) + mid(b, 2, 1) + SJ("!")), "ABy!"},  // operands keep their order
        {s(SJ(">") + right(a, 1.5f)), ">DE"},               // 1.5 rounds to 2
        {s(mid(a, 4)), "DE"},
        {s(left(a + b, 6)), "ABCDEx"},
        {s(str(5)), " 5"},
        {s(str(-2.5f)), "-2.5"},
        {s(chr(65) + chr(66.4)), "AB"},
        {s(fullwidth(SJ("A1"))), SJ("Ａ１")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_EQ(len(a + b), 8);
    // len counts bytes, and this CP932 character is two bytes.
    EXPECT_EQ(len(SJ("あ")), 2);
    EXPECT_EQ(asc(b), 'x');
    EXPECT_EQ(val(SJ(" 12")), 12.0f);
    // mid(..., 2, 1) takes "7", so val reads a number from a result.
    EXPECT_EQ(val(mid(SJ("a7#"), 2, 1)), 7.0f);
    EXPECT_TRUE(a == SJ("ABCDE"));
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(left(a, 3) == SJ("ABC"));
    EXPECT_FALSE(SJ("OK") == b);
    // Every operand and result was popped or released, so no value is left on the stack.
    EXPECT_EQ(depth(), 0);
}

TEST_F(StrTest, CopiesAreIndependentAndMovesHandOver) {
    Str a = SJ("one");
    Str b = a;
    // A copy takes a new block, so assigning to a afterwards cannot change b.
    EXPECT_NE(a.record().data, b.record().data);
    a = SJ("two");
    EXPECT_EQ(s(b), "one");

    Str c = std::move(a);
    EXPECT_EQ(s(c), "two");
    EXPECT_EQ(s(a), "");  // NOLINT(bugprone-use-after-move): a moved-from string is empty
    a = c + c;
    Str& same = b;
    // A self-assignment of the same length goes through overwrite, writing the block's bytes onto
    // itself.
    b = same;  // a string assigned to itself keeps its text
    c = left(c, 1);
    swap(a, b);
    EXPECT_EQ(s(a), "one");
    EXPECT_EQ(s(b), "twotwo");
    EXPECT_EQ(s(c), "t");
    // After collection the space must still check out after all the copies, moves and swaps.
    space().collect_garbage();
    EXPECT_TRUE(space().consistent());
}

// An assignment of the same length writes into the variable's own block, copied in pieces
// that depend on the length: every length must come through whole, and touch nothing else.
TEST_F(StrTest, SameLengthAssignmentsCopyEveryByteAndNoMore) {
    // Lengths just below, at and just above 8, 16, 32 and 128 test each way the copy can be split.
    for (std::size_t n : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 80u, 128u, 129u, 300u}) {
        std::string from_text, old_text;
        for (std::size_t i = 0; i < n; ++i) {
            from_text += static_cast<char>('a' + i % 26);
            old_text += static_cast<char>('A' + i % 26);
        }
        // Neighbouring blocks, so that a write past the target's end would show up in before or
        // after.
        Str before = SJ("<");
        Str target = old_text;
        Str after = SJ(">");
        const std::uint32_t block = target.record().data;
        Str source = from_text;
        target = source;
        // The same block afterwards proves the quick path was taken and no new block was made.
        EXPECT_EQ(target.record().data, block) << n << ": written over in place";
        EXPECT_EQ(s(target), from_text) << n;
        // A constant of the same length takes the in-place path as well.
        target = old_text;
        EXPECT_EQ(s(target), old_text) << n << ": from a constant";
        EXPECT_EQ(s(before) + s(after), "<>") << n;
    }
    EXPECT_TRUE(space().consistent());
}

TEST_F(StrTest, ErrorsLeaveTheTargetUnchangedAndLeakNothing) {
    Str target = SJ("before");
    Str source = SJ("abc");
    Str empty;
    // The baseline: after each failed case, the live bytes must be back to this.
    const std::uint64_t live = space().live_bytes();
    struct Case {
        const char* what;
        std::function<void()> body;
        int error;
    };
    // chr(1e10) expects a different number from the other cases, which are all the BadArgument
    // checks of the operations themselves.
    const Case cases[] = {
        {"left -1", [&] { target = left(source + source, -1); }, 5},
        {"right -1", [&] { target = SJ("<") + right(source, -1); }, 5},
        {"mid 0", [&] { target = mid(source, 0, 1); }, 5},
        {"asc of empty", [&] { target = chr(asc(empty)); }, 5},
        {"chr 256", [&] { target = source + chr(256); }, 5},
        {"chr 1e10", [&] { target = chr(1e10); }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(error_in(c.body), c.error);
        // Each error comes before the store, so the target keeps its old text.
        EXPECT_EQ(s(target), "before");
        // Temporaries left by the failed expression were released, not leaked.
        EXPECT_EQ(space().live_bytes(), live);
    }
}

TEST_F(StrTest, NoBlockOutlivesItsVariables) {
    {
        Str a, b, c;
        // Thousands of rounds of concatenation, slicing and comparison, to show that temporaries
        // do not pile up.
        for (int i = 0; i < 5000; ++i) {
            a = str(static_cast<float>(i)) + SJ("点");
            b = left(a + b, 40);
            c = mid(b, 2) + fullwidth(right(a, 1));
            if (a == c || len(b + c) < 0) b = a;
        }
        EXPECT_EQ(depth(), 0);
        // All this traffic never grew the space past one unit.
        EXPECT_EQ(space().units(), 1u);
        a.clear();
        b.clear();
    }  // c goes out of scope
    space().collect_garbage();
    // Once every variable is empty or gone, collection leaves no used bytes.
    EXPECT_EQ(space().used(), 0u);
}

TEST_F(StrTest, AGlobalOutlivesTheRuntimeItWasAssignedIn) {
    {
        testing::FakePlatform other_platform;
        Runtime other(other_platform);
        // The global is assigned while another runtime is current; its string goes into that
        // runtime's space.
        RuntimeScope scope(other);
        global_text = SJ("from another run");
        EXPECT_EQ(s(global_text), "from another run");
    }
    // When that Runtime is destroyed its ProgramData frees the whole space, and the global then
    // reads as empty instead of naming freed bytes.
    EXPECT_EQ(s(global_text), "");  // that run's space is gone, and the variable knows it
    global_text = SJ("this run");
    EXPECT_EQ(s(global_text), "this run");
}

}  // namespace
}  // namespace quarn
