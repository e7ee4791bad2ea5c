/*
 * Steers a bird around its own vertical axis and ends it after a hit. start() draws the height,
 * sets the speed and stores the wings' rest rotations that flap() builds on. The destroy message
 * runs hit(), which hands `a` and `tim` to take_hit(); update() reads both to time the explosion
 * and removal.
 */
#include "combat/nocnaptica.h"

#include <algorithm>
#include <cmath>

#include "combat/drop.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"

namespace sk::combat {

namespace {

constexpr float kTwoPi = 6.28318530718f;


}  // namespace

void nocnaptica::awake() {
    on(std::string(vocab::message::destroy), [this] { hit(); });
}

void nocnaptica::start() {
    Object& o = object();
    vis1 = float(random().range(400));
    brz = 80.0f + 3.0f * float(vocab::stored_index(store(), vocab::key::avionb, vocab::key::kPlaneCount));
    const Vec3 p = o.position();
    o.set_position({p.x, p.y + vis + vis1, p.z});
    krilol = o.find_child(vocab::object_name::wing_left);
    krilod = o.find_child(vocab::object_name::wing_right);
    if (Object* w = krilol.get()) rest_l_ = w->local_rotation();
    if (Object* w = krilod.get()) rest_r_ = w->local_rotation();
    timk = now();
}

// The sine starts at zero at `timk`: with `frek` 1.2 and `mah` 35 it first peaks at 35 degrees
// about 0.21 s later.
float nocnaptica::beat(float t) const { return mah * std::sin(kTwoPi * frek * (t - timk)); }

void nocnaptica::update() {
    Object& o = object();
    const float d = dt();

    // Glide level, easing the bank (the short way round) towards the lean of the turn.
    const Vec3 e = o.euler_angles();
    // Pitch is reset to zero, so the forward move below stays level.
    o.set_euler_angles({0.0f, e.y, lerp_angle(e.z, lean(), d)});
    o.translate({0.0f, 0.0f, brz * d}, Space::Self);
    o.rotate({0.0f, rot * d, 0.0f}, Space::World);

    if (a == 1 && now() > tim + kExplodeAfter) {
        if (!eksplozija.empty()) engine().instantiate(eksplozija, o.position(), o.rotation());
        engine().destroy(&o);
        return;
    }

    // Keep the clearance: climb at `dizanje` while the ground below is nearer than `visina`,
    // never past the clearance in one step.
    if (const auto below = raycast(engine(), o.position(), -kUp, visina, kDefaultRaycastMask)) {
        // With 119.5 units of ground clearance and a 0.02 s frame, the climb is 0.5, not 1.2.
        const float climb = std::min(dizanje * d, visina - below->distance);
        o.translate({0.0f, climb, 0.0f}, Space::World);
    }
    if (raycast(engine(), o.position(), o.forward(), kObstacleRay, kDefaultRaycastMask))
        o.rotate({0.0f, kAvoidTurn * d, 0.0f}, Space::World);

    flap();
}

void nocnaptica::flap() {
    const float w = beat(now());
    // Built from the rest rotation, not the current one, so beats never add up.
    if (Object* l = krilol.get()) l->set_local_rotation(rest_l_ * euler(0.0f, 0.0f, w));
    if (Object* r = krilod.get()) r->set_local_rotation(rest_r_ * euler(0.0f, 0.0f, -w));
}

void nocnaptica::hit() { take_hit(object(), lobanja, a, tim); }

}  // namespace sk::combat
