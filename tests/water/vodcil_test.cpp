// The water surface on its own: the patches it thins (by x scale, within a neighbourhood of
// 200 units, judged on the patches present at the start), the plain pieces it clears, the
// centre it hangs under without moving, and the colliders it adds or, with `o` = 1, does not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "vocabulary/vocabulary.h"
#include "world/vodcil.h"

namespace sk::world {
namespace {

// Counts its object's removals: a patch that several larger ones find goes once.
struct Removals : Component {
    int* count = nullptr;
    void on_destroy() override { ++*count; }
};

MeshPtr quad() {
    auto m = std::make_shared<Mesh>();
    m->vertices.resize(4);
    m->vertices[0].position = {-50, 0, -50};
    m->vertices[1].position = {-50, 0, 50};
    m->vertices[2].position = {50, 0, 50};
    m->vertices[3].position = {50, 0, -50};
    m->indices = {0, 1, 2, 0, 2, 3};
    m->recompute_bounds();
    return m;
}

class Water : public ::testing::Test {
protected:
    // Before the engine: the patches' counters are still written while the engine goes.
    std::vector<int> removed;  // per patch, how often it went
    Engine engine;
    std::vector<ObjectRef> patches;

    void SetUp() override {
        engine.register_scene("s", [](Engine&) {});
        engine.start_scene("s");
        removed.reserve(16);
    }
    void step() { engine.step(1.0f / 60.0f); }

    Object& patch(Vec3 at, float x_scale) {
        Object& p = engine.create("patch" + std::to_string(patches.size()));
        p.set_tag(vocab::tag::vodaa);
        p.set_position(at);
        p.set_local_scale({x_scale, 1.0f, 1.0f});
        removed.push_back(0);
        p.add<Removals>().count = &removed.back();
        patches.emplace_back(&p);
        return p;
    }
    // The surface, placed far from every patch and with the smallest scale, so that it neither
    // removes nor is removed by any of them.
    vodcil& surface(Vec3 at = {5000, 0, 5000}, float x_scale = 1e-3f) {
        Object& s = engine.create("water");
        s.set_position(at);
        s.set_local_scale({x_scale, 1.0f, x_scale});
        s.set_layer(kLayerWater);
        s.add<MeshRenderer>(quad(), nullptr);
        return s.add<vodcil>();
    }
    std::vector<bool> kept() const {
        std::vector<bool> k;
        for (const ObjectRef& p : patches) k.push_back(bool(p));
        return k;
    }
};

struct ThinCase {
    const char* name;
    std::vector<std::pair<Vec3, float>> patches;  // position, x scale
    std::vector<bool> kept;
};

class Thinning : public Water, public ::testing::WithParamInterface<ThinCase> {};

TEST_P(Thinning, KeepsTheLargestOfEachNeighbourhood) {
    const ThinCase& c = GetParam();
    for (const auto& [at, s] : c.patches) patch(at, s);
    surface();
    step();
    EXPECT_EQ(kept(), c.kept);
    for (std::size_t i = 0; i < removed.size(); ++i) EXPECT_LE(removed[i], 1) << "patch " << i;
}

const ThinCase kThinCases[] = {
    {"EqualScalesBothStay", {{{0, 0, 0}, 2.0f}, {{50, 0, 0}, 2.0f}}, {true, true}},
    {"ThreeTwoOneOnlyThreeStays", {{{0, 0, 0}, 3.0f}, {{60, 0, 0}, 2.0f}, {{0, 0, 60}, 1.0f}}, {true, false, false}},
    {"OrderDoesNotMatter", {{{0, 0, 0}, 1.0f}, {{60, 0, 0}, 2.0f}, {{0, 0, 60}, 3.0f}}, {false, false, true}},
    {"JustUnder200ApartCompared", {{{0, 0, 0}, 2.0f}, {{199.9f, 0, 0}, 1.0f}}, {true, false}},
    {"Exactly200ApartNeverCompared", {{{0, 0, 0}, 2.0f}, {{200, 0, 0}, 1.0f}}, {true, true}},
    {"FarApartNeverCompared", {{{0, 0, 0}, 5.0f}, {{0, 150, 250}, 1.0f}}, {true, true}},
    {"DistanceIsInThreeDimensions", {{{0, 0, 0}, 5.0f}, {{150, 150, 0}, 1.0f}}, {true, true}},
    // A chain: the middle patch is removed by the largest, but still removes the smallest,
    // which the largest cannot reach; all are judged on what was there at the start.
    {"ARemovedPatchStillRemovesItsSmallerNeighbours", {{{0, 0, 0}, 3.0f}, {{150, 0, 0}, 2.0f}, {{300, 0, 0}, 1.0f}}, {true, false, false}},
    {"OnlyTheXScaleCounts", {{{0, 0, 0}, 1.0f}, {{10, 0, 0}, 0.5f}}, {true, false}},
};
INSTANTIATE_TEST_SUITE_P(Patches, Thinning, ::testing::ValuesIn(kThinCases),
                         [](const ::testing::TestParamInfo<ThinCase>& i) { return std::string(i.param.name); });

TEST_F(Water, OnlyTheXScaleIsCompared) {
    Object& tall = patch({0, 0, 0}, 1.0f);
    tall.set_local_scale({1.0f, 50.0f, 50.0f});
    patch({10, 0, 0}, 2.0f);
    surface();
    step();
    EXPECT_EQ(kept(), (std::vector<bool>{false, true}));
}

TEST_F(Water, ThinsOnceOnTheFirstFrameOnly) {
    patch({0, 0, 0}, 2.0f);
    vodcil& w = surface();
    step();
    EXPECT_EQ(w.d, 2);
    patch({20, 0, 0}, 1.0f);  // a smaller patch arriving later stays
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(kept(), (std::vector<bool>{true, true}));
}

TEST_F(Water, TheSurfaceIsAPatchToo) {
    patch({30, 0, 0}, 0.5f);
    patch({400, 0, 0}, 0.5f);
    const ObjectRef big(&patch({0, 0, 600}, 4.0f));
    vodcil& w = surface({0, 0, 500}, 1.0f);  // near the big patch, which is larger
    w.object().set_tag(vocab::tag::vodaa);
    const ObjectRef water(&w.object());
    step();
    EXPECT_TRUE(big);
    EXPECT_FALSE(water);
    EXPECT_EQ(kept(), (std::vector<bool>{true, true, true}));
}

TEST_F(Water, ClearsThePlainPiecesWhenItStarts) {
    std::vector<ObjectRef> pieces;
    for (int i = 0; i < 3; ++i) {
        Object& p = engine.create("plain");
        p.set_tag(vocab::tag::voda);
        pieces.emplace_back(&p);
    }
    Object& other = engine.create("ground");
    surface();
    step();
    for (const ObjectRef& p : pieces) EXPECT_FALSE(p);
    EXPECT_FALSE(other.destroyed());
}

TEST_F(Water, HangsUnderTheCentreWithoutMoving) {
    Object& centre = engine.create("centar");
    centre.set_tag(vocab::tag::centar);
    centre.set_position({120, 40, -300});
    centre.set_euler_angles({0, 35, 0});
    centre.set_local_scale(Vec3(2.0f));
    vodcil& w = surface({10, 5, 20}, 1.0f);
    Object& s = w.object();
    s.set_euler_angles({0, -10, 0});
    const Vec3 corner = s.transform_point({50, 0, 50});
    step();
    EXPECT_EQ(s.parent(), &centre);
    EXPECT_NEAR(glm::distance(s.transform_point({50, 0, 50}), corner), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(s.position(), Vec3(10, 5, 20)), 0.0f, 1e-3f);
}

TEST_F(Water, WithoutACentreItStaysAndStillDoesTheRest) {
    Object& piece = engine.create("plain");
    piece.set_tag(vocab::tag::voda);
    const ObjectRef plain(&piece);
    patch({0, 0, 0}, 2.0f);
    patch({10, 0, 0}, 1.0f);
    vodcil& w = surface();
    step();
    EXPECT_EQ(w.object().parent(), nullptr);
    EXPECT_FALSE(plain);
    EXPECT_EQ(kept(), (std::vector<bool>{true, false}));
    EXPECT_NE(w.object().get<Collider>(), nullptr);
}

TEST_F(Water, MakesItselfAndTheShoreSolid) {
    Object& shore = engine.create("obod");
    shore.add<MeshRenderer>(quad(), nullptr);
    shore.set_position({0, 0, 2000});
    vodcil& w = surface({0, 0, 0}, 1.0f);
    w.obod = &shore;
    step();
    EXPECT_EQ(w.d, 2);
    EXPECT_EQ(w.mesh, w.object().get<MeshRenderer>()->mesh);
    ASSERT_NE(w.object().get<Collider>(), nullptr);
    ASSERT_NE(shore.get<Collider>(), nullptr);
    // Solid where the surface lies: a ray from above stops on it, on the water layer.
    step();
    auto hit = raycast(engine, {10, 100, 10}, {0, -1, 0}, 200.0f, layer_bit(kLayerWater));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &w.object());
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
    hit = raycast(engine, {10, 100, 2010}, {0, -1, 0}, 200.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &shore);
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(w.object().get_all<Collider>().size(), 1u);  // added once, not every frame
}

TEST_F(Water, WithOSetToOneNothingIsMadeSolid) {
    Object& shore = engine.create("obod");
    shore.add<MeshRenderer>(quad(), nullptr);
    vodcil& w = surface({0, 0, 0}, 1.0f);
    w.obod = &shore;
    w.o = 1;
    step();
    EXPECT_EQ(w.d, 2);
    EXPECT_EQ(w.object().get<Collider>(), nullptr);
    EXPECT_EQ(shore.get<Collider>(), nullptr);
    EXPECT_FALSE(raycast(engine, {10, 100, 10}, {0, -1, 0}, 200.0f).has_value());
}

TEST_F(Water, WithoutAShoreOnlyTheSurfaceIsMadeSolid) {
    Object& gone = engine.create("obod");
    const ObjectRef shore(&gone);
    engine.destroy(&gone);
    step();
    ASSERT_FALSE(shore);
    vodcil& w = surface({0, 0, 0}, 1.0f);
    w.obod = shore;
    step();
    EXPECT_EQ(w.d, 2);
    EXPECT_NE(w.object().get<Collider>(), nullptr);
}

TEST_F(Water, BCopiesAEveryFrame) {
    vodcil& w = surface();
    w.a = 7;
    step();
    EXPECT_EQ(w.b, 7);
    w.a = -3;
    step();
    EXPECT_EQ(w.b, -3);
}

}  // namespace
}  // namespace sk::world
