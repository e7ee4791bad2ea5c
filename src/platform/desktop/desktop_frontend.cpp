#include "platform/desktop/desktop_frontend.h"
#include "platform/desktop/gl_preload.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SK_PIN_LIBRARIES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SK_PIN_LIBRARIES 1
#endif
#endif
#ifdef SK_PIN_LIBRARIES
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/core/startup_profile.h"
#include "platform/desktop/input_collector.h"
#include "platform/desktop/png_writer.h"
#include "platform/gl/renderer.h"
#include "platform/input/input_state.h"
#include "platform/text/text_system.h"

namespace sk::desktop {

namespace {

constexpr float kMaxFrameTime = 0.1f;  // a hitch (a drag of the window, a breakpoint) is one slow frame
// The window F11 leaves full screen for when no size was ever given or remembered: this much of
// the display, at most.
constexpr int kDefaultWindowW = 1280, kDefaultWindowH = 720;
constexpr float kDefaultWindowShare = 0.8f;

// Sanitizer builds only: SDL and Mesa unload the GL driver and X11 at exit, before the leak
// check runs, and a leak inside an unloaded library can be neither named nor suppressed. Keep
// every library loaded so far in memory until the process ends.
void pin_loaded_libraries() {
#ifdef SK_PIN_LIBRARIES
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0]) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& n : names) dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

class SdlFrontend final : public DesktopFrontend {
public:
    SdlFrontend(Engine& engine, bool touch) : engine_(engine), input_(std::make_unique<InputCollector>(touch)) {}

    ~SdlFrontend() override {
        pin_loaded_libraries();
        renderer_.reset();  // its GL objects go while the context is still current
        text_.reset();
        input_.reset();  // closes its controllers and sensors while SDL still runs
        engine_.set_url_opener(nullptr);  // SDL is going: the engine logs addresses again
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (sdl_) SDL_Quit();
    }

    bool open(const FrontendOptions& options, const DesktopConfig& config, std::string& error) {
        // SDL's own library loads come first (its events bring up D-Bus); then, while it
        // connects to the display, the GL driver loads on another thread, as the loader lets
        // only one library load at a time.
        if (SDL_Init(SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot start SDL: ") + SDL_GetError();
            return false;
        }
        sdl_ = true;
        begin_gl_driver_preload();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        startup_profile::mark("sdl_video");
        // With no display SDL falls back to drawing off screen: a game nobody can see or stop.
        // Only a caller that asks for that by name gets it.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* wanted = std::getenv("SDL_VIDEODRIVER");
        if (driver && std::strcmp(driver, "offscreen") == 0 && !(wanted && std::strcmp(wanted, "offscreen") == 0)) {
            error = "no display to open a window on (SDL_VIDEODRIVER=offscreen draws without one)";
            return false;
        }
        // Controllers and sensors are a bonus: the game plays without them.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_InitSubSystem(SDL_INIT_SENSOR);
        // We make our own finger from the mouse in touch mode; SDL's would arrive twice.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Android's back button reaches the game (as Escape) instead of closing the activity.
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        // A window with a depth buffer of its own lets the renderer draw frames of the window's
        // size straight into it, with no off-screen copy of the picture (8 MB at 1920 x 1080).
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

        // ALLOW_HIGHDPI: on a HiDPI display the drawable has the real pixels, which the game
        // renders at; without it the system would stretch a low-resolution picture.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
        int w = options.width, h = options.height;
        SDL_Rect usable{0, 0, kDefaultWindowW, kDefaultWindowH};
        const bool have_display = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
        if (w <= 0 || h <= 0) {
            w = kDefaultWindowW;
            h = kDefaultWindowH;
            if (have_display) {
                w = std::min(w, int(float(usable.w) * kDefaultWindowShare));
                h = std::min(h, int(float(usable.h) * kDefaultWindowShare));
            }
        } else if (options.fit_to_display && have_display) {
            w = std::min(w, usable.w);
            h = std::min(h, usable.h);
        }
        windowed_w_ = w;
        windowed_h_ = h;
        keep_frames_ = options.keep_frames;
        fullscreen_ = options.fullscreen || options.width <= 0 || options.height <= 0;
        // Full screen is the desktop's own mode: no mode switch, and Alt+Tab stays quick.
        if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_) {  // no such visual: without depth, the renderer keeps its own target
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
            window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        }
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError();
            return false;
        }
        if (SDL_GL_MakeCurrent(window_, context_) != 0) {
            error = std::string("cannot use the OpenGL ES context: ") + SDL_GetError();
            return false;
        }
        int depth_bits = 0;
        window_depth_ = SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth_bits) == 0 && depth_bits >= 16;
        startup_profile::mark("gl_context");
        // Adaptive vsync where the driver has it, plain vsync otherwise.
        if (config.vsync) {
            if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        } else {
            SDL_GL_SetSwapInterval(0);
        }

        renderer_ = std::make_unique<gl::Renderer>();
        renderer_->set_program_cache_dir(options.program_cache_dir);
        std::string why;
        if (!renderer_->init(why)) {
            error = "the OpenGL ES renderer cannot start: " + why;
            return false;
        }
        startup_profile::mark("renderer_init");
        text_ = std::make_unique<text::TextSystem>();
        startup_profile::mark("fonts");
        pin_loaded_libraries();

        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        Screen& s = engine_.screen();
        s.native_width = std::max(dw, 1);
        s.native_height = std::max(dh, 1);
        s.width = s.native_width;
        s.height = s.native_height;
        s.fullscreen = fullscreen_;
        update_mapping();

        input_->open_devices();
        // Web pages open in the desktop's browser; the game does not wait for or check the result.
        engine_.set_url_opener([](const std::string& url) { SDL_OpenURL(url.c_str()); });
        if (input_->touch_mode()) engine_.input().platform = PlatformKind::Android;
        if (!options.silent) engine_.set_audio(open_audio_device());

        last_tick_ = SDL_GetPerformanceCounter();
        last_poll_ = last_tick_;
        return true;
    }

    bool poll(Engine& engine) override {
        InputState& in = engine.input();
        // While the game is paused nothing moves: wait for the window instead of spinning.
        if (paused_) SDL_WaitEventTimeout(nullptr, 50);
        Uint64 now_ticks = SDL_GetPerformanceCounter();
        double now = double(now_ticks) / double(SDL_GetPerformanceFrequency());
        float dt = float(double(now_ticks - last_poll_) / double(SDL_GetPerformanceFrequency()));
        last_poll_ = now_ticks;

        // The drawable can change without a size event (a window moved to a display of another
        // pixel density): the render size follows the real pixels every frame.
        refresh_size(engine);
        update_mapping();
        input_->begin_frame(in);
        bool keep = true;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                // The phone's system ends the app: the run ends as when the window closes.
                case SDL_APP_TERMINATING: keep = false; break;
                // A phone app sent to the background, or back in front.
                case SDL_APP_WILLENTERBACKGROUND:
                case SDL_APP_DIDENTERBACKGROUND: set_paused(engine, true); break;
                case SDL_APP_DIDENTERFOREGROUND: set_paused(engine, false); break;
                case SDL_WINDOWEVENT: window_event(engine, e.window); break;
                default: break;
            }
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                if (e.key.keysym.sym == SDLK_F12) shot_requested_ = true;
            }
            if (window_key(e)) continue;
            input_->handle(e, in, mapping_, now);
        }
        input_->end_frame(in, mapping_, std::min(dt, kMaxFrameTime));
        if (in.cursor_locked != cursor_locked_ && !input_->touch_mode()) {
            cursor_locked_ = in.cursor_locked;
            SDL_SetRelativeMouseMode(cursor_locked_ ? SDL_TRUE : SDL_FALSE);
        }
        return keep;
    }

    void present(Engine& engine) override {
        collect_draw_list(engine, list_);
        const Screen& s = engine.screen();
        int rw = std::clamp(s.width, 1, 16384), rh = std::clamp(s.height, 1, 16384);
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        // Frames of the window's size go straight into it (the window has its own depth buffer
        // for those with a camera), unless this frame's pixels will be read after the swap (F12
        // pressed in this frame's poll, or a screenshot when the run ends).
        if (keep_frames_ || shot_requested_) renderer_->set_direct_frames(0, 0);
        else renderer_->set_direct_frames(dw, dh, window_depth_);
        renderer_->render(list_, rw, rh, text_.get());
        if (!first_rendered_) startup_profile::mark("first_render");
        first_rendered_ = true;
        renderer_->present(dw, dh);
        SDL_GL_SwapWindow(window_);
    }

    float frame_time() override {
        Uint64 t = SDL_GetPerformanceCounter();
        double s = double(t - last_tick_) / double(SDL_GetPerformanceFrequency());
        last_tick_ = t;
        return std::clamp(float(s), 0.0f, kMaxFrameTime);
    }

    bool screenshot(const std::string& path) override {
        Image img;
        if (renderer_->last_frame_direct()) {
            // Frames to be read are kept off the window (see present()); should one have gone
            // there anyway, its buffers have been swapped since: it is drawn once more off-screen.
            const Screen& s = engine_.screen();
            renderer_->set_direct_frames(0, 0);
            renderer_->render(list_, std::clamp(s.width, 1, 16384), std::clamp(s.height, 1, 16384), text_.get());
        }
        if (!renderer_->read_pixels(img)) return false;
        // The target's alpha is whatever blending left there; a picture of the screen is opaque.
        for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        return write_png(path, img);
    }

    bool paused() const override { return paused_; }

    bool screenshot_requested() override {
        bool r = shot_requested_;
        shot_requested_ = false;
        return r;
    }

    gl::Renderer& renderer() override { return *renderer_; }
    const DrawList& last_draw_list() const override { return list_; }
    ViewMapping mapping() const override { return mapping_; }
    void window_size(int& w, int& h) const override { SDL_GetWindowSize(window_, &w, &h); }

    bool window_state(WindowState& out) const override {
        out.width = windowed_w_;
        out.height = windowed_h_;
        out.fullscreen = fullscreen_;
        return true;
    }

private:
    // F11 and Alt+Enter belong to the window: they toggle full screen and the game never sees
    // them (Enter is a confirm key in the menus). True when the event was one of them.
    bool window_key(const SDL_Event& e) {
        if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
        const SDL_Keycode sym = e.key.keysym.sym;
        const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
        if (sym != SDLK_F11 && !(enter && e.type == SDL_KEYDOWN && (e.key.keysym.mod & KMOD_ALT))) return false;
        if (e.type == SDL_KEYDOWN && !e.key.repeat) set_fullscreen(!fullscreen_);
        return true;
    }

    void set_fullscreen(bool full) {
        if (full == fullscreen_) return;
        // A window system that refuses leaves the window as it was, and the state says so.
        if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
        fullscreen_ = full;
        if (!full) {
            // Back to the size it had (or was given) before, in the middle of the display.
            SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        engine_.screen().fullscreen = full;
        refresh_size(engine_);
        update_mapping();
    }

    // The render size from the drawable's real pixels, and the windowed size while in a window.
    void refresh_size(Engine& engine) {
        if (!fullscreen_ && !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            if (ww > 0 && wh > 0) {
                windowed_w_ = ww;
                windowed_h_ = wh;
            }
        }
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        dw = std::max(dw, 1);
        dh = std::max(dh, 1);
        Screen& s = engine.screen();
        if (dw == s.native_width && dh == s.native_height) return;
        // A game rendering at the native size keeps doing so; a reduced resolution the game
        // chose stays as it is.
        bool native = s.width == s.native_width && s.height == s.native_height;
        s.native_width = dw;
        s.native_height = dh;
        if (native) {
            s.width = s.native_width;
            s.height = s.native_height;
        }
    }

    void update_mapping() {
        SDL_GetWindowSize(window_, &mapping_.window_w, &mapping_.window_h);
        mapping_.render_w = std::max(engine_.screen().width, 1);
        mapping_.render_h = std::max(engine_.screen().height, 1);
    }

    void window_event(Engine& engine, const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED: set_paused(engine, true); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED: set_paused(engine, false); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                refresh_size(engine);
                update_mapping();
                break;
            default: break;
        }
    }

    void set_paused(Engine& engine, bool p) {
        if (p == paused_) return;
        paused_ = p;
        engine.audio().set_paused_all(p);
    }

    Engine& engine_;
    std::unique_ptr<InputCollector> input_;
    bool sdl_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<gl::Renderer> renderer_;
    std::unique_ptr<text::TextSystem> text_;
    DrawList list_;
    ViewMapping mapping_;
    Uint64 last_tick_ = 0, last_poll_ = 0;
    bool paused_ = false;
    bool shot_requested_ = false;
    bool first_rendered_ = false;
    bool keep_frames_ = false;
    bool window_depth_ = false;  // the window has a depth buffer: frames with a camera go straight in
    bool cursor_locked_ = false;
    bool fullscreen_ = false;
    int windowed_w_ = kDefaultWindowW, windowed_h_ = kDefaultWindowH;  // window units, out of full screen
};

}  // namespace

std::unique_ptr<DesktopFrontend> DesktopFrontend::create(Engine& engine, const FrontendOptions& options,
                                                         const DesktopConfig& config, std::string& error) {
    auto f = std::make_unique<SdlFrontend>(engine, options.touch || phone_platform(SDL_GetPlatform()));
    const bool opened = f->open(options, config, error);
    // The context holds what it uses of the preloaded driver; without a window nothing stays.
    end_gl_driver_preload();
    if (!opened) return nullptr;
    return f;
}

}  // namespace sk::desktop

namespace sk {

bool phone_platform(std::string_view sdl_platform) { return sdl_platform == "Android" || sdl_platform == "iOS"; }

std::string phone_files_folder() {
    if (!phone_platform(SDL_GetPlatform())) return {};
    char* path = SDL_GetPrefPath("Brondelux", "Skelvarion");
    std::string out = path ? path : "";
    SDL_free(path);
    return out;
}

std::unique_ptr<Frontend> make_desktop_frontend(Engine& engine, const FrontendOptions& options, std::string& error) {
    desktop::DesktopConfig config;
    const char* no_vsync = std::getenv("SK_NO_VSYNC");
    config.vsync = options.vsync && !(no_vsync && std::strcmp(no_vsync, "1") == 0);
    return desktop::DesktopFrontend::create(engine, options, config, error);
}

}  // namespace sk
