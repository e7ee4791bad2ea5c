#include "app/stop_signal.h"

#include <csignal>

namespace sk {

namespace {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_status = 0;

extern "C" void on_stop(int) { g_stop = 1; }
extern "C" void on_status(int) { g_status = 1; }

void install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART: a blocking read or poll in a library resumes rather than failing with EINTR.
    sa.sa_flags = SA_RESTART | flags;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void install_stop_signals() {
    // SA_RESETHAND: the handler goes after its first signal, so a second one ends the process.
    install(SIGTERM, on_stop, SA_RESETHAND);
    install(SIGINT, on_stop, SA_RESETHAND);
    install(SIGUSR1, on_status, 0);
}

bool stop_requested() { return g_stop != 0; }

bool take_status_request() {
    if (g_status == 0) return false;
    g_status = 0;
    return true;
}

void set_stop_requested(bool stop) { g_stop = stop ? 1 : 0; }

}  // namespace sk
