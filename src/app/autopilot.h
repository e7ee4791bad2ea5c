// A computer pilot for the player's plane. It plays through the player's own controls (the
// mouse axes on the desktop; on a phone a dragging finger, or the tilt, as the stored steering
// mode says; the fire area, the roll, boost and decoy buttons) and reads the scene only to
// decide: it chases the prey nearest its nose, fires when the aim circle is red, rolls or drops
// flares when a rocket closes in, goes back to the refill sphere with an empty rack, flies to a
// health pickup once it has lost a life, and picks up skulls and shields on the way. Tests and
// `--autopilot` use it.
#pragma once
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace sk {

class Engine;

class Autopilot {
public:
    explicit Autopilot(Engine& engine) : engine_(engine) {}
    // Sets this frame's input; call before the engine steps (after any scripted input).
    void drive();

    static constexpr float kPickupDetour = 350.0f;  // units: a pickup this near is worth a turn
    static constexpr float kDangerRange = 160.0f;   // an enemy rocket this near is dodged
    static constexpr float kSafeHeight = 70.0f;     // above the ground
    static constexpr float kFireInterval = 0.35f;   // s between two shots
    static constexpr int kFinger = 7;               // the id of the finger it steers with
    // When no prey comes this near the nose for this long, the one chased is inside the plane's
    // turn: circling after it never ends, so the pilot breaks off, flies out and hunts another.
    static constexpr float kOffNoseAngle = 35.0f;   // degrees
    static constexpr float kOffNoseTime = 8.0f;     // s
    static constexpr float kBreakTime = 4.0f;       // s flown straight out and up
    static constexpr float kShunTime = 15.0f;       // s the prey broken off from is left alone

private:
    Object* find_plane();
    bool dodge(Object& plane);
    Object* pick_goal(Object& plane, bool rack_empty);
    // True while breaking off from a prey it could not get onto its nose; sets `aim`.
    bool breaking_off(Object& plane, Object* goal, Vec3& aim);
    void steer(Object& plane, Vec3 goal);
    // On a touch screen: the finger moves by what turns the controller's targets toward the
    // heading and pitch wanted, and lets go to grip again near the edge of its area.
    void drag(float turn, float climb, float gain);
    void lift();
    void click(float x_from_left, float y_from_top);

    Engine& engine_;
    ObjectRef plane_;
    float last_shot_ = -1e9f;
    float off_nose_since_ = -1.0f;  // since when no prey has been near the nose
    ObjectRef shunned_;
    float shun_until_ = -1.0f;
    float break_until_ = -1.0f;
    bool boost_out_ = false;  // the break-off asks for the speed boost to open the distance
    Vec3 break_to_{0.0f};
    bool finger_down_ = false;
    glm::vec2 finger_{0.0f};
};

}  // namespace sk
