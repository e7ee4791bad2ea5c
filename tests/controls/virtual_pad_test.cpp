// A game controller made by SDL (its virtual joystick) read through the desktop input back-end
// from SDL's own event queue: plugged in, its buttons, stick and trigger, unplugged while held
// and another plugged in, as a player does mid-match. No window is needed (the dummy video
// driver runs the event loop).
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/desktop/input_collector.h"
#include "platform/input/input_state.h"

namespace sk::desktop {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class VirtualPad : public ::testing::Test {
protected:
    InputCollector collector;
    InputState in;
    ViewMapping map{1280, 720, 1280, 720};
    double now = 0.0;

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    void TearDown() override {
        for (SDL_Joystick* j : open_) SDL_JoystickClose(j);
        SDL_Quit();
    }

    // A controller of the standard layout: its device index, and the joystick to drive it.
    SDL_Joystick* attach() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0) return nullptr;
        if (!SDL_IsGameController(index)) {
            // Older SDLs know no layout for a virtual device: give it the standard one.
            char guid[64];
            SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
            const std::string mapping = std::string(guid) +
                                        ",Virtual pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,"
                                        "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,"
                                        "dpleft:b13,dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,"
                                        "lefttrigger:a4,righttrigger:a5,";
            SDL_GameControllerAddMapping(mapping.c_str());
        }
        SDL_Joystick* j = SDL_JoystickOpen(index);
        if (j) open_.push_back(j);
        return j;
    }
    void detach(SDL_Joystick* j) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                std::erase(open_, j);
                SDL_JoystickClose(j);
                SDL_JoystickDetachVirtual(i);
                return;
            }
    }
    // One frame of the window's loop: SDL's queue into the collector.
    void frame() {
        collector.begin_frame(in);
        SDL_Event e;
        while (SDL_PollEvent(&e)) collector.handle(e, in, map, now);
        collector.end_frame(in, map, kDt);
        now += kDt;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    std::vector<SDL_Joystick*> open_;
};

TEST_F(VirtualPad, ButtonsSticksAndTriggersReachTheGameAndHotPluggingWorks) {
    SDL_Joystick* pad = attach();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    frames(2);
    EXPECT_EQ(collector.controllers(), 1);
    EXPECT_EQ(in.pads, 1);

    // A: confirm and fire.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    frame();
    EXPECT_TRUE(in.key_down("pad a"));
    EXPECT_TRUE(in.button_down(vbutton::kSubmit));
    EXPECT_TRUE(in.button_down(vbutton::kFire));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    frame();
    EXPECT_FALSE(in.key("pad a"));

    // B is the back key.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
    frame();
    EXPECT_TRUE(in.key_down("escape"));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 0);
    frame();

    // The d-pad steps the menus.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    frame();
    EXPECT_EQ(in.nav, glm::ivec2(1, 0));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0);
    frame();

    // The left stick steers; the left trigger drops a decoy.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX);
    frame();
    EXPECT_GT(in.axis("Mouse X"), 0.5f);
    EXPECT_NEAR(in.axis("Pad LeftX"), 1.0f, 1e-3);
    EXPECT_TRUE(in.button_down(vbutton::kDecoy));

    // Unplugged with the stick and X held: everything lets go.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_X, 1);
    frame();
    EXPECT_TRUE(in.key("pad x"));
    detach(pad);
    frame();
    EXPECT_EQ(collector.controllers(), 0);
    EXPECT_EQ(in.pads, 0);
    EXPECT_FALSE(in.key("pad x"));
    EXPECT_FALSE(in.key("pad lefttrigger"));
    frame();
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.0f);

    // Another plugged in: it works at once.
    SDL_Joystick* second = attach();
    ASSERT_NE(second, nullptr) << SDL_GetError();
    frames(2);
    EXPECT_EQ(in.pads, 1);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_Y, 1);
    frame();
    EXPECT_TRUE(in.button_down(vbutton::kBoost));
}

}  // namespace
}  // namespace sk::desktop
