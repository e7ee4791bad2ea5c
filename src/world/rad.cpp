#include "world/rad.h"

#include "platform/core/engine.h"
#include "vocabulary/vocabulary.h"

namespace sk::world {

void rad::start() {
    tim = now();
    const Object* player = engine().find_first(vocab::tag::player);
    // Without a plane there is no height to measure from: the flash keeps its own size.
    if (a == 0 && player) {
        const float grow = pov * (object().position().y - player->position().y);
        Vec3 s = object().local_scale();
        s.x += grow;
        s.z += grow;
        object().set_local_scale(s);
    }
}

void rad::update() {
    if (now() > tim + kLifetime) engine().destroy(&object());
}

}  // namespace sk::world
