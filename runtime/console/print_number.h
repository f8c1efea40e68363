// Printing numbers in the text window: the print form of a single or an integer, then
// one blank, as one print item.
#pragma once

#include <cstdint>

#include "runtime/console/text_screen.h"

namespace quarn {

// 5 prints as " 5 ", -2.5 as "-2.5 ", 1000000 as " 1E+06 ".
void print_single(float value, Sep sep);
// Integers print in full up to 15 digits (1000000 as " 1000000 ").
void print_i16(std::int16_t value, Sep sep);
void print_i32(std::int32_t value, Sep sep);

}  // namespace quarn
