// The value stack: pushing, popping and releasing.
#include "runtime/core/value_stack.h"

#include "runtime/core/errors.h"

namespace quarn {
namespace {
constexpr std::uint32_t kInfoPush = 0x1210;
}

ValueSlot* next_slot_slowly(ValueStack& stack) {
    // The slots are made on the first push, and again after release_stack has reset them.
    if (!stack.slots) stack.slots = std::make_unique<std::array<ValueSlot, kValueStackSlots>>();
    // A full stack gives nullptr after the error, so the push callers return without raising
    // count.
    if (stack.count >= kValueStackSlots) {
        raise_error(ErrorNumber::ValueStackFull, kInfoPush);
        return nullptr;
    }
    return &(*stack.slots)[static_cast<std::size_t>(stack.count)];
}

void release_stack(StringSpace& space, ValueStack& stack) {
    if (stack.slots) {
        for (int i = 0; i < stack.count; ++i) {
            ValueSlot& slot = (*stack.slots)[static_cast<std::size_t>(i)];
            // Only a temporary, whose ref points at its own record, owns its block; a referenced
            // variable keeps its own.
            if (slot.ref == &slot.own) space.release(slot.own);
        }
    }
    stack.slots.reset();
    stack.count = 0;
}

}  // namespace quarn
