// Arrays: bounds, implicit dimensioning, element layout, string elements and the errors.
#include "runtime/core/arrays.h"

#include <functional>
#include <string>

#include "runtime/core/string_ops.h"
#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

// A global array outlives every test's runtime. ProgramEndReleasesStorageAndStrings relies on
// release_program_data to clear its descriptor.
NumArray1 global_scores;  // as the game keeps its tables

class Arrays : public testing::RuntimeTest {
protected:
    // This runs before the base fixture's teardown, so the runtime still exists while listed
    // arrays and their strings are released.
    ~Arrays() override { release_program_data(); }
};

TEST_F(Arrays, SubscriptsRunFromZeroToTheUpperBound) {
    NumArray1 numbers;
    StrArray1 texts;
    dim(numbers, 10);
    dim(texts, 10);
    struct Case {
        double subscript;
        int error;
    };
    // Subscripts are rounded half away from zero before the check. 10.4 becomes 10 and -0.4
    // becomes 0, so both pass. 10.5 becomes 11 and fails with 9, and -1 fails as a huge unsigned
    // value.
    const Case cases[] = {{0, 0}, {10, 0}, {10.4, 0}, {11, 9}, {-1, 9}, {10.5, 9}, {-0.4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subscript);
        // The same cases go through both a number array and a string array, since the two have
        // separate accessors.
        EXPECT_EQ(error_of([&] { numbers(c.subscript) = 1.0f; }), c.error);
        EXPECT_EQ(error_of([&] { texts(c.subscript) = SJ("x"); }), c.error);
    }
}

TEST_F(Arrays, AnArrayUsedBeforeDimHasElevenPerDimensionAndCannotBeDimensionedLater) {
    NumArray2 grid;
    StrArray1 names;
    // The first access dimensions grid as 11 × 11, so (10, 10) exists and reads the zero fill.
    EXPECT_EQ(grid(10, 10), 0.0f);
    EXPECT_EQ(error_of([&] { grid(11, 0); }), 9);
    EXPECT_EQ(error_of([&] { grid(0, 11); }), 9);
    // This gives 10 because the implicit dim already gave the array storage; the sizes stay at 11.
    EXPECT_EQ(error_of([&] { dim(grid, 20, 20); }), 10);
    EXPECT_EQ(grid.descriptor().dims.sizes[0], 11u);
    EXPECT_EQ(std::string(names(10).bytes()), "");
    EXPECT_EQ(error_of([&] { dim(names, 3); }), 10);
}

TEST_F(Arrays, TheFirstSubscriptVariesFastest) {
    NumArray2 field;
    dim(field, 12, 20);  // sizes 13 and 21
    float* origin = &field(0, 0);
    EXPECT_EQ(&field(1, 0), origin + 1);
    // Moving the second subscript by one skips a whole first dimension: 1*13 + 0.
    EXPECT_EQ(&field(0, 1), origin + 13);
    // The last element is at 20*13 + 12 = 272, which is 13*21 - 1.
    EXPECT_EQ(&field(12, 20), origin + (13 * 21 - 1));
    field(3, 4) = 7.5f;
    // Element (3, 4) lands at offset 4*13 + 3 = 55.
    EXPECT_EQ(origin[4 * 13 + 3], 7.5f);
}

TEST_F(Arrays, StringElementsStartEmptyAndHoldWhatIsStored) {
    StrArray2 cells;
    dim(cells, 2, 2);
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y) {
            EXPECT_EQ(cells(x, y).record().kind, StringKind::Variable);
            EXPECT_EQ(std::string(cells(x, y).bytes()), "");
        }
    Str star = SJ("★");
    cells(1, 2) = star;
    cells(2, 2) = cells(1, 2) + SJ("!");
    cells(0, 0) = cells(2, 2);
    // swap works on two element references directly, so after it the two cells hold each other's
    // strings.
    swap(cells(0, 0), cells(1, 2));
    EXPECT_EQ(std::string(cells(0, 0).bytes()), SJ("★"));
    EXPECT_EQ(std::string(cells(1, 2).bytes()), SJ("★!"));
    EXPECT_TRUE(cells(2, 2) == SJ("★!"));
}

TEST_F(Arrays, DimensioningErrors) {
    struct Case {
        const char* what;
        std::function<void(ArrayDescriptor&)> body;
        int error;
        bool dimensioned = false;
    };
    const std::int32_t two[] = {3, 4};
    const Case cases[] = {
        {"negative bound", [](ArrayDescriptor& a) { dim_array(a, ElementKind::Number, std::array{-1}); }, 5},
        {"bound 2^31 - 1", [](ArrayDescriptor& a) { dim_array(a, ElementKind::Number, std::array{2147483647}); }, 5},
        {"count over 32 bits",
         [](ArrayDescriptor& a) { dim_array(a, ElementKind::Number, std::array{69999, 69999}); }, 9},
        {"bytes over 31 bits",
         [](ArrayDescriptor& a) { dim_array(a, ElementKind::String, std::array{200000000}); }, 9},
        {"wrong subscript count",
         [&](ArrayDescriptor& a) {
             dim_array(a, ElementKind::Number, std::array{3});
             // The array already has one dimension, so two subscripts give BadArgument. The
             // storage stays, which is why this case expects dimensioned.
             array_elem(a, ElementKind::Number, two);
         },
         5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NumArray1 array;
        // Each case gets a fresh array, and its destructor releases whatever the case left listed.
        EXPECT_EQ(error_of([&] { c.body(array.descriptor()); }), c.error);
        EXPECT_EQ(array.descriptor().storage != nullptr, c.dimensioned);  // a failed dim leaves none
    }
}

TEST_F(Arrays, NoDimensioningWhileTheTrapOrAHandlerRuns) {
    NumArray1 dimmed, used;
    // A running event handler alone blocks both dim and the implicit dim of a first access.
    runtime.frame.running_events = 1;
    EXPECT_EQ(error_of([&] { dim(dimmed, 5); }), 76);
    EXPECT_EQ(error_of([&] { used(0) = 1.0f; }), 76);
    runtime.frame.running_events = 0;

    NumArray1 ready;
    dim(ready, 5);
    runtime.errors.trap_running = true;  // an error inside the trap is not trapped again
    // With trap_running set, raise_error takes no trap: it reports the error and ends the program,
    // seen here as ProgramEnd.
    EXPECT_THROW(dim(dimmed, 5), ProgramEnd);
    EXPECT_EQ(runtime.errors.number, 76);
    EXPECT_EQ(dimmed.descriptor().storage, nullptr);
    EXPECT_NO_THROW(ready(5) = 2.0f);  // an array with storage is still usable
}

TEST_F(Arrays, ProgramEndReleasesStorageAndStrings) {
    StrArray1 names;
    dim(global_scores, 3);
    global_scores(3) = 9.0f;
    names(4) = SJ("name");
    // One explicit dim and one implicit dim (names(4) with bound 10) make two list entries.
    EXPECT_EQ(runtime.data.arrays.size(), 2u);
    release_program_data();
    EXPECT_EQ(global_scores.descriptor().storage, nullptr);
    EXPECT_EQ(names.descriptor().storage, nullptr);
    EXPECT_TRUE(runtime.data.arrays.empty());
    // The string stored in names(4) was handed back along with the array.
    EXPECT_EQ(runtime.data.strings.used(), 0u);
    dim(global_scores, 3);  // a new run starts over
    EXPECT_EQ(global_scores(3), 0.0f);
}

}  // namespace
}  // namespace quarn
