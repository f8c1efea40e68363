// The sound object: its entry in the object table, and commands sent through the platform.
#include "runtime/console/sound.h"

#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/core/numbers.h"
#include "runtime/core/runtime.h"

namespace quarn {
namespace {

// Each failing site passes its own info code with the error number, so reports from different
// checks can be told apart.
constexpr std::uint32_t kInfoOpenNoVariable = 0x2401;
constexpr std::uint32_t kInfoOpenTwice = 0x2402;
constexpr std::uint32_t kInfoOpenNoRoom = 0x2403;
constexpr std::uint32_t kInfoCommandNoVariable = 0x2411;
constexpr std::uint32_t kInfoCommandNoObject = 0x2412;
constexpr std::uint32_t kInfoCommandWrongKind = 0x2413;
constexpr std::uint32_t kInfoCommandMemory = 0x2414;

// The entry a handle names (rounded half away from zero), or nothing.
ObjectEntry* entry_of(float handle) {
    // Handles are 1-based. For example, 2.5 rounds to 3 and gives index 2, while -1 gives -2 and
    // is rejected. A NaN fails both comparisons, so the negated test rejects it too.
    const double index = std::round(static_cast<double>(handle)) - 1;
    if (!(index >= 0 && index < ObjectTable::kSize)) return nullptr;
    ObjectEntry& entry = rt().objects.entries[static_cast<std::size_t>(index)];
    return entry.kind == ObjectKind::Free ? nullptr : &entry;
}

}  // namespace

void sound_open(float* handle_variable) {
    // `return` is needed after raise_error: while another error is handled, the call comes back,
    // and the function must not go on.
    if (handle_variable == nullptr) return raise_error(ErrorNumber::NoHandleVariable, kInfoOpenNoVariable);
    // Any nonzero value counts as already open, even one that names no object.
    if (*handle_variable != 0) return raise_error(ErrorNumber::ObjectExists, kInfoOpenTwice);
    auto& entries = rt().objects.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind != ObjectKind::Free) continue;
        // The first free entry is taken; its handle is index + 1, so 0 never names an object.
        entries[i] = ObjectEntry{ObjectKind::SoundChannel, {}};
        *handle_variable = static_cast<float>(i + 1);
        return;
    }
    // The variable is left as it was.
    raise_error(ErrorNumber::ObjectCreationFailed, kInfoOpenNoRoom);
}

void sound_command(float* handle_variable, std::string_view command) {
    if (handle_variable == nullptr) return raise_error(ErrorNumber::NoHandleVariable, kInfoCommandNoVariable);
    ObjectEntry* entry = entry_of(*handle_variable);
    // Zero, a free entry, or a number outside 1..kSize all end here, as error 1000.
    if (entry == nullptr) return raise_error(ErrorNumber::NoSuchObject, kInfoCommandNoObject);
    if (entry->kind != ObjectKind::SoundChannel) return raise_error(ErrorNumber::WrongObjectKind, kInfoCommandWrongKind);

    std::string text;
    // The command is copied before the platform call. Allocation failures become error 1004
    // instead of escaping as exceptions.
    try {
        text.assign(command);
    } catch (const std::bad_alloc&) {
        return raise_error(ErrorNumber::ObjectCreationFailed, kInfoCommandMemory);
    } catch (const std::length_error&) {
        return raise_error(ErrorNumber::ObjectCreationFailed, kInfoCommandMemory);
    }
    platform::SoundResult answer;
    {
        RuntimeArithmetic own;  // the sound library's own arithmetic is not the program's
        answer = rt().platform.sound_command(text);
    }

    SoundChannelRecord& record = entry->sound;
    // Clearing first means an empty answer does not leave the previous answer's text in place.
    record.return_text.clear();
    // Whatever code the platform answers is stored, never raised.
    record.result_code = static_cast<std::uint32_t>(answer.code);
    if (!answer.text.empty()) record.return_text = std::move(answer.text);
}

const SoundChannelRecord* sound_channel(float handle) {
    const ObjectEntry* entry = entry_of(handle);
    return entry != nullptr && entry->kind == ObjectKind::SoundChannel ? &entry->sound : nullptr;
}

}  // namespace quarn
