// Game controllers as the engine's input: buttons become keys ("pad a"...), triggers and sticks
// axes, the left stick steers as the mouse does, the d-pad and the left stick step the menus'
// focus (InputState::nav, repeating while held), and B, Back and Start are the back key. The
// desktop back-end feeds it SDL's controller events; the headless runner feeds it the input
// script's, so a test drives exactly what a player's controller would.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include <glm/vec2.hpp>

#include "platform/input/input_state.h"

namespace sk {

// The standard layout's buttons and axes, numbered as SDL numbers them.
enum class PadButton : int {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// Names as the input script and the key names spell them: "a", "dpup", "leftshoulder"...;
// nullptr / Count for one outside the layout.
const char* pad_button_name(PadButton b);
PadButton pad_button_from_name(const std::string& name);
const char* pad_axis_name(PadAxis a);  // "leftx", "lefttrigger"...
PadAxis pad_axis_from_name(const std::string& name);

class ControllerInput {
public:
    static constexpr float kDeadZone = 0.2f;
    // Axis units per second the left stick gives "Mouse X"/"Mouse Y" at full deflection: at 60
    // frames a second one unit a frame, as a brisk mouse gives.
    static constexpr float kSteerRate = 60.0f;
    static constexpr float kTriggerOn = 0.5f, kTriggerOff = 0.3f;  // a trigger as a key, with hysteresis
    static constexpr float kNavOn = 0.6f, kNavOff = 0.4f;          // the stick as a direction
    static constexpr float kRepeatDelay = 0.4f, kRepeatEvery = 0.12f;  // seconds, held directions

    // A controller came or went (hot-plugging: any time). Going lets go of all it held.
    void connect(InputState& in, std::int32_t pad);
    void disconnect(InputState& in, std::int32_t pad);
    // Raw state changes between frames. Axis values: sticks -1..1 with y down as SDL gives
    // them, triggers 0..1. Events from a controller never connected connect it.
    void button(InputState& in, std::int32_t pad, PadButton b, bool down);
    void axis(InputState& in, std::int32_t pad, PadAxis a, float value);
    // Lets go of everything (the window lost focus); the controllers stay connected.
    void release_all(InputState& in);
    // After the frame's events: steering from the stick, navigation steps, held-direction repeats.
    void end_frame(InputState& in, float dt);

    int connected() const { return int(pads_.size()); }

private:
    struct Pad {
        std::set<PadButton> held;
        std::array<float, std::size_t(PadAxis::Count)> axes{};
        bool left_trigger = false, right_trigger = false;
    };
    Pad& pad(InputState& in, std::int32_t id);
    void set_key(InputState& in, const std::string& key, bool down);
    void refresh_escape(InputState& in);
    void refresh_axes(InputState& in);

    std::map<std::int32_t, Pad> pads_;
    // The direction held (d-pad or stick) and how long, for repeats.
    glm::ivec2 held_dir_{0};
    float held_for_ = 0.0f, next_repeat_ = 0.0f;
    bool escape_held_ = false;
};

}  // namespace sk
