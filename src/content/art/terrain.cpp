// The four maps: height fields, their descriptions, their colour pictures and materials.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "content/art/art.h"
#include "content/art/cache.h"
#include "content/art/canvas.h"
#include "content/art/parallel.h"
#include "content/art/terrain_gen.h"
#include "content/noise/terrain_noise.h"

namespace sk::content {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;
namespace nz = noise;

constexpr float kPi = 3.14159265f;

float smooth01(float e0, float e1, float x) { return art::smooth01(e0, e1, x); }
float lerp(float a, float b, float t) { return a + (b - a) * t; }

// The shapes below are laid out in map units of this many world units, with the map's centre
// at (0.5, 0.5): the noise keeps the scale of hills it was tuned for, and the play area spans
// about -0.28..1.28 of them.
constexpr float kUnit = 2000.0f;
constexpr float world_of(float unit) { return (unit - 0.5f) * kUnit; }

// 0 over the play area, rising to 1 in the walls and staying there beyond: a rounded square,
// so that the corners are walled as well as the sides. Its line wanders with noise, or the wall
// would read as a frame.
float border(float u, float v, std::uint32_t seed) {
    float x = std::fabs(world_of(u)), y = std::fabs(world_of(v));
    float e = std::pow(std::pow(x, 6.0f) + std::pow(y, 6.0f), 1.0f / 6.0f);
    e += 120.0f * nz::fbm(u * 5.0f, v * 5.0f, seed + 97, 3);
    return smooth01(kWallFoot, kWallTop, e);
}

// Water levels as fractions of the height; the scenes get them in world units.
constexpr float kLochLevel = 0.12f;
constexpr float kRiverLevel = 0.11f;

float wyoming(float u, float v, std::uint32_t seed) {
    float wx = u + 0.09f * nz::fbm(u * 2.0f, v * 2.0f, seed + 1, 3);
    float wz = v + 0.09f * nz::fbm(u * 2.0f + 5.2f, v * 2.0f + 1.3f, seed + 2, 3);
    float r = nz::ridged(wx * 2.8f, wz * 2.8f, seed + 3, 7, 0.5f);
    float peaks = std::pow(r, 1.35f);
    // Where the ranges stand: most of the map, so that the play area is mountains with valleys
    // between them rather than a plain with a few hills.
    float mass = smooth01(-0.45f, 0.35f, nz::fbm(u * 1.6f, v * 1.6f, seed + 4, 3));
    float ground = 0.05f + 0.03f * (0.5f + 0.5f * nz::fbm(u * 9.0f, v * 9.0f, seed + 5, 4));
    float h = ground + peaks * (0.30f + 0.75f * mass);
    // A wide grassy plain just south-west of the centre: somewhere low to fly through between
    // the ranges, and a calm place for the match to begin.
    float pd = glm::length(vec2(wx - 0.44f, (wz - 0.56f) * 0.8f));
    float plain = 1.0f - smooth01(0.08f, 0.22f, pd);
    float flat = 0.055f + 0.025f * (0.5f + 0.5f * nz::fbm(u * 5.0f, v * 5.0f, seed + 6, 3));
    h = lerp(h, flat, plain);
    h += border(u, v, seed) * (0.35f + 0.35f * r);
    return h;
}

// Signed distance in map units to the loch's shore, negative on the water: a broad lake lying
// aslant across the middle of the map, its shore wandering into bays and points.
constexpr float kLochAngle = 0.52f;                 // radians: the long axis runs south-west to north-east
constexpr float kLochHalfLong = 0.50f, kLochHalfWide = 0.31f;  // map units
float loch_shore(float u, float v, std::uint32_t seed) {
    float wu = u + 0.10f * nz::fbm(u * 2.4f, v * 2.4f, seed + 11, 4) + 0.02f * nz::fbm(u * 10.0f, v * 10.0f, seed + 16, 3);
    float wv = v + 0.10f * nz::fbm(u * 2.4f + 3.1f, v * 2.4f, seed + 12, 4) + 0.02f * nz::fbm(u * 10.0f + 7.0f, v * 10.0f, seed + 17, 3);
    float dx = wu - 0.5f, dz = wv - 0.5f;
    float c = std::cos(kLochAngle), s = std::sin(kLochAngle);
    float along = dx * c + dz * s, across = -dx * s + dz * c;
    float k = glm::length(vec2(along / kLochHalfLong, across / kLochHalfWide));
    float shore = (k - 1.0f) * kLochHalfWide;
    // Two wooded islands out on the water.
    auto island = [&](vec2 at, float radius) { return glm::length(vec2(wu, wv) - at) - radius; };
    float isle = std::min(island({0.66f, 0.60f}, 0.045f), island({0.36f, 0.43f}, 0.03f));
    return std::max(shore, -isle);
}

float loch(float u, float v, std::uint32_t seed) {
    float s = loch_shore(u, v, seed);
    float hills = 0.5f + 0.5f * nz::fbm(u * 3.2f, v * 3.2f, seed + 14, 5, 0.5f);
    float bumps = 0.5f + 0.5f * nz::fbm(u * 11.0f, v * 11.0f, seed + 15, 3);
    float top = kLochLevel + 0.008f;
    if (s < 0.0f)
        return top - 0.06f * smooth01(0.0f, 0.04f, -s) - 0.05f * smooth01(0.04f, 0.2f, -s) -
               0.01f * bumps * smooth01(0.0f, 0.02f, -s);
    float rise = smooth01(0.0f, 0.22f, s);
    float h = top + rise * (0.05f + 0.42f * hills * hills + 0.03f * bumps);
    h += border(u, v, seed) * (0.30f + 0.15f * hills);
    return h;
}

// The river's course: a sine-generated meander (the shape rivers wear into a plateau), with
// its heading wandering by noise so that no two bends are alike. It runs from beyond one edge
// of the detailed ground to beyond the other, through the middle of the map.
std::vector<vec2> canyon_course(std::uint32_t seed) {
    std::vector<vec2> pts;
    vec2 p(0.0f, 0.0f);
    const float ds = 0.0015f, wavelength = 0.62f, swing = 1.55f;
    const float from = 0.5f - 0.5f * kTerrainSize / kUnit - 0.1f, to = 1.0f - from;
    // Before stretching, one map unit of the old single-screen course: the bends keep their size.
    const float length = (to - from) / 1.24f;
    // The bends' length and reach wander along the course, so no two loops are alike.
    float phase = 0.0f;
    for (float s = 0.0f; p.y < length && s < 40.0f; s += ds) {
        phase += ds / (wavelength * (1.0f + 0.6f * nz::fbm(s * 1.7f, 0.61f, seed + 26, 2)));
        float reach = swing * (0.8f + 0.6f * nz::fbm(s * 1.3f, 0.23f, seed + 27, 2));
        float theta = reach * std::sin(2.0f * kPi * phase) + 0.8f * nz::fbm(s * 2.2f, 0.37f, seed + 21, 3);
        p += vec2(std::sin(theta), std::cos(theta)) * ds;
        pts.push_back(p);
    }
    // Stretch so the course runs from edge to edge; across, it passes through the map's centre.
    float y0 = pts.front().y, y1 = pts.back().y;
    float k = (to - from) / std::max(y1 - y0, 1e-3f);
    std::size_t mid = 0;
    for (std::size_t i = 0; i < pts.size(); ++i)
        if (std::fabs(pts[i].y - 0.5f * (y0 + y1)) < std::fabs(pts[mid].y - 0.5f * (y0 + y1))) mid = i;
    const float xm = pts[mid].x;
    for (vec2& q : pts) q = vec2(0.5f + (q.x - xm) * k, from + (q.y - y0) * k);
    return pts;
}

// Distance from each of n x n sample points (in map units, from `at`) to the course, pruned by
// chunk bounds so that the search over the long polyline stays cheap.
template <typename At>
std::vector<float> course_distance(const std::vector<vec2>& pts, int n, At at) {
    struct Chunk {
        vec2 lo, hi;
        std::size_t a, b;
    };
    std::vector<Chunk> chunks;
    for (std::size_t a = 0; a + 1 < pts.size(); a += 24) {
        std::size_t b = std::min(pts.size() - 1, a + 24);
        Chunk c{pts[a], pts[a], a, b};
        for (std::size_t i = a; i <= b; ++i) {
            c.lo = glm::min(c.lo, pts[i]);
            c.hi = glm::max(c.hi, pts[i]);
        }
        chunks.push_back(c);
    }
    std::vector<float> dist(std::size_t(n) * n);
    art::parallel_rows(n, [&](int z) {
        for (int x = 0; x < n; ++x) {
            vec2 p = at(x, z);
            float best = 1e9f;
            for (const Chunk& c : chunks) {
                vec2 q = glm::max(glm::max(c.lo - p, p - c.hi), vec2(0.0f));
                if (glm::dot(q, q) >= best) continue;
                for (std::size_t i = c.a; i < c.b; ++i) {
                    vec2 e = pts[i + 1] - pts[i], w = p - pts[i];
                    float t = std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-12f), 0.0f, 1.0f);
                    vec2 d = w - e * t;
                    best = std::min(best, glm::dot(d, d));
                }
            }
            dist[std::size_t(z) * n + x] = std::sqrt(best);
        }
    });
    return dist;
}

float canyon(float u, float v, float course_dist, std::uint32_t seed) {
    float d = course_dist * kUnit;  // world units from the river's middle
    d += 10.0f * nz::fbm(u * 14.0f, v * 14.0f, seed + 22, 3);
    const float floor_w = 28.0f, rim_w = 150.0f;
    float t = std::clamp((d - floor_w) / (rim_w - floor_w), 0.0f, 1.0f);
    // Limestone walls break into ledges: steep steps with gentler benches between them.
    float f = t * 3.0f;
    float step = std::min(std::floor(f), 2.0f);
    float g = (step + smooth01(0.25f, 0.95f, f - step)) / 3.0f;
    g = std::pow(std::clamp(g, 0.0f, 1.0f), 0.85f);
    float plateau = 0.56f + 0.05f * nz::fbm(u * 4.0f, v * 4.0f, seed + 23, 5) +
                    0.05f * std::pow(nz::ridged(u * 2.5f, v * 2.5f, seed + 24, 4), 2.0f);
    float bed = 0.07f + 0.01f * nz::fbm(u * 20.0f, v * 20.0f, seed + 25, 2);
    float h = bed + (plateau - bed) * g;
    h += border(u, v, seed) * 0.22f;
    return h;
}

// A high snowfield rather than a plain: rolling ground well above the other maps' valley
// floors, with ridged uplands rising out of it, so the taiga lies in hollows between them.
float siberia(float u, float v, std::uint32_t seed) {
    float h = 0.20f + 0.06f * nz::fbm(u * 3.0f, v * 3.0f, seed + 31, 5) + 0.015f * nz::fbm(u * 12.0f, v * 12.0f, seed + 32, 3);
    float hm = smooth01(-0.05f, 0.6f, nz::fbm(u * 2.3f + 3.0f, v * 2.3f, seed + 33, 4));
    h += hm * (0.12f + 0.22f * std::pow(nz::ridged(u * 4.0f, v * 4.0f, seed + 34, 4), 1.2f));
    h += border(u, v, seed) * 0.28f;
    return h;
}

std::uint32_t map_seed(int index, std::uint32_t seed) { return seed * 2654435761u + std::uint32_t(index) * 40503u; }

// A field of n x n samples `size` a side, centred on the map's centre, of map `index`'s country.
Heightfield generate(int index, std::uint32_t seed, int n, float size) {
    Heightfield hf;
    hf.resolution = n;
    hf.size = size;
    hf.height = kTerrainHeight;
    hf.samples.resize(std::size_t(n) * n);
    const std::uint32_t s = map_seed(index, seed);
    auto at = [&](int x, int z) {
        const float step = size / float(n - 1) / kUnit, lo = 0.5f - 0.5f * size / kUnit;
        return vec2(lo + float(x) * step, lo + float(z) * step);
    };
    std::vector<float> river;
    if (index == 2) river = course_distance(canyon_course(s), n, at);
    art::parallel_rows(n, [&](int z) {
        for (int x = 0; x < n; ++x) {
            const vec2 p = at(x, z);
            std::size_t i = std::size_t(z) * n + x;
            float h = 0.0f;
            switch (index) {
                case 0: h = wyoming(p.x, p.y, s); break;
                case 1: h = loch(p.x, p.y, s); break;
                case 2: h = canyon(p.x, p.y, river[i], s); break;
                default: h = siberia(p.x, p.y, s); break;
            }
            hf.samples[i] = std::clamp(h, 0.0f, 1.0f);
        }
    });
    return hf;
}

int clamp_map(int index) { return std::clamp(index, 0, kMapCount - 1); }

const char* const kMapNames[kMapCount] = {"Wyoming", "Loch", "Uvac", "Siberia"};

}  // namespace

MapInfo map_info(int index) {
    index = clamp_map(index);
    MapInfo m;
    m.index = index;
    m.name = kMapNames[index];
    m.centre = vec3(kTerrainSize * 0.5f, 0.0f, kTerrainSize * 0.5f);
    m.origin = -m.centre;
    auto sun = [](float azimuth_deg, float elevation_deg) {
        float a = azimuth_deg * kPi / 180.0f, e = elevation_deg * kPi / 180.0f;
        return glm::normalize(vec3(std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)));
    };
    switch (index) {
        case 0:
            m.sun_direction = sun(135.0f, 42.0f);
            m.sun_colour = vec4(1.0f, 0.96f, 0.88f, 1.0f);
            m.ambient = vec4(0.42f, 0.46f, 0.55f, 1.0f);
            m.spawn_height = 120.0f;
            m.skies = {SkyPreset{"clear", {0.20f, 0.42f, 0.80f, 1}, {0.72f, 0.82f, 0.93f, 1}, {0.70f, 0.78f, 0.88f, 1}, 400.0f, 2000.0f},
                       SkyPreset{"dusk", {0.18f, 0.22f, 0.48f, 1}, {0.96f, 0.66f, 0.45f, 1}, {0.84f, 0.62f, 0.50f, 1}, 300.0f, 1700.0f}};
            m.splat_layers = {"rock", "grass0", "dirt", "snow"};
            m.grass_candidates = {"grass0", "grass1", "grass2"};
            break;
        case 1:
            m.water_level = kLochLevel * kTerrainHeight;
            // The loch with its shore's widest bays, and a margin.
            m.water_min = vec2(m.centre.x, m.centre.z) - vec2(1100.0f, 900.0f);
            m.water_max = vec2(m.centre.x, m.centre.z) + vec2(1100.0f, 900.0f);
            m.sun_direction = sun(200.0f, 30.0f);
            m.sun_colour = vec4(0.92f, 0.92f, 0.88f, 1.0f);
            m.ambient = vec4(0.48f, 0.52f, 0.56f, 1.0f);
            m.spawn_height = 90.0f;
            m.skies = {SkyPreset{"overcast", {0.45f, 0.54f, 0.64f, 1}, {0.79f, 0.82f, 0.84f, 1}, {0.73f, 0.77f, 0.79f, 1}, 150.0f, 1400.0f},
                       SkyPreset{"bright", {0.28f, 0.48f, 0.78f, 1}, {0.80f, 0.86f, 0.90f, 1}, {0.76f, 0.82f, 0.86f, 1}, 350.0f, 1900.0f}};
            m.splat_layers = {"rock", "grass3", "dirt", "sand"};
            m.grass_candidates = {"grass3", "grass0", "grass1"};
            break;
        case 2:
            m.water_level = kRiverLevel * kTerrainHeight;
            // The river winds across the whole of the detailed ground.
            m.water_min = vec2(0.0f);
            m.water_max = vec2(kTerrainSize);
            m.sun_direction = sun(110.0f, 55.0f);
            m.sun_colour = vec4(1.0f, 0.97f, 0.90f, 1.0f);
            m.ambient = vec4(0.42f, 0.46f, 0.52f, 1.0f);
            m.spawn_height = 100.0f;
            m.skies = {SkyPreset{"summer", {0.18f, 0.40f, 0.82f, 1}, {0.74f, 0.85f, 0.95f, 1}, {0.72f, 0.82f, 0.92f, 1}, 400.0f, 2000.0f},
                       SkyPreset{"haze", {0.44f, 0.58f, 0.80f, 1}, {0.95f, 0.88f, 0.78f, 1}, {0.90f, 0.84f, 0.76f, 1}, 200.0f, 1500.0f}};
            m.splat_layers = {"cliff", "grass0", "dirt", "rock"};
            m.grass_candidates = {"grass0", "grass1", "grass2"};
            break;
        default:
            m.sun_direction = sun(160.0f, 18.0f);
            m.sun_colour = vec4(1.0f, 0.90f, 0.80f, 1.0f);
            m.ambient = vec4(0.55f, 0.60f, 0.70f, 1.0f);
            m.spawn_height = 80.0f;
            m.skies = {SkyPreset{"winter", {0.52f, 0.63f, 0.78f, 1}, {0.88f, 0.90f, 0.93f, 1}, {0.86f, 0.88f, 0.92f, 1}, 200.0f, 1500.0f},
                       SkyPreset{"polar night", {0.06f, 0.08f, 0.20f, 1}, {0.32f, 0.36f, 0.50f, 1}, {0.28f, 0.31f, 0.42f, 1}, 150.0f, 1200.0f}};
            m.splat_layers = {"snow", "taiga", "rock", "ice"};
            m.grass_candidates = {"taiga", "taiga", "taiga"};
            break;
    }
    return m;
}

HeightfieldPtr make_terrain(int index, std::uint32_t seed) {
    index = clamp_map(index);
    std::string key = "terrain" + std::to_string(index);
    auto hf = std::make_shared<Heightfield>();
    // The generator makes one resolution, side and height; a cached field with others is stale.
    if (auto hit = cache::load_heightfield(key, seed); hit && hit->resolution == kTerrainResolution &&
                                                       hit->size == kTerrainSize && hit->height == kTerrainHeight) {
        *hf = std::move(*hit);
    } else {
        *hf = generate(index, seed, kTerrainResolution, kTerrainSize);
        cache::store_heightfield(key, seed, *hf);
    }
    hf->name = "terrain_" + std::string(kMapNames[index]);
    return hf;
}

HeightfieldPtr make_skirt(int index, std::uint32_t seed) {
    index = clamp_map(index);
    std::string key = "skirt" + std::to_string(index);
    auto hf = std::make_shared<Heightfield>();
    if (auto hit = cache::load_heightfield(key, seed); hit && hit->resolution == kSkirtResolution &&
                                                       hit->size == kSkirtSize && hit->height == kTerrainHeight) {
        *hf = std::move(*hit);
    } else {
        *hf = generate(index, seed, kSkirtResolution, kSkirtSize);
        // Under the detailed ground the skirt sinks out of sight; on that ground's edge it takes
        // the edge's own height, a little lower. Its samples fall on that edge exactly (the
        // sizes are whole multiples of its spacing), so the seam follows the detailed ground.
        HeightfieldPtr detail = make_terrain(index, seed);
        const int n = kSkirtResolution;
        const float sp = hf->spacing(), offset = 0.5f * (kSkirtSize - kTerrainSize);
        const float sink = 3.0f / kTerrainHeight;
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                const float lx = float(x) * sp - offset, lz = float(z) * sp - offset;
                const float eps = 0.01f;
                if (lx < -eps || lz < -eps || lx > kTerrainSize + eps || lz > kTerrainSize + eps) continue;
                const bool inside = lx > eps && lz > eps && lx < kTerrainSize - eps && lz < kTerrainSize - eps;
                float& h = hf->samples[std::size_t(z) * n + x];
                h = inside ? 0.0f
                           : std::max(0.0f, detail->height_at(std::clamp(lx, 0.0f, kTerrainSize), std::clamp(lz, 0.0f, kTerrainSize)) /
                                                kTerrainHeight - sink);
            }
        cache::store_heightfield(key, seed, *hf);
    }
    hf->name = "skirt_" + std::string(kMapNames[index]);
    return hf;
}

namespace terrain_detail {

// Per-pixel ground classes of a map, shared by the colour picture and the default control
// texture so that both tell the same story.
Surface classify(int map, const Heightfield& hf, float u, float v, std::uint32_t seed) {
    const MapInfo info = map_info(map);
    float x = u * hf.size, z = v * hf.size;
    float h = hf.height_at(x, z) / hf.height;
    vec3 n = hf.normal_at(x, z);
    float slope = 1.0f - n.y;  // 0 flat, ~0.3 at 45 degrees
    std::uint32_t s = seed * 2246822519u + std::uint32_t(map) * 97u;
    // Patches in map units, so that the detailed ground and the skirt round it agree.
    const float mu = 0.5f + (x - 0.5f * hf.size) / kUnit, mv = 0.5f + (z - 0.5f * hf.size) / kUnit;
    float patch = 0.5f + 0.5f * nz::fbm(mu * 9.0f, mv * 9.0f, s + 1, 4);
    float fine = 0.5f + 0.5f * nz::fbm(mu * 40.0f, mv * 40.0f, s + 2, 3);
    Surface out;
    out.height = h;
    out.slope = slope;
    // Relative to flat ground, so that a low winter sun shades the slopes without greying the
    // whole picture: level ground shows its own colour.
    out.shade = std::clamp(1.0f + 0.9f * (glm::dot(n, info.sun_direction) - info.sun_direction.y), 0.45f, 1.2f);
    out.patch = patch;
    out.fine = fine;
    float level = info.water_level ? *info.water_level / hf.height : -1.0f;
    out.water = info.water_level ? smooth01(level + 0.002f, level - 0.004f, h) : 0.0f;
    out.shore = info.water_level ? (1.0f - out.water) * (1.0f - smooth01(level + 0.006f, level + 0.02f, h)) : 0.0f;
    float rock = smooth01(0.12f, 0.24f, slope + 0.05f * (fine - 0.5f));
    float snow = 0.0f;
    switch (map) {
        case 0: snow = smooth01(0.58f, 0.66f, h + 0.06f * (patch - 0.5f)) * (1.0f - smooth01(0.25f, 0.45f, slope)); break;
        case 2: rock = smooth01(0.10f, 0.20f, slope); break;
        case 3:
            snow = 1.0f - 0.6f * smooth01(0.2f, 0.4f, slope);
            rock *= 0.6f;
            break;
        default: break;
    }
    out.rock = rock * (1.0f - out.water);
    out.snow = snow * (1.0f - out.water);
    return out;
}

}  // namespace terrain_detail

namespace {

Image draw_map_picture(int map, std::uint32_t seed, const HeightfieldPtr& hf, int n) {
    Image img(n, n);
    art::parallel_rows(n, [&](int r) {
        for (int c = 0; c < n; ++c) {
            float u = (float(c) + 0.5f) / float(n), v = (float(r) + 0.5f) / float(n);
            terrain_detail::Surface s = terrain_detail::classify(map, *hf, u, v, seed);
            vec4 col;
            vec4 grass_a, grass_b, rock_c, extra;
            switch (map) {
                case 0:
                    grass_a = art::rgb(0x5f8a3a); grass_b = art::rgb(0x8c9a4a);  // meadow, dry grass
                    rock_c = art::rgb(0x857f78); extra = art::rgb(0x2f5a2a);      // forest
                    break;
                case 1:
                    grass_a = art::rgb(0x4f8a3c); grass_b = art::rgb(0x6f9a48);
                    rock_c = art::rgb(0x7a7670); extra = art::rgb(0x5a6a3a);      // heather and bracken
                    break;
                case 2:
                    grass_a = art::rgb(0x5b8c3a); grass_b = art::rgb(0x7f9a4c);
                    rock_c = art::rgb(0xb3ab9c); extra = art::rgb(0x2e5a2c);      // pale limestone, woods
                    break;
                default:
                    grass_a = art::rgb(0xeef2f7); grass_b = art::rgb(0xdfe6ef);   // snow, wind-packed snow
                    rock_c = art::rgb(0x55585e); extra = art::rgb(0x20402a);      // spruce taiga
                    break;
            }
            if (map == 3) {
                col = art::mix(grass_a, grass_b, s.patch);
                float trees = smooth01(0.55f, 0.62f, s.patch * 0.7f + s.fine * 0.3f) * (1.0f - smooth01(0.35f, 0.5f, s.height));
                col = art::mix(col, art::mix(extra, art::rgb(0x3a5a44), s.fine), trees * 0.9f);
                col = art::mix(col, rock_c, s.rock * (1.0f - s.snow));
            } else {
                col = art::mix(grass_a, grass_b, smooth01(0.35f, 0.75f, s.patch));
                float woods = smooth01(0.62f, 0.70f, s.fine * 0.5f + (1.0f - s.patch) * 0.5f) * (1.0f - s.rock);
                if (map != 1 || s.height > 0.25f) col = art::mix(col, extra, woods);
                col = art::mix(col, rock_c * (0.85f + 0.3f * s.fine), s.rock);
                col = art::mix(col, art::rgb(0xf4f7fb), s.snow);
                col = art::mix(col, art::rgb(0xcdbb8a), s.shore);
                col = art::mix(col, art::mix(art::rgb(0x1f3f55), art::rgb(0x2a5068), s.fine), s.water);
            }
            float shade = s.water > 0.5f ? 1.0f : s.shade;
            col = vec4(glm::vec3(col) * shade, 1.0f);
            img.set_pixel(c, r, col);
        }
    });
    return img;
}

// `hf` is the map's terrain when the caller has it already; otherwise it is made only if the
// picture has to be drawn.
// The pixels are read when first needed; the terrain is not kept alive for them.
TexturePtr map_picture(int index, std::uint32_t seed, const HeightfieldPtr& hf) {
    auto t = cache::lazy_texture("map_" + std::string(kMapNames[index]), "map" + std::to_string(index), seed,
                                 kMapPictureSize, kMapPictureSize, [index, seed, weak = std::weak_ptr<Heightfield>(hf)] {
                                     HeightfieldPtr field = weak.lock();
                                     if (!field) field = make_terrain(index, seed);
                                     return draw_map_picture(index, seed, field, kMapPictureSize);
                                 });
    t->wrap = TextureWrap::Clamp;
    return t;
}

}  // namespace

TexturePtr make_map_picture(int index, std::uint32_t seed) { return map_picture(clamp_map(index), seed, nullptr); }

namespace {

// The splat weights of a map's ground: r light non-green ground, g grass, b dark, a the accent.
Image draw_control(int map, std::uint32_t seed, const Heightfield& hf, int n) {
    Image img(n, n);
    art::parallel_rows(n, [&](int r) {
        for (int c = 0; c < n; ++c) {
            terrain_detail::Surface s =
                terrain_detail::classify(map, hf, (float(c) + 0.5f) / float(n), (float(r) + 0.5f) / float(n), seed);
            float light = s.rock, accent = 0.0f, dark = 0.0f;
            switch (map) {
                case 0: accent = s.snow; dark = 0.35f * smooth01(0.4f, 0.8f, s.patch); break;
                case 1: accent = s.shore; dark = s.water; break;
                case 2: accent = 0.3f * s.rock * s.fine; dark = s.water + s.shore; break;
                default: light = s.snow; accent = 0.2f * s.fine; dark = s.rock * (1.0f - s.snow); break;
            }
            float grass = std::max(0.0f, 1.0f - light - accent - dark);
            glm::vec4 w(light, grass, dark, accent);
            float sum = w.x + w.y + w.z + w.w;
            img.set_pixel(c, r, sum > 0.0f ? w / sum : glm::vec4(0, 1, 0, 0));
        }
    });
    return img;
}

MaterialPtr splat_material(const std::string& name, const MapInfo& info, float size, TexturePtr ctrl, TexturePtr picture,
                           std::uint32_t seed) {
    auto mat = make_material(name, ShaderKind::TerrainSplat);
    ctrl->wrap = TextureWrap::Clamp;
    mat->set_texture("_Control", ctrl);
    mat->set_texture("_MainTex", std::move(picture));
    // One repeat of a layer covers about 25 world units: fine enough to read as ground from a
    // low pass, coarse enough that the repetition is not obvious from altitude.
    const float repeats = size / 25.0f;
    for (int i = 0; i < 4; ++i) {
        std::string prop = "_Splat" + std::to_string(i);
        mat->set_texture(prop, make_texture_by_name(info.splat_layers[std::size_t(i)], seed));
        mat->set_texture_scale(prop, glm::vec2(repeats));
    }
    return mat;
}

}  // namespace

MaterialPtr make_terrain_material(int map, std::uint32_t seed) {
    map = clamp_map(map);
    MapInfo info = map_info(map);
    HeightfieldPtr hf = make_terrain(map, seed);
    TexturePtr control = cache::lazy_texture(
        "control_terrain_" + info.name, "control" + std::to_string(map), seed, kMapPictureSize, kMapPictureSize,
        [map, seed, weak = std::weak_ptr<Heightfield>(hf)] {
            HeightfieldPtr field = weak.lock();
            if (!field) field = make_terrain(map, seed);
            return draw_control(map, seed, *field, kMapPictureSize);
        });
    return splat_material("terrain_" + info.name, info, info.size, std::move(control), map_picture(map, seed, hf), seed);
}

MaterialPtr make_skirt_material(int map, std::uint32_t seed) {
    map = clamp_map(map);
    MapInfo info = map_info(map);
    // Seen from afar and through the fog, the skirt needs no layer textures: its own colour
    // picture, about 40 world units a pixel, lit like the ground, costs a fraction of a splat.
    const int n = 256;
    auto pic = cache::lazy_texture("skirt_" + info.name, "skirtmap" + std::to_string(map), seed, n, n,
                                   [map, seed] { return draw_map_picture(map, seed, make_skirt(map, seed), n); });
    pic->wrap = TextureWrap::Clamp;
    return make_material("skirt_" + info.name, ShaderKind::Lit, glm::vec4(1.0f), std::move(pic));
}

MaterialPtr make_sky_material(int map, int variant) {
    MapInfo info = map_info(map);
    int v = ((variant % int(info.skies.size())) + int(info.skies.size())) % int(info.skies.size());
    const SkyPreset& sky = info.skies[std::size_t(v)];
    auto mat = make_material("sky_" + info.name + "_" + sky.name, ShaderKind::Sky, sky.zenith);
    mat->set_color("_Horizon", sky.horizon);
    mat->set_color("_Fog", sky.fog);
    mat->set_float("_FogStart", sky.fog_start);
    mat->set_float("_FogEnd", sky.fog_end);
    return mat;
}

MaterialPtr make_water_material(int map) {
    MapInfo info = map_info(map);
    if (!info.water_level) return nullptr;
    vec4 tint = map == 1 ? vec4(0.35f, 0.45f, 0.50f, 0.82f) : vec4(0.35f, 0.62f, 0.58f, 0.8f);
    auto mat = make_material("water_" + info.name, ShaderKind::Water, tint, make_texture_by_name("water"));
    mat->set_texture_scale("_MainTex", glm::vec2(info.size / 60.0f));
    mat->set_float("_Level", *info.water_level);
    return mat;
}

}  // namespace sk::content
