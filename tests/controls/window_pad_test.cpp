// The real window with SDL's virtual joystick as the player's controller: the game's own
// scenes, the window's own event loop. The chooser is worked with the d-pad and A, the match
// it starts is steered with the stick, and the controller is unplugged and another plugged in
// mid-match. Needs an X server (Xvfb).
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "content/scenes/game_scenes.h"
#include "match/avionokret.h"
#include "platform/core/engine.h"
#include "platform/desktop/desktop_frontend.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class WindowPad : public ::testing::Test {
protected:
    Engine engine;
    std::unique_ptr<desktop::DesktopFrontend> window;
    int device = -1;
    SDL_Joystick* pad = nullptr;

    void SetUp() override {
        FrontendOptions options;
        options.width = 640;
        options.height = 360;
        options.silent = true;
        desktop::DesktopConfig config;
        config.vsync = false;
        std::string error;
        window = desktop::DesktopFrontend::create(engine, options, config, error);
        ASSERT_TRUE(window) << error;
        content::register_game(engine);
    }
    void TearDown() override {
        unplug();
        window.reset();
    }

    void plug() {
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(device);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
    }
    void unplug() {
        if (!pad) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        SDL_JoystickClose(pad);
        pad = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    void frame() {
        ASSERT_TRUE(window->poll(engine));
        engine.step(kDt);
        window->present(engine);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void press(SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(pad, b, 1);
        frames(2);
        SDL_JoystickSetVirtualButton(pad, b, 0);
        frames(2);
    }
    const GuiElement* focused() {
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Button && e.focused) return &e;
        return nullptr;
    }
};

TEST_F(WindowPad, TheChooserAndAMatchWithAPluggedInController) {
    engine.store().set_int(vocab::key::tutorial, 1);
    engine.start_scene(std::string(vocab::scene::room));
    frames(3);
    plug();
    frames(3);
    EXPECT_EQ(engine.input().pads, 1);
    // The first press shows the focus on "PLAY"; A there starts the match.
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->text, "PLAY");
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(engine.scene_name(), vocab::scene::igra);
    frames(60);
    Object* plane = engine.find_first(vocab::tag::player);
    ASSERT_NE(plane, nullptr);
    auto* fly = plane->get<match::avionokret>();
    ASSERT_NE(fly, nullptr);

    const float heading = fly->yy1;
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    frames(20);
    EXPECT_GT(fly->yy1, heading + 10.0f) << "the stick did not steer";

    // Unplugged with the stick held over: the turn stops. Another controller takes over.
    unplug();
    frames(3);
    EXPECT_EQ(engine.input().pads, 0);
    const float held = fly->yy1;
    frames(10);
    EXPECT_FLOAT_EQ(fly->yy1, held);
    plug();
    frames(3);
    EXPECT_EQ(engine.input().pads, 1);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MIN);
    frames(20);
    EXPECT_LT(fly->yy1, held - 10.0f);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    // Start pauses with the panel's RESUME focused; A resumes.
    press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->text, "RESUME");
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(engine.time_scale(), 1.0f);
}

}  // namespace
}  // namespace sk
