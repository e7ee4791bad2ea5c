/*
 * Flies a rocket that takes its starting speed from the player's plane, then accelerates and
 * steers at the first prey found. Each frame moves first, then tests the prey's distance, then
 * casts a ray ahead; either hit destroys the rocket and spawns `eks` if that template exists.
 */
#include "combat/raketa.h"

#include <glm/geometric.hpp>

#include "match/avionokret.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

void raketa::start() {
    if (Object* p = engine().find_first(vocab::tag::player))
        if (auto* fly = p->get<match::avionokret>()) avio = fly;
    // With neither a tagged plane nor a preset controller, `brz` keeps its default.
    if (avio) brz = avio->brz;
    tim = now();
}

void raketa::update() {
    Engine& e = engine();
    Object& self = object();
    const float step = dt();
    if (now() > tim + kLifetime) e.destroy(&self);
    brz += kAcceleration * step;
    self.translate({0.0f, 0.0f, brz * step}, Space::Self);

    // With no prey about the rocket flies straight on.
    Object* prey = e.find_first(vocab::tag::pray);
    if (prey && !prey->destroyed()) {
        const Vec3 to = prey->position() - self.position();
        if (angle_between(to, self.forward()) < ang)
            self.set_rotation(slerp(self.rotation(), look_rotation(to, kUp), look * step));
        // Tested outside the cone too, so prey passing beside the rocket is still hit.
        if (glm::length(prey->position() - self.position()) < kHitRange) {
            e.destroy(&self);
            if (e.has_template(eks)) e.instantiate(eks, self.position(), self.rotation());
            e.destroy(prey);
            return;  // gone: no second explosion from the ray
        }
    }

    // At 2200 units/s a 0.02 s frame covers 44 units, well inside the ray's length.
    if (auto h = raycast(e, self.position(), self.forward(), kRayLength, kDefaultRaycastMask)) {
        e.destroy(&self);
        if (e.has_template(eks)) e.instantiate(eks, h->point, self.rotation());
    }
}

}  // namespace sk::combat
