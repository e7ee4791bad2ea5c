/*
 * Every update searches the tagged prey afresh and keeps no aim between frames; start supplies the
 * network view that the ownership check reads.
 */
#include "combat/targ.h"

#include "platform/core/engine.h"
#include "platform/net/network.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

void targ::start() {
    if (!photonView) photonView = object().get<net::NetworkView>();
}

Object* targ::nearest_to_nose(const std::vector<Object*>& prey, Vec3 from, Vec3 forward) {
    Object* best = nullptr;
    float best_angle = 0.0f;
    for (Object* p : prey) {
        const float a = angle_between(p->position() - from, forward);
        // The starting angle of 0 is never compared, since the first candidate fills best; of 40,
        // 15, 15 the second wins.
        if (!best || a < best_angle) {
            best = p;
            best_angle = a;
        }
    }
    return best;
}

void targ::update() {
    if (photonView && !photonView->is_mine()) return;
    Object* aim = nearest_to_nose(engine().find_all(vocab::tag::pray), object().position(), object().forward());
    if (!target.empty() && target[0]) {
        target[0]->set_active(aim != nullptr);
        if (aim) target[0]->look_at(aim->position());
    }
    // Slots past 2 are left as they are.
    for (std::size_t i = 1; i < target.size() && i < 3; ++i)
        if (target[i]) target[i]->set_active(false);
}

}  // namespace sk::combat
