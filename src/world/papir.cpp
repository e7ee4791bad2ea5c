/*
 * Draws an orientation once at start, and that also sets the drift direction, since update moves
 * along the object's own Z axis.
 */
#include "world/papir.h"

#include "platform/core/random.h"

namespace sk::world {

void papir::start() {
    // Three independent whole-degree draws, 0 to 359 each.
    Random& r = random();
    // Separate statements fix the order of the draws; as arguments of one call their order would
    // be unspecified.
    const float x = float(r.range(360));
    const float y = float(r.range(360));
    const float z = float(r.range(360));
    object().set_euler_angles(Vec3(x, y, z));
}

void papir::update() { object().translate(Vec3(0.0f, 0.0f, brz * dt()), Space::Self); }

}  // namespace sk::world
