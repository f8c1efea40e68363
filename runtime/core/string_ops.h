// The string operations of the runtime: pushing and storing strings, concatenation,
// comparison, substrings, conversions to and from numbers, swapping, by-reference arguments.
//
// "Pops s" means the string on top of the value stack is taken off; a popped temporary is
// released when the operation is done with it, a popped variable never is. Every error is
// raised through raise_error and leaves the target variable unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/core/string_space.h"

namespace quarn {

// Pushes a variable by reference (no copy).
void push_strvar(const StringRecord& variable);
// Pushes a new temporary holding a copy of the constant.
void push_strconst(std::string_view constant);
void push_empty();

// Pops s and stores it in the variable (a pushed variable is copied first). Error 13 for a
// fixed-length kind.
void pop_to_strvar(StringRecord& variable);
// variable := a copy of the constant, or of the source variable (which may be the same one).
void let_str_const(StringRecord& variable, std::string_view constant);
void let_str_var(StringRecord& destination, const StringRecord& source);
// variable := empty.
void clear_strvar(StringRecord& variable);

// Pops b, pops a, pushes a followed by b; error 15 when longer than 2147483647 bytes.
void concat();
// Pops b, pops a: 0 when equal, 1 when a is greater, 2 when a is smaller (bytes unsigned,
// a shorter string that is a prefix of the other is the smaller).
int cmp_str();
// Pop s, push a part of it; error 5 for n < 0 or start < 1.
void left_str(std::int32_t n);
void right_str(std::int32_t n);
void mid_str(std::int32_t start, std::int32_t n);
// Pop s: its length in bytes; its first byte (error 5 when empty).
std::int32_t len();
std::int16_t asc();
// Pushes a string of these byte codes; error 5 for a code outside 0-255.
void chr_str(std::span<const std::int32_t> codes);
// Pops s: its numeric value by the runtime's reading rules.
double parse_number();
// Push the string form of a number: single or double precision, a blank before a
// number that is not negative.
void str_single(float value);
void str_value(double value);
// Pops s, pushes its full-width form.
void to_fullwidth();

// Exchanges `size` bytes (two numeric variables or elements).
void swap_mem(std::size_t size, void* a, void* b);
// Exchanges two string variables or elements; each block's owner follows its record.
void swap_strvar(StringRecord& a, StringRecord& b);

// Pops s and keeps a copy of it in a new reference record, whose string it returns.
const StringRecord& arg_strvar();
// Releases the last n reference records and their strings.
void free_args(int n);
// Releases the reference records made at another frame level than `frame` (error trap).
void release_args_of_other_frames(std::uint32_t frame);

// Releases every temporary on the value stack and the stack itself (every runtime error).
void release_value_stack();

// The bytes of a string record of the current runtime: valid until the next operation that
// makes a string.
std::string_view string_bytes(const StringRecord& record);

}  // namespace quarn
