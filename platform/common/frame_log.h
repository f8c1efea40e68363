// A record of the frames a backend has shown, for measuring the real program from outside
// (scripts/bench): set QUARN_FRAME_LOG to a file and each shown frame adds one line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/screen.h"

namespace quarn::platform {

class FrameLog {
public:
    // The log named by QUARN_FRAME_LOG, or none when it is unset or cannot be written.
    static std::unique_ptr<FrameLog> from_environment();
    explicit FrameLog(std::FILE* file) : file_(file) {}
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // One line for a frame that is now on show: the monotonic microseconds, a hash of the
    // text of every cell (eight hexadecimal digits), then every white digit of the
    // playfield's small view as row:column (the pieces; digits of the stage have other
    // colours).
    void shown(const ScreenImage& screen, std::uint64_t at_us);

    // The same line as text (exposed for tests).
    static std::string line(const ScreenImage& screen, std::uint64_t at_us);

private:
    std::FILE* file_;
};

}  // namespace quarn::platform
