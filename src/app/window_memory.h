// The desktop window between launches: its mode (full screen or in a window) and its size in a
// window, as the player left them, in stored keys of the game's own ("prozor", "prozorx",
// "prozory"; see docs/store.md). A size on the command line (--windowed WxH) wins for that
// launch.
#pragma once

#include "app/runner.h"
#include "platform/core/frontend.h"

namespace sk {

class Store;

// The window a launch opens: --windowed as given, else the remembered mode and size (a size
// from a larger display shrunk to fit this one), else full screen.
FrontendOptions window_options(const Store& store, const RunOptions& options);

// Stores the window's state at the end of a run when it differs from the state it opened in:
// what the player changed is kept, a launch the player left alone (or sized on the command
// line) writes nothing. The three keys change together.
void remember_window(Store& store, const WindowState& opened, const WindowState& closed);

}  // namespace sk
