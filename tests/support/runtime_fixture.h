// A fresh runtime with its window, on the fake platform, for each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/cp932.h"
#include "runtime/core/runtime.h"
#include "tests/support/fake_platform.h"

namespace quarn::testing {

class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest() : runtime(platform), scope(runtime) {
        runtime.frame.events[kBreakEvent].flags |= kEventEnabled;
        create_window(runtime.window);
    }

    // The characters of a row as bytes, trailing blanks kept.
    std::string row_text(int row, int from = 0, int count = 80) const {
        const auto& cells = runtime.window.image.cells[static_cast<size_t>(row)];
        return std::string(reinterpret_cast<const char*>(cells.chars.data()) + from, static_cast<size_t>(count));
    }
    // Runs `body`, which must end in a runtime error; returns its number.
    template <typename F>
    int error_of(F body) {
        runtime.frame.trap = [] {};
        runtime.errors = ErrorState{};
        try {
            body();
        } catch (const TrapJump&) {
            runtime.frame.trap = nullptr;
            return runtime.errors.number;
        }
        runtime.frame.trap = nullptr;
        return 0;
    }

    FakePlatform platform;
    Runtime runtime;
    RuntimeScope scope;
};

}  // namespace quarn::testing
