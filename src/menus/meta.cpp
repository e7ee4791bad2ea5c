/*
 * Steers the target by elapsed time each frame and, on the destroy message, replaces it with its
 * skull and explosion.
 */
#include "menus/meta.h"

#include "platform/core/engine.h"

namespace sk::menus {

void meta::awake() {
    on(std::string(vocab::message::destroy), [this] {
        Engine& e = engine();
        Object& self = object();
        // A repeated message must not drop a second skull.
        if (self.destroyed()) return;
        if (e.has_template(lobanja)) e.instantiate(lobanja, self.position(), Quat(1, 0, 0, 0));
        if (e.has_template(eksplozija)) e.instantiate(eksplozija, self.position(), self.rotation());
        e.destroy(&self);
    });
}

void meta::update() {
    Object& self = object();
    // By default 60 units/s at 4 degrees/s gives a circle of radius about 859.
    self.set_rotation(glm::angleAxis(glm::radians(rot * dt()), kUp) * self.rotation());
    self.set_position(self.position() + self.forward() * (brz * dt()));
}

}  // namespace sk::menus
