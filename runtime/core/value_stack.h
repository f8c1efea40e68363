// The value stack that string operations take their operands from and leave results on,
// and the reference records of strings passed by reference.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "runtime/core/string_space.h"

namespace quarn {

inline constexpr int kValueStackSlots = 85;

// A pushed variable is referenced, not copied; a pushed temporary lives in `own`, which
// is then its block's owner.
struct ValueSlot {
    const StringRecord* ref = nullptr;
    StringRecord own;
};

struct ValueStack {
    std::unique_ptr<std::array<ValueSlot, kValueStackSlots>> slots;  // made on the first push
    int count = 0;
};

// A string passed by reference to a file or sound operation: a copy of it, made by
// arg_strvar and released by free_args.
struct ReferenceRecord {
    StringKind kind = StringKind::Variable;
    std::uint32_t frame = 0;
    StringRecord string;
};

// Makes the slots on the first push; raises error 16 and returns nullptr when all are taken.
ValueSlot* next_slot_slowly(ValueStack& stack);

// A place for the next push; raises error 16 and returns nullptr when all slots are taken.
inline ValueSlot* next_slot(ValueStack& stack) {
    if (stack.slots && stack.count < kValueStackSlots) return &(*stack.slots)[static_cast<std::size_t>(stack.count)];
    return next_slot_slowly(stack);
}
// Pushes a variable by reference.
inline void push_variable(ValueStack& stack, const StringRecord& variable) {
    ValueSlot* slot = next_slot(stack);
    if (!slot) return;
    slot->ref = &variable;
    ++stack.count;
}
// Pushes a temporary held in `temp`: the slot takes it over and `temp` is left empty. When
// the stack is full the temporary is released and error 16 raised.
inline void push_temp(StringSpace& space, ValueStack& stack, StringRecord& temp) {
    if (stack.slots && stack.count >= kValueStackSlots) space.release(temp);
    ValueSlot* slot = next_slot(stack);
    if (!slot) return;
    slot->own = temp;
    slot->own.kind = StringKind::Temporary;
    slot->ref = &slot->own;
    space.adopt(slot->own);
    temp = StringRecord{};
    ++stack.count;
}
// Pops the top value into `out`; a temporary's block is then owned by `out`. An empty
// stack gives an empty value.
inline void pop_value(StringSpace& space, ValueStack& stack, StringRecord& out) {
    if (stack.count == 0) {
        out = StringRecord{};
        return;
    }
    ValueSlot& slot = (*stack.slots)[static_cast<std::size_t>(--stack.count)];
    out = *slot.ref;
    if (slot.ref == &slot.own) {
        space.adopt(out);
        slot.own = StringRecord{};
    }
}
// Releases every temporary on the stack and the stack itself.
void release_stack(StringSpace& space, ValueStack& stack);

}  // namespace quarn
