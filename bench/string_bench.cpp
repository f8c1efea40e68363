// String assignment and concatenation through the runtime's string space (value stack,
// temporaries, garbage collection), next to the same work on std::string.
//
//     build/bench/string_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <string>

#include "base/cp932.h"
#include "runtime/core/runtime.h"
#include "runtime/core/str.h"
#include "tests/support/fake_platform.h"

namespace {

using namespace quarn;

// A runtime for one benchmark run.
struct Session {
    // The declaration order matters. The runtime is built on the platform and the scope on the
    // runtime, and they are destroyed in reverse.
    testing::FakePlatform platform;
    Runtime runtime{platform};
    RuntimeScope scope{runtime};
};

// Cycles letters from `first`. For example, length 3 from 'a' gives "abc".
std::string text_of(std::int64_t length, char first) {
    std::string t;
    for (std::int64_t i = 0; i < length; ++i) t += static_cast<char>(first + i % 26);
    return t;
}

void AssignConstant_StringSpace(benchmark::State& state) {
    // The session is declared before any Str, so every Str is destroyed while its runtime and
    // scope still exist.
    Session session;
    const std::string constant = text_of(state.range(0), 'a');
    Str s;
    for (auto _ : state) {
        s = constant;
        // Keeps the compiler from dropping the assignment as unused.
        benchmark::DoNotOptimize(s.record());
    }
}

void AssignConstant_StdString(benchmark::State& state) {
    const std::string constant = text_of(state.range(0), 'a');
    std::string s;
    for (auto _ : state) {
        // Assigning from a string_view copies the text from a constant, as the string-space
        // version does, rather than from another std::string.
        s = std::string_view(constant);
        benchmark::DoNotOptimize(s.data());
    }
}

void AssignVariable_StringSpace(benchmark::State& state) {
    Session session;
    Str source = text_of(state.range(0), 'a');
    Str s;
    for (auto _ : state) {
        s = source;
        benchmark::DoNotOptimize(s.record());
    }
}

void AssignVariable_StdString(benchmark::State& state) {
    const std::string source = text_of(state.range(0), 'a');
    std::string s;
    for (auto _ : state) {
        s = source;
        benchmark::DoNotOptimize(s.data());
    }
}

void Concat_StringSpace(benchmark::State& state) {
    Session session;
    // The length is split between the two halves, and an odd remainder goes to b. For 80 that is
    // 40 and 40.
    Str a = text_of(state.range(0) / 2, 'a');
    Str b = text_of(state.range(0) - state.range(0) / 2, 'A');
    Str s;
    for (auto _ : state) {
        s = a + b;
        benchmark::DoNotOptimize(s.record());
    }
}

void Concat_StdString(benchmark::State& state) {
    const std::string a = text_of(state.range(0) / 2, 'a');
    const std::string b = text_of(state.range(0) - state.range(0) / 2, 'A');
    std::string s;
    for (auto _ : state) {
        s = a + b;
        benchmark::DoNotOptimize(s.data());
    }
}

// The game's usual line: a label, a number's text and a unit.
void BuildLine_StringSpace(benchmark::State& state) {
    Session session;
    Str label = std::string("SCORE");
    Str unit = std::string(" pts");
    Str line;
    for (auto _ : state) {
        // SJ converts on its first use only, so the loop times the concatenation and not the CP932
        // conversion.
        line = label + SJ(":") + unit;
        // Doubles the line, so each pass also concatenates a string built in the same pass.
        line = line + line;
        benchmark::DoNotOptimize(line.record());
    }
}

void BuildLine_StdString(benchmark::State& state) {
    const std::string label = "SCORE";
    const std::string unit = " pts";
    // Binds to the string that SJ keeps, so this version pays no conversion in the loop either.
    const std::string& colon = SJ(":");
    std::string line;
    for (auto _ : state) {
        line = label + colon + unit;
        line = line + line;
        benchmark::DoNotOptimize(line.data());
    }
}

}  // namespace

// Each length benchmark runs at 8, 32 and 80 characters.
BENCHMARK(AssignConstant_StringSpace)->Arg(8)->Arg(32)->Arg(80);
BENCHMARK(AssignConstant_StdString)->Arg(8)->Arg(32)->Arg(80);
BENCHMARK(AssignVariable_StringSpace)->Arg(8)->Arg(32)->Arg(80);
BENCHMARK(AssignVariable_StdString)->Arg(8)->Arg(32)->Arg(80);
BENCHMARK(Concat_StringSpace)->Arg(8)->Arg(32)->Arg(80);
BENCHMARK(Concat_StdString)->Arg(8)->Arg(32)->Arg(80);
BENCHMARK(BuildLine_StringSpace);
BENCHMARK(BuildLine_StdString);

BENCHMARK_MAIN();
