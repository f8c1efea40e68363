// The mapping from system error codes to runtime errors.
#include "runtime/core/system_errors.h"

#include "runtime/core/errors.h"
#include "runtime/core/error_record.h"
#include "runtime/core/runtime.h"

namespace quarn {

ErrorNumber runtime_error_for_system_error(std::uint32_t code) {
    using enum ErrorNumber;
    switch (code) {
        case 1: return BadArgument;                                  // invalid function
        case 2: case 3: case 110: return FileNotFound;              // file, path not found; open failed
        case 4: case 113: return TooManyFiles;                      // too many open files, no more search handles
        case 5: case 12: case 32: case 33: return AccessDenied;     // access denied, invalid access, sharing, lock
        case 8: return OutOfMemory;
        case 11: case 26: case 27: return UnreadableDisk;           // bad format, not our disk, sector not found
        case 15: case 16: case 17: case 21: return DriveNotReady;   // invalid drive, current dir, other device, not ready
        case 18: case 29: case 112: return DiskFull;                // no more files, write fault, disk full
        case 19: return WriteProtected;
        case 20: case 28: case 34: return DeviceUnavailable;        // bad unit, out of paper, wrong disk
        case 30: return InputPastEnd;                                // read fault
        case 50: return NotSupported;
        case 65: case 123: case 267: return BadFileName;            // network access denied, invalid name, a directory
        case 80: case 183: return FileExists;
        case 87: return BadArgument;                                 // invalid parameter
        case 108: return DriveLocked;
        case 111: return BufferOverflow;
        default: return SystemFailure;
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
