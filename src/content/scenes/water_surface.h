// A map's water as the scenes place it: the animated surface with `vodcil`, the shore strip it
// makes solid with itself, the calm patches it thins, and the plain stand-in water it clears.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/heightfield.h"
#include "platform/render/mesh.h"

namespace sk::content {

// The water at height `level` over the wet part of `field`, in the field's own frame: a grid on
// the field's samples, kept only where the ground dips below the water. Each vertex carries the
// water's depth there in the red of its colour (negative on land). Cells within `shore_depth` of
// the shore go into `shore`, the rest into `open` (either may be empty).
struct WaterMeshes {
    MeshPtr open;
    MeshPtr shore;
};
WaterMeshes make_water_grid(const Heightfield& field, float level, float shore_depth);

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
