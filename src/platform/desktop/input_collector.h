// Turns SDL's events into the engine's InputState for one frame: the pointer and its buttons,
// the "Mouse X"/"Mouse Y" axes, keys by lower-case name, fingers with phases, deltas and tap
// counts, the accelerometer and game controllers. It needs no window: tests feed it events
// they build by hand.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/desktop/view_mapping.h"
#include "platform/input/controller.h"
#include "platform/input/input_state.h"

namespace sk::desktop {

// Quick consecutive taps at one place count up, as a phone reports them: a tap that begins
// within kInterval seconds of the previous one's lift and within kRadius pixels of it continues
// the series; anything else starts a new one.
class TapCounter {
public:
    static constexpr double kInterval = 0.3;
    static constexpr float kRadius = 30.0f;
    // A finger went down at `pos` at time `t`: its tap count.
    int begin(double t, glm::vec2 pos);
    // The finger lifted at time `t`: the next series interval is measured from here.
    void end(double t);

private:
    double last_time_ = -1e9;
    glm::vec2 last_pos_{-1e9f};
    int count_ = 0;
};

class InputCollector {
public:
    // In touch mode the mouse acts as a finger, the platform reads as Android and the arrow
    // keys tilt a virtual accelerometer.
    explicit InputCollector(bool touch_mode = false) : touch_mode_(touch_mode) {}

    // Starts a frame: clears what lasts one frame, lets ended fingers go, rests the others.
    void begin_frame(InputState& in);
    // One SDL event; `now` is the real time in seconds (tap counting).
    void handle(const SDL_Event& e, InputState& in, const ViewMapping& map, double now);
    // Ends a frame of `dt` real seconds: controller sticks steer and step the menus' focus, the
    // virtual tilt follows the arrow keys.
    void end_frame(InputState& in, const ViewMapping& map, float dt);

    // Opens the accelerometers and game controllers already plugged in (needs SDL's sensor and
    // controller subsystems); later ones open as their "added" events arrive.
    void open_devices();
    // Treats sensor events of this instance as the accelerometer (open_devices does it for the
    // sensors it finds; tests call it directly).
    void add_accelerometer(std::int32_t sensor_instance) { accelerometers_.push_back(sensor_instance); }

    bool touch_mode() const { return touch_mode_; }
    // Game controllers that have reported in (connected, or sent an event).
    int controllers() const { return pads_.connected(); }
    // Virtual tilt in degrees (touch mode): x = pitch from the up/down arrows (up tilts the
    // top edge away), y = roll from left/right (right lowers the right edge).
    glm::vec2 tilt() const { return tilt_; }

    // The gravity vector a phone held as a player holds it to fly level, in g: the
    // accelerometer's rest value of input_state.h, which the virtual tilt starts from.
    static constexpr glm::vec3 kLevel{0.0f, -0.65f, -0.76f};
    static constexpr float kMaxTilt = 40.0f;        // degrees
    static constexpr float kTiltRate = 120.0f;      // degrees per second
    // "Mouse X"/"Mouse Y" count a tenth per render pixel of movement, the classic mouse axis.
    static constexpr float kAxisPerPixel = 0.1f;
    // The id of the finger the mouse plays in touch mode.
    static constexpr std::int64_t kMouseFinger = -1000;
    static constexpr std::int64_t kLifted = INT64_MIN;  // a finger that is up but still reported

private:
    void key(InputState& in, const std::string& name, bool down, bool repeat);
    void primary_down(InputState& in, glm::vec2 pos);
    void primary_up(InputState& in, glm::vec2 pos);
    void move_pointer(InputState& in, glm::vec2 pos, glm::vec2 delta);
    void finger_down(InputState& in, std::int64_t fid, glm::vec2 pos, double now);
    void finger_move(InputState& in, std::int64_t fid, glm::vec2 pos, glm::vec2 delta);
    void finger_up(InputState& in, std::int64_t fid, glm::vec2 pos, double now);
    Touch* find(InputState& in, std::int64_t fid);

    bool touch_mode_;
    struct Finger {
        std::int64_t fid;  // SDL's finger id (or kMouseFinger)
        int id;            // the id the game sees: the smallest one free when it went down
        bool end_pending;  // lifted in the frame it went down: reported Ended in the next frame
    };
    std::vector<Finger> fingers_;
    std::int64_t primary_ = 0;  // the finger that drives the pointer
    bool has_primary_ = false;
    TapCounter taps_;
    bool mouse_finger_down_ = false;
    ControllerInput pads_;  // buttons, sticks and triggers of every controller
    glm::vec2 tilt_{0.0f};
    std::map<std::int32_t, SDL_GameController*> controllers_;  // by joystick instance id
    std::vector<SDL_Sensor*> sensors_;
    std::vector<std::int32_t> accelerometers_;
    bool accel_seen_ = false;  // a real accelerometer has reported: the virtual tilt stands down

public:
    ~InputCollector();
    InputCollector(const InputCollector&) = delete;
    InputCollector& operator=(const InputCollector&) = delete;
};

}  // namespace sk::desktop
