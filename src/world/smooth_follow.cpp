#include "world/smooth_follow.h"

#include <algorithm>

#include "platform/core/collider.h"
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
    Object* look = targ.get();
    if (ground != 0) pos = clear_of_ground(pos, look ? look->position() : t->position());
    self.set_position(pos);

    // Without a plane to look at (not handed over yet, or just destroyed) the rig only follows.
    if (look)
        self.set_rotation(turned_towards(self.rotation(), pos, look->position(), kLookRate * frame));
}

}  // namespace sk::world

namespace sk::world {

Vec3 SmoothFollow::clear_of_ground(Vec3 pos, Vec3 from) {
    Engine& e = engine();
    // Ground rising under the place behind the plane: rise above it. The ray comes down from
    // high above, so that it finds the surface from below it as well.
    auto lift = [&](Vec3 p) {
        constexpr float kFromAbove = 5000.0f;
        if (auto hit = raycast(e, p + Vec3(0.0f, kFromAbove, 0.0f), Vec3(0.0f, -1.0f, 0.0f), kFromAbove + clearance, ground))
            p.y = std::max(p.y, hit->point.y + clearance);
        return p;
    };
    pos = lift(pos);
    // A crest still between the plane and that place: look over it from higher up, or, where it
    // stands too high for that, come in to this side of it.
    auto blocked = [&](Vec3 p, float& hit_distance) {
        const Vec3 back = p - from;
        const float reach = glm::length(back);
        if (reach < 1e-4f) return false;
        auto hit = raycast(e, from, back / reach, reach + clearance, ground);
        if (hit) hit_distance = hit->distance;
        return hit.has_value();
    };
    float hit_distance = 0.0f;
    if (!blocked(pos, hit_distance)) return pos;
    const float rise = std::max(glm::length(pos - from), 1.0f) * kRiseStep;
    for (int k = 1; k <= kRiseSteps; ++k) {
        float unused = 0.0f;
        const Vec3 higher = pos + Vec3(0.0f, rise * float(k), 0.0f);
        if (!blocked(higher, unused)) return higher;
    }
    const Vec3 dir = glm::normalize(pos - from);
    pos = lift(from + dir * std::max(0.0f, hit_distance - clearance));
    return pos;
}

}  // namespace sk::world
