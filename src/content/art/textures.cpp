// Terrain and water layer textures. Every term is periodic over the texture (noise with a
// lattice period, stripes with whole wave counts, scatter on a wrapped grid), so the layers
// tile without seams; a relief height drawn alongside the colour is lit from one side to give
// them depth when seen from a plane.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "content/art/art.h"
#include "content/art/cache.h"
#include "content/art/canvas.h"
#include "content/art/parallel.h"
#include "content/noise/terrain_noise.h"

namespace sk::content {

namespace {

using glm::vec3;
namespace nz = noise;

// Side of the square textures in pixels. Tiling depends on it: the cell sizes passed to scatter (8
// and 16) divide it exactly, and wave spreads whole turns over it.
constexpr int kN = 256;
constexpr float kTau = 6.2831853f;

vec3 hexc(int hex) { return vec3(art::rgb(hex)); }
// The weight is clamped, so callers may add several weights together. In ice, a crack meeting a
// hair line gives 0.8 + 0.3 = 1.1, which counts as 1 and cannot overshoot the target colour.
vec3 mixc(vec3 a, vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
float s01(float e0, float e1, float x) { return art::smooth01(e0, e1, x); }

// Noise over the whole texture with `period` lattice cells across: 0..1.
float tn(int x, int y, std::uint32_t seed, int period, int octaves, float gain = 0.5f) {
    float fx = float(x) / kN * float(period), fy = float(y) / kN * float(period);
    return 0.5f + 0.5f * nz::fbm(fx, fy, seed, octaves, gain, period);
}
float tridged(int x, int y, std::uint32_t seed, int period, int octaves) {
    float fx = float(x) / kN * float(period), fy = float(y) / kN * float(period);
    return nz::ridged(fx, fy, seed, octaves, 0.5f, period);
}
nz::CellDistances tcell(int x, int y, std::uint32_t seed, int period) {
    return nz::cellular2(float(x) / kN * float(period), float(y) / kN * float(period), seed, period);
}
// A wave with whole counts across and down, warped by a tiling phase.
float wave(int x, int y, int across, int down, float phase) {
    // Stepping 256 pixels right adds `across` full turns and stepping down adds `down` turns, so
    // the sine comes back to the same value. This holds only while both counts are whole and
    // `phase` itself tiles.
    return std::sin(kTau * (float(across * x) + float(down * y)) / kN + phase);
}

// Scattered round features on a wrapped grid of `cell` pixels: returns 1 - d/r of the nearest
// feature hit (0 if none) and which feature in `id`.
float scatter(int x, int y, int cell, float chance, float rmin, float rmax, std::uint32_t seed, std::uint32_t* id = nullptr,
              float* dx_out = nullptr, float* dy_out = nullptr) {
    int cells = kN / cell;
    int cx = x / cell, cy = y / cell;
    float best = 0.0f;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            // Looking one cell each way is enough only for limited radii. Centres stay within
            // 0.15..0.85 of their cell, so one two cells away is over 1.15 cells from the pixel;
            // rmax must stay below that.
            int gx = cx + i, gy = cy + j;
            // The wrapped index feeds the hash while the unwrapped one places the feature. With 16
            // cells, gx = -1 hashes as cell 15 but sits left of the edge, so a feature cut by the
            // right border continues on the left. The second modulo is needed because -1 % 16 is
            // -1 in C++.
            int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
            std::uint32_t h = nz::hash(wx, wy, seed);
            if (nz::unit(h) > chance) continue;
            // One hash supplies the existence test, both coordinates and the radius; the different
            // multipliers keep these from moving together.
            float px = (float(gx) + 0.15f + 0.7f * nz::unit(h * 747796405u + 1u)) * float(cell);
            float py = (float(gy) + 0.15f + 0.7f * nz::unit(h * 2891336453u + 7u)) * float(cell);
            float r = rmin + (rmax - rmin) * nz::unit(h * 1103515245u + 12345u);
            float ddx = float(x) + 0.5f - px, ddy = float(y) + 0.5f - py;
            float d = std::sqrt(ddx * ddx + ddy * ddy);
            // Depth is relative to each feature's own radius: 3 pixels into a radius of 6 gives
            // 0.5 and beats 2 pixels into a radius of 2.5, which gives 0.2. Outside the rim k is
            // negative and cannot beat the starting 0.
            float k = 1.0f - d / r;
            if (k > best) {
                best = k;
                // The optional outputs are written only on a hit, so callers must initialise them
                // or test the result first. The offsets are in units of the radius.
                if (id) *id = h;
                if (dx_out) *dx_out = ddx / r;
                if (dy_out) *dy_out = ddy / r;
            }
        }
    return best;
}

// Working buffers for one texture, stored row by row. Painters receive references into both, and
// the height is used only for lighting in finish.
struct Layer {
    std::vector<float> h = std::vector<float>(std::size_t(kN) * kN, 0.0f);
    std::vector<vec3> c = std::vector<vec3>(std::size_t(kN) * kN, vec3(0.0f));
    float& height(int x, int y) { return h[std::size_t(y) * kN + x]; }
    vec3& colour(int x, int y) { return c[std::size_t(y) * kN + x]; }
};

// Light the relief with wrapped differences (so the edges shade like the middle) and keep
// flat ground at its painted colour.
Image finish(Layer& L, float bump) {
    const vec3 light = glm::normalize(vec3(-0.55f, 0.45f, 0.70f));
    Image img(kN, kN);
    art::parallel_rows(kN, [&](int y) {
        for (int x = 0; x < kN; ++x) {
            float hl = L.height((x + kN - 1) % kN, y), hr = L.height((x + 1) % kN, y);
            float hd = L.height(x, (y + kN - 1) % kN), hu = L.height(x, (y + 1) % kN);
            vec3 n = glm::normalize(vec3((hl - hr) * bump, (hd - hu) * bump, 1.0f));
            // A level spot has normal (0, 0, 1), whose dot product with the light is light.z, so
            // shade is exactly 1. Slopes facing the light go above 1 and slopes facing away go
            // below, with a floor of 0.45 so that steep relief keeps some colour.
            float shade = 1.0f + 0.9f * (glm::dot(n, light) - light.z);
            vec3 c = L.colour(x, y) * std::clamp(shade, 0.45f, 1.5f);
            img.set_pixel(x, y, glm::vec4(c, 1.0f));
        }
    });
    return img;
}

// Runs f for each pixel, then lights the result. The two passes cannot be merged, because finish
// reads heights from neighbouring rows. Rows may run at the same time, so f must write only
// through the two references it is given.
template <class F>
Image paint(float bump, F f) {
    Layer L;
    art::parallel_rows(kN, [&](int y) {
        for (int x = 0; x < kN; ++x) f(x, y, L.colour(x, y), L.height(x, y));
    });
    return finish(L, bump);
}

struct GrassLook {
    int dark, light, tip;
    int flower_a, flower_b;
    float flowers;  // chance per 10-pixel cell
    int patch;      // patch colour (dry or heather), 0 for none
    float patch_amount;
};

// Each noise field gets its own seed offset, as in the other painters, so that the features do not
// line up. Changing an offset changes the look of the texture.
Image grass(std::uint32_t seed, const GrassLook& g) {
    return paint(5.0f, [&](int x, int y, vec3& c, float& h) {
        float broad = tn(x, y, seed + 1, 4, 5);
        float clumps = tcell(x, y, seed + 2, 16).f1;
        float blades = tn(x, y, seed + 3, 64, 2, 0.6f);
        float streak = tn(x, y, seed + 4, 128, 1);
        c = mixc(hexc(g.dark), hexc(g.light), s01(0.25f, 0.8f, broad));
        c = mixc(c, hexc(g.tip), s01(0.55f, 0.9f, blades) * 0.6f);
        // Brightness is lowest at the cell points, where f1 is 0 and the clump part is 0.78, and
        // rises to 1.10 away from them; the streaks add or take up to 0.06.
        c *= 0.78f + 0.32f * s01(0.0f, 0.8f, clumps) + 0.12f * (streak - 0.5f);
        // Zero means no patches, so pure black cannot be used as a patch colour.
        if (g.patch) {
            float p = s01(0.55f, 0.7f, tn(x, y, seed + 5, 2, 4)) * g.patch_amount;
            c = mixc(c, hexc(g.patch) * (0.85f + 0.3f * blades), p);
        }
        h = 0.5f * broad + 0.35f * blades + 0.25f * clumps;
        if (g.flowers > 0.0f) {
            std::uint32_t id = 0;
            // The grid has 32 by 32 cells of 8 pixels, so a chance of 0.22 gives about 225 flowers
            // per texture.
            float f = scatter(x, y, 8, g.flowers, 1.2f, 2.2f, seed + 6, &id);
            if (f > 0.0f) {
                // The lowest bit of the feature's hash picks the colour, so all the pixels of one
                // flower agree.
                vec3 fc = (id & 1u) ? hexc(g.flower_a) : hexc(g.flower_b);
                c = mixc(c, fc, s01(0.0f, 0.45f, f));
                h += 0.3f * f;
            }
        }
    });
}

Image rock(std::uint32_t seed) {
    return paint(7.0f, [&](int x, int y, vec3& c, float& h) {
        float r = tridged(x, y, seed + 1, 4, 6);
        float f = tn(x, y, seed + 2, 16, 4);
        float tone = tn(x, y, seed + 3, 2, 3);
        nz::CellDistances cd = tcell(x, y, seed + 4, 6);
        // f2 - f1 falls to zero where two cell points are equally near, so a small threshold on it
        // draws thin lines along the cell borders. The same test draws the cracks in ice and the
        // light lines in water.
        float crack = 1.0f - s01(0.0f, 0.06f, cd.f2 - cd.f1);
        c = mixc(hexc(0x6e6a64), hexc(0x9a948a), s01(0.2f, 0.8f, tone * 0.6f + f * 0.4f));
        c = mixc(c, hexc(0x7a6a58), s01(0.6f, 0.8f, tn(x, y, seed + 5, 4, 3)) * 0.5f);  // iron stain
        c *= 0.85f + 0.3f * r;
        c = mixc(c, hexc(0x2e2c2a), crack * 0.75f);
        // The crack term lowers the height as well as darkening the colour, so finish shades the
        // crack's sides.
        h = 0.6f * r + 0.3f * f - 0.35f * crack + 0.3f * cd.f1;
    });
}

Image cliff(std::uint32_t seed) {
    return paint(6.0f, [&](int x, int y, vec3& c, float& h) {
        // The noise bends the strata by up to about 3.5 radians. Each of the 7 bands is about 37
        // pixels high, so a band can shift by roughly 20 pixels. The warp comes from tiling noise,
        // so the bands still meet at the edges.
        float warp = 2.2f * (tn(x, y, seed + 1, 4, 3) - 0.5f) * kTau * 0.5f;
        float band = 0.5f + 0.5f * wave(x, y, 0, 7, warp);
        float thin = 0.5f + 0.5f * wave(x, y, 1, 23, warp * 1.5f);
        float f = tn(x, y, seed + 2, 16, 4);
        float r = tridged(x, y, seed + 3, 8, 4);
        c = mixc(hexc(0xb9ae98), hexc(0xd8d0bf), band);
        c = mixc(c, hexc(0x9c8f7a), s01(0.7f, 0.95f, thin) * 0.6f);
        c *= 0.82f + 0.3f * f;
        c = mixc(c, hexc(0x5d5448), s01(0.75f, 0.95f, r) * 0.4f);
        // The relief is cut into terraces while the colour stays smooth: a band of 0.5 floors to 1
        // of 3 and adds 0.17, and the height then jumps when band reaches 2/3.
        h = 0.5f * std::floor(band * 3.0f) / 3.0f + 0.3f * f + 0.3f * r;
    });
}

Image sand(std::uint32_t seed) {
    return paint(4.0f, [&](int x, int y, vec3& c, float& h) {
        float warp = 3.0f * (tn(x, y, seed + 1, 4, 3) - 0.5f);
        float ripple = 0.5f + 0.5f * wave(x, y, 5, 14, warp * kTau * 0.4f);
        float grain = tn(x, y, seed + 2, 128, 1);
        float tone = tn(x, y, seed + 3, 2, 3);
        c = mixc(hexc(0xc9b386), hexc(0xe3d3a8), tone);
        c *= 0.9f + 0.12f * ripple + 0.16f * (grain - 0.5f);
        float pebble = scatter(x, y, 16, 0.35f, 1.5f, 3.0f, seed + 4);
        c = mixc(c, hexc(0x8f8272), s01(0.0f, 0.3f, pebble));
        h = 0.6f * ripple + 0.2f * grain + 0.5f * pebble;
    });
}

Image snow(std::uint32_t seed) {
    return paint(3.0f, [&](int x, int y, vec3& c, float& h) {
        float drift = tn(x, y, seed + 1, 4, 5);
        float wind = 0.5f + 0.5f * wave(x, y, 3, 9, 4.0f * (tn(x, y, seed + 2, 2, 3) - 0.5f));
        c = mixc(hexc(0xc9d6e6), hexc(0xf6f9fd), s01(0.2f, 0.75f, drift));
        c *= 0.96f + 0.05f * wind;
        // One hash per pixel, with about 0.6% passing the threshold, gives close to 400 white
        // specks.
        float sparkle = nz::unit(nz::hash(x, y, seed + 3));
        if (sparkle > 0.994f) c = vec3(1.0f);
        h = 0.7f * drift + 0.2f * wind;
    });
}

Image ice(std::uint32_t seed) {
    return paint(3.0f, [&](int x, int y, vec3& c, float& h) {
        float cloud = tn(x, y, seed + 1, 4, 5);
        nz::CellDistances cd = tcell(x, y, seed + 2, 5);
        float crack = 1.0f - s01(0.0f, 0.035f, cd.f2 - cd.f1);
        nz::CellDistances fine = tcell(x, y, seed + 3, 14);
        float hair = 1.0f - s01(0.0f, 0.03f, fine.f2 - fine.f1);
        c = mixc(hexc(0x8fb3cc), hexc(0xd6e8f2), cloud);
        c = mixc(c, hexc(0xf4fbff), crack * 0.8f + hair * 0.3f);
        h = 0.3f * cloud - 0.4f * crack;
    });
}

Image taiga(std::uint32_t seed) {
    return paint(4.0f, [&](int x, int y, vec3& c, float& h) {
        float drift = tn(x, y, seed + 1, 4, 4);
        float density = tn(x, y, seed + 2, 2, 3);
        c = mixc(hexc(0xd2dce8), hexc(0xf2f6fb), drift);
        h = 0.3f * drift;
        float dx = 0.0f, dy = 0.0f;
        std::uint32_t id = 0;
        // Shadows first: the same crowns, shifted away from the light.
        float sh = scatter((x + 3) % kN, (y + kN - 3) % kN, 16, 0.25f + 0.6f * density, 4.0f, 7.5f, seed + 3);
        c *= 1.0f - 0.35f * s01(0.0f, 0.3f, sh);
        float t = scatter(x, y, 16, 0.25f + 0.6f * density, 4.0f, 7.5f, seed + 3, &id, &dx, &dy);
        if (t > 0.0f) {
            // A spruce from above: a dark star of branches around a lighter centre.
            float ang = std::atan2(dy, dx);
            // Seven whole waves round the circle leave no seam where atan2 jumps from pi to -pi,
            // and the hash bits turn each tree differently. At star = 1 the crown reaches its rim;
            // at star = 0.5 it begins only where t passes 0.5, halfway in.
            float star = 0.75f + 0.25f * std::cos(ang * 7.0f + float(id & 7u));
            float edge = s01(0.0f, 0.25f, t - (1.0f - star));
            vec3 crown = mixc(hexc(0x1d3a26), hexc(0x3d5f3f), nz::unit(id * 7u));
            crown *= 0.8f + 0.4f * t;
            crown = mixc(crown, hexc(0xdce6ee), 0.25f * s01(0.3f, 0.6f, nz::unit(nz::hash(x, y, seed + 4))));  // snow on boughs
            c = mixc(c, crown, edge);
            h += 0.8f * t * edge;
        }
    });
}

Image water(std::uint32_t seed) {
    return paint(3.0f, [&](int x, int y, vec3& c, float& h) {
        float deep = tn(x, y, seed + 1, 4, 4);
        nz::CellDistances a = tcell(x, y, seed + 2, 8);
        // The shifted coordinates run past 255, which works because the cell lookup is periodic.
        // The shift and the other cell count keep the two nets from coinciding.
        nz::CellDistances b = tcell(x + 37, y + 11, seed + 3, 12);
        float caustic = (1.0f - s01(0.0f, 0.12f, a.f2 - a.f1)) * 0.6f + (1.0f - s01(0.0f, 0.1f, b.f2 - b.f1)) * 0.4f;
        float ripple = tn(x, y, seed + 4, 32, 2);
        c = mixc(hexc(0x1c4a63), hexc(0x2f7184), deep);
        c = mixc(c, hexc(0x8fd0d8), caustic * 0.45f);
        h = 0.5f * ripple + 0.3f * caustic;
    });
}

Image dirt(std::uint32_t seed) {
    return paint(6.0f, [&](int x, int y, vec3& c, float& h) {
        float tone = tn(x, y, seed + 1, 4, 5);
        float fine = tn(x, y, seed + 2, 64, 2);
        nz::CellDistances cd = tcell(x, y, seed + 3, 24);
        // Taking the product confines pebbles to places where a second, broader noise is high too,
        // so they gather in patches.
        float pebble = s01(0.42f, 0.2f, cd.f1) * s01(0.3f, 0.75f, tn(x, y, seed + 4, 8, 2));
        c = mixc(hexc(0x5a4632), hexc(0x806548), tone);
        // The constants add up to 1 at average noise, so the base tone is kept on the whole and
        // varies by at most 0.15 either way.
        c *= 0.85f + 0.3f * (fine - 0.5f) + 0.15f;
        c = mixc(c, mixc(hexc(0x8a8070), hexc(0xa89c88), fine), pebble);
        float root = s01(0.6f, 0.7f, tn(x, y, seed + 5, 8, 2)) * 0.3f;
        c = mixc(c, hexc(0x4f5a30), root);  // a little moss between stones
        h = 0.4f * tone + 0.3f * fine + 0.8f * pebble;
    });
}

using Maker = Image (*)(std::uint32_t);

// These wrappers give the grass variants the plain Maker signature the table needs. Values follow
// the field order of GrassLook; zero flowers and a zero patch skip those steps altogether.
Image grass0(std::uint32_t s) { return grass(s, {0x2f5a1e, 0x5f9a34, 0x9cc45a, 0, 0, 0.0f, 0, 0.0f}); }
Image grass1(std::uint32_t s) { return grass(s, {0x3a6524, 0x6fa23e, 0xa8cc62, 0xf4f0e0, 0xf2d23a, 0.22f, 0, 0.0f}); }
Image grass2(std::uint32_t s) { return grass(s, {0x5a5a26, 0x9a9446, 0xc8bc70, 0, 0, 0.0f, 0x7a6a3a, 0.5f}); }
Image grass3(std::uint32_t s) { return grass(s, {0x2a4a22, 0x557f34, 0x8aae52, 0x9a6aa0, 0x7a4a88, 0.08f, 0x6a4a62, 0.7f}); }

struct Entry {
    std::string_view name;
    Maker make;
};

// An entry's position feeds its seed in make_texture_by_name, so reordering or inserting entries
// changes how the later layers look. The array size must match the list, or the spare entries
// would hold a null maker.
constexpr std::array<Entry, 12> kTextures = {{
    {"grass0", grass0}, {"grass1", grass1}, {"grass2", grass2}, {"grass3", grass3},
    {"rock", rock},     {"cliff", cliff},   {"sand", sand},     {"snow", snow},
    {"ice", ice},       {"taiga", taiga},   {"water", water},   {"dirt", dirt},
}};

std::array<std::string_view, kTextures.size()> names_of() {
    std::array<std::string_view, kTextures.size()> out{};
    for (std::size_t i = 0; i < kTextures.size(); ++i) out[i] = kTextures[i].name;
    return out;
}
const auto kTextureNames = names_of();

}  // namespace

// The span refers to a static array in table order, so it stays valid after the call.
std::span<const std::string_view> texture_names() { return kTextureNames; }

// Looks the name up in the table and returns null if it is unknown. The drawing lambda copies the
// maker and the seed because it can run after this function has returned.
TexturePtr make_texture_by_name(std::string_view name, std::uint32_t seed) {
    for (std::size_t i = 0; i < kTextures.size(); ++i) {
        if (kTextures[i].name != name) continue;
        // Mixing in the position gives each layer its own seed from one shared value. The product
        // wraps at 32 bits (position 2 gives 0x3C6EF372), and counting from 1 keeps the first
        // layer from using the raw seed.
        std::uint32_t s = seed ^ (std::uint32_t(i + 1) * 0x9E3779B9u);
        // Read when first drawn: a headless match never draws its layers.
        auto t = cache::lazy_texture(std::string(name), "tex_" + std::string(name), seed, kN, kN,
                                     [make = kTextures[i].make, s] { return make(s); });
        t->wrap = TextureWrap::Repeat;
        return t;
    }
    return nullptr;
}

}  // namespace sk::content
