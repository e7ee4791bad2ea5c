// A map's water as the scenes place it: the animated surface with `vodcil`, the shore strip it
// makes solid with itself, the calm patches it thins, and the plain stand-in water it clears.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/heightfield.h"
#include "platform/render/image.h"
#include "platform/render/mesh.h"

namespace sk::content {

// The water at height `level` over the wet part of `field`, in the field's own frame: flat
// quads over the blocks of cells where the ground dips below the water, and a map of the
// water's depth with one texel per sample of the field (see water_depth_at), laid over the
// quads' texture coordinates. Blocks with ground closer than `shore_depth` below the water
// (or above it) go into `shore`, the rest into `open`; water with no open stretch is all
// `open`, with an empty shore.
struct WaterMeshes {
    MeshPtr open;
    MeshPtr shore;
    TexturePtr depth;
};
WaterMeshes make_water_grid(const Heightfield& field, float level, float shore_depth);
// The depth the map holds at sample x, z, in world units (clamped to a few units either side).
float water_depth_at(const Texture& depth_map, int x, int z);

// Where calm patches may lie: spots on a lattice over open water, each with the radius of the
// water round it (up to `max_radius`). Neighbouring spots overlap on purpose: the surface keeps
// the largest of each neighbourhood.
struct PatchSpot {
    Vec3 position;
    float radius;
};
std::vector<PatchSpot> water_patch_spots(const Heightfield& field, float level, float spacing, float max_radius);

// The surface material of map `m`: the water's colour, the sky reflected, foam at the shore.
MaterialPtr make_water_surface_material(int m);

// The water of map `m` under `root` (the map's own object, the terrain's frame); nothing on a
// map without water. Returns the surface object, or nullptr.
Object* build_map_water(Engine& engine, Object& root, int m, const Heightfield& field);

}  // namespace sk::content
