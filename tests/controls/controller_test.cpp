// The game controller's mapping onto the engine's input: buttons as keys and virtual buttons,
// the back buttons as Escape, triggers with hysteresis, the stick steering as a mouse, menu
// steps from the d-pad and the stick with their repeats, several controllers, and unplugging.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/controller.h"
#include "platform/input/input_state.h"

namespace sk {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class Pad : public ::testing::Test {
protected:
    ControllerInput pads;
    InputState in;
    // One frame: events, then the frame's end.
    template <class F>
    void frame(F events) {
        in.begin_frame();
        events();
        pads.end_frame(in, kDt);
    }
    void frame() {
        frame([] {});
    }
};

TEST_F(Pad, ButtonsAreKeysAndVirtualButtonsAndTheBackButtonsAreEscape) {
    frame([&] { pads.button(in, 0, PadButton::A, true); });
    EXPECT_TRUE(in.key_down("pad a"));
    EXPECT_TRUE(in.button_down(vbutton::kSubmit));
    EXPECT_TRUE(in.button_down(vbutton::kFire));
    EXPECT_FALSE(in.button_down(vbutton::kRoll));
    EXPECT_EQ(in.pads, 1) << "an event connects the controller it comes from";
    frame();
    EXPECT_TRUE(in.key("pad a"));
    EXPECT_FALSE(in.key_down("pad a"));
    EXPECT_TRUE(in.button(vbutton::kFire));
    frame([&] { pads.button(in, 0, PadButton::A, false); });
    EXPECT_FALSE(in.key("pad a"));

    for (PadButton b : {PadButton::B, PadButton::Back, PadButton::Start}) {
        frame([&] { pads.button(in, 0, b, true); });
        EXPECT_TRUE(in.key_down("escape")) << pad_button_name(b);
        frame([&] { pads.button(in, 0, b, false); });
        EXPECT_FALSE(in.key("escape"));
    }
    // B held while Start goes down: Escape went down once.
    frame([&] { pads.button(in, 0, PadButton::B, true); });
    frame([&] { pads.button(in, 0, PadButton::Start, true); });
    EXPECT_FALSE(in.key_down("escape"));
    frame([&] { pads.button(in, 0, PadButton::B, false); });
    EXPECT_TRUE(in.key("escape"));
    frame([&] { pads.button(in, 0, PadButton::Start, false); });
    EXPECT_FALSE(in.key("escape"));
    // A button outside the layout is ignored.
    frame([&] { pads.button(in, 0, PadButton::Count, true); });
    EXPECT_TRUE(in.keys_held.empty());
}

TEST_F(Pad, TriggersAreKeysPastHalfAndLetGoBelowAThird) {
    const float pulls[] = {0.4f, 0.55f, 0.4f, 0.25f, 0.5f};
    const bool held[] = {false, true, true, false, true};
    for (int i = 0; i < 5; ++i) {
        frame([&] { pads.axis(in, 0, PadAxis::RightTrigger, pulls[i]); });
        EXPECT_EQ(in.key("pad righttrigger"), held[i]) << "pull " << pulls[i] << " step " << i;
        EXPECT_FLOAT_EQ(in.axis("Pad RightTrigger"), pulls[i]);
    }
    EXPECT_TRUE(in.key_down("pad righttrigger"));
    EXPECT_TRUE(in.button_down(vbutton::kFire));
    frame([&] { pads.axis(in, 0, PadAxis::LeftTrigger, 1.0f); });
    EXPECT_TRUE(in.button_down(vbutton::kDecoy));
}

TEST_F(Pad, TheLeftStickSteersAsAMouseOutsideItsDeadZone) {
    frame([&] { pads.axis(in, 0, PadAxis::LeftX, 1.0f); });
    EXPECT_NEAR(in.axis("Mouse X"), ControllerInput::kSteerRate * kDt, 1e-4);
    EXPECT_FLOAT_EQ(in.axis("Pad LeftX"), 1.0f);
    // Up on the stick (SDL's negative y) is up for the mouse axis and the pad axis alike.
    frame([&] {
        pads.axis(in, 0, PadAxis::LeftX, 0.0f);
        pads.axis(in, 0, PadAxis::LeftY, -0.6f);
    });
    const float share = (0.6f - ControllerInput::kDeadZone) / (1.0f - ControllerInput::kDeadZone);
    EXPECT_NEAR(in.axis("Mouse Y"), share * ControllerInput::kSteerRate * kDt, 1e-4);
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(in.axis("Pad LeftY"), 0.6f);
    frame([&] { pads.axis(in, 0, PadAxis::LeftY, 0.15f); });
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), 0.0f) << "inside the dead zone";
    // Nonsense from a driver steers nothing.
    frame([&] { pads.axis(in, 0, PadAxis::LeftX, std::nanf("")); });
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.0f);
    frame([&] { pads.axis(in, 0, PadAxis::LeftX, 40.0f); });
    EXPECT_NEAR(in.axis("Mouse X"), ControllerInput::kSteerRate * kDt, 1e-4);
}

TEST_F(Pad, TheDpadAndTheStickStepTheMenusAndRepeatWhileHeld) {
    frame([&] { pads.button(in, 0, PadButton::DpadDown, true); });
    EXPECT_EQ(in.nav, glm::ivec2(0, 1));
    // Held: nothing until the repeat delay, then a step every repeat interval.
    int steps = 0;
    const int frames = int(std::round(1.0f / kDt));  // one second
    for (int i = 0; i < frames; ++i) {
        frame();
        steps += in.nav.y;
    }
    const int expected = 1 + int((1.0f - ControllerInput::kRepeatDelay) / ControllerInput::kRepeatEvery);
    EXPECT_NEAR(steps, expected, 1);
    frame([&] { pads.button(in, 0, PadButton::DpadDown, false); });
    EXPECT_EQ(in.nav, glm::ivec2(0));

    // The stick: past the threshold a step, and it must come back below a lower one to step again.
    frame([&] { pads.axis(in, 0, PadAxis::LeftX, -0.7f); });
    EXPECT_EQ(in.nav, glm::ivec2(-1, 0));
    frame([&] { pads.axis(in, 0, PadAxis::LeftX, -0.5f); });
    EXPECT_EQ(in.nav, glm::ivec2(0)) << "still held: no second step";
    frame([&] { pads.axis(in, 0, PadAxis::LeftX, -0.3f); });
    frame([&] { pads.axis(in, 0, PadAxis::LeftX, -0.7f); });
    EXPECT_EQ(in.nav, glm::ivec2(-1, 0));
    frame([&] { pads.axis(in, 0, PadAxis::LeftX, 0.0f); });
    // Diagonal: the stronger axis.
    frame([&] {
        pads.axis(in, 0, PadAxis::LeftX, 0.7f);
        pads.axis(in, 0, PadAxis::LeftY, -0.9f);
    });
    EXPECT_EQ(in.nav, glm::ivec2(0, -1));
}

TEST_F(Pad, UnpluggingLetsGoOfWhatItHeldButNotOfWhatAnotherHolds) {
    frame([&] {
        pads.connect(in, 1);
        pads.connect(in, 2);
    });
    EXPECT_EQ(in.pads, 2);
    frame([&] {
        pads.button(in, 1, PadButton::X, true);
        pads.button(in, 2, PadButton::X, true);
        pads.button(in, 1, PadButton::B, true);
        pads.axis(in, 1, PadAxis::LeftX, 1.0f);
        pads.axis(in, 1, PadAxis::LeftTrigger, 1.0f);
    });
    frame([&] { pads.disconnect(in, 1); });
    EXPECT_EQ(in.pads, 1);
    EXPECT_TRUE(in.key("pad x")) << "the other controller still holds X";
    EXPECT_FALSE(in.key("escape"));
    EXPECT_FALSE(in.key("pad lefttrigger"));
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(in.axis("Pad LeftX"), 0.0f);
    frame([&] { pads.disconnect(in, 2); });
    EXPECT_TRUE(in.keys_held.empty());
    EXPECT_EQ(in.pads, 0);
    EXPECT_EQ(in.axes.count("Pad LeftX"), 0u) << "no controller, no controller axes";
    frame([&] { pads.disconnect(in, 9); });  // one never seen
    EXPECT_EQ(in.pads, 0);
}

TEST_F(Pad, NamesRoundTrip) {
    for (int i = 0; i < int(PadButton::Count); ++i)
        EXPECT_EQ(pad_button_from_name(pad_button_name(PadButton(i))), PadButton(i));
    for (int i = 0; i < int(PadAxis::Count); ++i) EXPECT_EQ(pad_axis_from_name(pad_axis_name(PadAxis(i))), PadAxis(i));
    EXPECT_EQ(pad_button_from_name("z"), PadButton::Count);
    EXPECT_EQ(pad_axis_from_name(""), PadAxis::Count);
    EXPECT_EQ(pad_button_name(PadButton::Count), nullptr);
}

}  // namespace
}  // namespace sk
