// The real desktop front-end in a real window (Xvfb and Mesa in CI): the demo scene is drawn,
// its GUI text reaches the renderer, GL stays error-free and a click made of SDL events lands
// on the panel's button, at the native render size and below it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "content/scenes/demo_scene.h"
#include "content/scenes/game_scenes.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/desktop/desktop_frontend.h"
#include "platform/gl/renderer.h"
#include "platform/render/draw_list.h"

namespace sk {
namespace {

// Runs the front-end frame by frame and compares what went in through SDL's queue with what came
// out in the engine, the draw list and the pixels read back. A fixture object owns one engine and
// one window, so a test shares nothing with the next. The order matters: open, then start for
// resolution and scene, then frames, because the lookups read the last draw list. Pushed events do
// nothing until the next poll. The click tests repeat one scenario over several render scales, by
// mouse and by touch.
constexpr int kWidth = 1280, kHeight = 720;
constexpr float kDt = 1.0f / 60.0f;

class DemoWindow : public ::testing::Test {
protected:
    void SetUp() override { open(false); }

    void open(bool touch) {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        // The final 0 keeps a driver already set in the environment. It has to be in place before
        // the front-end is created below.
        setenv("SDL_VIDEODRIVER", "x11", 0);
        content::register_game(engine);
        FrontendOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.silent = true;
        options.touch = touch;
        desktop::DesktopConfig config;
        config.vsync = false;
        std::string error;
        // A skip or a failed assertion here leaves only open, but as SetUp does nothing more,
        // gtest then passes over the test body.
        window = desktop::DesktopFrontend::create(engine, options, config, error);
        ASSERT_TRUE(window) << error;
    }

    void start(float render_scale) {
        Screen& s = engine.screen();
        // Scales the native size and cuts to whole pixels: 1280x720 at 0.5 renders at 640x360
        // while the window keeps its size.
        s.set_resolution(int(float(s.native_width) * render_scale), int(float(s.native_height) * render_scale), false);
        engine.start_scene(content::kDemoScene);
        ASSERT_EQ(engine.scene_name(), content::kDemoScene);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Poll comes first so that the step sees this frame's events, and present last so that
            // the picture and draw list show the stepped state.
            ASSERT_TRUE(window->poll(engine));
            engine.step(kDt);
            window->present(engine);
        }
    }

    void expect_no_gl_error() {
        std::string where;
        std::uint32_t err = window->renderer().take_gl_error(&where);
        EXPECT_EQ(err, 0u) << "GL error 0x" << std::hex << err << " at " << where;
    }

    // Returns the first button in drawing order, or null. The pointer leads into the front-end's
    // list, so look it up again after running more frames.
    const GuiElement* find_button() const {
        for (const GuiElement& e : window->last_draw_list().gui)
            if (e.kind == GuiKind::Button) return &e;
        return nullptr;
    }

    content::DemoPanel* panel() {
        Object* o = engine.find("panel");
        return o ? o->get<content::DemoPanel>() : nullptr;
    }

    void push_window_event(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    // Press and release are queued together, so a single poll takes in both.
    void push_key(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }

    // A left click at the centre of a GUI rectangle (render pixels from the top-left), sent
    // through SDL's queue as a mouse would.
    void click(const Rect& r) {
        const desktop::ViewMapping m = window->mapping();
        // Rectangles count y downwards and to_window takes it upwards, hence the flip: with
        // render_h 360, a button at y 100 and 40 high has its centre 120 from the top, so 240 is
        // passed.
        glm::vec2 at = m.to_window(r.x + r.w * 0.5f, float(m.render_h) - (r.y + r.h * 0.5f));
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = int(at.x);
        e.motion.y = int(at.y);
        SDL_PushEvent(&e);
        // SDL_Event is a union, so it is cleared before the motion data could be read as button
        // fields.
        e = SDL_Event{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = int(at.x);
        e.button.y = int(at.y);
        SDL_PushEvent(&e);
        // A whole frame runs between press and release, so the game steps once with the button
        // held. r may point into the draw list, so it is not read from here on.
        frames(1);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        frames(1);
    }

    // Members are destroyed in reverse order, so the window goes before the engine it was created
    // with.
    Engine engine;
    std::unique_ptr<desktop::DesktopFrontend> window;
};

TEST_F(DemoWindow, DrawsAVariedFrameWithoutGlErrors) {
    start(1.0f);
    frames(30);
    expect_no_gl_error();
    Image img;
    ASSERT_TRUE(window->renderer().read_pixels(img));
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    // Terrain, water, sky, planes and the panel give thousands of colours; a blank or a
    // cleared-only frame gives a handful.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < img.height; y += 3)
        for (int x = 0; x < img.width; x += 3) {
            const std::uint8_t* p = img.at(x, y);
            // Keeps the top six bits of each channel, so near shades count once: 200 and 203 both
            // become 50.
            colours.insert((std::uint32_t(p[0] >> 2) << 12) | (std::uint32_t(p[1] >> 2) << 6) | std::uint32_t(p[2] >> 2));
        }
    EXPECT_GT(colours.size(), 500u);
    // The halves differ: the view is not one flat fill with a panel on it.
    const std::uint8_t* top = img.at(kWidth / 2, kHeight - 10);
    // Row 0 of an Image is the bottom of the picture, so this is ten rows up from the lower edge.
    const std::uint8_t* bottom = img.at(kWidth / 2, 10);
    EXPECT_NE(std::make_tuple(top[0], top[1], top[2]), std::make_tuple(bottom[0], bottom[1], bottom[2]));
    const gl::FrameStats& st = window->renderer().stats();
    EXPECT_GT(st.draw_calls, 10);
    EXPECT_GT(st.terrain_chunks_drawn, 0);
}

TEST_F(DemoWindow, GuiTextReachesTheRenderer) {
    start(1.0f);
    frames(5);
    expect_no_gl_error();
    std::set<std::string> labels;
    for (const GuiElement& e : window->last_draw_list().gui)
        if (e.kind == GuiKind::Label) labels.insert(e.text);
    for (const std::string& g : content::DemoPanel::greetings()) EXPECT_TRUE(labels.count(g)) << g;
    ASSERT_NE(find_button(), nullptr);
    // Integer division: 720 / 25 gives 28.
    EXPECT_EQ(find_button()->font_size, kHeight / 25);
    const gl::FrameStats& st = window->renderer().stats();
    EXPECT_GE(st.gui_elements, int(content::DemoPanel::greetings().size()) + 2);
    // Every greeting has glyphs: at least a few quads per label.
    EXPECT_GT(st.text_quads, 5 * int(content::DemoPanel::greetings().size()));
}

struct ClickCase {
    float render_scale;
    bool touch;  // the mouse plays a finger
};

class DemoClick : public DemoWindow, public ::testing::WithParamInterface<ClickCase> {
protected:
    // Replaces the base SetUp rather than adding to it, so the front-end is opened once, with the
    // case's touch setting.
    void SetUp() override { open(GetParam().touch); }
};

TEST_P(DemoClick, SdlMouseClickPressesThePanelButton) {
    start(GetParam().render_scale);
    frames(3);
    EXPECT_EQ(engine.input().platform, GetParam().touch ? PlatformKind::Android : PlatformKind::Desktop);
    ASSERT_NE(panel(), nullptr);
    const GuiElement* b = find_button();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(panel()->presses, 0);
    click(b->rect);
    EXPECT_EQ(panel()->presses, 1);
    click(find_button()->rect);
    EXPECT_EQ(panel()->presses, 2);
    // One more frame lets the button's text be drawn from the new count.
    frames(1);
    EXPECT_NE(find_button()->text.find("2"), std::string::npos) << find_button()->text;
    // A click beside the button presses nothing.
    Rect beside = find_button()->rect;
    // Moves the target up three heights and right two widths: a 100x40 button at (300, 400) gives
    // (500, 280), which cannot overlap it.
    beside.y -= beside.h * 3.0f;
    beside.x += beside.w * 2.0f;
    click(beside);
    EXPECT_EQ(panel()->presses, 2);
    expect_no_gl_error();
    Image img;
    ASSERT_TRUE(window->renderer().read_pixels(img));
    // The read-back has the render size, not the window's.
    EXPECT_EQ(img.width, engine.screen().width);
    EXPECT_EQ(img.height, engine.screen().height);
}

INSTANTIATE_TEST_SUITE_P(RenderScale, DemoClick,
                         ::testing::Values(ClickCase{1.0f, false}, ClickCase{0.7f, false}, ClickCase{0.5f, false},
                                           ClickCase{0.7f, true}),
                         [](const ::testing::TestParamInfo<ClickCase>& i) {
                             // Adding 0.5 rounds to the nearest percent, as 0.7f times 100 may
                             // fall just short of 70. The suffix keeps the two 0.7 cases apart,
                             // since gtest needs unique names.
                             return "Percent" + std::to_string(int(i.param.render_scale * 100.0f + 0.5f)) +
                                    (i.param.touch ? "Touch" : "Mouse");
                         });

TEST_F(DemoWindow, FocusLossPausesTheGameAndTheSound) {
    start(1.0f);
    frames(2);
    // The cast relies on open asking for silent audio.
    auto* device = dynamic_cast<SilentDevice*>(&engine.audio());
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(window->paused());
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    // Only poll runs here, so pausing must take effect without a step or a present.
    ASSERT_TRUE(window->poll(engine));
    EXPECT_TRUE(window->paused());
    EXPECT_TRUE(device->paused_all());
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(window->poll(engine));
    EXPECT_FALSE(window->paused());
    EXPECT_FALSE(device->paused_all());
}

TEST_F(DemoWindow, F12AsksForAScreenshotEscapeReachesTheGameAndTheCloseButtonCloses) {
    start(1.0f);
    frames(1);
    EXPECT_FALSE(window->screenshot_requested());
    push_key(SDLK_F12);
    ASSERT_TRUE(window->poll(engine));
    EXPECT_TRUE(window->screenshot_requested());
    EXPECT_FALSE(window->screenshot_requested());  // answered once per press
    // Escape is the game's back key: it arrives as a key and leaves the window open.
    push_key(SDLK_ESCAPE);
    ASSERT_TRUE(window->poll(engine));
    EXPECT_TRUE(engine.input().key_down("escape"));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A quit event makes poll return false, which frames would report as a failure.
    EXPECT_FALSE(window->poll(engine));
}

TEST_F(DemoWindow, ScreenshotIsTheFrameTheRightWayUp) {
    start(0.5f);
    frames(10);
    Image img;
    // No frame runs between this read and the screenshot, so both show the same picture.
    ASSERT_TRUE(window->renderer().read_pixels(img));
    const std::string path = ::testing::TempDir() + "desktop_smoke_shot.png";
    ASSERT_TRUE(window->screenshot(path));
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds, which fixes the stride used below; n receives
    // the file's own channel count.
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(w, img.width);
    ASSERT_EQ(h, img.height);
    // The PNG's first row is the top of the screen: the Image's last row. Alpha is opaque.
    int mismatches = 0;
    // Samples the top, middle and bottom rows. At 640x360 these are 0, 120 and 359, compared with
    // Image rows 359, 239 and 0, so a flipped file shows up.
    for (int y : {0, h / 3, h - 1})
        for (int x = 0; x < w; x += 7) {
            const unsigned char* a = png + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
            const std::uint8_t* b = img.at(x, h - 1 - y);
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || a[3] != 255) ++mismatches;
        }
    stbi_image_free(png);
    std::remove(path.c_str());
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace sk
