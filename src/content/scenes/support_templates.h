// The match's support objects built onto template roots and scene objects: the skull, health and
// shield pickups, the radar with its dots and markers, the shield placer, the refill sphere's
// facing, the target pointer, and the swinging and growing trails.
#pragma once
#include <cstdint>

#include "platform/core/engine.h"

namespace sk::content {

// The radar's dots and markers sit on this layer, far below the terrain; the radar camera draws
// only this layer (the main camera should leave it out).
inline constexpr std::uint32_t kLayerRadar = 8;

// Templates (register_support_templates registers all of them under their vocabulary names).
void build_skull(Engine& engine, Object& root);
void build_health(Engine& engine, Object& root);
void build_shield(Engine& engine, Object& root);
void build_radar_dot(Engine& engine, Object& root, bool rocket);
void register_support_templates(Engine& engine);

// Scene objects of a match.
Object& build_radar(Engine& engine);
Object& build_shield_placer(Engine& engine);
void face_player(Object& refill_sphere);  // the refill sphere keeps turning to the plane

// On a plane template: the pointer towards the prey nearest the nose.
void add_target_pointer(Engine& engine, Object& plane);

// A swinging vapour trail behind `parent`: `points` points `spacing` apart along -Z from `at`.
Object& build_swing_trail(Engine& engine, Object& parent, Vec3 at, int points, float spacing, float brz,
                          float width, Vec4 colour);
// A growing smoke line behind `follow`, as a scene-level object (world coordinates).
Object& build_smoke_trail(Engine& engine, Object& follow, float width, Vec4 colour, int max_points);

}  // namespace sk::content
