// The terrain and picture half of the content kit: the four maps' height fields and colour
// pictures, the tiling layer textures, the terrain and sky materials and every GUI picture.
// Everything is a pure function of (name or map index, seed) and is cached on disk, so the
// same build draws the same world on every device and starts quickly after the first launch.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/heightfield.h"
#include "platform/render/image.h"
#include "platform/render/material.h"

namespace sk::content {

// Bump whenever any generator (pictures, terrain, sounds) changes its output: old cache files
// then stop matching.
inline constexpr int kContentVersion = 10;
inline constexpr std::uint32_t kDefaultSeed = 0x5ca1ab1eu;

inline constexpr int kMapCount = 4;
// A map's detailed ground: the play area, the walls of hills round it and a margin beyond, so
// that a plane anywhere inside the boundary flies over it.
inline constexpr int kTerrainResolution = 513;
inline constexpr float kTerrainSize = 4800.0f;
inline constexpr float kTerrainHeight = 350.0f;
// Every map lays out its play area alike, in world units from the map's centre (which the
// match puts at the world's origin): things are placed within the square of kPlayHalf on each
// side of it, the walls of hills rise from kWallFoot to kWallTop (measured on a rounded square),
// and a dome of radius kBoundary round the centre turns planes back.
inline constexpr float kPlayHalf = 1550.0f;
inline constexpr float kWallFoot = 1650.0f;
inline constexpr float kWallTop = 2250.0f;
inline constexpr float kBoundary = 2350.0f;
// The far land round the detailed ground: coarse, without a collider, out to where the fog has
// swallowed everything seen from inside the boundary.
inline constexpr int kSkirtResolution = 51;
inline constexpr float kSkirtSize = 10000.0f;
// Side of a map's colour picture and of its default control texture, in pixels.
inline constexpr int kMapPictureSize = 512;

// A sky and the fog that belongs with it: the fog colour matches the horizon so that distant
// terrain melts into the sky instead of ending against it.
struct SkyPreset {
    std::string name;
    glm::vec4 zenith;
    glm::vec4 horizon;
    glm::vec4 fog;
    float fog_start = 300.0f;  // world units from the camera
    float fog_end = 1800.0f;
};

struct MapInfo {
    int index = 0;
    std::string name;
    // The water surface, for the maps that have one: its height (relative to the terrain
    // object's origin) and the rectangle it covers, local to the terrain (x, z). Everything that
    // draws or collides with a map's water takes it from here.
    std::optional<float> water_level;
    glm::vec2 water_min{0.0f}, water_max{0.0f};
    float size = kTerrainSize;
    float height = kTerrainHeight;
    glm::vec3 centre{0.0f};          // middle of the play area, local to the terrain, on the ground
    // Where the map puts its terrain object: the play area's middle lands on the world's origin.
    glm::vec3 origin{0.0f};
    glm::vec3 sun_direction{0.0f};   // unit vector from the ground towards the sun
    glm::vec4 sun_colour{1.0f};
    glm::vec4 ambient{0.4f};
    float spawn_height = 80.0f;      // how high above the ground a plane should appear
    std::array<SkyPreset, 2> skies;  // variant 0 and 1 of make_sky_material
    // Layer texture names for "_Splat0".."_Splat3" (control channels r, g, b, a): r takes the
    // light non-green parts of the map picture, g the green, b the dark, a the base layer.
    std::array<std::string, 4> splat_layers;
    std::array<std::string, 3> grass_candidates;  // for a random grass at scene start
};

MapInfo map_info(int index);  // index is clamped to 0..kMapCount-1

// Height field of a map: kTerrainResolution samples a side, 0..1 (row z, column x), size and
// height as in MapInfo. Walls of hills stand round the play area.
HeightfieldPtr make_terrain(int index, std::uint32_t seed = kDefaultSeed);

// The far land of a map: kSkirtSize a side, centred on the map's centre, the same height scale.
// It carries on the map's country to the horizon; under the detailed ground it sinks to 0, and
// along the detailed ground's edge it lies just below that edge, so the two never show a gap.
HeightfieldPtr make_skirt(int index, std::uint32_t seed = kDefaultSeed);
// Its material: its own colour picture, lit (far off and in the fog layer textures would not show).
MaterialPtr make_skirt_material(int map, std::uint32_t seed = kDefaultSeed);

// Top-down colour picture of a map (kMapPictureSize square) matching its heights: green where
// grass grows, grey rock on steep ground, snow high up, sand at the shores, water blue.
TexturePtr make_map_picture(int index, std::uint32_t seed = kDefaultSeed);

// Seamlessly tiling 256 x 256 layer textures; nullptr for a name not in texture_names().
std::span<const std::string_view> texture_names();
TexturePtr make_texture_by_name(std::string_view name, std::uint32_t seed = kDefaultSeed);

// GUI pictures and icons; nullptr for a name not in picture_names().
std::span<const std::string_view> picture_names();
TexturePtr make_picture(std::string_view name);

// Four-layer splat terrain material: "_Control" from slope and height, "_Splat0".."_Splat3"
// with tiling scales, "_MainTex" the map picture.
MaterialPtr make_terrain_material(int map, std::uint32_t seed = kDefaultSeed);
// ShaderKind::Sky with "_Color" (zenith), "_Horizon" and the paired "_Fog" colour, plus
// "_FogStart"/"_FogEnd" floats; variant is taken modulo the number of skies.
MaterialPtr make_sky_material(int map, int variant = 0);
// The water surface material of a map with water, nullptr for one without.
MaterialPtr make_water_material(int map);

// Disk cache of generated assets. The default folder is $XDG_CACHE_HOME/skelvarion/content
// (or ~/.cache/skelvarion/content); with neither variable set caching is off.
void set_cache_dir(const std::string& path);
std::string cache_dir();
void set_cache_enabled(bool enabled);
bool cache_enabled();

}  // namespace sk::content
