// Arrays: dimensioning, element addressing, the runtime's list of arrays.
#include "runtime/core/arrays.h"

#include <algorithm>
#include <new>

#include "runtime/core/errors.h"
#include "runtime/core/numbers.h"
#include "runtime/core/runtime.h"

namespace quarn {
namespace {

// Each info code is split by write_error_record in the layout ErrorState documents. The bits from
// 8 up (0x14) name this operation, and the low byte names the check, so the record's FUNC gets
// 0x14 and INFO gets 1 to 8.
constexpr std::uint32_t kInfoDimBusy = 0x1401;
constexpr std::uint32_t kInfoDimTwice = 0x1402;
constexpr std::uint32_t kInfoDimBound = 0x1403;
constexpr std::uint32_t kInfoDimSize = 0x1404;
constexpr std::uint32_t kInfoDimMemory = 0x1405;
constexpr std::uint32_t kInfoElemBusy = 0x1406;
constexpr std::uint32_t kInfoElemCount = 0x1407;
constexpr std::uint32_t kInfoElemBound = 0x1408;

// Bounds above this are refused, so bound + 1 always fits the 32-bit sizes. kMaxArrayBytes is the
// byte limit the header documents as fitting 31 bits.
constexpr std::uint32_t kMaxUpperBound = 2147483646;
constexpr std::uint64_t kMaxArrayBytes = 2147483647;

// Both dim_array and the implicit dim in array_elem refuse to make storage while either the error
// trap or an event handler runs.
bool trap_or_handler_running(const Runtime& r) { return r.errors.trap_running || r.frame.running_events > 0; }

// A string element takes a whole StringRecord; a number element is a 4-byte float.
std::uint32_t element_bytes(ElementKind kind) {
    return kind == ElementKind::String ? static_cast<std::uint32_t>(sizeof(StringRecord)) : 4u;
}

// Fills the descriptor and gives it zero-filled storage; the busy and twice checks are done.
void make_storage(Runtime& r, ArrayDescriptor& array, ElementKind kind, std::span<const std::int32_t> upper_bounds) {
    // array_elem and rounded pass kMaxDimensions + 1 values to mean too many, so that count fails
    // here just as zero bounds do.
    if (upper_bounds.empty() || upper_bounds.size() > kMaxDimensions) {
        raise_error(ErrorNumber::BadArgument, kInfoDimBound);
        return;
    }
    DimensionRecord dims;
    dims.count = static_cast<std::uint8_t>(upper_bounds.size());
    std::uint64_t count = 1;
    for (std::size_t d = 0; d < upper_bounds.size(); ++d) {
        const auto bound = static_cast<std::uint32_t>(upper_bounds[d]);  // a negative bound is huge
        if (bound > kMaxUpperBound) {
            raise_error(ErrorNumber::BadArgument, kInfoDimBound);
            return;
        }
        // Every bound is checked before any product is taken, so a bad bound reports BadArgument
        // even when the sizes would also overflow.
        dims.sizes[d] = bound + 1;
    }
    for (std::size_t d = 0; d < upper_bounds.size(); ++d) {
        // count is 64-bit and checked after each multiply, so it never wraps. For example, sizes
        // 70000 × 70000 give 4900000000, which exceeds 0xFFFFFFFF and stops here.
        count *= dims.sizes[d];
        if (count > 0xFFFFFFFFull) {
            raise_error(ErrorNumber::SubscriptOutOfRange, kInfoDimSize);
            return;
        }
    }
    // count is at most 2^32 - 1 here, so the product cannot overflow. The limit depends on the
    // kind: 200000001 floats take 800000004 bytes and pass, while the same count of StringRecords
    // can exceed 2^31 - 1.
    if (count * element_bytes(kind) > kMaxArrayBytes) {
        raise_error(ErrorNumber::SubscriptOutOfRange, kInfoDimSize);
        return;
    }

    ArrayEntry entry;
    entry.array = &array;
    // The entry records the identity of the frame that was current when the array got its storage.
    entry.frame = r.frame.frame_identity;
    entry.count = static_cast<std::uint32_t>(count);
    // Either allocation or push_back may throw bad_alloc. The descriptor is written only after all
    // three succeed, so a failure leaves the array with no storage.
    try {
        if (kind == ElementKind::String) {
            entry.strings.reset(new StringRecord[count]);
            // Each string element starts as an empty variable-kind record; release_array later
            // hands these records to the string space.
            std::fill_n(entry.strings.get(), count, StringRecord{StringKind::Variable, 0, 0});
        } else {
            // The trailing () value-initialises the floats, so every number element starts at
            // 0.0f.
            entry.numbers.reset(new float[count]());
        }
        r.data.arrays.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        raise_error(ErrorNumber::OutOfMemory, kInfoDimMemory);
        return;
    }
    // storage points at the block allocated with new[], not into the list, so the list can grow
    // later without moving any elements.
    ArrayEntry& listed = r.data.arrays.back();
    array.flags = 0;
    array.kind = kind;
    array.dims = dims;
    array.storage = kind == ElementKind::String ? static_cast<void*>(listed.strings.get())
                                                : static_cast<void*>(listed.numbers.get());
}

}  // namespace

void dim_array(ArrayDescriptor& array, ElementKind kind, std::span<const std::int32_t> upper_bounds) {
    Runtime& r = rt();
    // The busy check comes before the twice check. So an array that already has storage,
    // dimensioned inside a handler, reports 76 rather than 10.
    if (trap_or_handler_running(r)) {
        raise_error(ErrorNumber::DimensionedInHandler, kInfoDimBusy);
        return;
    }
    if (array.storage) {
        raise_error(ErrorNumber::DimensionedTwice, kInfoDimTwice);
        return;
    }
    make_storage(r, array, kind, upper_bounds);
}

void* array_elem(ArrayDescriptor& array, ElementKind kind, std::span<const std::int32_t> subscripts) {
    // Only an array without storage gets the busy check; one that has storage is addressed even
    // while the trap runs.
    if (!array.storage) {
        Runtime& r = rt();
        if (trap_or_handler_running(r)) {
            raise_error(ErrorNumber::DimensionedInHandler, kInfoElemBusy);
            return nullptr;
        }
        // Each subscript gets a bound of 10, so each size is 11. The span is capped at
        // kMaxDimensions + 1 values, which make_storage refuses as too many.
        std::array<std::int32_t, kMaxDimensions + 1> tens;
        tens.fill(10);
        make_storage(r, array, kind, std::span<const std::int32_t>(tens.data(), std::min(subscripts.size(), tens.size())));
        // make_storage may have raised an error that came back; in that case there is still no
        // storage.
        if (!array.storage) return nullptr;
    }
    const DimensionRecord& dims = array.dims;
    // This check follows the implicit dim, so the first access fixes the number of dimensions. A
    // later access with a different count gives BadArgument.
    if (subscripts.size() != dims.count) {
        raise_error(ErrorNumber::BadArgument, kInfoElemCount);
        return nullptr;
    }
    // The offset is built from the last subscript down. With sizes (13, 21) and subscripts (3, 4),
    // offset starts at 4 and becomes 4*13+3 = 55. count is at least 1 because make_storage refuses
    // empty bounds.
    std::size_t d = dims.count - 1u;
    auto sub = static_cast<std::uint32_t>(subscripts[d]);  // a negative subscript is huge
    if (sub >= dims.sizes[d]) {
        raise_error(ErrorNumber::SubscriptOutOfRange, kInfoElemBound);
        return nullptr;
    }
    std::uint32_t offset = sub;
    while (d-- > 0) {
        sub = static_cast<std::uint32_t>(subscripts[d]);
        if (sub >= dims.sizes[d]) {
            raise_error(ErrorNumber::SubscriptOutOfRange, kInfoElemBound);
            return nullptr;
        }
        offset = offset * dims.sizes[d] + sub;
    }
    // The pointer is typed by the array's own kind, not the kind passed in. number_at and
    // string_at compare the kinds themselves.
    if (array.kind == ElementKind::String) return static_cast<StringRecord*>(array.storage) + offset;
    return static_cast<float*>(array.storage) + offset;
}

void release_array(ArrayDescriptor& array) {
    // Nothing is released for an array that never got storage, or when no runtime exists.
    if (!array.storage || !has_runtime()) return;
    ProgramData& d = rt().data;
    auto it = std::find_if(d.arrays.begin(), d.arrays.end(), [&](const ArrayEntry& e) { return e.array == &array; });
    if (it == d.arrays.end()) return;
    // String records hand their space back to the string space before erasing the entry frees the
    // block. For a number array, strings is empty and the loop does not run.
    for (std::uint32_t i = 0; it->strings && i < it->count; ++i) d.strings.release(it->strings[i]);
    d.arrays.erase(it);
    // Clearing the descriptor lets the array be dimensioned again, for example in a later run.
    array = ArrayDescriptor{};
}

// --- the game program's arrays ---

ArrayBase::~ArrayBase() { release_array(descriptor_); }

namespace {

// Subscripts or bounds rounded as every integer argument is; more than the most an array
// can have only needs to be seen as "too many".
std::span<const std::int32_t> rounded(std::span<const double> values, std::array<std::int32_t, kMaxDimensions + 1>& out) {
    // Values past kMaxDimensions + 1 are dropped. The returned span points into out, which the
    // caller keeps on its stack for the call.
    const std::size_t n = std::min(values.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) out[i] = round_to_i32(values[i]);
    return {out.data(), n};
}

}  // namespace

float& ArrayBase::number_at(std::span<const double> subscripts) {
    static float nowhere;  // the element of a failed access, when the error came back
    std::array<std::int32_t, kMaxDimensions + 1> at;
    void* p = array_elem(descriptor_, ElementKind::Number, rounded(subscripts, at));
    // The dummy is also returned when the array holds strings. It is reset to 0 on every failure,
    // so a write made after one failed access does not show in the next.
    if (!p || descriptor_.kind != ElementKind::Number) return nowhere = 0.0f;
    return *static_cast<float*>(p);
}

StringRecord& ArrayBase::string_at(std::span<const double> subscripts) {
    static StringRecord nowhere;
    std::array<std::int32_t, kMaxDimensions + 1> at;
    void* p = array_elem(descriptor_, ElementKind::String, rounded(subscripts, at));
    if (!p || descriptor_.kind != ElementKind::String) {
        // A caller may have assigned a string to the dummy, so its space is handed back before the
        // record is reset to empty.
        if (has_runtime()) rt().data.strings.release(nowhere);
        nowhere = StringRecord{StringKind::Variable, 0, 0};
        return nowhere;
    }
    return *static_cast<StringRecord*>(p);
}

void dim_game_array(ArrayDescriptor& array, ElementKind kind, std::span<const double> upper_bounds) {
    std::array<std::int32_t, kMaxDimensions + 1> bounds;
    dim_array(array, kind, rounded(upper_bounds, bounds));
}

}  // namespace quarn
