// Failed system calls as runtime errors: the system's code is recorded and mapped.
#pragma once

#include <cstdint>

#include "runtime/core/errors.h"

namespace quarn {

// The runtime error for a system error code (the codes the platform reports, in the
// numbering the runtime has always used: 2 file not found, 5 access denied, 112 disk
// full, ...); SystemFailure for a code it does not know.
ErrorNumber runtime_error_for_system_error(std::uint32_t system_code);

// Records `system_code` as "APIERR" in the settings store and raises the mapped error.
void raise_system_error(std::uint32_t system_code, std::uint32_t info);

}  // namespace quarn
