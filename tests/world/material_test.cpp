// Terrain texturing on small textures: the control-texture rule pixel by pixel, the two-second
// wait, the one-time darkening, the random grass, the zoom, and the keep-the-material switch.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"
#include "world/material.h"

namespace sk::world {
namespace {

using Bytes = std::array<int, 4>;

Bytes bytes_at(const Texture& t, int x, int y) {
    const std::uint8_t* p = t.image().at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TexturePtr filled(const char* name, int w, int h, Bytes c) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int i = 0; i < 4; ++i) img.at(x, y)[i] = std::uint8_t(c[std::size_t(i)]);
    return make_texture(name, std::move(img));
}

// What the control texture stores for each weight set: 0.3 and 0.7 in 8 bits.
constexpr Bytes kGrass{0, 77, 0, 179};
constexpr Bytes kRed{77, 0, 0, 179};
constexpr Bytes kBlue{0, 0, 77, 179};

class Terrain : public ::testing::Test {
protected:
    Engine engine;
    Object* terrain = nullptr;
    material* m = nullptr;
    MaterialPtr shared;  // the map's material as the scene hands it over
    TexturePtr own_control = filled("own control", 4, 4, {1, 2, 3, 4});
    TexturePtr own_grass = filled("own grass", 2, 2, {9, 9, 9, 9});

    // A scene with a terrain whose control texture is `size` square and picture twice that.
    void build(int size, TexturePtr picture, const std::function<void(material&)>& setup = {}) {
        shared = make_material("terrain", ShaderKind::TerrainSplat);
        shared->set_texture("_Control", own_control);
        shared->set_texture("_Splat1", own_grass);
        engine.register_scene("s", [&, size, picture](Engine& e) {
            Object& o = e.create("terrain");
            o.add<TerrainRenderer>(nullptr, shared);
            material& c = o.add<material>();
            c.splat = filled("splat", size, size, {0, 0, 0, 0});
            c.mapa1 = picture;
            c.mapa = filled("fourth", 2, 2, {200, 100, 50, 128});
            c.zeleno = {filled("g0", 1, 1, {0, 10, 0, 255}), filled("g1", 1, 1, {0, 20, 0, 255}),
                        filled("g2", 1, 1, {0, 30, 0, 255})};
            c.mat = shared;
            if (setup) setup(c);
            terrain = &o;
            m = &c;
        });
        engine.start_scene("s");
    }
    // 0.25 s frames add up exactly: the scene starts at 0.25, so 2.0 s have passed at 2.25.
    void run_until(double seconds) {
        while (engine.time().now < seconds - 1e-9) engine.step(0.25f);
    }
    MaterialPtr drawn() const { return terrain->get<TerrainRenderer>()->material; }
};

// ---------------------------------------------------------------- the control rule

struct PixelCase {
    const char* name;
    Bytes picture;
    Bytes want;
};

const PixelCase kPixelCases[] = {
    {"EqualHalfGreyIsNotGreenAndReddish", {128, 128, 128, 255}, kRed},
    {"BlackGetsTheBlueLayer", {0, 0, 0, 255}, kBlue},
    {"PureGreenIsGrass", {0, 255, 0, 255}, kGrass},
    {"GreenJustDominates", {85, 100, 84, 255}, kGrass},      // 1.7 x 100 = 170 > 169
    {"GreenJustFallsShort", {86, 100, 85, 255}, kBlue},      // 170 < 171, and red is 0.34
    {"RedJustAboveTheThreshold", {103, 0, 0, 255}, kRed},    // 0.404
    {"RedJustBelowTheThreshold", {101, 0, 0, 255}, kBlue},   // 0.396
    {"WhiteSnowIsReddish", {255, 255, 255, 255}, kRed},
    {"SkyBlueGetsTheBlueLayer", {40, 90, 200, 255}, kBlue},
    {"PictureAlphaIsIgnored", {0, 200, 0, 0}, kGrass},
};

class ControlRule : public Terrain, public ::testing::WithParamInterface<PixelCase> {};
INSTANTIATE_TEST_SUITE_P(Pixels, ControlRule, ::testing::ValuesIn(kPixelCases),
                         [](const ::testing::TestParamInfo<PixelCase>& i) { return std::string(i.param.name); });

TEST_P(ControlRule, EveryOtherPicturePixelDecidesItsControlPixel) {
    const PixelCase& c = GetParam();
    // The picture carries the case on even columns and rows only; the pixels in between would
    // give the opposite answer if they were read.
    const Bytes odd = c.want == kGrass ? Bytes{0, 0, 0, 255} : Bytes{0, 255, 0, 255};
    TexturePtr pic = filled("picture", 6, 6, odd);
    for (int y = 0; y < 6; y += 2)
        for (int x = 0; x < 6; x += 2)
            for (int i = 0; i < 4; ++i) pic->edit_image().at(x, y)[i] = std::uint8_t(c.picture[std::size_t(i)]);
    build(3, pic);
    run_until(2.5);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) EXPECT_EQ(bytes_at(*m->splat, col, r), c.want) << col << "," << r;
}

TEST_F(Terrain, ControlTextureFollowsAMixedPicturePixelByPixel) {
    // Rows from the bottom. Each control pixel (c, r) reads the picture at (2c, 2r).
    const Bytes g{10, 200, 10, 255}, red{180, 90, 60, 255}, dark{20, 30, 40, 255};
    const std::array<std::array<Bytes, 2>, 2> layout = {{{g, red}, {dark, g}}};
    TexturePtr pic = filled("picture", 4, 4, {255, 255, 255, 255});
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4; ++i) pic->edit_image().at(2 * c, 2 * r)[i] = std::uint8_t(layout[std::size_t(r)][std::size_t(c)][std::size_t(i)]);
    build(2, pic);
    run_until(2.5);
    EXPECT_EQ(bytes_at(*m->splat, 0, 0), kGrass);
    EXPECT_EQ(bytes_at(*m->splat, 1, 0), kRed);
    EXPECT_EQ(bytes_at(*m->splat, 0, 1), kBlue);
    EXPECT_EQ(bytes_at(*m->splat, 1, 1), kGrass);
    EXPECT_EQ(drawn()->get_texture("_Control"), m->splat);
    EXPECT_EQ(m->b, 1);
}

TEST_F(Terrain, APictureTooSmallRepeatsItsEdge) {
    // A 2 x 2 picture for a 2 x 2 control: (2, 0) and beyond read the edge pixels.
    TexturePtr pic = filled("picture", 2, 2, {0, 0, 0, 255});
    for (int i = 0; i < 4; ++i) pic->edit_image().at(1, 0)[i] = std::uint8_t(Bytes{0, 255, 0, 255}[std::size_t(i)]);
    build(2, pic);
    run_until(2.5);
    EXPECT_EQ(bytes_at(*m->splat, 0, 0), kBlue);
    EXPECT_EQ(bytes_at(*m->splat, 1, 0), kGrass);
    EXPECT_EQ(bytes_at(*m->splat, 1, 1), kBlue);
}

// ---------------------------------------------------------------- timing and the darkening

TEST_F(Terrain, GeneratesOnceJustAfterTwoSecondsAndDarkensTheFourthLayerOnce) {
    build(2, filled("picture", 4, 4, {0, 255, 0, 255}));
    run_until(2.25);  // exactly two seconds since the scene started: not yet
    EXPECT_EQ(m->b, 0);
    EXPECT_EQ(bytes_at(*m->splat, 0, 0), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(bytes_at(*m->mapa, 0, 0), (Bytes{200, 100, 50, 128}));
    EXPECT_EQ(drawn()->get_texture("_Control"), own_control);
    const std::uint64_t version = m->splat->version;
    run_until(2.5);
    EXPECT_EQ(m->b, 1);
    EXPECT_EQ(bytes_at(*m->splat, 1, 1), kGrass);
    EXPECT_GT(m->splat->version, version);  // applied, so the renderer uploads it again
    run_until(10.0);
    // 200 - 64 (0.25 of 255), 100 - 64, 50 - 64 clamps to 0; alpha 1. Once only.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(bytes_at(*m->mapa, x, y), (Bytes{136, 36, 0, 255}));
}

TEST_F(Terrain, EverySceneVisitDarkensFromTheSameFourthLayer) {
    // Textures that outlive a scene (cached content) are darkened once per visit, not once more
    // on every visit.
    TexturePtr fourth = filled("fourth", 2, 2, {200, 100, 50, 128});
    for (int visit = 0; visit < 2; ++visit) {
        build(2, filled("picture", 4, 4, {0, 0, 0, 255}), [&](material& c) { c.mapa = fourth; });
        run_until(engine.time().now + 3.0);
        EXPECT_EQ(bytes_at(*m->mapa, 0, 0), (Bytes{136, 36, 0, 255})) << "visit " << visit;
        EXPECT_EQ(drawn()->get_texture("_Splat3"), m->mapa);
        EXPECT_EQ(bytes_at(*fourth, 0, 0), (Bytes{200, 100, 50, 128}));
    }
}

// A fourth layer that can read its pixels again (the map's cached picture) is darkened as the
// pixels are read: the same picture, with no copy kept in memory once it has been handed over,
// and the map's own picture never touched.
TEST_F(Terrain, AReloadableFourthLayerIsDarkenedAsItIsReadAndKeptNowhere) {
    int reads = 0;
    TexturePtr fourth = make_lazy_texture("fourth", 2, 2, [&reads] {
        ++reads;
        Image img(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) img.set_pixel(x, y, {200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 128 / 255.0f});
        return img;
    });
    fourth->wrap = TextureWrap::Clamp;
    build(2, filled("picture", 4, 4, {0, 0, 0, 255}), [&](material& c) { c.mapa = fourth; });
    run_until(engine.time().now + 3.0);
    ASSERT_EQ(m->b, 1);
    EXPECT_EQ(drawn()->get_texture("_Splat3"), m->mapa);
    EXPECT_EQ(drawn()->get_texture("_Specular"), m->mapa);
    EXPECT_EQ(m->mapa->wrap, TextureWrap::Clamp);
    EXPECT_FALSE(m->mapa->resident()) << "nothing read yet: a renderer reads it when it draws it";
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(bytes_at(*m->mapa, x, y), (Bytes{136, 36, 0, 255}));
    EXPECT_TRUE(m->mapa->release_pixels()) << "and it can let them go, to be made again";
    EXPECT_EQ(bytes_at(*m->mapa, 1, 1), (Bytes{136, 36, 0, 255}));
    EXPECT_EQ(bytes_at(*fourth, 0, 0), (Bytes{200, 100, 50, 128})) << "the map's picture stays as it was";
    EXPECT_GE(reads, 2);
}

TEST_F(Terrain, KeepingTheMaterialChangesNeitherGrassNorControlAndNeverDarkens) {
    build(2, filled("picture", 4, 4, {0, 255, 0, 255}), [](material& c) { c.a = 1; });
    run_until(6.0);
    EXPECT_EQ(m->b, 0);
    EXPECT_EQ(drawn()->get_texture("_Splat1"), own_grass);
    EXPECT_EQ(drawn()->get_texture("_Control"), own_control);
    EXPECT_EQ(bytes_at(*m->splat, 0, 0), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(bytes_at(*m->mapa, 0, 0), (Bytes{200, 100, 50, 128}));
    // The layers are still put on the material every frame.
    EXPECT_EQ(drawn()->get_texture("_Splat3"), m->mapa);
    EXPECT_EQ(drawn()->get_texture("_Specular"), m->mapa);
    EXPECT_EQ(drawn()->get_texture("_MainTex"), m->mapa1);
}

// ---------------------------------------------------------------- grass, material, zoom

TEST_F(Terrain, PicksEachGrassCandidateForSomeSeedAndNothingElse) {
    std::set<std::string> seen;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        engine.random().reseed(seed);
        build(2, filled("picture", 4, 4, {0, 0, 0, 255}));
        engine.step(0.25f);
        TexturePtr grass = drawn()->get_texture("_Splat1");
        ASSERT_TRUE(grass);
        seen.insert(grass->name);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"g0", "g1", "g2"}));
}

TEST_F(Terrain, TheSameSeedPicksTheSameGrass) {
    std::string first;
    for (int run = 0; run < 2; ++run) {
        engine.random().reseed(7);
        build(2, filled("picture", 4, 4, {0, 0, 0, 255}));
        engine.step(0.25f);
        if (run == 0) first = drawn()->get_texture("_Splat1")->name;
        else EXPECT_EQ(drawn()->get_texture("_Splat1")->name, first);
    }
}

TEST_F(Terrain, EditsTheTerrainsOwnMaterialInstance) {
    build(2, filled("picture", 4, 4, {0, 255, 0, 255}));
    run_until(3.0);
    // The map's material as handed over is untouched; the terrain draws its own copy, and the
    // grass went to that copy because `mat` named the terrain's material.
    EXPECT_NE(drawn(), shared);
    EXPECT_EQ(m->mat, drawn());
    EXPECT_EQ(shared->get_texture("_Control"), own_control);
    EXPECT_EQ(shared->get_texture("_Splat1"), own_grass);
    EXPECT_NE(drawn()->get_texture("_Splat1"), own_grass);
}

TEST_F(Terrain, AnEmptyCandidateListKeepsTheGrass) {
    build(2, filled("picture", 4, 4, {0, 0, 0, 255}), [](material& c) { c.zeleno.clear(); });
    engine.step(0.25f);
    EXPECT_EQ(drawn()->get_texture("_Splat1"), own_grass);
}

TEST_F(Terrain, AMeshTerrainOrNoRendererAtAllStillGetsItsControlTexture) {
    for (bool mesh : {true, false}) {
        MaterialPtr own = make_material("mesh terrain", ShaderKind::TerrainSplat);
        material* c = nullptr;
        engine.register_scene("m", [&](Engine& e) {
            Object& o = e.create("terrain");
            if (mesh) o.add<MeshRenderer>(nullptr, own);
            c = &o.add<material>();
            c->splat = filled("splat", 2, 2, {0, 0, 0, 0});
            c->mapa1 = filled("picture", 4, 4, {0, 255, 0, 255});
        });
        engine.start_scene("m");
        run_until(engine.time().now + 3.0);
        EXPECT_EQ(bytes_at(*c->splat, 1, 1), kGrass) << (mesh ? "mesh" : "none");
        EXPECT_EQ(c->renderer_material() != nullptr, mesh);
        if (mesh) {
            EXPECT_EQ(c->renderer_material()->get_texture("_Control"), c->splat);
        }
    }
}

struct ZoomCase {
    const char* name;
    float stored;
    float scale, offset;
};
class Zoom : public Terrain, public ::testing::WithParamInterface<ZoomCase> {};
INSTANTIATE_TEST_SUITE_P(Stored, Zoom,
                         ::testing::Values(ZoomCase{"NeverWrittenNoZoom", 0.0f, 1.0f, 0.0f},
                                           ZoomCase{"HalfZoomsAboutTheCentre", 0.5f, 1.5f, -0.25f},
                                           ZoomCase{"TwoZoomsAboutTheCentre", 2.0f, 3.0f, -1.0f}),
                         [](const ::testing::TestParamInfo<ZoomCase>& i) { return std::string(i.param.name); });

TEST_P(Zoom, ScalesAndOffsetsTheFourthLayerControlAndPicture) {
    const ZoomCase& c = GetParam();
    if (c.stored != 0.0f) engine.store().set_float(vocab::key::povecanje, c.stored);
    build(2, filled("picture", 4, 4, {0, 0, 0, 255}));
    shared->set_texture_scale("_Splat1", {40, 40});
    drawn()->set_texture_scale("_Splat1", {40, 40});
    run_until(3.0);
    EXPECT_FLOAT_EQ(m->x, c.stored);
    for (const char* prop : {"_Splat3", "_Control", "_MainTex"}) {
        EXPECT_EQ(drawn()->get_texture_scale(prop), glm::vec2(c.scale)) << prop;
        EXPECT_EQ(drawn()->get_texture_offset(prop), glm::vec2(c.offset)) << prop;
    }
    EXPECT_EQ(drawn()->get_texture_scale("_Splat1"), glm::vec2(40.0f));  // the other layers keep their tiling
}

}  // namespace
}  // namespace sk::world
