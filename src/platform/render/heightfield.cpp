/*
 * Treats a square grid of samples as a continuous surface: a height blends the four samples around
 * a point, and a normal comes from the differences between such heights. Points off the grid take
 * the border's height.
 */
#include "platform/render/heightfield.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace sk {

float Heightfield::sample(int x, int z) const {
    if (resolution <= 0 || samples.empty()) return 0.0f;
    x = std::clamp(x, 0, resolution - 1);
    z = std::clamp(z, 0, resolution - 1);
    return samples[static_cast<std::size_t>(z) * resolution + x];
}

float Heightfield::height_at(float x, float z) const {
    if (resolution < 2) return 0.0f;
    float s = spacing();
    float fx = std::clamp(x / s, 0.0f, float(resolution - 1));
    float fz = std::clamp(z / s, 0.0f, float(resolution - 1));
    int x0 = int(std::floor(fx)), z0 = int(std::floor(fz));
    float tx = fx - x0, tz = fz - z0;
    // At the far edge x0 + 1 is past the grid; sample clamps it, and tx is 0 there.
    float a = sample(x0, z0), b = sample(x0 + 1, z0), c = sample(x0, z0 + 1), d = sample(x0 + 1, z0 + 1);
    float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return (top + (bottom - top) * tz) * height;
}

glm::vec3 Heightfield::normal_at(float x, float z) const {
    float s = spacing();
    float hl = height_at(x - s, z), hr = height_at(x + s, z);
    float hd = height_at(x, z - s), hu = height_at(x, z + s);
    // With s = 2, ground rising 1 per unit along x gives (-4, 4, 0) before normalizing.
    return glm::normalize(glm::vec3(hl - hr, 2.0f * s, hd - hu));
}

}  // namespace sk
