// Printing numbers in the text window, through the print item path (so the fit rule applies).
#include "runtime/console/print_number.h"

#include "runtime/core/number_text.h"

namespace quarn {
namespace {

void print_form(double value, NumberClass number_class, Sep sep) {
    print_str(format_number(value, number_class, SignMode::Blank) + " ", sep);
}

}  // namespace

void print_single(float value, Sep sep) { print_form(value, NumberClass::Single, sep); }
void print_i16(std::int16_t value, Sep sep) { print_form(value, NumberClass::Integer, sep); }
void print_i32(std::int32_t value, Sep sep) { print_form(value, NumberClass::Integer, sep); }

}  // namespace quarn
