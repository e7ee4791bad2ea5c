#include "combat/stit.h"

#include <limits>

#include <glm/geometric.hpp>

#include "combat/pickup_common.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

void stit::start() {
    sti = pickup::shield_text(engine());
    const Vec3 p = object().position();
    const auto hit = raycast(engine(), p, Vec3(0.0f, -1.0f, 0.0f), std::numeric_limits<float>::infinity(),
                             kDefaultRaycastMask);
    if (hit) object().set_position(Vec3(p.x, hit->point.y + kAboveGround, p.z));
}

void stit::update() {
    // No plane (decoy running, or down): nothing to face and nobody to take it, but a shield
    // already taken still goes on time.
    Object* player = engine().find_first(vocab::tag::player);
    if (player) {
        pickup::face(stit1.get(), player);
        if (glm::distance(player->position(), object().position()) < pickup::kReach) {
            if (a == 0) tim = now();
            a = 1;
        }
    }
    if (a == 1 && now() > tim + pickup::kBannerTime) engine().destroy(&object());
}

void stit::on_gui() { pickup::banner(*this, skin, sti, a == 1); }

}  // namespace sk::combat
