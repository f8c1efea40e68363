// The text forms of numbers (print, string and file forms) and reading numbers from text.
#include "runtime/core/number_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "runtime/core/errors.h"
#include "runtime/core/numbers.h"

namespace quarn {
namespace {

constexpr std::uint32_t kInfoParseRange = 0x1288;  // a number beyond the double range

// The decimal digits of a value rounded to `precision` significant digits: a first dropped
// digit of 5-9 rounds up (exact halves too, unlike printf's ties-to-even), trailing zeros
// dropped. `exponent` is the decimal exponent of the first digit.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// How many digits after the first one printf needs to write a positive finite value
// exactly (a bound). With value = m * 2^e, m odd and below 2^53 (16 digits): for e >= 0 it
// is a whole number of at most 16 + e * log10(2) digits; for e < 0 it is m * 5^-e / 10^-e,
// whose significant digits are those of m * 5^-e, at most 16 + -e * log10(5).
int exact_precision(double magnitude) {
    int binary_exponent = 0;
    const double fraction = std::frexp(magnitude, &binary_exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int e = binary_exponent - 53;
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++e;
    }
    const int bound = e >= 0 ? 17 + (e * 30103 + 99999) / 100000 : 17 + (-e * 69898 + 99999) / 100000;
    return bound + 1;
}

Decimal round_decimal(double magnitude, int precision) {
    // At this precision printf writes the exact decimal expansion (at most 767 significant
    // digits for a double), so the rounding below is our own.
    const int digits = std::max(precision, exact_precision(magnitude));
    std::vector<char> buffer(static_cast<size_t>(digits) + 16);
    std::snprintf(buffer.data(), buffer.size(), "%.*e", digits, magnitude);
    std::string_view text(buffer.data());
    size_t e_pos = text.find('e');
    Decimal d;
    d.exponent = std::atoi(text.data() + e_pos + 1);
    std::string all;
    all.reserve(e_pos);
    for (size_t i = 0; i < e_pos; ++i)
        if (text[i] != '.') all += text[i];

    d.digits = all.substr(0, static_cast<size_t>(precision));
    if (all[static_cast<size_t>(precision)] >= '5') {
        int i = precision - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits = "1";
            ++d.exponent;
        }
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// &H and &O constants: the digits up to the first byte that is not one. A value within
// 16 bits is a 16-bit integer (&HFFFF is -1), one within 32 bits a 32-bit integer
// (&HFFFFFFFF is -1, &H10000 is 65536); a longer one is an overflow (nothing).
std::optional<double> parse_radix(std::string_view digits, unsigned radix) {
    std::uint64_t value = 0;
    for (char c : digits) {
        unsigned digit;
        if (is_digit(c)) digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else break;
        if (digit >= radix) break;
        value = value * radix + digit;
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    if (value <= 0xFFFFu) return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

std::string format_number(double value, NumberClass number_class, SignMode sign) {
    RuntimeArithmetic own;
    const int precision = number_class == NumberClass::Single ? 6 : 15;
    const char letter = number_class == NumberClass::Single ? 'E' : 'D';
    // Zero has no sign of its own: only the blank of the print form stands before it.
    if (value == 0) return sign == SignMode::Blank ? " 0" : "0";
    const bool negative = value < 0;
    std::string out;
    if (negative) out = "-";
    else if (sign == SignMode::Always) out = "+";
    else if (sign == SignMode::Blank) out = " ";

    if (!std::isfinite(value)) return out + (std::isnan(value) ? "NAN" : "INF");

    const Decimal d = round_decimal(negative ? -value : value, precision);
    const int e = d.exponent;
    const int k = static_cast<int>(d.digits.size());
    const int width = e >= 0 ? e : -e + k - 2;
    if (width < precision) {
        if (e < 0) {
            out += '.';
            out.append(static_cast<size_t>(-e - 1), '0');
            out += d.digits;
        } else if (k <= e + 1) {
            out += d.digits;
            out.append(static_cast<size_t>(e + 1 - k), '0');
        } else {
            out.append(d.digits, 0, static_cast<size_t>(e + 1));
            out += '.';
            out.append(d.digits, static_cast<size_t>(e + 1));
        }
        return out;
    }
    out += d.digits[0];
    if (k > 1) {
        out += '.';
        out.append(d.digits, 1);
    }
    out += letter;
    out += e < 0 ? '-' : '+';
    const int magnitude = e < 0 ? -e : e;
    const int exponent_digits = number_class == NumberClass::Single && magnitude <= 99 ? 2 : 3;
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "%0*d", exponent_digits, magnitude);
    return out + exponent;
}

std::string write_form(float value) { return format_number(value, NumberClass::Single, SignMode::NegativeOnly); }

// The value of a plain decimal text ("123.45e-6"), rounded to nearest; false when it is
// beyond the range of a double either way. The browser build's library (LLVM 14's) has no
// from_chars for doubles: there strtod reads it, whose locale is always "C".
namespace {
bool decimal_value(const std::string& text, double& value) {
#ifdef __wasm__
    errno = 0;
    value = std::strtod(text.c_str(), nullptr);
    return errno != ERANGE;
#else
    return std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc::result_out_of_range;
#endif
}
}  // namespace

std::optional<double> number_value(std::string_view text) {
    RuntimeArithmetic own;  // the conversion's own flags (an overflow it reports) are not the program's
    size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return 0;
    std::string_view s = text.substr(start);
    s = s.substr(0, s.find(' '));  // every blank ends the text
    const size_t n = s.size();
    auto at = [&](size_t i) { return i < n ? s[i] : '\0'; };

    if (s[0] == '&') {
        if (n < 3) return 0;  // &H and &O need at least one more byte
        const char kind = s[1];
        if (kind == 'H' || kind == 'h') return parse_radix(s.substr(2), 16);
        if (kind == 'O' || kind == 'o') return parse_radix(s.substr(2), 8);
        return 0;
    }

    size_t p = 0;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        p = 1;
        if (!is_digit(at(1)) && at(1) != '.') return 0;
    } else if (s[0] == '.') {
        if (!is_digit(at(1))) return 0;
    } else if (!is_digit(s[0])) {
        return 0;
    }

    // The longest prefix that forms a number: digits, a fraction, an exponent.
    std::string number;
    int magnitude = 0;  // decimal exponent of the first non-zero digit, before the exponent part
    bool nonzero = false;
    for (; is_digit(at(p)); ++p) {
        number += s[p];
        if (!nonzero && s[p] != '0') nonzero = true;
        if (nonzero) ++magnitude;
    }
    --magnitude;
    if (at(p) == '.') {
        number += '.';
        for (++p; is_digit(at(p)); ++p) {
            number += s[p];
            if (!nonzero) {
                if (s[p] != '0') nonzero = true;
                else --magnitude;
            }
        }
    }
    if (!nonzero) return 0;  // no digits, or zeros only

    long exponent = 0;
    char letter = at(p);
    if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
        size_t q = p + 1;
        bool exponent_negative = false;
        if (at(q) == '+' || at(q) == '-') exponent_negative = at(q++) == '-';
        if (is_digit(at(q))) {
            number += 'e';
            if (exponent_negative) number += '-';
            for (; is_digit(at(q)); ++q) {
                number += s[q];
                if (exponent < 100000) exponent = exponent * 10 + (s[q] - '0');
            }
            if (exponent_negative) exponent = -exponent;
        }
    }

    double value = 0;
    if (!decimal_value(number, value)) {
        if (magnitude + exponent >= 0) return std::nullopt;
        value = 0;  // too small: underflows to zero
    }
    return negative ? -value : value;
}

double parse_number_text(std::string_view text) {
    std::optional<double> value = number_value(text);
    if (!value) {
        raise_error(ErrorNumber::Overflow, kInfoParseRange);
        return 0;
    }
    return *value;
}

std::optional<float> single_value(std::string_view text) {
    std::optional<double> value = number_value(text);
    if (!value) return std::nullopt;
    RuntimeArithmetic own;
    const float single = static_cast<float>(*value);
    if (std::isinf(single)) return std::nullopt;
    return single;
}

}  // namespace quarn
