#include "combat/b2.h"

#include "combat/drop.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/store/store.h"

namespace sk::combat {

void b2::awake() {
    on(std::string(vocab::message::destroy), [this] { hit(); });
}

void b2::start() {
    vis1 = float(random().range(700));
    brz = 100.0f + 3.0f * float(vocab::stored_index(store(), vocab::key::avionb, vocab::key::kPlaneCount));
    Object& o = object();
    const Vec3 p = o.position();
    o.set_position({p.x, p.y + vis + vis1, p.z});
}

void b2::update() {
    Object& o = object();
    const float d = dt();

    // Level out: no pitch, and the bank eases back to level. The bank is eased the short way
    // round, so a bomber leaning right (a bank just under 360) comes back without rolling over.
    const Vec3 e = o.euler_angles();
    o.set_euler_angles({0.0f, e.y, lerp_angle(e.z, 0.0f, d)});

    o.translate({0.0f, 0.0f, brz * d}, Space::Self);
    o.rotate({0.0f, rot * d, 0.0f}, Space::World);

    if (a == 1 && now() > tim + kExplodeAfter) {
        if (!eksplozija.empty()) engine().instantiate(eksplozija, o.position(), o.rotation());
        engine().destroy(&o);
        return;
    }

    if (raycast(engine(), o.position(), o.forward(), kObstacleRay, kDefaultRaycastMask))
        o.rotate({0.0f, 20.0f * d, 10.0f * d}, Space::Self);
}

void b2::hit() { take_hit(object(), lobanja, a, tim); }

}  // namespace sk::combat
