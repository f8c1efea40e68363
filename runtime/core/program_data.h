// The runtime's data for the program: string space, value stack, reference records and
// the list of arrays with their storage. All of it is released at program end.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "runtime/core/string_space.h"
#include "runtime/core/value_stack.h"

namespace quarn {

struct ArrayDescriptor;

// An array that has storage, listed with the frame identity it was made at.
struct ArrayEntry {
    ArrayDescriptor* array = nullptr;
    std::uint32_t frame = 0;
    std::uint32_t count = 0;  // elements
    std::unique_ptr<float[]> numbers;
    std::unique_ptr<StringRecord[]> strings;
};

struct ProgramData {
    ProgramData() = default;
    ProgramData(const ProgramData&) = delete;
    ProgramData& operator=(const ProgramData&) = delete;
    ~ProgramData();

    StringSpace strings;
    ValueStack stack;
    std::deque<ReferenceRecord> references;  // a deque: records stay where they are
    std::vector<ArrayEntry> arrays;
};

// Releases the arrays (their descriptors lose their storage), the reference records, the
// value stack and the string space (every string variable left reads as empty).
void release_program_data(ProgramData& data);
// The same for the current runtime, at program end.
void release_program_data();

}  // namespace quarn
