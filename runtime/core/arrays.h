// Arrays: descriptors, dimensioning and element addressing with bounds checks, and the
// number and string array types of the game program.
//
//     NumArray1 scores;            // globals: no storage until dim or the first access
//     StrArray2 cell_text;
//     dim(scores, 10);             // elements 0-10
//     scores(3) = 5.0f;
//     cell_text(x, y) = SJ("★");   // used before any dim: 0-10 in each dimension
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>

#include "runtime/core/str.h"
#include "runtime/core/string_space.h"

namespace quarn {

enum class ElementKind : std::uint8_t { None = 0, Number = 2, String = 16 };

inline constexpr int kMaxDimensions = 8;

// Number of dimensions and, for each, its size (upper bound + 1; lower bounds are 0).
struct DimensionRecord {
    std::uint8_t count = 0;
    std::array<std::uint32_t, kMaxDimensions> sizes{};
};

// One per array; all zero until the array has storage. Elements are stored with the first
// subscript varying fastest: (i, j) of sizes (n1, n2) is element j * n1 + i.
struct ArrayDescriptor {
    std::uint8_t flags = 0;
    ElementKind kind = ElementKind::None;
    void* storage = nullptr;  // float elements, or string records (kind 16, empty)
    DimensionRecord dims;
};

// Gives the array storage with these upper bounds. Errors: 76 while the error trap or an
// event handler runs, 10 when it has storage already, 5 for a bound outside 0-2147483646
// or more than kMaxDimensions bounds, 9 when its byte size does not fit 31 bits, 7 when
// there is no memory. A failed dim leaves the array without storage.
void dim_array(ArrayDescriptor& array, ElementKind kind, std::span<const std::int32_t> upper_bounds);
// The address of an element. An array without storage is first dimensioned with upper bound
// 10 in each of the subscripts' dimensions (error 76 while the trap or a handler runs).
// Errors: 5 for a wrong number of subscripts, 9 for a subscript out of bounds. Returns
// nullptr when an error was raised and came back.
void* array_elem(ArrayDescriptor& array, ElementKind kind, std::span<const std::int32_t> subscripts);
// Takes an array's storage out of the runtime's list before its descriptor goes away.
void release_array(ArrayDescriptor& array);

// --- the game program's arrays ---

class ArrayBase {
public:
    constexpr ArrayBase() = default;
    ArrayBase(const ArrayBase&) = delete;
    ArrayBase& operator=(const ArrayBase&) = delete;
    ~ArrayBase();
    ArrayDescriptor& descriptor() { return descriptor_; }

protected:
    float& number_at(std::span<const double> subscripts);
    StringRecord& string_at(std::span<const double> subscripts);

private:
    ArrayDescriptor descriptor_;
};

// An array of single-precision numbers with `Dims` dimensions.
template <int Dims>
class NumArray : public ArrayBase {
public:
    static constexpr ElementKind kKind = ElementKind::Number;
    static constexpr int kDims = Dims;

    template <typename... I>
        requires(sizeof...(I) == Dims && (std::convertible_to<I, double> && ...))
    float& operator()(I... subscripts) {
        const double at[] = {static_cast<double>(subscripts)...};
        return number_at(at);
    }
};

// An array of strings with `Dims` dimensions; elements read as empty until assigned.
template <int Dims>
class StrArray : public ArrayBase {
public:
    static constexpr ElementKind kKind = ElementKind::String;
    static constexpr int kDims = Dims;

    template <typename... I>
        requires(sizeof...(I) == Dims && (std::convertible_to<I, double> && ...))
    StrRef operator()(I... subscripts) {
        const double at[] = {static_cast<double>(subscripts)...};
        return StrRef(string_at(at));
    }
};

using NumArray1 = NumArray<1>;
using NumArray2 = NumArray<2>;
using StrArray1 = StrArray<1>;
using StrArray2 = StrArray<2>;

void dim_game_array(ArrayDescriptor& array, ElementKind kind, std::span<const double> upper_bounds);

// dim(scores, 10), dim(cell_text, 12, 14): upper bounds rounded half away from zero.
template <typename A, typename... B>
    requires(std::derived_from<A, ArrayBase> && sizeof...(B) == A::kDims && (std::convertible_to<B, double> && ...))
void dim(A& array, B... upper_bounds) {
    const double bounds[] = {static_cast<double>(upper_bounds)...};
    dim_game_array(array.descriptor(), A::kKind, bounds);
}

}  // namespace quarn
