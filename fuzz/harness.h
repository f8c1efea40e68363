// What every fuzz target shares: a fresh runtime with its window on the test platform, a
// stand-in trap that catches runtime errors, and a scratch folder for file inputs.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/console/files.h"
#include "runtime/console/text_screen.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame.h"
#include "runtime/core/runtime.h"
#include "tests/support/fake_platform.h"

namespace quarn::fuzz {

// The fuzzer's bytes as a string.
inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process's own with a data/ folder in it, made the current folder once.
inline void enter_scratch_folder() {
    static bool entered = false;
    if (entered) return;
    const auto dir = std::filesystem::temp_directory_path() / ("quarn-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "data");
    std::filesystem::current_path(dir);
    entered = true;
}

inline void write_file(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One run of the runtime: errors raised inside `body` land in a trap of our own (as the
// game's trap would take them), and an end of the program ends the run.
class RuntimeRun {
public:
    RuntimeRun() : runtime_(platform_), scope_(runtime_) {
        platform_.close_when_idle = true;
        create_window(runtime_.window);
    }
    // A run may reuse the runtime of the one before: the error record comes back clear, and
    // what an error left open is closed after each.
    void operator()(const std::function<void()>& body) {
        try {
            run_with_stand_in_trap(body);
        } catch (const ProgramEnd&) {
        }
        close_all_files_quietly();
    }
    testing::FakePlatform& platform() { return platform_; }
    Runtime& runtime() { return runtime_; }

private:
    testing::FakePlatform platform_;
    Runtime runtime_;
    RuntimeScope scope_;
};

}  // namespace quarn::fuzz
