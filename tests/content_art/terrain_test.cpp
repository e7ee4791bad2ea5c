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
    EXPECT_EQ(pa->image.rgba, pb->image.rgba);
    EXPECT_NE(pa->image.rgba, make_map_picture(GetParam(), kOtherSeed)->image.rgba);
}

// The picture is what the map looks like from above, so it must tell water from land where the
// heights do: blue under the water plane, never blue on ground clearly above it.
TEST_P(EveryMap, PictureMatchesTheHeights) {
    const int map = GetParam();
    HeightfieldPtr hf = make_terrain(map);
    TexturePtr pic = make_map_picture(map);
    ASSERT_EQ(pic->width(), 256);
    ASSERT_EQ(pic->height(), 256);
    MapInfo info = map_info(map);
    int wet = 0, wrong_wet = 0, dry_blue = 0;
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            float x = (float(c) + 0.5f) / 256.0f * hf->size, z = (float(r) + 0.5f) / 256.0f * hf->size;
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
        EXPECT_GT(wet, 256 * 256 / 50);
        EXPECT_TRUE(make_water_material(map));
    } else {
        EXPECT_EQ(wet, 0);
        EXPECT_FALSE(make_water_material(map));
    }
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
    int high = 0, high_white = 0, low = 0, low_green = 0;
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) {
            float h = hf->height_at((float(c) + 0.5f) / 256.0f * hf->size, (float(r) + 0.5f) / 256.0f * hf->size) / hf->height;
            glm::vec4 px = pic->get_pixel(c, r);
            if (h > 0.8f) ++high, high_white += test::white_ish(px);
            if (h < 0.1f) ++low, low_green += test::green(px);
        }
    ASSERT_GT(high, 100);
    ASSERT_GT(low, 1000);
    EXPECT_GT(high_white, high / 2);
    EXPECT_GT(low_green, low * 8 / 10);
}

TEST_F(MapCharacter, LochIsOneLongBodyOfWater) {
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
    EXPECT_GT(total, n * n * 4 / 100) << "a real share of the map lies under the water";
    EXPECT_LT(total, n * n * 35 / 100);
    EXPECT_GT(*biggest, total * 9 / 10) << "one loch, not scattered ponds";
    // A loch is long and narrow: it runs most of the way across the map.
    int id = int(biggest - wet.size.begin()), zmin = n, zmax = -1;
    for (int i = 0; i < n * n; ++i)
        if (wet.label[std::size_t(i)] == id) zmin = std::min(zmin, i / n), zmax = std::max(zmax, i / n);
    EXPECT_GT(zmax - zmin, n / 2);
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
    int total = 0;
    for (int z = n * 15 / 100; z <= n * 85 / 100; ++z) {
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
    EXPECT_GT(xmax - xmin, n / 5);
    // The plateau the canyon cuts into stands far above the water.
    EXPECT_GT(test::quantile(test::interior(*hf), 0.5), level + 0.3f);
}

TEST_F(MapCharacter, SiberiaIsAHighSnowfield) {
    EXPECT_FALSE(map_info(3).water_level);
    // Its lowest ground lies above the other maps' valley floors, and it rolls rather than lies flat.
    std::vector<float> play = test::interior(*make_terrain(3));
    for (int m = 0; m < 3; ++m)
        EXPECT_GT(test::quantile(play, 0.1), test::quantile(test::interior(*make_terrain(m)), 0.1) + 0.04f) << test::map_name(m);
    EXPECT_GT(test::quantile(play, 0.95) - test::quantile(play, 0.05), 0.08f);
    TexturePtr pic = make_map_picture(3);
    int white = 0;
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) white += test::white_ish(pic->get_pixel(c, r));
    EXPECT_GT(white, 256 * 256 * 6 / 10);
    // The other maps are green, not white.
    for (int m = 0; m < 3; ++m) {
        TexturePtr other = make_map_picture(m);
        int w = 0;
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < 256; ++c) w += test::white_ish(other->get_pixel(c, r));
        EXPECT_LT(w, 256 * 256 / 4) << test::map_name(m);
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
    ASSERT_FALSE(control->image.empty());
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
    EXPECT_EQ(main->image.rgba, make_map_picture(map)->image.rgba);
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
