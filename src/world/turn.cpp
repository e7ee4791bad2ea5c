/*
 * Slerps a rotation part of the way towards facing a point, unchanged when the point practically
 * coincides.
 */
#include "world/turn.h"

#include <glm/geometric.hpp>

namespace sk::world {

Quat turned_towards(const Quat& current, Vec3 from, Vec3 point, float fraction) {
    Vec3 d = point - from;
    if (glm::length(d) < 1e-7f) return current;
    return slerp(current, look_rotation(d, kUp), fraction);
}

}  // namespace sk::world
