// String variables of the game program and the string functions over them.
#include "runtime/core/str.h"

#include <stdexcept>

#include "runtime/core/numbers.h"
#include "runtime/core/runtime.h"
#include "runtime/core/string_ops.h"

namespace quarn {
namespace {

// Unlike rt(), which dereferences the pointer unchecked, this throws when no runtime is set, so a
// string used outside any run fails loudly.
Runtime& current() {
    if (!has_runtime()) throw std::logic_error("a string was used before the runtime started");
    return rt();
}

// target := value in a new block, by the operation that fits the kind of value. Kept out of
// line so that store()'s quick path saves no registers for it.
[[gnu::noinline]] void store_anew(StringRecord& target, const StringRecord* variable, StringRecord* result,
                                  std::string_view constant) {
    Runtime& r = current();
    // let_str_var copies the bytes, and it raises FixedLengthString for a fixed target.
    if (variable) {
        let_str_var(target, *variable);
    } else if (result) {
        // What pushing the result and pop_to_strvar do, without the round trip.
        if (target.kind == StringKind::Fixed || target.kind == StringKind::FixedPadded) {
            // A fixed target cannot take over the result's block, so the result goes through
            // pop_to_strvar, which gives up the popped value and raises the fixed-length error.
            push_temp(r.data.strings, r.data.stack, *result);
            pop_to_strvar(target);  // error 13
            return;
        }
        // The target's old bytes go first; then the result's block is handed over without a copy,
        // and the result is emptied so its destructor releases nothing.
        r.data.strings.release(target);
        target = StringRecord{StringKind::Variable, result->length, result->data};
        *result = StringRecord{};
        // As after every move of a record, adopt is told of the record's new place.
        r.data.strings.adopt(target);
    } else {
        let_str_const(target, constant);
    }
}

// target := value.
void store(StringRecord& target, const StringRecord* variable, StringRecord* result, std::string_view constant) {
    // A result never takes this path, since its block is taken over whole. overwrite succeeds only
    // for bytes of the variable's own length: assigning "abc" to a 3-byte variable reuses its
    // block, while any other length falls through to store_anew.
    if (!result && target.kind == StringKind::Variable && target.length != 0 && has_runtime()) {
        // Bytes as long as the variable's own go into its block (the most common
        // assignment, and the quickest).
        Runtime& r = rt();
        // A variable source is read from the space; a constant is used as given.
        const std::string_view bytes = variable ? r.data.strings.bytes(*variable) : constant;
        if (r.data.strings.overwrite(target, bytes, r.frame.frame_identity)) return;
    }
    store_anew(target, variable, result, constant);
}

// Pops the top of the value stack into `out` as a temporary of its own: a pushed variable
// is copied.
void pop_result(Runtime& r, StringRecord& out) {
    // A pushed variable comes off still naming the variable's own block, so its bytes are copied
    // into a new temporary; an empty value needs no block. The kind is set to Temporary in every
    // case, so the StrTemp owns whatever it holds.
    pop_value(r.data.strings, r.data.stack, out);
    if (out.kind != StringKind::Temporary && out.length != 0) {
        const StringRecord variable = out;
        out = StringRecord{};
        r.data.strings.make_temp(out, TempSource{r.data.strings.bytes(variable)}, r.frame.frame_identity);
    }
    out.kind = StringKind::Temporary;
}

// With no runtime, as for a global outliving its run, nothing is released. An empty record has no
// block.
void release_record(StringRecord& record) {
    if (record.length != 0 && has_runtime()) rt().data.strings.release(record);
}

// The record moves as it is and the source is emptied, so only one owner ever releases the block.
void take_over(StringRecord& to, StringRecord& from) {
    to = from;
    from = StringRecord{};
    if (to.length != 0) rt().data.strings.adopt(to);
}

}  // namespace

// --- StrArg ---

StrArg::StrArg(const Str& variable) : variable_(&variable.record()) {}
StrArg::StrArg(const StrRef& element) : variable_(&element.record()) {}
// Only a pointer is kept; push() hands the result's block to the stack.
StrArg::StrArg(StrTemp&& result) : result_(&result.record_) {}

void StrArg::push() const { push(current()); }

// Three cases: a variable is pushed by reference, a result's block is handed to the stack, and a
// constant is copied in as a new temporary by push_strconst.
void StrArg::push(Runtime& r) const {
    if (variable_) {
        push_variable(r.data.stack, *variable_);
    } else if (result_) {
        push_temp(r.data.strings, r.data.stack, *result_);
    } else {
        push_strconst(constant_);
    }
}

// --- StrTemp ---

StrTemp::StrTemp(StrTemp&& other) noexcept { take_over(record_, other.record_); }
StrTemp::~StrTemp() { release_record(record_); }

StrTemp StrTemp::pop() {
    Runtime& r = current();
    StrTemp t;
    pop_result(r, t.record_);
    return t;
}

StrTemp StrTemp::take_result(Runtime& r, int depth) {
    StrTemp t;
    // Each operation pops its operands and pushes one result, so success leaves depth+1 values.
    // Take left(s, -1): s is pushed (depth+1), left_str pops it, raises and pushes nothing, so the
    // count is back at depth and an empty StrTemp comes back.
    if (r.data.stack.count > depth) pop_result(r, t.record_);  // else the operation failed
    return t;
}

// An empty temporary has no block to look up.
std::string_view StrTemp::bytes() const { return record_.length ? rt().data.strings.bytes(record_) : std::string_view{}; }

// --- Str ---

Str::Str(const Str& other) {
    // Copying an empty string leaves this one empty, with no block taken.
    if (other.record_.length != 0) store(record_, &other.record_, nullptr, {});
}
Str::Str(Str&& other) noexcept { take_over(record_, other.record_); }
Str::Str(const StrRef& element) { store(record_, &element.record(), nullptr, {}); }
Str::Str(StrTemp&& result) { store(record_, nullptr, &result.record_, {}); }
Str::~Str() { release_record(record_); }

Str& Str::operator=(const Str& other) {
    store(record_, &other.record_, nullptr, {});
    return *this;
}
Str& Str::operator=(Str&& other) noexcept {
    // Without this guard, a self-move would release the block and then take over the released
    // record.
    if (this != &other) {
        release_record(record_);
        take_over(record_, other.record_);
        // The record always reads as a Variable after a move, whatever kind the source carried.
        record_.kind = StringKind::Variable;
    }
    return *this;
}
Str& Str::operator=(const StrRef& element) {
    store(record_, &element.record(), nullptr, {});
    return *this;
}
Str& Str::operator=(StrTemp&& result) {
    store(record_, nullptr, &result.record_, {});
    return *this;
}
void Str::assign_constant(std::string_view constant) { store(record_, nullptr, nullptr, constant); }

// Raises FixedLengthString for a fixed record, as every store does.
void Str::clear() { clear_strvar(record_); }
std::string_view Str::bytes() const { return record_.length ? rt().data.strings.bytes(record_) : std::string_view{}; }

// --- StrRef ---

// An element assigned to itself stores its own bytes back, which store() does in place as
// for a variable.
const StrRef& StrRef::operator=(const StrRef& other) const {  // NOLINT(bugprone-unhandled-self-assignment)
    store(*record_, other.record_, nullptr, {});
    return *this;
}
const StrRef& StrRef::operator=(const Str& other) const {
    store(*record_, &other.record(), nullptr, {});
    return *this;
}
const StrRef& StrRef::operator=(StrTemp&& result) const {
    store(*record_, nullptr, &result.record_, {});
    return *this;
}
void StrRef::assign_constant(std::string_view constant) const { store(*record_, nullptr, nullptr, constant); }
void StrRef::clear() const { clear_strvar(*record_); }
// string_bytes also answers empty for a zero-length element.
std::string_view StrRef::bytes() const { return string_bytes(*record_); }

// --- functions: push the operands, run the operation, take its result ---

StrTemp str_concat(StrArg a, StrArg b) {
    Runtime& r = current();
    // The depth is read before anything is pushed, so take_result can tell whether concat left a
    // result.
    const int depth = r.data.stack.count;
    a.push(r);
    b.push(r);
    // Pops both operands, so a result passed in is used up here.
    concat();
    return StrTemp::take_result(r, depth);
}

// No depth is needed: cmp_str pops both operands and pushes nothing, returning 0 for equal.
bool str_equal(StrArg a, StrArg b) {
    Runtime& r = current();
    a.push(r);
    b.push(r);
    return cmp_str() == 0;
}

StrTemp left(StrArg s, double n) {
    // Rounded half away from zero before the runtime is checked, so 1.5 gives 2.
    const std::int32_t count = round_to_i32(n);
    Runtime& r = current();
    const int depth = r.data.stack.count;
    s.push(r);
    left_str(count);
    return StrTemp::take_result(r, depth);
}

StrTemp right(StrArg s, double n) {
    const std::int32_t count = round_to_i32(n);
    Runtime& r = current();
    const int depth = r.data.stack.count;
    s.push(r);
    right_str(count);
    return StrTemp::take_result(r, depth);
}

StrTemp mid(StrArg s, double start, double n) {
    const std::int32_t from = round_to_i32(start);
    const std::int32_t count = round_to_i32(n);
    Runtime& r = current();
    const int depth = r.data.stack.count;
    s.push(r);
    mid_str(from, count);
    return StrTemp::take_result(r, depth);
}

StrTemp mid(StrArg s, double start) {
    const std::int32_t from = round_to_i32(start);
    Runtime& r = current();
    const int depth = r.data.stack.count;
    s.push(r);
    // The largest length as the count takes every byte from start, because mid_str's substr stops
    // at the string's end.
    mid_str(from, static_cast<std::int32_t>(kMaxStringLength));
    return StrTemp::take_result(r, depth);
}

int len(StrArg s) {
    // push() goes through current(), so this throws without a runtime, and len() pops the value
    // again.
    s.push();
    return len();
}

int asc(StrArg s) {
    s.push();
    return asc();
}

StrTemp chr(double code) {
    const std::int32_t c = round_to_i32(code);
    Runtime& r = current();
    const int depth = r.data.stack.count;
    // A single code; out of range, chr_str raises and pushes nothing, giving an empty result.
    chr_str(std::span<const std::int32_t>(&c, 1));
    return StrTemp::take_result(r, depth);
}

float val(StrArg s) {
    s.push();
    // parse_number pops the operand and returns a double, narrowed here to single.
    return to_single(parse_number());
}

StrTemp str(float value) {
    Runtime& r = current();
    const int depth = r.data.stack.count;
    str_single(value);
    return StrTemp::take_result(r, depth);
}

StrTemp fullwidth(StrArg s) {
    Runtime& r = current();
    const int depth = r.data.stack.count;
    s.push(r);
    to_fullwidth();
    return StrTemp::take_result(r, depth);
}

// The records trade places in the space; no bytes are copied.
void swap(Str& a, Str& b) { swap_strvar(a.record(), b.record()); }
void swap(const StrRef& a, const StrRef& b) { swap_strvar(a.record(), b.record()); }

}  // namespace quarn
