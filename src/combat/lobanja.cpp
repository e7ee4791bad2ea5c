#include "combat/lobanja.h"

#include "combat/pickup_common.h"
#include "platform/core/engine.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

void lobanja::start() {
    tim = now();
    player = engine().find_first(vocab::tag::player);
}

void lobanja::update() {
    pickup::grow_in(*this, rast, rast1, tim);
    if (now() > tim + vre) engine().destroy(&object());
    // While the decoy runs or the plane is down nothing carries the tag: the skull keeps its facing.
    player = engine().find_first(vocab::tag::player);
    pickup::face(&object(), player.get());
}

}  // namespace sk::combat
