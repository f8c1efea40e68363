// The string operations: substrings, comparison, the value stack, storing, swapping and
// by-reference arguments, with their errors.
#include "runtime/core/string_ops.h"

#include <functional>
#include <string>

#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

// Each test runs against the fixture's runtime, with its string space and value stack reached
// through the two helpers below.
class StringOps : public testing::RuntimeTest {
protected:
    // The records below own blocks: let go of them while they still exist.
    ~StringOps() override { release_program_data(); }

    StringSpace& space() { return runtime.data.strings; }
    int depth() const { return runtime.data.stack.count; }

    // Pops the top string and returns its bytes.
    std::string pop_text() {
        StringRecord r;
        pop_to_strvar(r);
        // The bytes are copied out before clear_strvar, because the view points into the string
        // space and is only valid until the next string is made.
        std::string text(string_bytes(r));
        // Releasing the block puts live_bytes back where it was, so each test can end by checking
        // that nothing was left behind.
        clear_strvar(r);
        return text;
    }
    std::string text(const StringRecord& r) { return std::string(string_bytes(r)); }
    // The error number `body` raises, with the value stack released as every error does.
    template <typename F>
    int error_in(F body) {
        int n = error_of(body);
        release_value_stack();
        return n;
    }

    // These are members, not locals, so the space's owner pointers to them stay valid for the
    // whole test; a default record is Unassigned with length 0.
    StringRecord a, b, c, v, source;
};

TEST_F(StringOps, SubstringsAndTheirBounds) {
    enum class Op { Left, Right, Mid };
    struct Case {
        Op op;
        const char* s;
        int a, b;
        const char* want;
        int error;
    };
    // `a` is n for Left and Right and start for Mid, and `b` is Mid's length. For example, Mid of
    // "ABCDE" from 2 for 3 takes bytes 2, 3 and 4, giving "BCD". Counts past the end are clipped,
    // a start past the end gives "", and n = 0 is allowed; only n < 0 or start < 1 raises error 5.
    const Case cases[] = {
        {Op::Left, "ABC", 2, 0, "AB", 0},     {Op::Left, "ABC", 5, 0, "ABC", 0},
        {Op::Left, "ABC", 0, 0, "", 0},       {Op::Left, "ABC", -1, 0, "", 5},
        {Op::Right, "ABC", 2, 0, "BC", 0},    {Op::Right, "ABC", 9, 0, "ABC", 0},
        {Op::Right, "ABC", 0, 0, "", 0},      {Op::Right, "ABC", -1, 0, "", 5},
        {Op::Mid, "ABCDE", 2, 3, "BCD", 0},   {Op::Mid, "ABC", 2, 99, "BC", 0},
        {Op::Mid, "ABC", 4, 1, "", 0},        {Op::Mid, "ABC", 9, 1, "", 0},
        {Op::Mid, "ABC", 1, 0, "", 0},        {Op::Mid, "ABC", 0, 1, "", 5},
        {Op::Mid, "ABC", 1, -1, "", 5},       {Op::Left, "", 3, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " " + std::to_string(c.a) + "," + std::to_string(c.b));
        auto run = [&] {
            push_strconst(c.s);
            switch (c.op) {
                case Op::Left: left_str(c.a); break;
                case Op::Right: right_str(c.a); break;
                case Op::Mid: mid_str(c.a, c.b); break;
            }
        };
        if (c.error) {
            EXPECT_EQ(error_in(run), c.error);
        } else {
            run();
            EXPECT_EQ(pop_text(), c.want);
        }
        EXPECT_EQ(depth(), 0);
        // Error or not, the pushed constant was a temporary, so both paths must leave zero live
        // bytes.
        EXPECT_EQ(space().live_bytes(), 0u);  // the popped source went, failed or not
    }
}

TEST_F(StringOps, CompareIsBytewiseUnsignedAndShorterIsSmaller) {
    struct Case {
        const char* a;
        const char* b;
        int want;
    };
    // The bytes are compared as unsigned: 0x80 is greater than 'A' (0x41), so "\x80" vs "A" gives
    // 1, where a signed char comparison would call it smaller.
    const Case cases[] = {
        {"AB", "ABC", 2}, {"ABC", "AB", 1}, {"", "", 0},         {"A", "A", 0},
        {"B", "A", 1},    {"", "A", 2},     {"\x80", "A", 1},    {"A", "\xE0", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        push_strconst(c.a);
        push_strconst(c.b);
        EXPECT_EQ(cmp_str(), c.want);
        EXPECT_EQ(depth(), 0);
        EXPECT_EQ(space().live_bytes(), 0u);
    }
}

TEST_F(StringOps, TheEightySixthPushIsError16AndReleasingFreesEveryTemporary) {
    let_str_const(v, "kept");
    // The unary + turns each captureless lambda into a plain function pointer, so both share one
    // type in the initializer list. The loop overflows the full stack once with a new temporary
    // and once with an empty string.
    for (auto push : {+[] { push_strconst("one more"); }, +[] { push_empty(); }}) {
        for (int i = 0; i < kValueStackSlots; ++i) {
            // Variables and temporaries alternate, so releasing the stack has to free only the
            // temporaries and leave `v`'s block alone.
            if (i % 2) push_strvar(v);
            else push_strconst("temporary");
        }
        EXPECT_EQ(depth(), kValueStackSlots);
        EXPECT_EQ(error_of([&] { push(); }), 16);
        // The error released every temporary and the stack itself.
        EXPECT_EQ(depth(), 0);
        EXPECT_EQ(runtime.data.stack.slots, nullptr);
        // The 12-byte block header plus the 4 bytes of "kept" gives 16.
        EXPECT_EQ(space().live_bytes(), kBlockHeaderBytes + 4u);  // only the variable is left
        EXPECT_EQ(text(v), "kept");
    }
    // After the error the stack can be used again, and releasing it by hand frees the new
    // temporary the same way.
    push_strconst("again");
    release_value_stack();
    EXPECT_EQ(depth(), 0);
    EXPECT_EQ(space().live_bytes(), kBlockHeaderBytes + 4u);
}

TEST_F(StringOps, StoringNeverSharesABlockAndKeepsSelfAssignment) {
    let_str_const(a, "first");
    push_strvar(a);
    pop_to_strvar(b);  // a variable popped: copied
    // Copying keeps a later assignment to `a` from showing through `b`.
    EXPECT_NE(a.data, b.data);
    let_str_const(a, "changed");
    EXPECT_EQ(text(b), "first");

    const std::uint32_t used = space().used();
    push_strconst("temporary");
    const std::uint32_t after_push = space().used();
    pop_to_strvar(b);  // a temporary popped: taken over, nothing copied
    // used() is unchanged, so taking over the temporary appended no block.
    EXPECT_EQ(space().used(), after_push);
    EXPECT_GT(after_push, used);
    EXPECT_EQ(text(b), "temporary");

    // Both forms of self-assignment must keep the text and leave the kind as Variable.
    let_str_var(a, a);
    EXPECT_EQ(text(a), "changed");
    push_strvar(a);
    pop_to_strvar(a);
    EXPECT_EQ(text(a), "changed");
    EXPECT_EQ(a.kind, StringKind::Variable);
    EXPECT_TRUE(space().consistent());
}

TEST_F(StringOps, LargeStringsReuseTheRoomOfWhatTheyReplace) {
    // One unit is 65536 bytes, while two 40012-byte blocks (40000 bytes plus the 12-byte header)
    // need 80024.
    space().max_units = 1;  // two copies of `big` never fit
    const std::string big(40000, 'x');
    let_str_const(a, big);
    let_str_var(a, a);  // does not fit beside itself: the old block must be reclaimed
    EXPECT_EQ(text(a), big);
    push_strvar(a);
    pop_to_strvar(a);
    EXPECT_EQ(text(a), big);

    clear_strvar(a);
    push_strconst(big);
    // The source temporary is consumed, so it is released before room is made. The 40011-byte
    // result then fits even though the two blocks together would not.
    left_str(39999);   // the popped operand makes room for the result
    right_str(39998);
    pop_to_strvar(a);
    EXPECT_EQ(text(a), big.substr(1, 39998));
    EXPECT_EQ(space().units(), 1u);
    EXPECT_TRUE(space().consistent());
}

TEST_F(StringOps, AFailedStoreLeavesTheTargetUnchanged) {
    // With two units (131072 bytes), a, b and c take 50012 + 20012 + 50012 = 120036 bytes. Storing
    // 50000 bytes into b, even with b's own block let go, needs 100024 + 50012 = 150036, which
    // needs a third unit, so error 82 is raised.
    space().max_units = 2;
    let_str_const(a, std::string(50000, 'a'));
    let_str_const(b, std::string(20000, 'b'));
    let_str_const(c, std::string(50000, 'c'));
    const std::string big(50000, 'x');
    struct Case {
        const char* what;
        std::function<void()> store;
    };
    const Case cases[] = {
        {"let_str_const", [&] { let_str_const(b, big); }},
        {"let_str_var", [&] { let_str_var(b, c); }},
        {"pop_to_strvar", [&] { push_strvar(c); pop_to_strvar(b); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(error_in(k.store), 82);
        // If the failed store had left b's block without an owner, the collection would reclaim
        // it, and b's text and consistent() would then fail.
        space().collect_garbage();  // would reclaim b's block had it been let go
        EXPECT_EQ(text(a), std::string(50000, 'a'));
        EXPECT_EQ(text(b), std::string(20000, 'b'));
        EXPECT_EQ(text(c), std::string(50000, 'c'));
        EXPECT_EQ(space().units(), 2u);
        EXPECT_TRUE(space().consistent());
    }
}

TEST_F(StringOps, FixedLengthKindsRefuseAssignment) {
    let_str_const(source, "text");
    const std::function<void(StringRecord&)> stores[] = {
        [](StringRecord& r) { let_str_const(r, "x"); },
        [&](StringRecord& r) { let_str_var(r, source); },
        [](StringRecord& r) { push_strconst("x"); pop_to_strvar(r); },
        [](StringRecord& r) { clear_strvar(r); },
    };
    for (StringKind kind : {StringKind::Fixed, StringKind::FixedPadded}) {
        for (const auto& store : stores) {
            // A fixed-length record with length 0 owns no block, so a wrongly allowed store would
            // show up as a new length.
            StringRecord fixed{kind, 0, 0};
            EXPECT_EQ(error_in([&] { store(fixed); }), 13);
            EXPECT_EQ(fixed.kind, kind);
            EXPECT_EQ(fixed.length, 0u);
        }
    }
    // Only the 4-byte "text" block of `source` remains, so no refused store left a block behind.
    EXPECT_EQ(space().live_bytes(), kBlockHeaderBytes + 4u);
}

TEST_F(StringOps, SwapExchangesRecordsOwnersAndFrameIdentities) {
    StringRecord& empty = c;
    // The block made next is stamped with identity 7 and the one after it with 0.
    runtime.frame.frame_identity = 7;
    let_str_const(a, "made at seven");
    runtime.frame.frame_identity = 0;
    let_str_const(b, "made at zero");
    swap_strvar(a, b);
    EXPECT_EQ(text(a), "made at zero");
    EXPECT_EQ(text(b), "made at seven");
    // swap_frames exchanged the stamps along with the records, so each record keeps the identity
    // it had before the swap.
    EXPECT_EQ(space().frame_of(a), 7u);  // identities stay with the records
    EXPECT_EQ(space().frame_of(b), 0u);

    // swap_frames does nothing when either record is empty, so the block moved into `empty` keeps
    // its own stamp. Swapping `b` with itself changes nothing.
    swap_strvar(a, empty);
    swap_strvar(b, b);
    EXPECT_EQ(text(empty), "made at zero");
    EXPECT_EQ(a.length, 0u);
    EXPECT_EQ(text(b), "made at seven");

    clear_strvar(a);
    let_str_const(a, "later");
    space().collect_garbage();  // blocks move: their owners must be the swapped records
    EXPECT_TRUE(space().consistent());
    EXPECT_EQ(text(empty), "made at zero");
    EXPECT_EQ(text(b), "made at seven");

    float x = 1.5f, y = -2.0f;
    // The raw 4 bytes of each float are exchanged.
    swap_mem(sizeof x, &x, &y);
    EXPECT_EQ(x, -2.0f);
    EXPECT_EQ(y, 1.5f);
}

TEST_F(StringOps, ReferenceArgumentsHoldCopiesUntilFreed) {
    let_str_const(v, "variable");
    push_strvar(v);
    const StringRecord& of_variable = arg_strvar();
    push_strconst("temporary");
    const std::uint32_t used = space().used();
    const StringRecord& of_temporary = arg_strvar();
    EXPECT_EQ(space().used(), used);  // a temporary is taken over, not copied
    EXPECT_NE(of_variable.data, v.data);
    let_str_const(v, "changed");
    EXPECT_EQ(text(of_variable), "variable");
    EXPECT_EQ(text(of_temporary), "temporary");
    EXPECT_EQ(depth(), 0);

    runtime.frame.frame_identity = 3;
    push_strconst("other level");
    arg_strvar();
    // Only the record made at identity 3 is released, leaving the two made at 0.
    release_args_of_other_frames(0);
    EXPECT_EQ(runtime.data.references.size(), 2u);
    runtime.frame.frame_identity = 0;

    // A count larger than the number of records just empties the list.
    free_args(5);  // more than there are
    EXPECT_TRUE(runtime.data.references.empty());
    space().collect_garbage();
    // Only `v` is left, holding "changed": 12 + 7 = 19 bytes.
    EXPECT_EQ(space().live_bytes(), kBlockHeaderBytes + 7u);  // "changed"
}

TEST_F(StringOps, LengthCodesAndNumbers) {
    push_strconst(SJ("あい"));
    EXPECT_EQ(len(), 4);
    push_strconst("\xE0\x40");
    // The first byte comes back unsigned: 0xE0 is 224, not a negative value.
    EXPECT_EQ(asc(), 0xE0);
    EXPECT_EQ(error_in([] { push_strconst(""); asc(); }), 5);

    for (int code : {0, 65, 255}) {
        const std::int32_t c[] = {code};
        chr_str(c);
        EXPECT_EQ(pop_text(), std::string(1, static_cast<char>(code)));
    }
    for (int code : {256, -1}) {
        // A valid code comes first, so the error also comes from a later code in the list.
        const std::int32_t c[] = {65, code};
        EXPECT_EQ(error_in([&] { chr_str(c); }), 5);
    }

    push_strconst("12 34");
    // Reading stops at the blank, so "12 34" gives 12.
    EXPECT_EQ(parse_number(), 12.0);
    str_single(5.0f);
    EXPECT_EQ(pop_text(), " 5");
    str_value(-0.25);
    // A negative number gets no leading blank, and the leading zero before the point is dropped.
    EXPECT_EQ(pop_text(), "-.25");
    push_strconst("#*$G");
    to_fullwidth();
    EXPECT_EQ(pop_text(), SJ("＃＊＄Ｇ"));
    push_strconst("AB");
    push_strconst("CD");
    concat();
    EXPECT_EQ(pop_text(), "ABCD");
    EXPECT_EQ(depth(), 0);
    // Every temporary pushed here was popped, so the stack is empty and no bytes are live.
    EXPECT_EQ(space().live_bytes(), 0u);
}

}  // namespace
}  // namespace quarn
