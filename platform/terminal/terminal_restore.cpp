// Giving the terminal back however the program ends; see terminal_restore.h.
#include "platform/terminal/terminal_restore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quarn::platform::terminal {
namespace {

// What a crash needs to put the terminal back, prepared while all is well so that the
// signal handler only calls write, tcsetattr and dup2.
struct RestoreRecord {
    std::atomic<bool> active{false};
    termios saved{};
    std::array<char, 256> sequence{};  // attributes off, cursor shown, main screen back
    std::size_t sequence_length = 0;
    int saved_stderr = -1;             // the terminal, while stderr goes to `capture`
    int capture = -1;
};
RestoreRecord record;

// Every signal whose default action ends the process, but for the three that ask the
// program to close (SIGINT, SIGTERM, SIGHUP: the signal watch turns them into a close). The
// terminal must be given back whichever of them comes; the real-time signals are added
// where they are installed, as their numbers are known only at run time.
constexpr std::array<int, 17> kFatalSignals = {SIGSEGV, SIGBUS,  SIGILL,  SIGFPE,    SIGABRT, SIGQUIT,
                                               SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ,   SIGPIPE, SIGALRM,
                                               SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM, SIGPOLL};
std::array<struct sigaction, NSIG> previous_fatal{};
std::array<bool, NSIG> handled{};

template <typename F>
void for_each_fatal_signal(F f) {
    for (int s : kFatalSignals) f(s);
#ifdef SIGSTKFLT
    f(SIGSTKFLT);
#endif
#ifdef SIGPWR
    f(SIGPWR);
#endif
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) f(s);
}

void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The part of the way out that is safe in a signal handler.
void restore_plainly() {
    if (!record.active.exchange(false)) return;
    write_all(STDOUT_FILENO, record.sequence.data(), record.sequence_length);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &record.saved);
    release_stderr();
}

extern "C" void on_fatal_signal(int signal_number) {
    restore_plainly();
    if (signal_number > 0 && signal_number < NSIG) ::sigaction(signal_number, &previous_fatal[signal_number], nullptr);
    // Delivered on return, to the handler that was there before (the fault report) or to
    // the system's default.
    ::raise(signal_number);
}

extern "C" void restore_at_exit() { restore_plainly(); }

}  // namespace

void arm_restore(const termios& saved, std::string_view sequence) {
    record.saved = saved;
    record.sequence_length = std::min(sequence.size(), record.sequence.size());
    std::memcpy(record.sequence.data(), sequence.data(), record.sequence_length);
    record.active = true;
}

bool disarm_restore(termios& saved) {
    if (!record.active.exchange(false)) return false;
    saved = record.saved;
    return true;
}

void guard_exits() {
    static bool exit_hook = false;
    if (!exit_hook) exit_hook = std::atexit(restore_at_exit) == 0;
    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    for_each_fatal_signal([&action](int s) {
        struct sigaction previous {};
        if (::sigaction(s, nullptr, &previous) != 0) return;
        // A signal ignored by whoever started us stays ignored: it ends nothing.
        if (previous.sa_handler == SIG_IGN && !(previous.sa_flags & SA_SIGINFO)) return;
        if (::sigaction(s, &action, &previous_fatal[s]) == 0) handled[s] = true;
    });
}

void unguard_exits() {
    for (int s = 1; s < NSIG; ++s) {
        if (handled[s]) ::sigaction(s, &previous_fatal[s], nullptr);
        handled[s] = false;
    }
}

void capture_stderr() {
    if (!isatty(STDERR_FILENO)) return;
    char path[] = "/tmp/quarn-stderr-XXXXXX";
    const int capture = ::mkstemp(path);
    if (capture < 0) return;
    ::unlink(path);
    std::fflush(stderr);
    record.saved_stderr = ::dup(STDERR_FILENO);
    record.capture = capture;
    ::dup2(capture, STDERR_FILENO);
}

void release_stderr() {
    if (record.saved_stderr < 0) return;
    ::dup2(record.saved_stderr, STDERR_FILENO);
    ::close(record.saved_stderr);
    record.saved_stderr = -1;
    if (record.capture >= 0) {
        ::lseek(record.capture, 0, SEEK_SET);
        char buffer[512];
        ssize_t n;
        while ((n = ::read(record.capture, buffer, sizeof buffer)) > 0) write_all(STDERR_FILENO, buffer, static_cast<std::size_t>(n));
        ::close(record.capture);
        record.capture = -1;
    }
}

}  // namespace quarn::platform::terminal
