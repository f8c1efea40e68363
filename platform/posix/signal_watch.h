// Turns SIGINT, SIGTERM and SIGHUP into close requests that the event pump picks up.
#pragma once

#include <array>
#include <csignal>

namespace quarn::platform::posix {

// While it lives, the three signals only count themselves; the previous handlers come back
// when it goes. One at a time.
class SignalWatch {
public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // True once for each signal that arrived.
    bool take();

private:
    std::array<struct sigaction, 3> previous_{};  // SIGINT, SIGTERM, SIGHUP
};

}  // namespace quarn::platform::posix
