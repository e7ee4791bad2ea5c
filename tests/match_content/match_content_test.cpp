// What the match scene places on every map, as a player flying it meets it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/b2.h"
#include "combat/nocnaptica.h"
#include "content/art/art.h"
#include "content/scenes/game_scenes.h"
#include "match/avionokret.h"
#include "match/match_start.h"
#include "match/target.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// The flight controller's obstacle ray tests the ground and the boundary dome.
const std::uint32_t kFlightMask = layer_bit(kLayerDefault) | layer_bit(kLayerIgnoreRaycast);

void start_match(Engine& engine, int map, int plane = 0) {
    content::register_game(engine);
    engine.store().set_int(vocab::key::solo, 1);
    engine.store().set_int(vocab::key::tutorial, 1);
    engine.store().set_int(vocab::key::mapep, map);
    engine.store().set_int(vocab::key::avionb, plane);
    engine.start_scene(std::string(vocab::scene::igra));
}

class EveryMap : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        start_match(engine, GetParam());
        for (int i = 0; i < 3; ++i) engine.step(kDt);
    }

    std::optional<RaycastHit> ground_below(Vec3 p) {
        return raycast(engine, Vec3(p.x, 20000.0f, p.z), Vec3(0.0f, -1.0f, 0.0f), 40000.0f, layer_bit(kLayerDefault));
    }
    // Over the map's own ground, inside the square things are placed in, and far enough inside
    // the boundary dome that a plane can reach it without being turned back.
    void expect_in_play(Vec3 p, const std::string& what) {
        SCOPED_TRACE(what + " at " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z));
        const auto ground = ground_below(p);
        ASSERT_TRUE(ground.has_value());
        EXPECT_GT(p.y, ground->point.y);
        EXPECT_LE(std::fabs(p.x), content::kPlayHalf);
        EXPECT_LE(std::fabs(p.z), content::kPlayHalf);
        const Object* centre = engine.find_first(vocab::tag::centar);
        ASSERT_NE(centre, nullptr);
        EXPECT_LT(glm::distance(p, centre->position()), content::kBoundary - 150.0f);
    }
    std::vector<Object*> spawn_points() {
        std::vector<Object*> out;
        engine.for_each_object([&](Object& o) {
            if (auto* starter = o.get<match::pocins>())
                for (const ObjectRef& r : starter->spawn) out.push_back(r.get());
        });
        if (Object* respawn = engine.find_first(vocab::tag::spawn)) out.push_back(respawn);
        return out;
    }
    Engine engine;
};

// The shield placer drops its shield at (r, 10000, r) for r from -1400 to 1399: wherever it
// falls, there is ground below to settle over (or the solid water on it), and a plane can fly
// there.
TEST_P(EveryMap, AShieldDrawnAnywhereOnTheDiagonalSettlesOverTheGround) {
    for (int i = 0; i < 3; ++i) engine.step(kDt);  // the water surface is made solid on its first frame
    for (float r : {-1400.0f, 0.0f, 1399.0f}) {
        Object* shield = engine.instantiate(vocab::templ::shield, Vec3(r, 10000.0f, r), Quat(1, 0, 0, 0));
        ASSERT_NE(shield, nullptr);
        engine.step(kDt);
        const auto ground = ground_below(shield->position());
        ASSERT_TRUE(ground.has_value()) << r;
        const Vec3 p = shield->position();
        const auto surface =
            raycast(engine, Vec3(p.x, 20000.0f, p.z), Vec3(0.0f, -1.0f, 0.0f), 40000.0f, layer_bit(kLayerDefault) | layer_bit(kLayerWater));
        ASSERT_TRUE(surface.has_value()) << r;
        EXPECT_GE(surface->point.y, ground->point.y) << r;
        EXPECT_NEAR(p.y, surface->point.y + 200.0f, 1.0f) << r;
        expect_in_play(shield->position(), "shield " + std::to_string(r));
        engine.destroy(shield);
        engine.step(kDt);
    }
}

// Spawn points, the respawn point, health pickups, the refill sphere and the airship's start.
TEST_P(EveryMap, EverythingPlacedLiesOverTheGroundInsideThePlayArea) {
    const auto points = spawn_points();
    ASSERT_EQ(points.size(), 7u);
    for (std::size_t i = 0; i < points.size(); ++i) expect_in_play(points[i]->position(), "spawn " + std::to_string(i));
    for (const Object* h : engine.find_all(vocab::tag::zdravlje)) expect_in_play(h->position(), "health");
    const Object* sphere = engine.find_first(vocab::tag::dopuna);
    ASSERT_NE(sphere, nullptr);
    expect_in_play(sphere->position(), "refill sphere");
}

// The airship stays in two matches of three, circling slowly from above the centre once it
// enters play, 80 s after the start.
TEST_P(EveryMap, TheAirshipCirclesInsideThePlayArea) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        Engine e;
        e.random().reseed(seed);
        start_match(e, GetParam(), vocab::key::kPlaneCount - 1);
        e.step(kDt);
        Object* airship = nullptr;
        e.for_each_object([&](Object& o) {
            if (o.name() == vocab::templ::airship && !o.destroyed()) airship = &o;
        });
        if (!airship) continue;
        ObjectRef ship(airship);
        const Vec3 start = airship->position();
        const Object* centre = e.find_first(vocab::tag::centar);
        float moved = 0.0f;
        for (int frame = 0; frame < 60 * 130 && ship.get(); ++frame) {
            e.step(kDt);
            if (frame % 60 != 0 || !ship.get()) continue;
            const Vec3 p = ship->position();
            moved = std::max(moved, glm::distance(p, start));
            ASSERT_LE(std::fabs(p.x), content::kPlayHalf) << frame;
            ASSERT_LE(std::fabs(p.z), content::kPlayHalf) << frame;
            ASSERT_LT(glm::distance(p, centre->position()), content::kBoundary) << frame;
        }
        EXPECT_GT(moved, 300.0f) << "it flew";
        return;
    }
    ADD_FAILURE() << "no match of twelve kept its airship";
}

// Every start sets off into open air: nothing ahead for the obstacle ray for a long stretch,
// neither ground nor the boundary.
TEST_P(EveryMap, EverySpawnHeadsIntoOpenAir) {
    for (Object* p : spawn_points()) {
        EXPECT_FALSE(raycast(engine, p->position(), p->forward(), 1000.0f, kFlightMask))
            << p->name() << " at " << p->position().x << ", " << p->position().z;
        EXPECT_NEAR(p->forward().y, 0.0f, 1e-4f) << "level";
    }
}

// Bombers and night birds circle from the spawn points where they appear; the fastest of them
// (with the last plane's index) fly the widest circles, and those too stay inside the play area.
TEST_P(EveryMap, BombersAndBirdsCircleInsideThePlayArea) {
    Engine e;
    start_match(e, GetParam(), vocab::key::kPlaneCount - 1);
    e.step(kDt);
    std::vector<ObjectRef> flyers;
    e.for_each_object([&](Object& o) {
        if (auto* starter = o.get<match::pocins>())
            for (const ObjectRef& r : starter->spawn) {
                for (std::string_view t : {vocab::templ::b2, vocab::templ::nocnaptica})
                    flyers.emplace_back(e.instantiate(t, r->position(), r->rotation()));
            }
    });
    ASSERT_EQ(flyers.size(), 12u);
    const Object* centre = e.find_first(vocab::tag::centar);
    ASSERT_NE(centre, nullptr);
    // A bird's circle takes 45 s at 8 degrees a second.
    std::vector<Vec3> start;
    for (const ObjectRef& f : flyers) start.push_back(f->position());
    std::vector<float> moved(flyers.size(), 0.0f);
    for (int frame = 0; frame < 60 * 50; ++frame) {
        e.step(kDt);
        if (frame % 30 != 0) continue;
        for (std::size_t i = 0; i < flyers.size(); ++i) {
            const Object* o = flyers[i].get();
            ASSERT_NE(o, nullptr);
            const Vec3 p = o->position();
            moved[i] = std::max(moved[i], glm::distance(glm::vec2(p.x, p.z), glm::vec2(start[i].x, start[i].z)));
            ASSERT_LE(std::fabs(p.x), content::kPlayHalf) << o->name() << " at " << frame;
            ASSERT_LE(std::fabs(p.z), content::kPlayHalf) << o->name() << " at " << frame;
            ASSERT_LT(glm::distance(p, centre->position()), content::kBoundary) << o->name() << " at " << frame;
        }
    }
    // Each flew a wide circle, not a few yards.
    for (std::size_t i = 0; i < flyers.size(); ++i) EXPECT_GT(moved[i], 800.0f) << flyers[i]->name();
}

// Flown out over the walls, high above them, a plane meets the boundary: the warning shows, it
// is turned back to the centre and never leaves the dome, so it always flies over the map.
TEST_P(EveryMap, APlaneFlyingOutHighIsTurnedBackAtTheBoundary) {
    Object* plane = nullptr;
    for (Object* o : engine.find_all(vocab::tag::player))
        if (o->get<match::target>()) plane = o;
    ASSERT_NE(plane, nullptr);
    const Object* centre = engine.find_first(vocab::tag::centar);
    auto* fly = plane->get<match::avionokret>();
    ASSERT_TRUE(centre && fly);
    for (float heading : {90.0f, 225.0f}) {
        SCOPED_TRACE(heading);
        plane->set_position(centre->position() + Vec3(0.0f, 500.0f, 0.0f));
        fly->yy = fly->yyy = fly->yy1 = heading;
        fly->xx = fly->xxx = fly->xx1 = 0.0f;
        bool warned = false;
        float farthest = 0.0f;
        for (int frame = 0; frame < 60 * 40; ++frame) {
            engine.step(kDt);
            farthest = std::max(farthest, glm::distance(plane->position(), centre->position()));
            warned = warned || centre->get<MeshRenderer>()->material->get_color("_Color").a > 0.0f;
        }
        EXPECT_TRUE(warned);
        EXPECT_LT(farthest, content::kBoundary);
        EXPECT_GT(farthest, content::kBoundary - 400.0f) << "it did fly out to it";
    }
}

// No warning tint on the first frames, whichever spawn point the match starts from.
TEST_P(EveryMap, NoWarningOnTheFirstFrames) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        Engine e;
        e.random().reseed(seed);
        start_match(e, GetParam());
        for (int frame = 0; frame < 90; ++frame) {
            e.step(kDt);
            const Object* centre = e.find_first(vocab::tag::centar);
            ASSERT_NE(centre, nullptr);
            const auto* surface = centre->get<MeshRenderer>();
            ASSERT_TRUE(surface && surface->material);
            ASSERT_EQ(surface->material->get_color("_Color").a, 0.0f) << "seed " << seed << ", frame " << frame;
        }
    }
}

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
