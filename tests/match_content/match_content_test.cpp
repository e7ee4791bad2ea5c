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
#include <cstdio>
#include <memory>
#include "app/autopilot.h"
#include "platform/input/input_state.h"
#include "match/target.h"
namespace sk { TEST(Diag, DISABLED_Fly) {
    for (int m = 0; m < 4; ++m) for (int seed = 1; seed <= 3; ++seed) {
        Engine engine;
        engine.random().reseed(std::uint64_t(seed));
        content::register_game(engine);
        engine.store().set_int(vocab::key::solo, 1);
        engine.store().set_int(vocab::key::tutorial, 1);
        engine.store().set_int(vocab::key::mapep, m);
        engine.store().set_int(vocab::key::avionb, 5);
        engine.start_scene(std::string(vocab::scene::igra));
        for (int i = 0; i < 60 * 60; ++i) {
            engine.step(1.0f / 60.0f);
            Object* p = nullptr;
            for (Object* o : engine.find_all(vocab::tag::player)) if (o->get<match::target>()) p = o;
            if (!p) continue;
            auto* r = p->get<match::target>();
            if (i % 300 == 0) std::printf("map %d seed %d t=%.0f pos %.0f %.0f %.0f deaths %d\n", m, seed, double(engine.now()), double(p->position().x), double(p->position().y), double(p->position().z), r->a);
        }
    }
}}

namespace sk { TEST(Diag, DISABLED_Pilot) {
    for (int seed = 1; seed <= 4; ++seed) {
        int m = seed % 4;
        Engine engine;
        engine.random().reseed(std::uint64_t(seed));
        content::register_game(engine);
        engine.store().set_int(vocab::key::solo, 1);
        engine.store().set_int(vocab::key::rank, 20);
        engine.store().set_int(vocab::key::tutorial, 1);
        engine.store().set_int(vocab::key::mapep, m);
        engine.store().set_int(vocab::key::avionb, 5);
        auto pilot = std::make_shared<Autopilot>(engine);
        engine.add_poller([pilot] { pilot->drive(); });
        engine.start_scene(std::string(vocab::scene::igra));
        int last = 0;
        for (int i = 0; i < 60 * 200 && engine.scene_name() == vocab::scene::igra; ++i) {
            Vec3 before(0.0f); float gd = -1, fd = -1;
            for (Object* o : engine.find_all(vocab::tag::player)) if (o->get<match::target>()) {
                before = o->position();
                if (auto g = raycast(engine, before, Vec3(0,-1,0), 3000.0f, layer_bit(kLayerDefault))) gd = g->distance;
                if (auto g = raycast(engine, before, o->forward(), 3000.0f, layer_bit(kLayerDefault))) fd = g->distance;
            }
            engine.input().begin_frame();
            engine.step(1.0f / 60.0f);
            Object* p = nullptr;
            for (Object* o : engine.find_all(vocab::tag::player)) if (o->get<match::target>()) p = o;
            auto* r = p ? p->get<match::target>() : nullptr;
            if (!r) { Object* q = nullptr; engine.for_each_object([&](Object& o){ if (o.get<match::target>()) q = &o; }); if (q) r = q->get<match::target>(); }
            if (r && r->a != last) { last = r->a; std::printf("map %d seed %d t=%.1f death %d at %.0f %.0f %.0f ground %.0f ahead %.0f hits %d\n", m, seed, double(engine.now()), r->a, double(before.x), double(before.y), double(before.z), double(gd), double(fd), r->c); }
        }
    }
}}
