// The water as a player meets it in a match: every map with water carries a surface with
// `vodcil`, the plain pieces it clears and the calm patches it thins; once the match runs the
// surface hangs under the centre where it lay, it and its shore are solid on the water layer,
// and a rocket diving into the water splashes on the surface instead of exploding on the bed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/scenes/game_scenes.h"
#include "content/scenes/water_surface.h"
#include "platform/core/particles.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/net/network.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"
#include "world/vodcil.h"

namespace sk {
namespace {

std::vector<int> water_maps() {
    std::vector<int> out;
    for (int m = 0; m < content::kMapCount; ++m)
        if (content::map_info(m).water_level) out.push_back(m);
    return out;
}

std::string map_name(const ::testing::TestParamInfo<int>& i) { return std::string(vocab::templ::maps[std::size_t(i.param)]); }

world::vodcil* the_surface(Engine& engine) {
    world::vodcil* found = nullptr;
    int count = 0;
    engine.for_each_object([&](Object& o) {
        if (auto* w = o.get<world::vodcil>(); w && !o.destroyed()) {
            found = w;
            ++count;
        }
    });
    return count == 1 ? found : nullptr;
}

const Texture& depth_map(const world::vodcil& w) {
    static const Texture none;
    const auto* r = w.object().get<MeshRenderer>();
    if (!r || !r->material || !r->material->get_texture("_Depth")) {
        ADD_FAILURE() << "the surface has no depth map";
        return none;
    }
    return *r->material->get_texture("_Depth");
}

TEST(WaterMaps, TheLochAndTheCanyonHaveWater) {
    EXPECT_EQ(water_maps(), (std::vector<int>{1, 2}));
}

// The map as it is spawned, before its first frame.
class MapTemplate : public ::testing::TestWithParam<int> {};

TEST_P(MapTemplate, CarriesTheSurfaceWithWhatItActsOn) {
    Engine engine;
    content::register_game(engine);
    engine.register_scene("bare", [](Engine&) {});
    engine.start_scene("bare");
    Object* map = engine.instantiate(vocab::templ::maps[std::size_t(GetParam())]);
    ASSERT_NE(map, nullptr);
    world::vodcil* w = the_surface(engine);
    ASSERT_NE(w, nullptr);
    Object& s = w->object();
    EXPECT_TRUE(s.compare_tag(vocab::tag::vodaa));
    EXPECT_EQ(s.layer(), kLayerWater);
    ASSERT_NE(s.get<MeshRenderer>(), nullptr);
    EXPECT_FALSE(s.get<MeshRenderer>()->mesh->indices.empty());
    ASSERT_TRUE(w->obod);
    EXPECT_EQ(w->obod->layer(), kLayerWater);
    EXPECT_EQ(s.get<Collider>(), nullptr);  // solid only once it has run
    EXPECT_GE(engine.count_tag(vocab::tag::voda), 1u);
    // Calm patches: more candidates than can stay, some of them neighbours of different sizes.
    const auto patches = engine.find_all(vocab::tag::vodaa);
    int rivals = 0;
    for (Object* i : patches)
        for (Object* j : patches)
            if (glm::distance(i->position(), j->position()) < world::vodcil::kNeighbourhood &&
                j->local_scale().x < i->local_scale().x)
                ++rivals;
    EXPECT_GT(rivals, 0);
}

INSTANTIATE_TEST_SUITE_P(Maps, MapTemplate, ::testing::ValuesIn(water_maps()), map_name);

// A match on the map, a few frames in.
class WaterMatch : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        content::register_game(engine);
        engine.store().set_int(vocab::key::solo, 1);
        engine.store().set_int(vocab::key::tutorial, 1);
        engine.store().set_int(vocab::key::mapep, GetParam());
        engine.start_scene(std::string(vocab::scene::igra));
        for (int i = 0; i < 3; ++i) step();
    }
    void step() { engine.step(1.0f / 60.0f); }
    Object* map_root() { return engine.find(vocab::templ::maps[std::size_t(GetParam())]); }
    Engine engine;
};

TEST_P(WaterMatch, TheSurfaceHangsUnderTheCentreWhereItLayAndIsSolid) {
    world::vodcil* w = the_surface(engine);
    ASSERT_NE(w, nullptr);
    Object& s = w->object();
    EXPECT_EQ(w->d, 2);
    const Object* centre = engine.find_first(vocab::tag::centar);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(s.parent(), centre);
    // Still in the terrain's frame: its mesh lies on the map as it was built.
    Object* map = map_root();
    ASSERT_NE(map, nullptr);
    EXPECT_LT(glm::distance(s.position(), map->position()), 1e-3f);
    EXPECT_LT(glm::distance(s.lossy_scale(), Vec3(1.0f)), 1e-4f);
    EXPECT_NE(s.get<Collider>(), nullptr);
    ASSERT_TRUE(w->obod);
    EXPECT_NE(w->obod->get<Collider>(), nullptr);
    EXPECT_EQ(engine.count_tag(vocab::tag::voda), 0u);
}

// The surface lies on the terrain it was built from: wherever its depth map says the water
// is shallow, the ground is that far below (the foam and the shallows are drawn from it).
TEST_P(WaterMatch, TheDepthsItCarriesAreTheGroundsBelow) {
    world::vodcil* w = the_surface(engine);
    ASSERT_NE(w, nullptr);
    const Texture& depths = depth_map(*w);
    const HeightfieldPtr terrain = content::make_terrain(GetParam());
    const Heightfield& field = *terrain;
    ASSERT_EQ(depths.width(), field.resolution);
    const float level = *content::map_info(GetParam()).water_level;
    int checked = 0;
    for (int z = 0; z < field.resolution; ++z)
        for (int x = 0; x < field.resolution; ++x) {
            const float d = content::water_depth_at(depths, x, z);
            if (d < 0.5f || d > 7.5f) continue;
            const Vec3 at = w->object().transform_point(Vec3(float(x) * field.spacing(), level, float(z) * field.spacing()));
            const auto ground = raycast(engine, at + Vec3(0, 0.01f, 0), {0, -1, 0}, 1000.0f, layer_bit(kLayerDefault));
            ASSERT_TRUE(ground.has_value()) << at.x << ", " << at.z;
            EXPECT_NEAR(ground->distance - 0.01f, d, 0.1f) << at.x << ", " << at.z;
            // ...and a ray from above meets the water there first.
            const auto water = raycast(engine, at + Vec3(0, 50, 0), {0, -1, 0}, 100.0f, layer_bit(kLayerWater));
            ASSERT_TRUE(water.has_value()) << at.x << ", " << at.z;
            EXPECT_NEAR(water->distance, 50.0f, 1e-2f);
            ++checked;
        }
    EXPECT_GT(checked, 100);
}

TEST_P(WaterMatch, NoTwoCalmPatchesOfDifferentSizesAreNeighbours) {
    const auto left = engine.find_all(vocab::tag::vodaa);
    EXPECT_GE(left.size(), 2u);  // at least the surface and its shore
    for (Object* i : left)
        for (Object* j : left)
            if (glm::distance(i->position(), j->position()) < world::vodcil::kNeighbourhood) {
                EXPECT_FALSE(j->local_scale().x < i->local_scale().x) << i->name() << " beside " << j->name();
            }
}

// Straight down from above the deepest water: the rocket's forward ray meets the surface.
TEST_P(WaterMatch, ARocketDivingIntoTheWaterSplashesOnTheSurface) {
    world::vodcil* w = the_surface(engine);
    ASSERT_NE(w, nullptr);
    Object& s = w->object();
    // Deep water: a sample with the depth map's deepest value, and its neighbours as deep.
    const Texture& depths = depth_map(*w);
    const HeightfieldPtr terrain = content::make_terrain(GetParam());
    const Heightfield& field = *terrain;
    const float level = *content::map_info(GetParam()).water_level;
    Vec3 deepest(0.0f);
    float depth = -1.0f;
    for (int z = 1; z + 1 < field.resolution && depth < 0.0f; ++z)
        for (int x = 1; x + 1 < field.resolution && depth < 0.0f; ++x) {
            float least = 1e9f;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) least = std::min(least, content::water_depth_at(depths, x + dx, z + dz));
            if (least > 7.9f) {
                depth = least;
                deepest = s.transform_point(Vec3(float(x) * field.spacing(), level, float(z) * field.spacing()));
            }
        }
    ASSERT_GT(depth, 3.0f);
    const auto bed = raycast(engine, deepest + Vec3(0, 1, 0), {0, -1, 0}, 500.0f, layer_bit(kLayerDefault));
    ASSERT_TRUE(bed.has_value());
    EXPECT_GT(bed->distance, 3.0f);

    Object* rocket = net::network(engine).spawn(vocab::templ::player_rocket, deepest + Vec3(0, 120, 0),
                                                euler(90.0f, 0.0f, 0.0f));  // nose down
    ASSERT_NE(rocket, nullptr);
    const ObjectRef flying(rocket);
    Object* splash = nullptr;
    Object* blast = nullptr;
    for (int i = 0; i < 240 && !splash && !blast; ++i) {
        step();
        splash = engine.find(vocab::templ::water_splash);
        blast = engine.find(vocab::templ::rocket_explosion);
    }
    EXPECT_FALSE(flying);
    EXPECT_EQ(blast, nullptr);
    ASSERT_NE(splash, nullptr);
    EXPECT_NEAR(splash->position().x, deepest.x, 1.0f);
    EXPECT_NEAR(splash->position().z, deepest.z, 1.0f);
    EXPECT_NEAR(splash->position().y, deepest.y, 0.05f);  // on the surface, not on the bed below
    // What is spawned is seen: the splash draws something, and stays a moment.
    EXPECT_NE(splash->get_in_children<ParticleSystem>(), nullptr);
    for (int i = 0; i < 30; ++i) step();
    EXPECT_NE(engine.find(vocab::templ::water_splash), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Maps, WaterMatch, ::testing::ValuesIn(water_maps()), map_name);

}  // namespace
}  // namespace sk
