// Termination and status signals for the game's process. SIGTERM and SIGINT only set a flag:
// the frame loop sees it, ends as it would when the window closes, and the store is closed in
// the ordinary way (its log checkpointed), so a player's Ctrl+C or a session's shutdown never
// leaves a half-written store. A second signal of the same kind ends the process at once, for a
// loop that no longer runs. SIGUSR1 asks for one status line, the exit line's figures, without
// stopping: what a long run's watcher samples.
#pragma once

namespace sk {

// Installs the handlers (once per process; the executable does, tests of the runner do not).
void install_stop_signals();
// A termination signal arrived since the handlers were installed.
bool stop_requested();
// SIGUSR1 arrived since the last call; clears it.
bool take_status_request();
// For tests that drive the runner in-process: as if a termination signal had arrived (or not).
void set_stop_requested(bool stop);

}  // namespace sk
