/*
 * Scales each step by frame time: at 15 units per second, a 0.02 s frame moves 0.3 units.
 */
#include "world/kret.h"

namespace sk::world {

void kret::update() { object().translate(Vec3(0.0f, 0.0f, brz * dt()), Space::Self); }

}  // namespace sk::world
