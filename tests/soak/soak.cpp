// A soak of the real game on the headless backend: random keys for many virtual hours,
// playing the puzzle mode and the endurance mode by turns. Every virtual hour the string
// space and the process's memory are sampled; the run fails when either keeps growing.
//   quarn-soak [HOURS] [SEED]    (HOURS 1 by default; run it in a folder with data/)
#include <malloc.h>
#include <stddef.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's count of the bytes the program holds (its header does not come with g++).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/program.h"
#include "platform/headless/headless_platform.h"
#include "platform/posix/posix_platform.h"
#include "runtime/core/program.h"
#include "runtime/console/text_screen.h"
#include "runtime/core/runtime.h"

namespace {

using namespace quarn;
using platform::Event;
using platform::Key;
using platform::ScriptCommand;

constexpr std::uint64_t kHourMs = 3'600'000;

// Bytes the program holds on the heap: the sanitizer's own count when it runs (its
// allocator is not malloc's), else malloc's.
std::size_t heap_bytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Resident memory of this process in KiB.
long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Sample {
    std::uint64_t hour;
    std::uint32_t string_units, string_live;
    std::size_t heap;
    long resident_kib;
};

// The headless backend with a look at the runtime once every virtual hour (its files are
// the machine's, as the headless backend's are).
class Sampling final : public platform::PosixPlatform {
public:
    explicit Sampling(std::unique_ptr<platform::Platform> inner) : inner_(std::move(inner)) {}
    std::vector<Sample> samples;
    std::uint64_t last_us = 0;  // the virtual time the program last looked at

    std::string open_window(const std::string& title) override { return inner_->open_window(title); }
    std::optional<Event> poll_event() override { return look(), inner_->poll_event(); }
    std::optional<Event> wait_event(std::int64_t timeout_us) override { return look(), inner_->wait_event(timeout_us); }
    bool wait_input(std::int64_t timeout_us) override { return look(), inner_->wait_input(timeout_us); }
    void present(const platform::ScreenImage& screen, bool urgent) override { inner_->present(screen, urgent); }
    const CellFont* cell_font() override { return inner_->cell_font(); }
    platform::LocalTime local_time() override { return inner_->local_time(); }
    std::uint64_t monotonic_us() override { return inner_->monotonic_us(); }
    void sleep_ms(std::uint32_t ms) override { look(), inner_->sleep_ms(ms); }
    void sleep_us(std::uint64_t us) override { look(), inner_->sleep_us(us); }
    void beep() override { inner_->beep(); }
    void message_box(const std::string& title, const std::string& text, platform::MessageIcon icon) override {
        inner_->message_box(title, text, icon);
    }
    platform::SoundResult sound_command(const std::string& command) override { return inner_->sound_command(command); }

private:
    void look() {
        last_us = inner_->monotonic_us();
        const std::uint64_t hour = last_us / 1000 / kHourMs;
        if (!samples.empty() && samples.back().hour == hour) return;
        const auto& strings = rt().data.strings;
        samples.push_back({hour, strings.units(), strings.live_bytes(), heap_bytes(), resident_kib()});
        std::printf("virtual hour %3llu: string space %u units, %u live bytes; heap %zu bytes; resident %ld KiB\n",
                    static_cast<unsigned long long>(hour), samples.back().string_units, samples.back().string_live,
                    samples.back().heap, samples.back().resident_kib);
        if (std::getenv("QUARN_SOAK_SHOW")) {
            for (const auto& row : rt().window.image.cells)
                std::printf("|%.80s|\n", reinterpret_cast<const char*>(row.chars.data()));
        }
        std::fflush(stdout);
    }
    std::unique_ptr<platform::Platform> inner_;
};

// Random keys: mostly the play's keys, the menu's choices but 9 (which ends the program),
// answers, pauses and typed names. Every half hour the play is left with Esc and the other
// mode chosen, so both get their share.
std::vector<ScriptCommand> random_script(std::uint64_t hours, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<ScriptCommand> commands;
    auto add = [&](std::uint64_t at, std::vector<Event> events) {
        ScriptCommand c;
        c.kind = ScriptCommand::Kind::Key;
        c.at_ms = at;
        c.events = std::move(events);
        commands.push_back(std::move(c));
    };
    auto ch = [](char c) { return Event::character(static_cast<std::uint8_t>(c)); };
    const std::vector<std::vector<Event>> play_keys = {
        {Event::key_down(Key::Left)}, {Event::key_down(Key::Right)}, {Event::key_down(Key::Down)},
        {Event::key_down(Key::Up)},   {ch(' ')},                     {ch('p')},
    };
    const std::vector<std::vector<Event>> other_keys = {
        {ch('1')}, {ch('2')}, {ch('3')}, {ch('4')}, {ch('5')}, {ch('6')}, {ch('7')}, {ch('8')},
        {ch('y')}, {ch('n')}, {ch('\r')}, {ch('0')}, {ch('.')}, {Event::key_down(Key::Escape), ch(27)},
        {Event::key_down(Key::Backspace), ch(8)}, {ch('A')}, {ch(',')},
    };
    std::uint64_t at = 2000;
    bool endurance = false;
    for (std::uint64_t half = 0; half < hours * 2; ++half) {
        const std::uint64_t end = (half + 1) * kHourMs / 2;
        // Out of whatever runs (a dialog, a play, a name entry) and into the other mode.
        for (int i = 0; i < 3; ++i) add(at += 300, {Event::key_down(Key::Escape), ch(27)});
        for (int i = 0; i < 3; ++i) add(at += 300, {ch('\r')});
        add(at += 300, {ch(endurance ? '4' : '1')});
        endurance = !endurance;
        std::uint64_t next_answer = at + 20'000;
        while (at < end) {
            // Now and then a clean answer: a number for a value input (a stage number, a
            // speed), a short name for the name entry, and their confirmation; random lines
            // are rarely numbers, and too long or with a comma for a name.
            if (at >= next_answer) {
                for (const char* answer : {"1\ry", "AB\ry"}) {
                    for (int i = 0; i < 12; ++i) add(at += 30, {Event::key_down(Key::Backspace), ch(8)});
                    for (const char* c = answer; *c; ++c) add(at += 200, {ch(*c)});
                }
                next_answer = at + 15'000;
            }
            at += std::uniform_int_distribution<std::uint64_t>(20, 700)(random);
            const bool play = std::uniform_int_distribution<int>(0, 9)(random) < 8;
            const auto& keys = play ? play_keys : other_keys;
            add(at, keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(random)]);
        }
    }
    ScriptCommand close;
    close.kind = ScriptCommand::Kind::Close;
    close.at_ms = at + 1000;
    commands.push_back(close);
    return commands;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t hours = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    const auto seed = static_cast<std::uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1);
    platform::HeadlessOptions options;
    options.script.commands = random_script(hours, seed);
    Sampling sampling(platform::make_headless_platform(std::move(options)));
    const int code = start_process(sampling, "quarn", game::program);
    if (code != 0) {
        std::printf("the game ended with %d\n", code);
        return 1;
    }
    const auto& s = sampling.samples;
    if (sampling.last_us / 1000 < hours * kHourMs) {
        std::printf("FAILED: the game ended after %.2f of %llu virtual hours\n",
                    static_cast<double>(sampling.last_us) / 1000 / kHourMs, static_cast<unsigned long long>(hours));
        return 1;
    }
    // Bounds: the string space stays within a few units, and the heap after the first hour
    // (the program has met every screen by then) grows by less than 1 MiB however long the
    // play. Resident memory is shown, not judged: allocator caches and the sanitizer's
    // shadow move it without the program holding more.
    std::uint32_t most_units = 0;
    std::size_t most_heap = 0;
    for (const Sample& x : s) most_units = std::max(most_units, x.string_units);
    for (std::size_t i = 1; i < s.size(); ++i) most_heap = std::max(most_heap, s[i].heap);
    const std::size_t first_hour_heap = s[std::min<std::size_t>(1, s.size() - 1)].heap;
    std::printf("%llu virtual hours: string space at most %u units; heap %zu bytes after the first hour, at most "
                "%zu after it; resident %ld KiB then %ld KiB\n",
                static_cast<unsigned long long>(hours), most_units, first_hour_heap, most_heap,
                s[std::min<std::size_t>(1, s.size() - 1)].resident_kib, s.back().resident_kib);
    if (most_units > 4 || most_heap > first_hour_heap + (1u << 20)) {
        std::printf("FAILED: the string space or the heap keeps growing\n");
        return 1;
    }
    std::printf("soak passed\n");
    return 0;
}
