/*
 * Follows a nearby rocket and sends one hit message per prey in range. start() must find that
 * rocket; without one the probe stays where it is.
 */
#include "combat/raketskor.h"

#include <glm/geometric.hpp>

#include "platform/core/engine.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

namespace {

float distance(const Object& x, const Object& y) { return glm::length(x.position() - y.position()); }

}  // namespace

void raketskor::start() {
    for (Object* r : engine().find_all(vocab::tag::grana))
        if (distance(*r, object()) < kFindRange) prat = r;  // the last one wins
}

void raketskor::update() {
    Engine& e = engine();
    if (Object* r = prat.get()) object().set_position(r->position());
    const auto prey = e.find_all(vocab::tag::pray);
    for (Object* p : prey) {
        if (distance(*p, object()) < kCountRange)
            if (Object* skor = e.find_first(vocab::tag::skor)) skor->send_message(vocab::message::cc2);
    }
    // Goes even if no prey was within range, so the count runs in one frame only.
    if (!prey.empty()) e.destroy(&object());
}

}  // namespace sk::combat
