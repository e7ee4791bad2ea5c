// Window conventions in a real window (Xvfb and Mesa here): F11 and Alt+Enter toggle full screen
// and never reach the game, the window's mode and size outlive the launch through the store,
// a size on the command line wins, a phone's background and termination events pause and end
// the run. SDL events are pushed into SDL's own queue, as the window system would send them.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/runner.h"
#include "app/window_memory.h"
#include "content/scenes/demo_scene.h"
#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/desktop/desktop_frontend.h"
#include "platform/desktop/gl_preload.h"
#include "platform/desktop/input_collector.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

bool have_display() {
    if (!std::getenv("DISPLAY")) return false;
    setenv("SDL_VIDEODRIVER", "x11", 0);
    return true;
}

void push_key(SDL_Keycode sym, Uint16 mod, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void push_type(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

// SDL's window flags say what the window system was asked for.
SDL_DisplayMode display() {
    SDL_DisplayMode d{};
    SDL_GetDesktopDisplayMode(0, &d);
    return d;
}

bool sdl_fullscreen() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
        content::register_game(engine);
    }

    void open(int w, int h, bool full) {
        FrontendOptions o;
        o.width = w;
        o.height = h;
        o.fullscreen = full;
        o.silent = true;
        desktop::DesktopConfig config;
        config.vsync = false;
        std::string error;
        window = desktop::DesktopFrontend::create(engine, o, config, error);
        ASSERT_TRUE(window) << error;
        engine.start_scene(content::kDemoScene);
    }

    // One frame: the events pushed so far, a step, a picture.
    void frame() {
        ASSERT_TRUE(window->poll(engine));
        engine.step(1.0f / 60.0f);
        window->present(engine);
    }

    WindowState state() const {
        WindowState s;
        EXPECT_TRUE(window->window_state(s));
        return s;
    }

    Engine engine;
    std::unique_ptr<desktop::DesktopFrontend> window;
};

TEST_F(Window, F11AndAltEnterToggleFullScreenAndNeverReachTheGame) {
    open(800, 600, false);
    frame();
    EXPECT_FALSE(state().fullscreen);
    EXPECT_FALSE(sdl_fullscreen());

    push_key(SDLK_F11, KMOD_NONE, true);
    frame();
    EXPECT_TRUE(state().fullscreen);
    EXPECT_TRUE(sdl_fullscreen());
    EXPECT_TRUE(engine.screen().fullscreen);
    EXPECT_FALSE(engine.input().keys_down.count("f11"));
    push_key(SDLK_F11, KMOD_NONE, false);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(engine.input().keys_held.count("f11"));
    // The whole display, and the game renders at its pixels.
    const SDL_DisplayMode d = display();
    EXPECT_EQ(engine.screen().native_width, d.w);
    EXPECT_EQ(engine.screen().native_height, d.h);
    // Full screen keeps the size the window goes back to.
    EXPECT_EQ(state().width, 800);
    EXPECT_EQ(state().height, 600);

    push_key(SDLK_RETURN, KMOD_LALT, true);
    frame();
    EXPECT_FALSE(state().fullscreen);
    EXPECT_FALSE(sdl_fullscreen());
    EXPECT_FALSE(engine.screen().fullscreen);
    EXPECT_FALSE(engine.input().keys_down.count("return"));
    for (int i = 0; i < 5; ++i) frame();
    int w = 0, h = 0;
    window->window_size(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // The render size follows the drawable's pixels.
    EXPECT_EQ(engine.screen().native_width, 800);
    EXPECT_EQ(engine.screen().native_height, 600);

    // A held key repeats: one toggle per press, not one per repeat.
    push_key(SDLK_F11, KMOD_NONE, true);
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.sym = SDLK_F11;
    repeat.key.repeat = 1;
    SDL_PushEvent(&repeat);
    frame();
    EXPECT_TRUE(state().fullscreen);
    push_key(SDLK_F11, KMOD_NONE, false);
    push_key(SDLK_KP_ENTER, KMOD_RALT, true);
    frame();
    EXPECT_FALSE(state().fullscreen);

    // Enter alone is the game's (a confirm key in the menus).
    push_key(SDLK_RETURN, KMOD_NONE, true);
    frame();
    EXPECT_TRUE(engine.input().keys_down.count("return"));
    EXPECT_FALSE(state().fullscreen);
}

TEST_F(Window, OpensFullScreenWithTheSizeItLeavesFullScreenFor) {
    open(640, 400, true);
    // The first frame already draws at the display's size.
    EXPECT_EQ(engine.screen().native_width, display().w);
    EXPECT_EQ(engine.screen().native_height, display().h);
    for (int i = 0; i < 5; ++i) frame();
    int fw = 0, fh = 0;
    window->window_size(fw, fh);
    EXPECT_EQ(fw, display().w);
    EXPECT_EQ(fh, display().h);
    EXPECT_TRUE(state().fullscreen);
    EXPECT_TRUE(sdl_fullscreen());
    EXPECT_TRUE(engine.screen().fullscreen);
    push_key(SDLK_F11, KMOD_NONE, true);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(state().fullscreen);
    int w = 0, h = 0;
    window->window_size(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 400);
}

TEST_F(Window, ABackgroundedAppPausesAndATerminatedOneEndsTheRun) {
    open(640, 360, false);
    frame();
    push_type(SDL_APP_WILLENTERBACKGROUND);
    push_type(SDL_APP_DIDENTERBACKGROUND);
    frame();
    EXPECT_TRUE(window->paused());
    push_type(SDL_APP_WILLENTERFOREGROUND);
    push_type(SDL_APP_DIDENTERFOREGROUND);
    frame();
    EXPECT_FALSE(window->paused());
    push_type(SDL_APP_TERMINATING);
    EXPECT_FALSE(window->poll(engine));
}

// A HiDPI display: the window is 960x540 in window units, its drawable 1920x1080 real pixels,
// which the game renders at. A click, a finger and a drag land on the pixels under them, and a
// reduced render scale the game chose maps the same way.
TEST(HiDpi, WindowUnitsLandOnTheRealPixelsUnderThem) {
    for (const auto& [rw, rh] : {std::pair{1920, 1080}, std::pair{1344, 756}}) {
        const desktop::ViewMapping map{960, 540, rw, rh};
        const float sx = float(rw) / 960.0f, sy = float(rh) / 540.0f;
        InputState in;
        desktop::InputCollector mouse(false);
        mouse.begin_frame(in);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 240;
        e.button.y = 135;  // a quarter in from the top-left corner
        mouse.handle(e, in, map, 0.0);
        EXPECT_FLOAT_EQ(in.pointer.x, 240.0f * sx) << rw;
        EXPECT_FLOAT_EQ(in.pointer.y, (540.0f - 135.0f) * sy) << rw;
        e = SDL_Event{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 250;
        e.motion.y = 135;
        e.motion.xrel = 10;
        mouse.handle(e, in, map, 0.0);
        // The movement axes count render pixels, as at a display's own density.
        EXPECT_FLOAT_EQ(in.axes["Mouse X"], 10.0f * sx * 0.1f) << rw;

        InputState touched;
        desktop::InputCollector phone(true);
        phone.begin_frame(touched);
        e = SDL_Event{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 7;
        e.tfinger.x = 0.25f;
        e.tfinger.y = 0.25f;
        phone.handle(e, touched, map, 0.0);
        ASSERT_EQ(touched.touches.size(), 1u);
        EXPECT_FLOAT_EQ(touched.touches[0].position.x, float(rw) * 0.25f);
        EXPECT_FLOAT_EQ(touched.touches[0].position.y, float(rh) * 0.75f);
    }
}

// A phone build takes the touch path --touch checks here, and keeps its files in the app's
// folder; a desktop keeps the XDG folders.
TEST(Phone, OnlyAPhonesSystemTakesTheTouchPathAndTheAppsFolder) {
    for (const char* p : {"Android", "iOS"}) EXPECT_TRUE(phone_platform(p)) << p;
    for (const char* p : {"Linux", "Windows", "Mac OS X", "FreeBSD", "android", ""}) EXPECT_FALSE(phone_platform(p)) << p;
    EXPECT_FALSE(phone_platform(SDL_GetPlatform()));
    EXPECT_EQ(phone_files_folder(), "");
}

// The runner, in-process: a launch opens the window the store remembers, and stores what the
// player changed. F11 is pushed by a poller a few frames in, as a player would press it.
class RememberedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
        dir = fs::temp_directory_path() / ("sk_window_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Launch {
        FrontendOptions asked;  // what the runner asked the window for
        WindowState opened;
        int width = 0, height = 0;  // the window's real size after the first frame
        bool full = false;
        std::string out;
    };

    // A launch of 20 frames of the demo; F11 at frame 5 when `toggle`.
    Launch launch(bool toggle, std::vector<std::pair<std::string, std::string>> sets = {}, int ww = 0, int wh = 0) {
        RunOptions o;
        o.store_path = (dir / "store.db").string();
        o.scene = std::string(content::kDemoScene);
        o.frames = 20;
        o.sets = std::move(sets);
        o.window_width = ww;
        o.window_height = wh;
        o.no_vsync = true;
        Launch l;
        desktop::DesktopFrontend* made = nullptr;
        FrontendFactory factory = [&](Engine& e, const FrontendOptions& fo, std::string& error) -> std::unique_ptr<Frontend> {
            l.asked = fo;
            FrontendOptions quiet = fo;
            quiet.silent = true;
            desktop::DesktopConfig config;
            config.vsync = fo.vsync;
            auto f = desktop::DesktopFrontend::create(e, quiet, config, error);
            made = f.get();
            if (f) f->window_state(l.opened);
            return f;
        };
        int frames = 0;
        GameSetup setup = [&](Engine& e, const RunOptions&) {
            content::register_game(e);
            e.add_poller([&] {
                ++frames;
                if (frames == 2 && made) {
                    made->window_size(l.width, l.height);
                    l.full = sdl_fullscreen();
                }
                if (toggle && frames == 5) {
                    push_key(SDLK_F11, KMOD_NONE, true);
                    push_key(SDLK_F11, KMOD_NONE, false);
                }
            });
        };
        std::ostringstream out, err;
        EXPECT_EQ(run(o, setup, factory, out, err), 0) << err.str();
        l.out = out.str();
        return l;
    }

    std::int32_t stored(std::string_view key) {
        auto s = SqliteStore::open((dir / "store.db").string());
        EXPECT_TRUE(s);
        return s ? s->get_int(key) : -1;
    }

    fs::path dir;
};

TEST_F(RememberedWindow, TheModeAndSizeThePlayerLeftOpenTheNextLaunch) {
    // A first launch is full screen, and one the player leaves alone stores nothing.
    Launch first = launch(false);
    EXPECT_TRUE(first.asked.fullscreen);
    EXPECT_TRUE(first.full);
    EXPECT_EQ(stored("prozorx"), 0);

    // Left in a 900x500 window last time: this launch opens it so, and F11 goes full screen.
    Launch second = launch(true, {{"prozor", "1"}, {"prozorx", "900"}, {"prozory", "500"}});
    EXPECT_FALSE(second.asked.fullscreen);
    EXPECT_EQ(second.width, 900);
    EXPECT_EQ(second.height, 500);
    EXPECT_FALSE(second.full);
    EXPECT_EQ(stored("prozor"), 0);
    EXPECT_EQ(stored("prozorx"), 900);
    EXPECT_EQ(stored("prozory"), 500);

    // Full screen it stays, and F11 brings back the 900x500 window, which is kept in turn.
    Launch third = launch(true);
    EXPECT_TRUE(third.asked.fullscreen);
    EXPECT_TRUE(third.full);
    EXPECT_EQ(third.asked.width, 900);
    EXPECT_EQ(third.asked.height, 500);
    EXPECT_EQ(stored("prozor"), 1);

    Launch fourth = launch(false);
    EXPECT_FALSE(fourth.full);
    EXPECT_EQ(fourth.width, 900);
    EXPECT_EQ(fourth.height, 500);
}

TEST_F(RememberedWindow, ASizeOnTheCommandLineWinsAndIsNotKept) {
    launch(false, {{"prozor", "1"}, {"prozorx", "900"}, {"prozory", "500"}});
    Launch l = launch(false, {}, 640, 360);
    EXPECT_EQ(l.width, 640);
    EXPECT_EQ(l.height, 360);
    EXPECT_FALSE(l.full);
    EXPECT_EQ(stored("prozorx"), 900);
    EXPECT_EQ(stored("prozory"), 500);
    EXPECT_EQ(stored("prozor"), 1);
}

TEST_F(RememberedWindow, ASizeLargerThanTheDisplayIsShrunkToFit) {
    // Remembered from a larger display (Xvfb's screen here is 1280x720 or 1920x1080).
    Launch l = launch(false, {{"prozor", "1"}, {"prozorx", "16000"}, {"prozory", "9000"}});
    SDL_Rect usable{};
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_LE(l.width, usable.w);
    EXPECT_LE(l.height, usable.h);
    EXPECT_GE(l.width, 64);
}

// The driver a window would need is loaded ahead on a thread; when no window follows, nothing of
// it stays in memory, and a second start or finish does no harm.
TEST(GlDriverPreload, WithoutAWindowTheDriverIsLetGoAgain) {
    const auto loaded = [] {
        void* h = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (h) dlclose(h);
        return h != nullptr;
    };
    if (loaded()) GTEST_SKIP() << "this process has loaded the driver already";
    void* probe = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!probe) GTEST_SKIP() << "no Mesa GLX library here";
    dlclose(probe);
    for (int round = 0; round < 2; ++round) {
        desktop::begin_gl_driver_preload();
        desktop::begin_gl_driver_preload();
        desktop::end_gl_driver_preload();
        desktop::end_gl_driver_preload();
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_FALSE(loaded()) << "round " << round;
#endif
    }
}

}  // namespace
}  // namespace sk
