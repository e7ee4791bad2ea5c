// A computer pilot for the player's plane. It plays through the player's own controls (the
// mouse axes, the fire area, the roll, boost and decoy buttons) and reads the scene only to
// decide: it chases the prey nearest its nose, fires when the aim circle is red, rolls or drops
// flares when a rocket closes in, goes back to the refill sphere with an empty rack, and picks
// up skulls and shields on the way. Tests and `--autopilot` use it.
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
    // Two pilots on each other's tail turn in one circle for ever: after this long near a prey
    // without a shot, fly straight on for a while, then come back at it from the front.
    static constexpr float kStalemate = 8.0f;       // s
    static constexpr float kExtendTime = 4.0f;      // s
    static constexpr float kStalemateRange = 400.0f;

private:
    Object* find_plane();
    bool dodge(Object& plane);
    Object* pick_goal(Object& plane, bool rack_empty);
    void steer(Object& plane, Vec3 goal);
    void click(float x_from_left, float y_from_top);

    Engine& engine_;
    ObjectRef plane_;
    float last_shot_ = -1e9f;
    float chasing_since_ = -1.0f;  // near a prey since, -1 while none is near
    float extend_until_ = -1e9f;
};

}  // namespace sk
