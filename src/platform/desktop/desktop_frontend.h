// The desktop front-end: an SDL2 window with an OpenGL ES 3.0 context, the engine's input from
// SDL's events, the GLES renderer drawing each frame's draw list (scene, then GUI with its
// text) at the game's render resolution, scaled to the window, and the OpenAL sound device.
//
// Focus loss pauses the game (paused() is true and every voice holds) until the window comes
// back, and so does an app sent to the background on a phone. Closing the window ends the run
// (the game quits by itself through Engine::request_quit), as does a phone's system ending the
// app; Escape and the Android back button reach the game as the key "escape"; F12 asks for a
// screenshot; F11 and Alt+Enter toggle full screen (the desktop's own mode, no mode switch) and
// never reach the game. On a HiDPI display the game renders at the drawable's real pixel size,
// so the GUI, sized from the pixel height, is sharp; the mouse maps from window units.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/frontend.h"
#include "platform/desktop/view_mapping.h"

namespace sk {

// The FrontendFactory of the desktop build: nullptr with the reason in `error` when no window
// or no GLES 3 context can be made. Vsync is on unless the options turn it off (--no-vsync) or
// the environment sets SK_NO_VSYNC=1.
std::unique_ptr<Frontend> make_desktop_frontend(Engine& engine, const FrontendOptions& options, std::string& error);

// Whether SDL's name for the system it was built for ("Android", "iOS") is a phone's. There the
// window always takes touch input and the accelerometer, as --touch does on a desktop: one path,
// checked here through --touch.
bool phone_platform(std::string_view sdl_platform);
// On a phone, the app's own files folder with a trailing slash (SDL_GetPrefPath: on Android the
// internal storage, the app's getFilesDir()), where the store and the asset cache go; "" on a
// desktop, where the XDG folders hold them.
std::string phone_files_folder();

namespace gl {
class Renderer;
}
struct DrawList;

namespace desktop {

struct DesktopConfig {
    bool vsync = true;
    std::string title = "Skelvarion";
};

// What tests and benchmarks reach beyond the Frontend interface.
class DesktopFrontend : public Frontend {
public:
    static std::unique_ptr<DesktopFrontend> create(Engine& engine, const FrontendOptions& options,
                                                   const DesktopConfig& config, std::string& error);
    // The renderer (its stats and GL errors) and the draw list of the last presented frame.
    virtual gl::Renderer& renderer() = 0;
    virtual const DrawList& last_draw_list() const = 0;
    // Window units against render pixels, as of the last poll.
    virtual ViewMapping mapping() const = 0;
    virtual void window_size(int& w, int& h) const = 0;
};

}  // namespace desktop
}  // namespace sk
