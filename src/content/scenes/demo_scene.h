// The "demo" scene: a flight of planes circling over the loch in slow formation, a chase camera
// on the leader, a top-down radar inset and a panel of greetings in the scripts the game's
// interface speaks. It exercises what a match draws (terrain, water, sky and fog, part models,
// a smoke ribbon, two cameras, the GUI) without any match logic, for screenshots, the render
// smoke test and the frame-rate benchmark.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/renderers.h"
#include "platform/gui/gui_types.h"

namespace sk::content {

inline constexpr const char* kDemoScene = "demo";
// Radar blips sit on this layer: only the radar camera draws it.
inline constexpr std::uint32_t kRadarLayer = 8;

void register_demo_scene(Engine& engine);

// Flies its object round a level circle, banked into the turn, with a gentle rise and fall.
class CirclingFlight : public Component {
public:
    Vec3 centre{0.0f};
    float radius = 150.0f;
    float speed = 36.0f;  // units per second along the circle
    float phase = 0.0f;   // radians round the circle at time 0
    float bank = 20.0f;   // degrees
    float bob = 5.0f;     // units up and down
    void update() override;
    float angle() const { return angle_; }

private:
    float angle_ = 0.0f;
    bool placed_ = false;
};

// A smoke ribbon behind `source`: drops a point every `interval` seconds at the source's
// `offset` (its own space), keeps the newest `points`, and fades the tail.
class SmokeTrail : public Component {
public:
    ObjectRef source;
    Vec3 offset{0.0f};
    float interval = 0.08f;
    int points = 40;
    void start() override;
    void late_update() override;

private:
    LineRenderer* line_ = nullptr;
    float since_ = 0.0f;
};

// Follows `target` from behind and above, easing toward its spot, looking past the target.
class ChaseCamera : public Component {
public:
    ObjectRef target;
    float distance = 26.0f;
    float height = 6.0f;
    float side = -4.0f;      // to the target's right, units
    float look_ahead = 40.0f;
    float stiffness = 5.0f;  // per second
    void late_update() override;

private:
    bool placed_ = false;
};

// Keeps its object over `target` at its own height (a north-up radar view).
class TopDownFollow : public Component {
public:
    ObjectRef target;
    void late_update() override;
};

// The panel of greetings with a button that counts its presses.
class DemoPanel : public Component {
public:
    int presses = 0;
    // Text of the panel's labels, one per script, in drawing order.
    static const std::vector<std::string>& greetings();
    void awake() override;
    void on_gui() override;

private:
    SkinPtr skin_;
};

}  // namespace sk::content
