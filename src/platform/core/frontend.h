// What draws the game and feeds it input on a real machine: the desktop window. Headless runs
// have none. The game's runner owns the loop; a front-end is polled and presents each frame.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace sk {

class Engine;

struct FrontendOptions {
    int width = 0, height = 0;  // window size; 0 = fullscreen at the desktop's size
    bool touch = false;         // the mouse acts as one finger and the arrow keys tilt
    bool silent = false;        // no sound device
    // Full screen even with a size given: the size is the window's once F11 leaves full screen.
    bool fullscreen = false;
    // A size remembered from another display is shrunk to fit this one (a size asked for on the
    // command line is used as it is).
    bool fit_to_display = false;
    bool vsync = true;          // wait for the display's refresh; off only for measuring
    // A screenshot of the last frame will be taken after the run: every frame is drawn through
    // the off-screen target, which keeps its pixels past the swap.
    bool keep_frames = false;
    // Where the renderer keeps linked shader programs for the next launch; "" keeps none.
    std::string program_cache_dir;
};

// The window's mode, and its size (in window units, not pixels) when it is not full screen:
// what the game remembers for the next launch.
struct WindowState {
    int width = 0, height = 0;
    bool fullscreen = false;
    bool operator==(const WindowState&) const = default;
};

class Frontend {
public:
    virtual ~Frontend() = default;
    // Pumps window events into the engine's input (call once per frame, before the step).
    // False when the window was closed. Escape is a key like any other: the game decides.
    virtual bool poll(Engine& engine) = 0;
    // Draws the frame that just ran (scene and GUI) and shows it.
    virtual void present(Engine& engine) = 0;
    // Seconds since the previous call: the real frame time.
    virtual float frame_time() = 0;
    // Writes the last presented frame as PNG; false when it could not.
    virtual bool screenshot(const std::string& path) = 0;
    // True while the window has lost focus: the game clock and the sound pause.
    virtual bool paused() const { return false; }
    // F12 was pressed since the last call.
    virtual bool screenshot_requested() { return false; }
    // The window as it is now (F11 and Alt+Enter toggle full screen); false without a window.
    virtual bool window_state(WindowState&) const { return false; }
};

using FrontendFactory = std::function<std::unique_ptr<Frontend>(Engine&, const FrontendOptions&, std::string& error)>;

}  // namespace sk
