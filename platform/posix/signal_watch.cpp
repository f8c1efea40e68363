// Turns SIGINT, SIGTERM and SIGHUP into close requests that the event pump picks up.
#include "platform/posix/signal_watch.h"

#include <array>
#include <atomic>

namespace quarn::platform::posix {
namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> pending_signals{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");

void count_signal(int) { pending_signals.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

SignalWatch::SignalWatch() {
    pending_signals.store(0);
    struct sigaction action {};
    action.sa_handler = count_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // file reads and writes carry on; the event wait wakes by itself
    for (std::size_t i = 0; i < previous_.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

SignalWatch::~SignalWatch() {
    for (std::size_t i = 0; i < previous_.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
}

bool SignalWatch::take() {
    int count = pending_signals.load(std::memory_order_relaxed);
    while (count > 0) {
        if (pending_signals.compare_exchange_weak(count, count - 1, std::memory_order_relaxed)) return true;
    }
    return false;
}

}  // namespace quarn::platform::posix
