// Turning a rig towards a point: the spherical interpolation from its rotation towards the one
// that looks at the point (world up), by a fraction clamped to 0..1.
#pragma once
#include "platform/core/math.h"

namespace sk::world {

// A point on the rig's own position gives no direction to look along: keep the rotation rather
// than snap to the identity.
Quat turned_towards(const Quat& current, Vec3 from, Vec3 point, float fraction);

}  // namespace sk::world
