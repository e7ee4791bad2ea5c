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

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/heightfield.h"
#include "platform/render/image.h"
#include "platform/render/material.h"

namespace sk::content {

// Bump whenever any generator (pictures, terrain, sounds) changes its output: old cache files
// then stop matching.
inline constexpr int kContentVersion = 9;
inline constexpr std::uint32_t kDefaultSeed = 0x5ca1ab1eu;

inline constexpr int kMapCount = 4;
inline constexpr int kTerrainResolution = 257;
inline constexpr float kTerrainSize = 2000.0f;
inline constexpr float kTerrainHeight = 350.0f;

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
    // World height (relative to the terrain object's origin) of the scene's water plane.
    std::optional<float> water_level;
    float size = kTerrainSize;
    float height = kTerrainHeight;
    glm::vec3 centre{0.0f};          // middle of the play area, local to the terrain, on the ground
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

// Height field of a map: resolution 257, samples 0..1 (row z, column x), size and height as
// in MapInfo. The edges rise into walls of hills so that flight stays over the map.
HeightfieldPtr make_terrain(int index, std::uint32_t seed = kDefaultSeed);

// Top-down colour picture of a map (256 x 256) matching its heights: green where grass grows,
// grey rock on steep ground, snow high up, sand at the shores, water blue.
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
