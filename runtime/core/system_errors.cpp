// The mapping from system error codes to runtime errors.
#include "runtime/core/system_errors.h"

#include "runtime/core/errors.h"
#include "runtime/core/error_record.h"
#include "runtime/core/runtime.h"

namespace quarn {

int runtime_error_for_system_error(std::uint32_t code) {
    switch (code) {
        case 1: return 5;
        case 2: case 3: case 110: return 63;
        case 4: case 113: return 66;
        case 5: case 12: case 32: case 33: return 75;
        case 8: return 7;
        case 11: case 26: case 27: return 71;
        case 15: case 16: case 17: case 21: return 72;
        case 18: case 29: case 112: return 67;
        case 19: return 73;
        case 20: case 28: case 34: return 60;
        case 30: return 54;
        case 50: return 28;
        case 65: case 123: case 267: return 55;
        case 80: case 183: return 64;
        case 87: return 5;
        case 108: return 59;
        case 111: return 61;
        default: return 27;
    }
}

void raise_system_error(std::uint32_t system_code, std::uint32_t info) {
    platform::RegistryValue value;
    value.kind = platform::RegistryValue::Kind::Number;
    value.number = system_code;
    rt().platform.registry_write(kErrorRecordKey, "APIERR", value);
    raise_error(runtime_error_for_system_error(system_code), info);
}

}  // namespace quarn
