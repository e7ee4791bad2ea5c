// The four maps: each height field has the advertised shape and is a pure function of its seed,
// each map has the character its name promises, and its picture agrees with its heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <vector>

#include <glm/geometric.hpp>

#include "art_test_util.h"
#include "content/art/art.h"

namespace sk::content {
namespace {

using test::NoCache;

constexpr std::uint32_t kOtherSeed = 12345u;

class EveryMap : public NoCache, public testing::WithParamInterface<int> {};

TEST_P(EveryMap, HeightFieldHasTheAdvertisedShape) {
    HeightfieldPtr hf = make_terrain(GetParam());
    ASSERT_TRUE(hf);
    EXPECT_EQ(hf->resolution, kTerrainResolution);
    EXPECT_FLOAT_EQ(hf->size, kTerrainSize);
    EXPECT_FLOAT_EQ(hf->height, kTerrainHeight);
    ASSERT_EQ(hf->samples.size(), std::size_t(kTerrainResolution) * kTerrainResolution);
    for (float s : hf->samples) {
        ASSERT_TRUE(std::isfinite(s));
        ASSERT_GE(s, 0.0f);
        ASSERT_LE(s, 1.0f);
    }
    MapInfo info = map_info(GetParam());
    EXPECT_EQ(info.index, GetParam());
    EXPECT_FLOAT_EQ(info.size, hf->size);
    EXPECT_FLOAT_EQ(info.height, hf->height);
}

TEST_P(EveryMap, IsAPureFunctionOfItsSeed) {
    HeightfieldPtr a = make_terrain(GetParam());
    HeightfieldPtr b = make_terrain(GetParam());
    HeightfieldPtr c = make_terrain(GetParam(), kOtherSeed);
    EXPECT_EQ(a->samples, b->samples);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a->samples.size(); ++i) differ += std::fabs(a->samples[i] - c->samples[i]) > 1e-3f;
    EXPECT_GT(differ, a->samples.size() / 2) << "another seed should make another map";

    TexturePtr pa = make_map_picture(GetParam()), pb = make_map_picture(GetParam());
    EXPECT_EQ(pa->image().rgba, pb->image().rgba);
    EXPECT_NE(pa->image().rgba, make_map_picture(GetParam(), kOtherSeed)->image().rgba);
}

// The picture is what the map looks like from above, so it must tell water from land where the
// heights do: blue under the water plane, never blue on ground clearly above it.
TEST_P(EveryMap, PictureMatchesTheHeights) {
    const int map = GetParam();
    HeightfieldPtr hf = make_terrain(map);
    TexturePtr pic = make_map_picture(map);
    const int n = kMapPictureSize;
    ASSERT_EQ(pic->width(), n);
    ASSERT_EQ(pic->height(), n);
    MapInfo info = map_info(map);
    int wet = 0, wrong_wet = 0, dry_blue = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            float x = (float(c) + 0.5f) / float(n) * hf->size, z = (float(r) + 0.5f) / float(n) * hf->size;
            float h = hf->height_at(x, z);
            glm::vec4 px = pic->get_pixel(c, r);
            ASSERT_FLOAT_EQ(px.a, 1.0f);
            bool blue = test::water_blue(px);
            float level = info.water_level.value_or(-1e9f);
            if (h < level - 0.01f * hf->height) {
                ++wet;
                wrong_wet += !blue;
            } else if (h > level + 0.03f * hf->height) {
                dry_blue += blue;
            }
        }
    EXPECT_EQ(wrong_wet, 0) << "of " << wet << " pixels under water";
    EXPECT_EQ(dry_blue, 0);
    if (info.water_level) {
        EXPECT_GT(wet, n * n / 50);
        EXPECT_TRUE(make_water_material(map));
    } else {
        EXPECT_EQ(wet, 0);
        EXPECT_FALSE(make_water_material(map));
    }
}

// Wherever a plane flies (inside the boundary dome, over the detailed ground), the land reaches
// out in every direction to where the fog hides everything, so the fog never shows a void
// below the horizon: the skirt carries the map's country on, meets the detailed ground along
// its edge without a gap, and under that ground sinks out of sight.
TEST_P(EveryMap, LandReachesTheHorizonFromAnywhereAPlaneCanFly) {
    const int map = GetParam();
    const MapInfo info = map_info(map);
    HeightfieldPtr detail = make_terrain(map), skirt = make_skirt(map);
    ASSERT_TRUE(detail && skirt);
    EXPECT_LT(kBoundary, 0.5f * detail->size) << "the detailed ground covers all of the dome";
    for (const SkyPreset& sky : info.skies) EXPECT_LE(kBoundary + sky.fog_end, 0.5f * skirt->size) << sky.name;
    ASSERT_EQ(skirt->resolution, kSkirtResolution);
    EXPECT_FLOAT_EQ(skirt->height, detail->height);
    const int n = skirt->resolution;
    const float offset = 0.5f * (skirt->size - detail->size);
    int edge = 0;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float lx = float(x) * skirt->spacing() - offset, lz = float(z) * skirt->spacing() - offset;
            const float h = skirt->sample(x, z) * skirt->height;
            const bool out = lx < -0.5f || lz < -0.5f || lx > detail->size + 0.5f || lz > detail->size + 0.5f;
            const bool on_edge = !out && (std::fabs(lx) < 0.5f || std::fabs(lz) < 0.5f || std::fabs(lx - detail->size) < 0.5f ||
                                          std::fabs(lz - detail->size) < 0.5f);
            if (out) {
                ASSERT_GT(h, 0.1f * skirt->height) << "hills beyond the walls, at " << lx << ", " << lz;
            } else if (on_edge) {
                ++edge;
                const float d = detail->height_at(std::clamp(lx, 0.0f, detail->size), std::clamp(lz, 0.0f, detail->size));
                ASSERT_LE(h, d) << lx << ", " << lz;
                ASSERT_GT(h, d - 6.0f) << lx << ", " << lz;
            } else {
                ASSERT_LE(h, detail->height_at(lx, lz)) << "under the detailed ground, at " << lx << ", " << lz;
            }
        }
    EXPECT_GT(edge, 4 * int(detail->size / skirt->spacing()) - 4) << "skirt samples fall on the detailed ground's edge";
    EXPECT_EQ(make_skirt(map)->samples, skirt->samples);
    MaterialPtr mat = make_skirt_material(map);
    ASSERT_TRUE(mat);
    TexturePtr picture = mat->get_texture("_MainTex");
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->image().empty());
}

INSTANTIATE_TEST_SUITE_P(Maps, EveryMap, testing::Range(0, kMapCount),
                         [](const testing::TestParamInfo<int>& p) { return std::string(test::map_name(p.param)); });

// ---- each map's character -------------------------------------------------------------------

// 4-connected regions of samples under `level` (fractions of the height); returns a label per
// sample (-1 dry) and the size of each region.
struct Regions {
    std::vector<int> label;
    std::vector<int> size;
};
Regions wet_regions(const Heightfield& hf, float level) {
    const int n = hf.resolution;
    Regions out;
    out.label.assign(std::size_t(n) * n, -1);
    for (int start = 0; start < n * n; ++start) {
        if (out.label[std::size_t(start)] >= 0 || hf.samples[std::size_t(start)] >= level) continue;
        int id = int(out.size.size());
        out.size.push_back(0);
        std::queue<int> q;
        q.push(start);
        out.label[std::size_t(start)] = id;
        while (!q.empty()) {
            int i = q.front();
            q.pop();
            ++out.size.back();
            int x = i % n, z = i / n;
            const int nx[4] = {x - 1, x + 1, x, x}, nz[4] = {z, z, z - 1, z + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || nx[k] >= n || nz[k] < 0 || nz[k] >= n) continue;
                int j = nz[k] * n + nx[k];
                if (out.label[std::size_t(j)] < 0 && hf.samples[std::size_t(j)] < level) {
                    out.label[std::size_t(j)] = id;
                    q.push(j);
                }
            }
        }
    }
    return out;
}

using MapCharacter = NoCache;

TEST_F(MapCharacter, WyomingIsMountainsWithHighRelief) {
    HeightfieldPtr hf = make_terrain(0);
    std::vector<float> play = test::interior(*hf);
    // Over the play area itself, not just its walls: peaks well above the valleys.
    EXPECT_GT(test::quantile(play, 0.99) - test::quantile(play, 0.01), 0.55f);
    EXPECT_GT(test::quantile(play, 0.9) - test::quantile(play, 0.1), 0.3f);
    EXPECT_FALSE(map_info(0).water_level);
    // Snow on the high ground, grass in the valleys.
    TexturePtr pic = make_map_picture(0);
    const int n = pic->width();
    int high = 0, high_white = 0, low = 0, low_green = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            float h = hf->height_at((float(c) + 0.5f) / float(n) * hf->size, (float(r) + 0.5f) / float(n) * hf->size) / hf->height;
            glm::vec4 px = pic->get_pixel(c, r);
            if (h > 0.8f) ++high, high_white += test::white_ish(px);
            if (h < 0.1f) ++low, low_green += test::green(px);
        }
    ASSERT_GT(high, 100);
    ASSERT_GT(low, 1000);
    EXPECT_GT(high_white, high / 2);
    EXPECT_GT(low_green, low * 8 / 10);
}

// A loch, not a river: one broad lake in the middle of the map, wide every way, and the
// water surface the map declares covers all of it.
TEST_F(MapCharacter, LochIsOneBroadLakeUnderItsWaterSurface) {
    MapInfo info = map_info(1);
    ASSERT_TRUE(info.water_level);
    HeightfieldPtr hf = make_terrain(1);
    float level = *info.water_level / hf->height;
    Regions wet = wet_regions(*hf, level);
    ASSERT_FALSE(wet.size.empty());
    auto biggest = std::max_element(wet.size.begin(), wet.size.end());
    int total = 0;
    for (int s : wet.size) total += s;
    const int n = hf->resolution;
    const float sp = hf->spacing();
    EXPECT_GT(float(total) * sp * sp, 1.5e6f) << "a broad lake: over a square mile and a half of it";
    EXPECT_GT(*biggest, total * 9 / 10) << "one loch, not scattered ponds";
    const int id = int(biggest - wet.size.begin());
    int xmin = n, xmax = -1, zmin = n, zmax = -1;
    for (int i = 0; i < n * n; ++i) {
        if (wet.label[std::size_t(i)] != id) continue;
        const int x = i % n, z = i / n;
        xmin = std::min(xmin, x), xmax = std::max(xmax, x), zmin = std::min(zmin, z), zmax = std::max(zmax, z);
        // All of it under the declared surface.
        const float lx = float(x) * sp, lz = float(z) * sp;
        ASSERT_TRUE(lx >= info.water_min.x && lx <= info.water_max.x && lz >= info.water_min.y && lz <= info.water_max.y)
            << lx << ", " << lz;
    }
    EXPECT_GT(float(xmax - xmin) * sp, 1200.0f);
    EXPECT_GT(float(zmax - zmin) * sp, 1000.0f);
    // Wide, not long and thin: open water 300 units from the shore every way round some point.
    bool open = false;
    for (int z = zmin; z <= zmax && !open; z += 4)
        for (int x = xmin; x <= xmax && !open; x += 4) {
            bool all = true;
            for (int k = 0; k < 16 && all; ++k) {
                const float a = 6.2831853f * float(k) / 16.0f;
                for (float r = 50.0f; r <= 300.0f && all; r += 50.0f) {
                    const int sx = x + int(std::lround(r * std::cos(a) / sp)), sz = z + int(std::lround(r * std::sin(a) / sp));
                    all = sx >= 0 && sz >= 0 && sx < n && sz < n && wet.label[std::size_t(sz) * n + sx] == id;
                }
            }
            open = all;
        }
    EXPECT_TRUE(open);
    // It lies in the play area, around its middle.
    EXPECT_LT(float(xmin) * sp - 0.5f * hf->size, 0.0f);
    EXPECT_GT(float(xmax) * sp - 0.5f * hf->size, 0.0f);
    EXPECT_GT(float(xmin) * sp - 0.5f * hf->size, -kPlayHalf);
    EXPECT_LT(float(xmax) * sp - 0.5f * hf->size, kPlayHalf);
}

TEST_F(MapCharacter, UvacHasALongLowRiverBetweenHighWalls) {
    MapInfo info = map_info(2);
    ASSERT_TRUE(info.water_level);
    HeightfieldPtr hf = make_terrain(2);
    const int n = hf->resolution;
    float level = *info.water_level / hf->height;
    Regions wet = wet_regions(*hf, level);
    ASSERT_FALSE(wet.size.empty());
    int id = int(std::max_element(wet.size.begin(), wet.size.end()) - wet.size.begin());
    // One channel runs through every row of the play area, and it stays narrow.
    const float sp = hf->spacing();
    const int row0 = int((0.5f * hf->size - kPlayHalf) / sp), row1 = int((0.5f * hf->size + kPlayHalf) / sp);
    int total = 0;
    for (int z = row0; z <= row1; ++z) {
        int in_row = 0;
        for (int x = 0; x < n; ++x) in_row += wet.label[std::size_t(z) * n + x] == id;
        EXPECT_GT(in_row, 0) << "row " << z;
        EXPECT_LT(in_row, n / 4) << "row " << z;
        total += in_row;
    }
    EXPECT_LT(total, n * n / 5);
    // The river winds: it swings across a good part of the map's width.
    int xmin = n, xmax = -1;
    for (int i = 0; i < n * n; ++i)
        if (wet.label[std::size_t(i)] == id) xmin = std::min(xmin, i % n), xmax = std::max(xmax, i % n);
    EXPECT_GT(float(xmax - xmin) * sp, 500.0f);
    // The plateau the canyon cuts into stands far above the water.
    EXPECT_GT(test::quantile(test::interior(*hf), 0.5), level + 0.3f);
}

TEST_F(MapCharacter, SiberiaIsAHighSnowfield) {
    EXPECT_FALSE(map_info(3).water_level);
    // Its lowest ground lies above the other maps' valley floors (their lowest twentieth: the
    // canyon is a narrow share of its map), and it rolls rather than lies flat.
    std::vector<float> play = test::interior(*make_terrain(3));
    for (int m = 0; m < 3; ++m)
        EXPECT_GT(test::quantile(play, 0.1), test::quantile(test::interior(*make_terrain(m)), 0.05) + 0.04f) << test::map_name(m);
    EXPECT_GT(test::quantile(play, 0.95) - test::quantile(play, 0.05), 0.08f);
    TexturePtr pic = make_map_picture(3);
    const int n = pic->width();
    int white = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) white += test::white_ish(pic->get_pixel(c, r));
    EXPECT_GT(white, n * n * 6 / 10);
    // The other maps' play areas are green, not white (snow caps their high walls).
    const float size = make_terrain(0)->size;
    for (int m = 0; m < 3; ++m) {
        TexturePtr other = make_map_picture(m);
        int w = 0, in_play = 0;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const float x = ((float(c) + 0.5f) / float(n) - 0.5f) * size, z = ((float(r) + 0.5f) / float(n) - 0.5f) * size;
                if (std::fabs(x) > kPlayHalf || std::fabs(z) > kPlayHalf) continue;
                ++in_play;
                w += test::white_ish(other->get_pixel(c, r));
            }
        EXPECT_LT(w, in_play / 4) << test::map_name(m);
    }
}

TEST_F(MapCharacter, MapsDifferFromEachOther) {
    std::vector<HeightfieldPtr> maps;
    for (int m = 0; m < kMapCount; ++m) maps.push_back(make_terrain(m));
    for (int a = 0; a < kMapCount; ++a)
        for (int b = a + 1; b < kMapCount; ++b) {
            double diff = 0.0;
            for (std::size_t i = 0; i < maps[a]->samples.size(); ++i) diff += std::fabs(maps[a]->samples[i] - maps[b]->samples[i]);
            diff /= double(maps[a]->samples.size());
            EXPECT_GT(diff, 0.05) << test::map_name(a) << " vs " << test::map_name(b);
            EXPECT_NE(maps[a]->name, maps[b]->name);
        }
}

// ---- materials --------------------------------------------------------------------------------

class MapMaterials : public NoCache, public testing::WithParamInterface<int> {};

TEST_P(MapMaterials, TerrainMaterialCarriesTheSplatProperties) {
    const int map = GetParam();
    MaterialPtr mat = make_terrain_material(map);
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->shader, ShaderKind::TerrainSplat);
    TexturePtr control = mat->get_texture("_Control");
    ASSERT_TRUE(control);
    ASSERT_FALSE(control->image().empty());
    // The four weights of every control texel share the whole: no ground is left unpainted.
    for (int y = 0; y < control->height(); ++y)
        for (int x = 0; x < control->width(); ++x) {
            glm::vec4 w = control->get_pixel(x, y);
            ASSERT_NEAR(w.r + w.g + w.b + w.a, 1.0f, 0.02f) << x << "," << y;
        }
    MapInfo info = map_info(map);
    for (int i = 0; i < 4; ++i) {
        std::string prop = "_Splat" + std::to_string(i);
        TexturePtr layer = mat->get_texture(prop);
        ASSERT_TRUE(layer) << prop;
        EXPECT_EQ(layer->name, info.splat_layers[std::size_t(i)]);
        EXPECT_EQ(layer->wrap, TextureWrap::Repeat);
        EXPECT_GT(mat->get_texture_scale(prop).x, 1.0f) << "layers repeat across the map";
    }
    TexturePtr main = mat->get_texture("_MainTex");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->image().rgba, make_map_picture(map)->image().rgba);
    for (const std::string& grass : info.grass_candidates) EXPECT_TRUE(make_texture_by_name(grass)) << grass;
}

TEST_P(MapMaterials, SkiesCarryZenithHorizonAndFog) {
    const int map = GetParam();
    MaterialPtr first = make_sky_material(map, 0), second = make_sky_material(map, 1);
    for (const MaterialPtr& sky : {first, second}) {
        ASSERT_TRUE(sky);
        EXPECT_EQ(sky->shader, ShaderKind::Sky);
        EXPECT_TRUE(sky->colors.count("_Color"));
        EXPECT_TRUE(sky->colors.count("_Horizon"));
        EXPECT_TRUE(sky->colors.count("_Fog"));
        EXPECT_LT(sky->get_float("_FogStart"), sky->get_float("_FogEnd"));
        EXPECT_GT(sky->get_float("_FogStart"), 0.0f);
    }
    EXPECT_NE(first->name, second->name);
    EXPECT_NE(first->get_color("_Color"), second->get_color("_Color"));
    // Variants wrap, negative ones too.
    EXPECT_EQ(make_sky_material(map, 2)->name, first->name);
    EXPECT_EQ(make_sky_material(map, -1)->name, second->name);
}

INSTANTIATE_TEST_SUITE_P(Maps, MapMaterials, testing::Range(0, kMapCount),
                         [](const testing::TestParamInfo<int>& p) { return std::string(test::map_name(p.param)); });

TEST(MapInfo, OutOfRangeIndicesClamp) {
    EXPECT_EQ(map_info(-3).index, 0);
    EXPECT_EQ(map_info(kMapCount + 5).index, kMapCount - 1);
    for (int m = 0; m < kMapCount; ++m) {
        MapInfo info = map_info(m);
        EXPECT_NEAR(glm::length(info.sun_direction), 1.0f, 1e-4f);
        EXPECT_GT(info.sun_direction.y, 0.0f) << "the sun is above the horizon";
        EXPECT_EQ(info.name, test::map_name(m));
    }
}

}  // namespace
}  // namespace sk::content
