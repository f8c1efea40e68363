// Releasing the runtime's data for the program at its end.
#include "runtime/core/program_data.h"

#include "runtime/core/arrays.h"
#include "runtime/core/runtime.h"

namespace quarn {

// Destroying a ProgramData releases everything it holds, so a Runtime going out of scope frees its
// string space too.
ProgramData::~ProgramData() { release_program_data(*this); }

// Each array descriptor is reset before its entry's storage is freed by clear(), so no descriptor
// is left naming freed storage.
void release_program_data(ProgramData& data) {
    for (ArrayEntry& entry : data.arrays) {
        // A numeric array has no strings pointer, so this loop runs zero times for it.
        for (std::uint32_t i = 0; entry.strings && i < entry.count; ++i) data.strings.release(entry.strings[i]);
        *entry.array = ArrayDescriptor{};
    }
    data.arrays.clear();
    for (ReferenceRecord& r : data.references) data.strings.release(r.string);
    data.references.clear();
    release_stack(data.strings, data.stack);
    data.strings.free_all();
}

void release_program_data() { release_program_data(rt().data); }

}  // namespace quarn
