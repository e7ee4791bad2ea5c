// What the match scene places on every map, as a player flying it meets it.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/game_scenes.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

class EveryMap : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        content::register_game(engine);
        engine.store().set_int(vocab::key::solo, 1);
        engine.store().set_int(vocab::key::tutorial, 1);
        engine.store().set_int(vocab::key::mapep, GetParam());
        engine.start_scene(std::string(vocab::scene::igra));
        for (int i = 0; i < 3; ++i) engine.step(1.0f / 60.0f);
    }
    Engine engine;
};

// Lives lost can be won back: the scene holds health pickups over the ground, inside the area
// the planes are turned back into.
TEST_P(EveryMap, HoldsHealthPickupsOverTheGroundWithinThePlayArea) {
    const auto pickups = engine.find_all(vocab::tag::zdravlje);
    ASSERT_GE(pickups.size(), 2u);
    const Object* centre = engine.find_first(vocab::tag::centar);
    ASSERT_NE(centre, nullptr);
    for (const Object* h : pickups) {
        const auto ground = raycast(engine, h->position(), Vec3(0.0f, -1.0f, 0.0f), 2000.0f, layer_bit(kLayerDefault));
        ASSERT_TRUE(ground.has_value()) << h->position().x << ", " << h->position().z;
        EXPECT_GT(ground->distance, 20.0f);
        EXPECT_LT(ground->distance, 200.0f);
        EXPECT_LT(glm::distance(h->position(), centre->position()), 1000.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, EveryMap, ::testing::Range(0, vocab::key::kMapCount),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(vocab::templ::maps[std::size_t(i.param)]); });

}  // namespace
}  // namespace sk
