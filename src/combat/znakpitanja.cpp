#include "combat/znakpitanja.h"

#include <glm/geometric.hpp>

#include "combat/pickup_common.h"
#include "platform/core/engine.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

void znakpitanja::start() {
    tim = now();
    sti = pickup::health_text(engine());
}

void znakpitanja::update() {
    pickup::grow_in(*this, rast, rast1, tim);
    // No plane (decoy running, or down): nothing to face and nobody to take it, but a pickup
    // already taken still goes on time.
    player = engine().find_first(vocab::tag::player);
    if (player) {
        pickup::face(&object(), player.get());
        if (glm::distance(player->position(), object().position()) < pickup::kReach) {
            if (a == 0) tim1 = now();
            a = 1;
        }
    }
    if (a == 1 && now() > tim1 + pickup::kBannerTime) engine().destroy(&object());
}

void znakpitanja::on_gui() { pickup::banner(*this, skin, sti, a == 1); }

}  // namespace sk::combat
