// The SDL-to-InputState translation, fed with events built by hand. The window is 800x600 and
// the game renders at 400x300, so every position also checks the flip and the scaling.
#include "platform/desktop/input_collector.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace sk::desktop {
namespace {

// Rendering is at half the window size with y flipped: window (200, 150) becomes x = 200 / 2 = 100
// and y = 300 - 150 / 2 = 225. The expected positions in the table below follow from this.
const ViewMapping kMap{800, 600, 400, 300};
// Passed to end_frame() for each frame, whatever the gap between Frame times: rates such as tilt
// and steering see 0.1 s per frame, while events carry Frame::time.
constexpr float kDt = 0.1f;

// x and y are absolute, xrel and yrel the movement since the last event; SDL reports both, and the
// tests set them independently. The which argument names the mouse, with SDL_TOUCH_MOUSEID marking
// events SDL made from a touch.
SDL_Event mouse_move(int x, int y, int xrel, int yrel, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
}

SDL_Event mouse_button(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// x, y in window pixels (SDL sends fractions of the window).
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0,
                 SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    // Divides by the window size in kMap, so 200 of 800 becomes 0.25; the two must be changed
    // together.
    e.tfinger.x = x / 800.0f;
    e.tfinger.y = y / 600.0f;
    e.tfinger.dx = dx / 800.0f;
    e.tfinger.dy = dy / 600.0f;
    return e;
}

SDL_Event key(bool down, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The which argument is the sensor id and must match one given to add_accelerometer() to have an
// effect; the data are in m/s^2, SDL's unit for accelerometers.
SDL_Event sensor(Sint32 which, float x, float y, float z) {
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    e.sensor.which = which;
    e.sensor.data[0] = x;
    e.sensor.data[1] = y;
    e.sensor.data[2] = z;
    return e;
}

// The value spans -32768 to 32767, and SDL counts stick up as negative on the y axis.
SDL_Event stick(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

SDL_Event pad_button(bool down, Uint8 button) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    return e;
}

SDL_Event focus_lost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

// One round of begin_frame() and end_frame(). An empty event list is still a full round and is how
// a case lets time pass.
struct Frame {
    double time;
    std::vector<SDL_Event> events;
};

struct Case {
    std::string name;
    // Goes to the collector's constructor; when true, the mouse acts as a finger and the arrow
    // keys tilt the device.
    bool touch_mode;
    std::vector<Frame> frames;
    // Checked after the last frame.
    std::function<void(const InputState&, const InputCollector&)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Returns a reference into in.touches, valid while that vector is unchanged. ASSERT_EQ cannot be
// used in a function that returns a value, so after a failed count the static placeholder keeps
// the caller from reading an empty vector.
const Touch& only_touch(const InputState& in) {
    static const Touch none{-1};
    EXPECT_EQ(in.touches.size(), 1u);
    return in.touches.empty() ? none : in.touches.front();
}

// The names become GoogleTest parameter names, so they must be unique and use just letters, digits
// and underscores.
std::vector<Case> cases() {
    return {
        {"MouseMoveIsInRenderPixelsFromBottomLeft", false, {{0.0, {mouse_move(200, 150, 10, 20)}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_FLOAT_EQ(in.pointer.x, 100.0f);
             EXPECT_FLOAT_EQ(in.pointer.y, 225.0f);
             // 10 window units right = 5 render pixels; 20 down = 10 pixels down (y up).
             EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.5f);
             // Axes are a tenth of the movement in render pixels: -10 gives -1.0.
             EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -1.0f);
             EXPECT_FALSE(in.pointer_down);
         }},
        {"PointerAxesLastOneFrame", false, {{0.0, {mouse_move(200, 150, 10, 20)}}, {0.1, {}}},
         [](const InputState& in, const InputCollector&) {
             // The axes are per-frame movement and return to 0 without events; the pointer
             // position is kept.
             EXPECT_EQ(in.axis("Mouse X"), 0.0f);
             EXPECT_EQ(in.axis("Mouse Y"), 0.0f);
             EXPECT_FLOAT_EQ(in.pointer.x, 100.0f);
         }},
        {"ClickWithinOneFrameIsDownAndUp", false,
         {{0.0, {mouse_button(true, 400, 300), mouse_button(false, 400, 300)}}},
         [](const InputState& in, const InputCollector&) {
             // Both edges are reported even though the button is up again at the end of the frame,
             // so a click shorter than a frame is not lost.
             EXPECT_TRUE(in.pointer_down);
             EXPECT_TRUE(in.pointer_up);
             EXPECT_FALSE(in.pointer_held);
             EXPECT_FLOAT_EQ(in.pointer.y, 150.0f);
             EXPECT_TRUE(in.touches.empty());
         }},
        {"HeldButtonStaysHeldNextFrame", false, {{0.0, {mouse_button(true, 0, 0)}}, {0.1, {}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_FALSE(in.pointer_down);
             EXPECT_TRUE(in.pointer_held);
             EXPECT_FLOAT_EQ(in.pointer.y, 300.0f);
         }},
        {"RightButtonIsNotThePrimaryButAKey", false, {{0.0, {mouse_button(true, 10, 10, SDL_BUTTON_RIGHT)}}},
         [](const InputState& in, const InputCollector&) {
             // The right button bypasses the pointer flags and shows up as a named key, so it
             // cannot trigger a primary click.
             EXPECT_FALSE(in.pointer_down);
             EXPECT_FALSE(in.pointer_held);
             EXPECT_TRUE(in.key_down(kMouseRightKey));
             EXPECT_TRUE(in.key(kMouseRightKey));
         }},
        {"RightButtonReleasedIsNoLongerHeld", false,
         {{0.0, {mouse_button(true, 10, 10, SDL_BUTTON_RIGHT)}}, {0.1, {mouse_button(false, 10, 10, SDL_BUTTON_RIGHT)}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_FALSE(in.key_down(kMouseRightKey));
             EXPECT_FALSE(in.key(kMouseRightKey));
         }},
        {"KeysByLowerCaseName", false,
         {{0.0, {key(true, SDLK_SPACE), key(true, SDLK_F12), key(true, SDLK_v), key(true, SDLK_LEFT),
                 key(true, SDLK_ESCAPE)}}},
         [](const InputState& in, const InputCollector&) {
             for (const char* k : {"space", "f12", "v", "left", "escape"}) {
                 EXPECT_TRUE(in.key_down(k)) << k;
                 EXPECT_TRUE(in.key(k)) << k;
             }
             EXPECT_EQ(in.keys_down.size(), 5u);
         }},
        {"AndroidBackIsEscape", false, {{0.0, {key(true, SDLK_AC_BACK)}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_TRUE(in.key_down("escape"));
             EXPECT_EQ(in.keys_down.size(), 1u);
         }},
        {"KeyRepeatIsNotANewPress", false, {{0.0, {key(true, SDLK_a)}}, {0.1, {key(true, SDLK_a, true)}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_FALSE(in.key_down("a"));
             EXPECT_TRUE(in.key("a"));
         }},
        {"KeyUpReleases", false, {{0.0, {key(true, SDLK_a)}}, {0.1, {key(false, SDLK_a)}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_FALSE(in.key("a"));
             EXPECT_FALSE(in.key_down("a"));
         }},
        {"FingerBeganIsMappedAndPressesThePointer", false, {{0.0, {finger(SDL_FINGERDOWN, 7, 200, 150)}}},
         [](const InputState& in, const InputCollector&) {
             const Touch& t = only_touch(in);
             // SDL's finger id 7 is replaced by a small id of the collector's own, starting at 0.
             EXPECT_EQ(t.id, 0);
             EXPECT_EQ(t.phase, TouchPhase::Began);
             EXPECT_NEAR(t.position.x, 100.0f, 1e-3);
             EXPECT_NEAR(t.position.y, 225.0f, 1e-3);
             EXPECT_EQ(t.tap_count, 1);
             EXPECT_TRUE(in.pointer_down);
             EXPECT_NEAR(in.pointer.x, 100.0f, 1e-3);
         }},
        {"FingerMovedAccumulatesDeltaWithYUp", false,
         {{0.0, {finger(SDL_FINGERDOWN, 7, 200, 150)}},
          {0.1, {finger(SDL_FINGERMOTION, 7, 210, 140, 10, -10), finger(SDL_FINGERMOTION, 7, 230, 130, 20, -10)}}},
         [](const InputState& in, const InputCollector&) {
             const Touch& t = only_touch(in);
             EXPECT_EQ(t.phase, TouchPhase::Moved);
             // Both motions are summed before halving: (10 + 20) / 2 = 15 to the right, and 20
             // window pixels upwards give 10.
             EXPECT_NEAR(t.delta.x, 15.0f, 1e-3);
             EXPECT_NEAR(t.delta.y, 10.0f, 1e-3);
             EXPECT_NEAR(t.position.x, 115.0f, 1e-3);
             // The primary finger drives the pointer axes like a mouse.
             EXPECT_NEAR(in.axis("Mouse X"), 1.5f, 1e-4);
         }},
        {"MoveInTheFrameItBeganStaysBegan", false,
         {{0.0, {finger(SDL_FINGERDOWN, 7, 200, 150), finger(SDL_FINGERMOTION, 7, 210, 150, 10, 0)}}},
         [](const InputState& in, const InputCollector&) { EXPECT_EQ(only_touch(in).phase, TouchPhase::Began); }},
        {"UnmovedFingerIsStationaryWithNoDelta", false,
         {{0.0, {finger(SDL_FINGERDOWN, 7, 200, 150)}}, {0.1, {finger(SDL_FINGERMOTION, 7, 210, 150, 10, 0)}}, {0.2, {}}},
         [](const InputState& in, const InputCollector&) {
             const Touch& t = only_touch(in);
             EXPECT_EQ(t.phase, TouchPhase::Stationary);
             // The 5 pixels moved in the frame before must be cleared, or a resting finger would
             // seem to keep sliding.
             EXPECT_EQ(t.delta, glm::vec2(0.0f));
             EXPECT_FALSE(in.pointer_down);
             EXPECT_TRUE(in.pointer_held);
         }},
        {"LiftedFingerEndsThenGoes", false,
         {{0.0, {finger(SDL_FINGERDOWN, 7, 200, 150)}}, {0.1, {finger(SDL_FINGERUP, 7, 200, 150)}}, {0.2, {}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_TRUE(in.touches.empty());
             EXPECT_FALSE(in.pointer_held);
         }},
        {"LiftedFingerIsEndedInItsFrame", false,
         {{0.0, {finger(SDL_FINGERDOWN, 7, 200, 150)}}, {0.1, {finger(SDL_FINGERUP, 7, 220, 150)}}},
         [](const InputState& in, const InputCollector&) {
             const Touch& t = only_touch(in);
             EXPECT_EQ(t.phase, TouchPhase::Ended);
             // The lift happens 20 window pixels from the last position, and that final movement
             // still counts: 20 / 2 = 10. The event's own dx is 0, so the delta must come from the
             // positions.
             EXPECT_NEAR(t.delta.x, 10.0f, 1e-3);
             EXPECT_TRUE(in.pointer_up);
         }},
        {"TapWithinOneFrameIsBeganThenEnded", false,
         {{0.0, {finger(SDL_FINGERDOWN, 7, 200, 150), finger(SDL_FINGERUP, 7, 200, 150)}}, {0.1, {}}},
         [](const InputState& in, const InputCollector&) {
             // Down and up arrive together, but a touch has one phase per frame. The end is held
             // over to the second frame, which leaves the first for Began, so code waiting for
             // either phase can see it.
             EXPECT_EQ(only_touch(in).phase, TouchPhase::Ended);
             EXPECT_FALSE(in.pointer_down);
         }},
        {"TapWithinOneFrameIsGoneAfterItsEnd", false,
         {{0.0, {finger(SDL_FINGERDOWN, 7, 200, 150), finger(SDL_FINGERUP, 7, 200, 150)}}, {0.1, {}}, {0.2, {}}},
         [](const InputState& in, const InputCollector&) { EXPECT_TRUE(in.touches.empty()); }},
        {"FingerIdsTakeTheSmallestFree", false,
         {{0.0, {finger(SDL_FINGERDOWN, 100, 10, 10), finger(SDL_FINGERDOWN, 200, 500, 10)}},
          {0.1, {finger(SDL_FINGERUP, 100, 10, 10)}},
          {0.2, {finger(SDL_FINGERDOWN, 300, 300, 300)}}},
         [](const InputState& in, const InputCollector&) {
             // Fingers 100 and 200 get ids 0 and 1. Once 100 has lifted and its Ended frame has
             // passed, 0 is free and goes to finger 300. The list stays in arrival order, so id 1
             // comes first.
             ASSERT_EQ(in.touches.size(), 2u);
             EXPECT_EQ(in.touches[0].id, 1);
             EXPECT_EQ(in.touches[1].id, 0);
             EXPECT_EQ(in.touches[1].phase, TouchPhase::Began);
         }},
        {"ReusedSdlFingerIdIsANewFinger", false,
         {{0.0, {finger(SDL_FINGERDOWN, 5, 10, 10)}}, {0.1, {finger(SDL_FINGERUP, 5, 10, 10), finger(SDL_FINGERDOWN, 5, 700, 500)}}},
         [](const InputState& in, const InputCollector&) {
             // The lifted touch still occupies id 0 during its Ended frame, so the new contact
             // gets 1 although SDL reuses finger id 5. Matching on the SDL id alone would mix up
             // the two.
             ASSERT_EQ(in.touches.size(), 2u);
             EXPECT_EQ(in.touches[0].phase, TouchPhase::Ended);
             EXPECT_EQ(in.touches[1].phase, TouchPhase::Began);
             EXPECT_EQ(in.touches[1].id, 1);
         }},
        {"SecondFingerDoesNotMoveThePointer", false,
         {{0.0, {finger(SDL_FINGERDOWN, 1, 100, 100), finger(SDL_FINGERDOWN, 2, 600, 500)}},
          {0.1, {finger(SDL_FINGERMOTION, 2, 640, 500, 40, 0)}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_NEAR(in.pointer.x, 50.0f, 1e-3);
             EXPECT_EQ(in.axis("Mouse X"), 0.0f);
         }},
        {"QuickSecondTapCountsTwo", false,
         {{0.0, {finger(SDL_FINGERDOWN, 1, 100, 100), finger(SDL_FINGERUP, 1, 100, 100)}},
          {0.1, {}},
          {0.2, {finger(SDL_FINGERDOWN, 2, 110, 100)}}},
         [](const InputState& in, const InputCollector&) { EXPECT_EQ(only_touch(in).tap_count, 2); }},
        {"SlowSecondTapCountsOne", false,
         {{0.0, {finger(SDL_FINGERDOWN, 1, 100, 100), finger(SDL_FINGERUP, 1, 100, 100)}},
          {0.1, {}},
          {0.5, {finger(SDL_FINGERDOWN, 2, 100, 100)}}},
         [](const InputState& in, const InputCollector&) { EXPECT_EQ(only_touch(in).tap_count, 1); }},
        {"DistantSecondTapCountsOne", false,
         {{0.0, {finger(SDL_FINGERDOWN, 1, 100, 100), finger(SDL_FINGERUP, 1, 100, 100)}},
          {0.1, {}},
          {0.2, {finger(SDL_FINGERDOWN, 2, 300, 100)}}},
         [](const InputState& in, const InputCollector&) { EXPECT_EQ(only_touch(in).tap_count, 1); }},
        {"SdlEchoesOfFingersAndMouseAreIgnored", false,
         {{0.0, {mouse_button(true, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), mouse_move(20, 20, 10, 10, SDL_TOUCH_MOUSEID),
                 finger(SDL_FINGERDOWN, 1, 100, 100, 0, 0, SDL_MOUSE_TOUCHID)}}},
         [](const InputState& in, const InputCollector&) {
             // SDL can mirror touches as mouse events and the mouse as touches, tagging them with
             // special ids. Handling the echoes would count one action twice.
             EXPECT_FALSE(in.pointer_down);
             EXPECT_TRUE(in.touches.empty());
             EXPECT_EQ(in.pointer, glm::vec2(0.0f));
         }},
        {"TouchModeMouseIsAFinger", true,
         {{0.0, {mouse_button(true, 200, 150)}}, {0.1, {mouse_move(220, 150, 20, 0)}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_EQ(in.platform, PlatformKind::Android);
             const Touch& t = only_touch(in);
             EXPECT_EQ(t.phase, TouchPhase::Moved);
             EXPECT_NEAR(t.position.x, 110.0f, 1e-3);
             EXPECT_NEAR(t.delta.x, 10.0f, 1e-3);
             EXPECT_TRUE(in.pointer_held);
         }},
        {"TouchModeMouseWithoutButtonTouchesNothing", true, {{0.0, {mouse_move(220, 150, 20, 0)}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_TRUE(in.touches.empty());
             EXPECT_EQ(in.axis("Mouse X"), 0.0f);
         }},
        {"TouchModeReleaseEndsTheFinger", true,
         {{0.0, {mouse_button(true, 200, 150)}}, {0.1, {mouse_button(false, 200, 150)}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_EQ(only_touch(in).phase, TouchPhase::Ended);
             EXPECT_TRUE(in.pointer_up);
         }},
        {"TouchModeLevelWithoutArrows", true, {{0.0, {}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_EQ(in.acceleration, InputCollector::kLevel);
         }},
        {"TouchModeRightArrowRollsRight", true, {{0.0, {key(true, SDLK_RIGHT)}}},
         [](const InputState& in, const InputCollector& c) {
             EXPECT_FLOAT_EQ(c.tilt().y, InputCollector::kTiltRate * kDt);
             // One 0.1 s frame rolls the device by 12 degrees, so about sin 12 = 0.208 g pulls
             // along x.
             EXPECT_NEAR(in.acceleration.x, std::sin(glm::radians(12.0f)), 1e-3);
             EXPECT_NEAR(glm::length(in.acceleration), glm::length(InputCollector::kLevel), 1e-4);
         }},
        {"TouchModeTiltStopsAtTheLimit", true,
         {{0.0, {key(true, SDLK_UP)}}, {0.1, {}}, {0.2, {}}, {0.3, {}}, {0.4, {}}},
         [](const InputState& in, const InputCollector& c) {
             // The key event comes in the first frame alone; the held state goes on tilting
             // through the following frames until the limit stops it.
             EXPECT_FLOAT_EQ(c.tilt().x, InputCollector::kMaxTilt);
             // Tipping the top edge away lays the device flatter: less pull along y, more along -z.
             EXPECT_GT(in.acceleration.y, InputCollector::kLevel.y);
             EXPECT_LT(in.acceleration.z, InputCollector::kLevel.z);
         }},
        {"TouchModeTiltReturnsWhenReleased", true,
         {{0.0, {key(true, SDLK_LEFT)}}, {0.1, {key(false, SDLK_LEFT)}}},
         [](const InputState& in, const InputCollector& c) {
             // The single frame of tilt is undone in the frame of the release, landing on exactly
             // zero rather than swinging past it.
             EXPECT_EQ(c.tilt(), glm::vec2(0.0f));
             EXPECT_EQ(in.acceleration, InputCollector::kLevel);
         }},
        {"AccelerometerReadsGravityInG", false, {{0.0, {sensor(3, 0.0f, SDL_STANDARD_GRAVITY, 0.0f)}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_NEAR(in.acceleration.x, 0.0f, 1e-6);
             // A resting accelerometer reports the push against gravity, +9.80665 m/s^2 upwards;
             // InputState holds the pull itself in g, hence the change of sign.
             EXPECT_NEAR(in.acceleration.y, -1.0f, 1e-6);
         }},
        {"OtherSensorsAreIgnored", false, {{0.0, {sensor(4, 0.0f, SDL_STANDARD_GRAVITY, 0.0f)}}},
         [](const InputState& in, const InputCollector&) { EXPECT_EQ(in.acceleration, InputState{}.acceleration); }},
        {"FocusLossReleasesEverything", false,
         {{0.0, {key(true, SDLK_SPACE), mouse_button(true, 10, 10), finger(SDL_FINGERDOWN, 1, 100, 100)}},
          {0.1, {focus_lost()}}},
         [](const InputState& in, const InputCollector&) {
             // Releases that happen while another window has focus may never be delivered, so held
             // input is dropped here; otherwise keys would stick.
             EXPECT_TRUE(in.keys_held.empty());
             EXPECT_FALSE(in.pointer_held);
             EXPECT_TRUE(in.pointer_up);
             // Canceled rather than Ended, so that an interrupted touch can be told from a
             // deliberate lift.
             EXPECT_EQ(only_touch(in).phase, TouchPhase::Canceled);
         }},
        {"StickSteersAsTheMouseAndLeavesThePointer", false,
         {{0.0, {mouse_move(400, 300, 0, 0), stick(SDL_CONTROLLER_AXIS_LEFTX, 32767), stick(SDL_CONTROLLER_AXIS_LEFTY, -32767)}}},
         [](const InputState& in, const InputCollector&) {
             // A controller's stick flies and steps the menus' focus; it moves no cursor.
             EXPECT_FLOAT_EQ(in.pointer.x, 200.0f);
             EXPECT_FLOAT_EQ(in.pointer.y, 150.0f);
             // The opening mouse_move places the pointer without any relative movement, so both
             // axes come from the stick alone.
             EXPECT_NEAR(in.axis("Mouse X"), ControllerInput::kSteerRate * kDt, 1e-4);
             EXPECT_NEAR(in.axis("Mouse Y"), ControllerInput::kSteerRate * kDt, 1e-4);
             // Stick up is negative in SDL. It becomes a positive Mouse Y, as when the mouse moves
             // up, but nav counts y downwards, so up is -1. With both axes fully over, nav takes
             // just the vertical step.
             EXPECT_EQ(in.nav, glm::ivec2(0, -1));
         }},
        {"StickInsideTheDeadZoneRests", false,
         {{0.0, {mouse_move(400, 300, 0, 0), stick(SDL_CONTROLLER_AXIS_LEFTX, 3000)}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_FLOAT_EQ(in.pointer.x, 200.0f);
             // 3000 of 32767 is about 9 % of the travel, within the dead zone, so a stick that
             // does not centre exactly causes no drift.
             EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.0f);
         }},
        {"PadAButtonConfirmsAndFiresWithoutClicking", false,
         {{0.0, {pad_button(true, SDL_CONTROLLER_BUTTON_A)}}},
         [](const InputState& in, const InputCollector&) {
             // One press serves as both submit and fire; the pointer is left out so that it cannot
             // also click whatever lies under the cursor.
             EXPECT_FALSE(in.pointer_down);
             EXPECT_TRUE(in.key("pad a"));
             EXPECT_TRUE(in.button_down(vbutton::kSubmit));
             EXPECT_TRUE(in.button_down(vbutton::kFire));
         }},
        {"PadBButtonIsTheBackKey", false,
         {{0.0, {pad_button(true, SDL_CONTROLLER_BUTTON_B)}}},
         [](const InputState& in, const InputCollector&) { EXPECT_TRUE(in.key_down("escape")); }},
        {"FocusLossLetsGoOfTheController", false,
         {{0.0, {pad_button(true, SDL_CONTROLLER_BUTTON_X), stick(SDL_CONTROLLER_AXIS_LEFTX, 32767)}}, {0.1, {focus_lost()}}},
         [](const InputState& in, const InputCollector&) {
             EXPECT_FALSE(in.key("pad x"));
             EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.0f);
         }},
        {"AHeldArrowKeyRepeatsAsMenuSteps", false,
         {{0.0, {key(true, SDLK_DOWN)}}, {0.5, {key(true, SDLK_DOWN, true)}}},
         [](const InputState& in, const InputCollector&) {
             // The second frame contains nothing but a repeat event. Menus may step on it, while
             // key_down, which means a new press, stays false.
             EXPECT_EQ(in.nav, glm::ivec2(0, 1));
             EXPECT_FALSE(in.key_down("down"));
         }},
    };
}

class InputCollectorCase : public ::testing::TestWithParam<Case> {};

// Runs one table row. The state is declared outside the loop and passed through each frame, so
// held keys and the pointer position carry over from one to the next.
TEST_P(InputCollectorCase, Holds) {
    const Case& c = GetParam();
    InputCollector collector(c.touch_mode);
    collector.add_accelerometer(3);
    InputState in;
    for (const Frame& f : c.frames) {
        // begin_frame() comes before the events and end_frame() after them: results that depend on
        // elapsed time, such as tilt and steering, are due in the latter, which receives kDt.
        collector.begin_frame(in);
        for (const SDL_Event& e : f.events) collector.handle(e, in, kMap, f.time);
        collector.end_frame(in, kMap, kDt);
    }
    c.check(in, collector);
}

// The lambda names each test after its row, giving for example
// Events/InputCollectorCase.Holds/KeyUpReleases for use in a filter.
INSTANTIATE_TEST_SUITE_P(Events, InputCollectorCase, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

TEST(ViewMapping, WindowAndRenderPixelsRoundTrip) {
    for (glm::vec2 w : {glm::vec2(0, 0), glm::vec2(800, 600), glm::vec2(123, 456)}) {
        glm::vec2 r = kMap.to_render(w.x, w.y);
        glm::vec2 back = kMap.to_window(r.x, r.y);
        EXPECT_NEAR(back.x, w.x, 1e-3);
        EXPECT_NEAR(back.y, w.y, 1e-3);
    }
    // A round trip would also succeed if both directions left out the flip, so this pins it: the
    // window's bottom left corner is the render origin.
    EXPECT_EQ(kMap.to_render(0, 600), glm::vec2(0.0f));
}

}  // namespace
}  // namespace sk::desktop
