// The GL driver loaded on a thread of its own while SDL connects to the display.
//
// Creating the first GL context loads the driver, and with Mesa that is a very large library
// (its shader compiler, LLVM) to map and relocate: about a third of the time to the first frame
// on a warm start. Nothing about it depends on the window, so a thread can do it while the main
// thread connects to the display and sets up its input method; the context then finds the
// libraries already in memory. Where the display turns out to use another vendor's driver, the
// preloaded libraries are let go again once the context exists.
#pragma once

namespace sk::desktop {

// Starts loading on a new thread; a second call while one runs does nothing. SK_NO_GL_PRELOAD=1
// turns it off (to measure without it).
void begin_gl_driver_preload();
// Waits for the thread and lets go of what it loaded (the context holds its own references to
// what it uses). Safe to call when nothing was started, and more than once.
void end_gl_driver_preload();

}  // namespace sk::desktop
