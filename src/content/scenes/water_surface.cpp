#include "content/scenes/water_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "content/art/art.h"
#include "content/scenes/scene_kit.h"
#include "platform/core/renderers.h"
#include "platform/physics/physics_world.h"
#include "vocabulary/vocabulary.h"
#include "world/vodcil.h"

namespace sk::content {

namespace {

constexpr float kPi = 3.14159265f;
// Depth over which the foam fades out toward open water; the shallows show the bed over twice it.
constexpr float kFoamDepth = 3.5f;
// Cells with ground closer than this below the water (or above it) make the shore strip: all
// the water whose depth the picture shows.
constexpr float kShoreDepth = 2.0f * kFoamDepth + 0.5f;
// The depth map holds depths within this many world units either side of the water line.
constexpr float kDepthRange = 8.0f;
// The surface is laid in blocks of this many cells a side.
constexpr int kBlockCells = 8;
// Calm patches: the lattice they are looked for on, their largest radius, the size of the disc
// they scale (a patch's x scale is its radius over this, below the surface's own 1), and how
// high over the water they lie, enough to stay clear of it in the depth buffer far off.
constexpr float kPatchSpacing = 130.0f;
constexpr float kPatchMaxRadius = 90.0f;
constexpr float kPatchMinRadius = 28.0f;
constexpr float kPatchDisc = 100.0f;
constexpr float kPatchLift = 0.35f;
// World units per repeat of the surface's UVs (the shader itself works from world positions).
constexpr float kUvRepeat = 60.0f;

// A tiling map of the water's slopes: waves whose wave numbers are whole per tile, so that the
// edges meet. Red is the slope along x, green along z, 0.5 flat.
TexturePtr slope_texture() {
    static TexturePtr made;
    if (made) return made;
    constexpr int kSize = 128;
    struct Wave {
        float kx, kz, amp, phase;
    };
    std::vector<Wave> waves;
    std::uint32_t s = 0x9e3779b9u;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 14; ++i) {
        const float k = 2.0f + std::floor(next() * 9.0f);
        const float a = next() * 2.0f * kPi;
        const float kx = std::round(k * std::cos(a)), kz = std::round(k * std::sin(a));
        if (kx == 0.0f && kz == 0.0f) continue;
        waves.push_back({kx, kz, 1.0f / std::sqrt(kx * kx + kz * kz), next() * 2.0f * kPi});
    }
    Image img(kSize, kSize);
    std::vector<Vec2> slopes(std::size_t(kSize) * kSize);
    float peak = 1e-6f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Vec2 g(0.0f);
            for (const Wave& w : waves) {
                const float arg = 2.0f * kPi * (w.kx * float(x) + w.kz * float(y)) / float(kSize) + w.phase;
                // A sharpened swell: steeper fronts read as wind on water rather than as sines.
                const float c = std::cos(arg) * (1.0f + 0.6f * std::sin(arg));
                g += w.amp * c * Vec2(w.kx, w.kz);
            }
            slopes[std::size_t(y) * kSize + std::size_t(x)] = g;
            peak = std::max({peak, std::fabs(g.x), std::fabs(g.y)});
        }
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Vec2 g = slopes[std::size_t(y) * kSize + std::size_t(x)] / peak;
            img.set_pixel(x, y, Vec4(0.5f + 0.5f * g.x, 0.5f + 0.5f * g.y, 0.5f, 1.0f));
        }
    made = make_texture("water_slopes", std::move(img));
    return made;
}

// A flat disc facing up, opaque in the middle and clear at the rim.
MeshPtr patch_disc() {
    static MeshPtr made;
    if (made) return made;
    auto m = std::make_shared<Mesh>();
    m->name = "water_patch";
    constexpr int kRim = 24;
    Vertex centre;
    centre.position = Vec3(0.0f);
    centre.uv = Vec2(0.5f);
    m->vertices.push_back(centre);
    for (int i = 0; i < kRim; ++i) {
        const float a = 2.0f * kPi * float(i) / float(kRim);
        for (float r : {0.55f, 1.0f}) {
            Vertex v;
            v.position = Vec3(std::sin(a), 0.0f, std::cos(a)) * (r * kPatchDisc);
            v.uv = Vec2(0.5f) + 0.5f * r * Vec2(std::sin(a), std::cos(a));
            v.color = Vec4(1.0f, 1.0f, 1.0f, r < 1.0f ? 0.7f : 0.0f);
            m->vertices.push_back(v);
        }
    }
    auto inner = [](int i) { return std::uint32_t(1 + 2 * (i % kRim)); };
    auto outer = [](int i) { return std::uint32_t(2 + 2 * (i % kRim)); };
    for (int i = 0; i < kRim; ++i) {
        // Clockwise seen from above: sin/cos order turns clockwise in a left-handed frame.
        m->indices.insert(m->indices.end(), {0, inner(i), inner(i + 1)});
        m->indices.insert(m->indices.end(), {inner(i), outer(i), outer(i + 1), inner(i), outer(i + 1), inner(i + 1)});
    }
    m->recompute_bounds();
    made = m;
    return made;
}

}  // namespace

WaterMeshes make_water_grid(const Heightfield& field, float level, float shore_depth) {
    WaterMeshes out{std::make_shared<Mesh>(), std::make_shared<Mesh>(), nullptr};
    out.open->name = "water";
    out.shore->name = "water_shore";
    const int n = field.resolution;
    if (n < 2) return out;
    const int cells = n - 1;
    const float sp = field.spacing();
    auto depth = [&](int x, int z) { return level - field.sample(x, z) * field.height; };

    // The depth map: one texel per sample, so that its filtering interpolates the depths
    // between samples as the ground does.
    Image map(n, n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float d = std::clamp(depth(x, z), -kDepthRange, kDepthRange);
            map.set_pixel(x, z, Vec4(0.5f + 0.5f * d / kDepthRange, 0.0f, 0.0f, 1.0f));
        }
    out.depth = make_texture("water_depth", std::move(map));
    out.depth->wrap = TextureWrap::Clamp;
    out.depth->mipmaps = false;

    // The mesh is flat: a quad per block of cells with any water, the blocks with shore in them
    // in the shore's mesh. Few and large triangles keep the rasteriser's work low; the shore
    // itself is drawn from the depth map.
    auto vertex = [&](Mesh& m, int x, int z) {
        Vertex v;
        v.position = Vec3(float(x) * sp, level, float(z) * sp);
        v.uv = (Vec2(float(x), float(z)) + 0.5f) / float(n);
        m.vertices.push_back(v);
        return std::uint32_t(m.vertices.size() - 1);
    };
    for (int bz = 0; bz < cells; bz += kBlockCells)
        for (int bx = 0; bx < cells; bx += kBlockCells) {
            const int x1 = std::min(bx + kBlockCells, cells), z1 = std::min(bz + kBlockCells, cells);
            float deepest = -1e30f, shallowest = 1e30f;
            for (int z = bz; z <= z1; ++z)
                for (int x = bx; x <= x1; ++x) {
                    deepest = std::max(deepest, depth(x, z));
                    shallowest = std::min(shallowest, depth(x, z));
                }
            if (deepest <= 0.0f) continue;  // dry ground all through: no water to draw
            Mesh& m = shallowest < shore_depth ? *out.shore : *out.open;
            // Clockwise seen from above, as the terrain's quads.
            const std::uint32_t a = vertex(m, bx, bz), b = vertex(m, bx, z1), c = vertex(m, x1, bz), e = vertex(m, x1, z1);
            m.indices.insert(m.indices.end(), {a, b, c, c, b, e});
        }
    // Water too narrow for open stretches is all surface, with no shore of its own.
    if (out.open->indices.empty()) std::swap(out.open, out.shore);
    out.open->name = "water";
    out.shore->name = "water_shore";
    out.open->recompute_bounds();
    out.shore->recompute_bounds();
    return out;
}

float water_depth_at(const Texture& depth_map, int x, int z) {
    return (depth_map.get_pixel(x, z).r - 0.5f) * 2.0f * kDepthRange;
}

std::vector<PatchSpot> water_patch_spots(const Heightfield& field, float level, float spacing, float max_radius) {
    std::vector<PatchSpot> out;
    const int n = field.resolution;
    if (n < 2 || spacing <= 0.0f) return out;
    const float sp = field.spacing();
    const int reach = int(std::ceil(max_radius / sp));
    for (float z = spacing * 0.5f; z < field.size; z += spacing)
        for (float x = spacing * 0.5f; x < field.size; x += spacing) {
            if (field.height_at(x, z) >= level) continue;
            const int cx = int(std::lround(x / sp)), cz = int(std::lround(z / sp));
            float radius = max_radius;
            for (int dz = -reach; dz <= reach; ++dz)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = cx + dx, sz = cz + dz;
                    const bool outside = sx < 0 || sz < 0 || sx >= n || sz >= n;
                    if (!outside && field.sample(sx, sz) * field.height < level) continue;
                    radius = std::min(radius, std::hypot(float(sx) * sp - x, float(sz) * sp - z));
                }
            out.push_back({Vec3(x, level, z), radius});
        }
    return out;
}

MaterialPtr make_water_surface_material(int m) {
    const MapInfo info = map_info(m);
    // The loch is dark and peaty; the canyon's river runs greener.
    const Vec4 tint = m == 1 ? Vec4(0.17f, 0.26f, 0.30f, 0.80f) : Vec4(0.16f, 0.30f, 0.28f, 0.76f);
    auto mat = make_material("water_surface_" + info.name, ShaderKind::Water, tint, slope_texture());
    mat->set_color("_Foam", Vec4(0.90f, 0.94f, 0.95f, kFoamDepth));
    return mat;
}

Object* build_map_water(Engine& engine, Object& root, int m, const Heightfield& field) {
    const MapInfo info = map_info(m);
    if (!info.water_level) return nullptr;
    const float level = *info.water_level;
    WaterMeshes grid = make_water_grid(field, level, kShoreDepth);
    MaterialPtr material = make_water_surface_material(m);
    material->set_texture("_Depth", grid.depth);

    // The plain stand-in: one flat sheet over the water's extent, what the map shows until the
    // surface takes over when the match starts.
    Vec3 lo = grid.open->bounds_min, hi = grid.open->bounds_max;
    if (grid.open->vertices.empty()) lo = grid.shore->bounds_min, hi = grid.shore->bounds_max;
    if (!grid.shore->vertices.empty()) {
        lo = glm::min(lo, grid.shore->bounds_min);
        hi = glm::max(hi, grid.shore->bounds_max);
    }
    Object& plain = engine.create("plain water", &root);
    plain.set_tag(vocab::tag::voda);
    plain.set_layer(kLayerIgnoreRaycast);
    plain.add<MeshRenderer>(make_water_mesh(lo.x, lo.z, hi.x, hi.z, level, (hi.x - lo.x) / kUvRepeat),
                            make_material("plain_water", ShaderKind::Transparent, Vec4(0.2f, 0.3f, 0.34f, 0.85f)));

    Object& shore = engine.create("obod", &root);
    shore.set_tag(vocab::tag::vodaa);
    shore.set_layer(kLayerWater);
    if (!grid.shore->indices.empty()) shore.add<MeshRenderer>(grid.shore, material);

    Object& surface = engine.create("water", &root);
    surface.set_tag(vocab::tag::vodaa);
    surface.set_layer(kLayerWater);
    if (!grid.open->indices.empty()) surface.add<MeshRenderer>(grid.open, material);
    auto& water = surface.add<world::vodcil>();
    water.obod = &shore;

    // Calm patches where the water is wide: every lattice spot with room becomes a candidate,
    // sized to the room it has; the surface keeps the widest of each neighbourhood.
    auto calm = make_material("water_patch", ShaderKind::Transparent, Vec4(0.62f, 0.72f, 0.78f, 0.22f));
    for (const PatchSpot& spot : water_patch_spots(field, level, kPatchSpacing, kPatchMaxRadius)) {
        if (spot.radius < kPatchMinRadius) continue;
        Object& patch = engine.create("calm water", &root);
        patch.set_tag(vocab::tag::vodaa);
        patch.set_layer(kLayerIgnoreRaycast);
        patch.set_local_position(spot.position + Vec3(0.0f, kPatchLift, 0.0f));
        const float s = spot.radius / kPatchDisc;
        patch.set_local_scale(Vec3(s, 1.0f, s));
        patch.add<MeshRenderer>(patch_disc(), calm);
    }
    return &surface;
}

}  // namespace sk::content
