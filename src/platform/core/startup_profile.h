// Marks on the way to the first drawn frame, for measuring start-up. Off unless the environment
// variable SK_STARTUP_PROFILE is set; then every mark prints one line on stderr:
//
//     startup: PHASE MS
//
// MS is the time in milliseconds since the process was started: since SK_EXEC_NS (a
// CLOCK_MONOTONIC reading in nanoseconds a launcher took just before exec) when that is given,
// else since the kernel's record of the process start (10 ms steps). The last mark of a launch
// is "first_frame", taken once the first frame is drawn and handed to the display.
#pragma once
#include <string_view>

namespace sk::startup_profile {

bool enabled();
// Prints the mark when profiling is on; cheap (one branch) when it is off.
void mark(std::string_view phase);
// Milliseconds since the process started, as the marks count them.
double elapsed_ms();

}  // namespace sk::startup_profile
