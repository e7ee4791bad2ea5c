#include "world/smooth_follow.h"

#include "world/turn.h"

namespace sk::world {

void SmoothFollow::late_update() {
    if (a == 1) {
        a = 0;
        tim = now();
    }
    Object* t = target.get();
    if (!t) return;
    Object& self = object();
    const float frame = dt();

    // The smoothed heading lives in the rig's own rotation: read it back every frame.
    float yaw = lerp_angle(self.euler_angles().y, t->euler_angles().y, rotationDamping * frame);
    Vec3 pos = t->position() - (euler(0.0f, yaw, 0.0f) * kForward) * distance;
    self.set_position(pos);

    // Without a plane to look at (not handed over yet, or just destroyed) the rig only follows.
    if (Object* look = targ.get())
        self.set_rotation(turned_towards(self.rotation(), pos, look->position(), kLookRate * frame));
}

}  // namespace sk::world
