// Internal: the ground classes read off a map's height field at a point.
#pragma once
#include <cstdint>

#include "platform/render/heightfield.h"

namespace sk::content::terrain_detail {

struct Surface {
    float height = 0;  // 0..1 of the field's height
    float slope = 0;   // 1 - normal.y
    float shade = 1;   // sunlit factor
    float patch = 0;   // broad 0..1 noise, for patches of vegetation
    float fine = 0;    // fine 0..1 noise
    float water = 0;   // 1 under the water plane
    float shore = 0;   // 1 on the beach strip just above it
    float rock = 0;    // 1 on ground too steep to hold grass
    float snow = 0;    // 1 where snow lies
};

// u, v in 0..1 across the map (u along x, v along z).
Surface classify(int map, const Heightfield& hf, float u, float v, std::uint32_t seed);

}  // namespace sk::content::terrain_detail
