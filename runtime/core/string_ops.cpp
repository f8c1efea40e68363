// The string operations of the runtime, over the value stack and the string space.
#include "runtime/core/string_ops.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/core/number_text.h"
#include "runtime/core/runtime.h"

namespace quarn {
namespace {

// Each raise_error site passes its own one of these info values, telling which operation raised
// the error.
constexpr std::uint32_t kInfoFixedKind = 0x1220;
constexpr std::uint32_t kInfoConcat = 0x1221;
constexpr std::uint32_t kInfoLeft = 0x1222;
constexpr std::uint32_t kInfoRight = 0x1223;
constexpr std::uint32_t kInfoMid = 0x1224;
constexpr std::uint32_t kInfoAsc = 0x1225;
constexpr std::uint32_t kInfoChr = 0x1226;
constexpr std::uint32_t kInfoChrMemory = 0x1227;
constexpr std::uint32_t kInfoFullwidthMemory = 0x1228;

// Fixed kinds refuse every assignment and clear with FixedLengthString.
bool is_fixed(const StringRecord& r) {
    return r.kind == StringKind::Fixed || r.kind == StringKind::FixedPadded;
}

// The string on top of the value stack, taken off; a temporary is released when this goes.
class Popped {
public:
    // Popping in the constructor and releasing in the destructor means a temporary operand is
    // given up on every way out, early error returns included.
    explicit Popped(ProgramData& data) : data_(data) { pop_value(data_.strings, data_.stack, record); }
    ~Popped() { data_.strings.release_temp(record); }
    Popped(const Popped&) = delete;
    Popped& operator=(const Popped&) = delete;

    std::string_view bytes() const { return data_.strings.bytes(record); }
    bool temporary() const { return record.kind == StringKind::Temporary; }
    // Lets an error path give up the operand before raise_error, rather than waiting for the
    // destructor.
    void release() { data_.strings.release_temp(record); }

    // Public, so callers can name it as consumed or empty it once they have taken its block.
    StringRecord record;

private:
    ProgramData& data_;
};

// Makes a temporary of `source` right in the next slot of the value stack.
void push_made(Runtime& r, const TempSource& source) {
    ValueStack& stack = r.data.stack;
    // next_slot is null when the stack is full. The count rises only after the temporary exists,
    // so a failed make_temp leaves the stack as it was.
    ValueSlot* slot = next_slot(stack);
    if (!slot || !r.data.strings.make_temp(slot->own, source, r.frame.frame_identity)) return;
    // A made temporary lives in its own slot; a pushed variable's ref points elsewhere.
    slot->ref = &slot->own;
    ++stack.count;
}

// variable := a new copy of `source`; the variable's old bytes go only once the copy can be made.
void store_copy(Runtime& r, StringRecord& variable, std::string_view source) {
    // A variable given bytes of its own length keeps its block: no new block is taken.
    if (r.data.strings.overwrite(variable, source, r.frame.frame_identity)) {
        variable.kind = StringKind::Variable;
        return;
    }
    TempSource s{source};
    // Naming the variable as replaced lets make_temp drop its old bytes only once the copy is
    // made; a failed copy leaves the old value.
    s.replaced = &variable;
    if (r.data.strings.make_temp(variable, s, r.frame.frame_identity)) variable.kind = StringKind::Variable;
}

}  // namespace

std::string_view string_bytes(const StringRecord& record) {
    // An empty record has no block to look up.
    if (record.length == 0) return {};
    return rt().data.strings.bytes(record);
}

void push_strvar(const StringRecord& variable) { push_variable(rt().data.stack, variable); }

void push_strconst(std::string_view constant) {
    Runtime& r = rt();
    if (!next_slot(r.data.stack)) return;  // full: error 16 before anything is made
    push_made(r, TempSource{constant});
}

// Zero length with data 0: an empty temporary that takes no block.
void push_empty() {
    ProgramData& d = rt().data;
    ValueSlot* slot = next_slot(d.stack);
    if (!slot) return;
    slot->own = StringRecord{StringKind::Temporary, 0, 0};
    slot->ref = &slot->own;
    ++d.stack.count;
}

void pop_to_strvar(StringRecord& variable) {
    Runtime& r = rt();
    Popped s(r.data);
    if (is_fixed(variable)) {
        s.release();
        raise_error(ErrorNumber::FixedLengthString, kInfoFixedKind);
        return;
    }
    // A temporary or an empty value is taken over without copying. A variable's bytes must be
    // copied, because that variable still owns them.
    if (s.temporary() || s.record.length == 0) {
        r.data.strings.release(variable);
        variable = StringRecord{StringKind::Variable, s.record.length, s.record.data};
        r.data.strings.adopt(variable);
        // Emptied so that Popped's destructor does not release the block the variable now owns.
        s.record = StringRecord{};
        return;
    }
    store_copy(r, variable, s.bytes());
}

void let_str_const(StringRecord& variable, std::string_view constant) {
    Runtime& r = rt();
    if (is_fixed(variable)) {
        raise_error(ErrorNumber::FixedLengthString, kInfoFixedKind);
        return;
    }
    store_copy(r, variable, constant);
}

void let_str_var(StringRecord& destination, const StringRecord& source) {
    Runtime& r = rt();
    if (is_fixed(destination)) {
        raise_error(ErrorNumber::FixedLengthString, kInfoFixedKind);
        return;
    }
    store_copy(r, destination, r.data.strings.bytes(source));
}

void clear_strvar(StringRecord& variable) {
    Runtime& r = rt();
    if (is_fixed(variable)) {
        raise_error(ErrorNumber::FixedLengthString, kInfoFixedKind);
        return;
    }
    r.data.strings.release(variable);
    variable.kind = StringKind::Variable;
}

void concat() {
    Runtime& r = rt();
    Popped b(r.data);
    Popped a(r.data);
    // Summed in 64 bits, so two long lengths cannot wrap before the comparison.
    if (std::uint64_t{a.record.length} + b.record.length > kMaxStringLength) {
        a.release();
        b.release();
        raise_error(ErrorNumber::StringTooLong, kInfoConcat);
        return;
    }
    // a and b hold both operands until push_made has built the result from their bytes, and their
    // records go with the bytes as consumed.
    TempSource s{a.bytes(), b.bytes()};
    s.consumed[0] = &a.record;
    s.consumed[1] = &b.record;
    push_made(r, s);
}

// Returns 0 for equal, 1 when a sorts after b, and 2 when before. For "AB" and "ABC", memcmp over
// 2 bytes gives 0 and the shorter string is less, giving -1 and so 2. With n at 0, memcmp is not
// called.
int cmp_str() {
    ProgramData& d = rt().data;
    Popped b(d);
    Popped a(d);
    const std::string_view x = a.bytes();
    const std::string_view y = b.bytes();
    const std::size_t n = std::min(x.size(), y.size());
    int c = n ? std::memcmp(x.data(), y.data(), n) : 0;  // memcmp compares bytes as unsigned
    if (c == 0) c = x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
    return c == 0 ? 0 : (c > 0 ? 1 : 2);
}

void left_str(std::int32_t n) {
    Runtime& r = rt();
    Popped s(r.data);
    if (n < 0) {
        s.release();
        raise_error(ErrorNumber::BadArgument, kInfoLeft);
        return;
    }
    // substr stops at the end, so left of "abc" by 10 gives "abc", and 0 gives empty.
    TempSource part{s.bytes().substr(0, static_cast<std::uint32_t>(n))};
    part.consumed[0] = &s.record;
    push_made(r, part);
}

void right_str(std::int32_t n) {
    Runtime& r = rt();
    Popped s(r.data);
    if (n < 0) {
        s.release();
        raise_error(ErrorNumber::BadArgument, kInfoRight);
        return;
    }
    const std::string_view all = s.bytes();
    // The count is clipped to the length: right("ABCDE", 2) takes substr(3), giving "DE", and 9
    // gives the whole string.
    const std::size_t count = std::min<std::size_t>(all.size(), static_cast<std::uint32_t>(n));
    TempSource part{all.substr(all.size() - count)};
    part.consumed[0] = &s.record;
    push_made(r, part);
}

void mid_str(std::int32_t start, std::int32_t n) {
    Runtime& r = rt();
    Popped s(r.data);
    // The start is 1-based, so 0 is an error. A start past the end gives empty: mid("ABCDE", 4)
    // has from 3 and gives "DE".
    if (start < 1 || n < 0) {
        s.release();
        raise_error(ErrorNumber::BadArgument, kInfoMid);
        return;
    }
    const std::string_view all = s.bytes();
    const auto from = static_cast<std::size_t>(start - 1);
    TempSource part{from < all.size() ? all.substr(from, static_cast<std::uint32_t>(n)) : std::string_view{}};
    part.consumed[0] = &s.record;
    push_made(r, part);
}

std::int32_t len() {
    Popped s(rt().data);
    // Only the length is read, so a variable operand needs no copy.
    return static_cast<std::int32_t>(s.record.length);
}

std::int16_t asc() {
    Popped s(rt().data);
    if (s.record.length == 0) {
        s.release();
        raise_error(ErrorNumber::BadArgument, kInfoAsc);
        return 0;
    }
    // Read as unsigned, so a CP932 lead byte gives a value above 127, not a negative one.
    return static_cast<std::uint8_t>(s.bytes()[0]);
}

void chr_str(std::span<const std::int32_t> codes) {
    Runtime& r = rt();
    for (std::int32_t code : codes) {
        // Every code is checked before any byte is made, so one bad code pushes nothing.
        if (code < 0 || code > 255) {
            raise_error(ErrorNumber::BadArgument, kInfoChr);
            return;
        }
    }
    std::string bytes;
    try {
        // A huge span can fail to allocate; that becomes OutOfMemory instead of an exception.
        bytes.resize(codes.size());
    } catch (const std::bad_alloc&) {
        raise_error(ErrorNumber::OutOfMemory, kInfoChrMemory);
        return;
    }
    for (std::size_t i = 0; i < codes.size(); ++i) bytes[i] = static_cast<char>(codes[i]);
    push_made(r, TempSource{bytes});
}

double parse_number() {
    Popped s(rt().data);
    // The operand is popped and released whatever the text holds.
    return parse_number_text(s.bytes());
}

void str_single(float value) {
    Runtime& r = rt();
    // With the blank sign mode a positive value gets a leading space: 5 gives " 5", while -2.5
    // gives "-2.5".
    push_made(r, TempSource{format_number(value, NumberClass::Single, SignMode::Blank)});
}

void str_value(double value) {
    Runtime& r = rt();
    push_made(r, TempSource{format_number(value, NumberClass::Double, SignMode::Blank)});
}

void to_fullwidth() {
    Runtime& r = rt();
    Popped s(r.data);
    std::string wide;
    try {
        // fullwidth_text can fail to allocate; the operand is given up before the error is raised.
        wide = fullwidth_text(s.bytes());
    } catch (const std::bad_alloc&) {
        s.release();
        raise_error(ErrorNumber::OutOfMemory, kInfoFullwidthMemory);
        return;
    }
    TempSource made{wide};
    made.consumed[0] = &s.record;
    push_made(r, made);
}

void swap_mem(std::size_t size, void* a, void* b) {
    if (a == b) return;
    std::swap_ranges(static_cast<std::byte*>(a), static_cast<std::byte*>(a) + size, static_cast<std::byte*>(b));
}

void swap_strvar(StringRecord& a, StringRecord& b) {
    // Swapping a record with itself would do nothing useful; it returns early.
    if (&a == &b) return;
    StringSpace& space = rt().data.strings;
    // The frames are swapped before the records trade places, and then each record's space is told
    // of its new place.
    space.swap_frames(a, b);
    std::swap(a, b);
    space.adopt(a);
    space.adopt(b);
}

const StringRecord& arg_strvar() {
    // Returned when the copy cannot be made: an empty record that lives for the whole process.
    static const StringRecord kNone;
    Runtime& r = rt();
    Popped s(r.data);
    // A temporary is handed over as it is; a variable's bytes are copied first, so the reference
    // record owns its own block.
    StringRecord* copy = &s.record;
    struct Made {
        StringSpace& space;
        StringRecord record;
        // Releases the copy if it was never handed to the reference record.
        ~Made() { space.release_temp(record); }
    } made{r.data.strings, {}};
    if (!s.temporary() && s.record.length != 0) {
        if (!r.data.strings.make_temp(made.record, TempSource{s.bytes()}, r.frame.frame_identity)) return kNone;
        copy = &made.record;
    }
    // The references are a deque, so the record, and the reference returned to the caller, do not
    // move when more are added.
    ReferenceRecord& ref = r.data.references.emplace_back();
    ref.frame = r.frame.frame_identity;
    ref.string = StringRecord{StringKind::Variable, copy->length, copy->data};
    r.data.strings.adopt(ref.string);
    *copy = StringRecord{};
    return ref.string;
}

void free_args(int n) {
    ProgramData& d = rt().data;
    // Releases the newest n records, stopping early when there are fewer.
    for (; n > 0 && !d.references.empty(); --n) {
        d.strings.release(d.references.back().string);
        d.references.pop_back();
    }
}

void release_args_of_other_frames(std::uint32_t frame) {
    ProgramData& d = rt().data;
    // Blocks are released before erasing. The erase moves the records that remain, so each must
    // then be adopted at its new place.
    for (ReferenceRecord& ref : d.references)
        if (ref.frame != frame) d.strings.release(ref.string);
    std::erase_if(d.references, [frame](const ReferenceRecord& ref) { return ref.frame != frame; });
    for (ReferenceRecord& ref : d.references) d.strings.adopt(ref.string);  // they may have moved
}

void release_value_stack() {
    ProgramData& d = rt().data;
    // Releases what the stack holds, as after a failed operation.
    release_stack(d.strings, d.stack);
}

}  // namespace quarn
