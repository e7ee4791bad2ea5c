/*
 * Two flags drive the airship: bb opens play once the wait since timp is over, and a, set by the
 * shared hit step, starts the countdown to the explosion. Until bb is 1, hits are ignored and it
 * doesn't move forward.
 */
#include "combat/dirizabl.h"

#include "combat/drop.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/store/store.h"

namespace sk::combat {

void dirizabl::awake() {
    on(std::string(vocab::message::destroy), [this] { hit(); });
}

void dirizabl::start() {
    timp = now();
    Object& o = object();
    // The draw is 0, 1 or 2, and only 2 keeps the airship.
    if (random().range(3) < 2) {
        engine().destroy(&o);  // not in this match
        return;
    }
    vis1 = float(random().range(600));
    brz = 40.0f + 3.0f * float(vocab::stored_index(store(), vocab::key::avionb, vocab::key::kPlaneCount));
    const Vec3 p = o.position();
    o.set_position({p.x, p.y + vis + vis1, p.z});
}

void dirizabl::update() {
    Object& o = object();
    const float d = dt();

    if (now() > timp + kWait) {
        o.translate({0.0f, 0.0f, brz * d}, Space::Self);
        o.rotate({0.0f, rot * d, 0.0f}, Space::World);
        // Done once only: tagging it again each frame would make an airship already hit, and
        // retagged by take_hit, prey again.
        if (bb == 0) {
            o.set_tag(vocab::tag::pray);
            if (Object* m = diri.get()) m->set_active(true);
            bb = 1;
        }
    }

    // It flies on between the hit and the explosion, so the blasts appear where it is by then.
    if (a == 1 && now() > tim + kExplodeAfter) {
        if (!eksplozija.empty()) {
            engine().instantiate(eksplozija, o.position(), o.rotation());
            if (Object* p = eks.get()) engine().instantiate(eksplozija, p->position(), o.rotation());
            if (Object* p = eks1.get()) engine().instantiate(eksplozija, p->position(), o.rotation());
        }
        engine().destroy(&o);
        return;
    }

    // This turn adds to the steady one: 10 + 20 = 30 degrees/s with the default rot.
    if (raycast(engine(), o.position(), o.forward(), kObstacleRay, kDefaultRaycastMask))
        o.rotate({0.0f, 20.0f * d, 0.0f}, Space::Self);
}

void dirizabl::hit() {
    // A second report of the same hit drops no second skull, and an airship still waiting out of
    // play is nobody's target.
    if (bb == 0) return;
    take_hit(object(), lobanja, a, tim);
}

}  // namespace sk::combat
