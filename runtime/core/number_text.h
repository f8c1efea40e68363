// Numbers as text: the printed and written forms of numbers, and reading numbers from text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarn {

// Single values have 6 significant digits and the exponent letter "E"; integers and
// doubles 15 and "D".
enum class NumberClass : std::uint8_t { Single, Integer, Double };

// Always, "+" or "-"; NegativeOnly, "-" or nothing; Blank, "-" or a blank.
enum class SignMode : std::uint8_t { Always = 0, NegativeOnly = 1, Blank = 2 };

// The text form of a number (a finite value).
std::string format_number(double value, NumberClass number_class, SignMode sign);
// The form a single takes in a file: no blank before it (5 is "5", -2.5 is "-2.5").
std::string write_form(float value);

// The numeric value of a text, by the runtime's reading rules (leading blanks, &H and &O
// constants, a blank ends the text, the longest prefix that forms a number, 0 otherwise).
// An &H or &O constant within 16 bits is a 16-bit integer (&HFFFF is -1), one within 32
// bits a 32-bit integer (&H10000 is 65536, &HFFFFFFFF is -1); a longer one is error 6.
// Raises error 6 when the number is too large for double precision.
double parse_number_text(std::string_view text);
// The same reading without raising: nothing where parse_number_text raises error 6.
std::optional<double> number_value(std::string_view text);
// The value a single-precision variable receives from the text, or nothing when the
// reading or the conversion to single precision overflows.
std::optional<float> single_value(std::string_view text);

// The full-width (double-byte) form of a text. Raises error 15 for a source longer than
// 1073741823 bytes.
std::string fullwidth_text(std::string_view text);

}  // namespace quarn
