// The fence around the runtime and the game: included before every source file of
// runtime/ (outside platform/) and game/. The clock, files, environment and process exit
// are reached only through the platform interface, so a headless run sees only the
// virtual clock. Standard headers come first, then their machine-facing names are poisoned.
#pragma once

#ifdef __cplusplus
#include <algorithm>
#include <array>
#include <cerrno>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>
#if defined(__x86_64__)
#include <xmmintrin.h>  // the frame's look at the SSE exception flags (runtime/core/numbers.h)
#endif

#pragma GCC poison fopen freopen tmpfile popen system getenv secure_getenv setenv putenv
#pragma GCC poison exit _Exit quick_exit atexit at_quick_exit
#pragma GCC poison time clock gettimeofday clock_gettime localtime localtime_r gmtime mktime
#pragma GCC poison sleep usleep nanosleep sleep_for sleep_until
#pragma GCC poison system_clock steady_clock high_resolution_clock
#pragma GCC poison ifstream ofstream fstream filebuf
#pragma GCC poison dlopen
#endif
