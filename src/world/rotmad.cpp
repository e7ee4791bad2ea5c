/*
 * Spins two parts independently, skipping an empty reference; at the default rate, half a second
 * turns them 60 and 70 degrees.
 */
#include "world/rotmad.h"

namespace sk::world {

void rotmad::update() {
    const float d = dt();
    if (elisa) elisa->rotate(Vec3(0.0f, 0.0f, brz * d), Space::Self);
    if (propeler) propeler->rotate(Vec3(0.0f, (brz + 20.0f) * d, 0.0f), Space::Self);
}

}  // namespace sk::world
