#include "platform/core/startup_profile.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace sk::startup_profile {

namespace {

double now_ns(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

// The process's start in CLOCK_MONOTONIC nanoseconds.
double origin_ns() {
    if (const char* e = std::getenv("SK_EXEC_NS")) {
        char* end = nullptr;
        const double v = std::strtod(e, &end);
        if (end != e && *end == '\0' && v > 0) return v;
    }
    // Field 22 of /proc/self/stat: the start in clock ticks since boot. The boot clock runs
    // ahead of the monotonic one by the time spent suspended; shift by the difference now.
    std::ifstream f("/proc/self/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::size_t close = s.rfind(')');
    if (close != std::string::npos) {
        std::istringstream rest(s.substr(close + 2));
        std::string field;
        for (int i = 3; i <= 22 && rest >> field; ++i)
            if (i == 22) {
                const double ticks = std::strtod(field.c_str(), nullptr);
                const double hz = double(sysconf(_SC_CLK_TCK));
                if (hz > 0) return ticks / hz * 1e9 - (now_ns(CLOCK_BOOTTIME) - now_ns(CLOCK_MONOTONIC));
            }
    }
    return now_ns(CLOCK_MONOTONIC);
}

struct State {
    bool on = std::getenv("SK_STARTUP_PROFILE") != nullptr;
    double origin = on ? origin_ns() : 0.0;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

bool enabled() { return state().on; }

double elapsed_ms() { return (now_ns(CLOCK_MONOTONIC) - state().origin) / 1e6; }

void mark(std::string_view phase) {
    if (!state().on) return;
    std::fprintf(stderr, "startup: %.*s %.2f\n", int(phase.size()), phase.data(), elapsed_ms());
}

}  // namespace sk::startup_profile
