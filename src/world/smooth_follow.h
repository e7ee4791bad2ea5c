// The chase camera of a match: stays `distance` behind the followed point, level with it, along
// a heading that eases towards the point's own, and turns smoothly to look at the plane.
// The match rules hand it the plane (`target` the point behind it, `targ` the plane itself).
#pragma once
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sk {
class Camera;
}

namespace sk::world {

class SmoothFollow : public Component {
public:
    ObjectRef target;              // followed: the rig takes its position and eases to its heading
    float distance = 10.0f;        // units behind `target`
    float height = 5.0f;           // kept for the scenes that set it; the rig stays level
    float rotationDamping = 0.0f;  // heading ease per second; 0 keeps the heading where it is
    float heightDamping = 0.0f;    // kept for the scenes that set it; no effect
    float tim = 0.0f;              // time `a` was last cleared; nothing reads it
    int a = 0;
    ObjectRef cam;                 // not used
    Camera* ca = nullptr;          // not used (never dereferenced)
    float bb = 0.0f;               // not used
    ObjectRef targ;                // looked at
    // Layers of the ground the rig never goes into (0: none, the rig goes wherever its place
    // behind the plane is), and how far it keeps from that ground: its place behind is pulled
    // in to the first ground between it and the plane, and lifted above the ground below it.
    std::uint32_t ground = 0;
    float clearance = 0.0f;

    // How fast the rig turns to look at `targ`, per second.
    static constexpr float kLookRate = 2.5f;
    // To see the plane over a crest the rig may rise in steps of half its distance from the
    // plane, up to six times that distance (looking down at 80 degrees).
    static constexpr float kRiseStep = 0.5f;
    static constexpr int kRiseSteps = 12;

    void late_update() override;

private:
    Vec3 clear_of_ground(Vec3 pos, Vec3 from);
};

}  // namespace sk::world
