// The simple local rocket: start speed, acceleration, steering at the first prey, the 50-unit
// hit, the long forward ray and the lifetime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/ispala.h"
#include "combat/raketa.h"
#include "firing_scene.h"
#include "match/avionokret.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/input/input_state.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {
namespace {

using testing::kDt;
using testing::Made;
using testing::Mark;

// The fixture records explosions through a template that marks each one, and launches rockets from
// the origin while a parked plane lends them its speed. start() must come first, because it
// registers the templates and builds the plane that a rocket looks up. launch() and step() each
// advance one frame of 1/60 s, so a test counts frames to predict speed, place and lifetime. A
// removed rocket is noticed through an ObjectRef, which turns false once its object is gone.
class Simple : public ::testing::Test {
protected:
    Engine engine;
    Object* plane = nullptr;
    std::vector<Made> explosions;
    const std::string kExplosion{vocab::templ::rocket_explosion};

    void start(bool player = true) {
        engine.register_template(kExplosion, [this](Object& root) { root.add<Mark>(&explosions); });
        engine.register_template(std::string(vocab::templ::simple_rocket), [this](Object& root) { root.add<raketa>().eks = kExplosion; });
        engine.register_scene("s", [this, player](Engine& e) {
            plane = &e.create("plane");
            if (player) plane->set_tag(vocab::tag::player);
            plane->set_position({0.0f, 0.0f, -1000.0f});
            auto& fly = plane->add<match::avionokret>();
            fly.brz = 150.0f;
            // Disabled, the flight component does not move the plane, but its speed of 150 can
            // still be read by a rocket.
            fly.set_enabled(false);
        });
        engine.start_scene("s");
    }
    // The rocket has already flown one frame when this returns, so expected values in the tests
    // include that frame.
    raketa* launch(Quat rot = Quat(1, 0, 0, 0)) {
        Object* o = engine.instantiate(vocab::templ::simple_rocket, Vec3(0.0f), rot);
        engine.input().begin_frame();
        engine.step(kDt);
        return o ? o->get<raketa>() : nullptr;
    }
    void step() {
        engine.input().begin_frame();
        engine.step(kDt);
    }
    Object& prey(Vec3 at) {
        Object& o = engine.create("prey");
        o.set_tag(vocab::tag::pray);
        o.set_position(at);
        return o;
    }
};

TEST_F(Simple, StartsAtThePlayersSpeedAndGains400EverySecond) {
    start();
    raketa* r = launch();
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->brz, 150.0f + 400.0f * kDt, 1e-3f);
    // The speed rises before the move, so the first step covers 156.67 / 60 = 2.61 units, not 150
    // / 60 = 2.5.
    EXPECT_NEAR(r->object().position().z, r->brz * kDt, 1e-4f);
    for (int i = 0; i < 30; ++i) step();
    // The launch frame plus 30 more make 31 gains of 6.67: 150 + 206.7 = 356.7.
    EXPECT_NEAR(r->brz, 150.0f + 31.0f * 400.0f * kDt, 1e-2f);
}

TEST_F(Simple, WhileNoPlaneIsThePlayerItStartsAtTheSpeedOfThePlaneThatFiredIt) {
    start(false);
    ispala& gun = plane->add<ispala>();
    gun.raketa = std::string(vocab::templ::simple_rocket);
    Object& slot = engine.create("slot", plane);
    gun.polozaj.push_back(&slot);
    gun.fire();
    Object* rocket = nullptr;
    // The test gets no rocket back from the gun, so it scans the scene; one shot was fired, so
    // there is one match.
    engine.for_each_object([&](Object& o) {
        if (o.get<raketa>()) rocket = &o;
    });
    ASSERT_NE(rocket, nullptr);
    step();
    EXPECT_NEAR(rocket->get<raketa>()->brz, 150.0f + 400.0f * kDt, 1e-3f);
}

TEST_F(Simple, SteersAtTheFirstPreyInsideItsConeAndRemovesItWithin50) {
    start();
    Object& first = prey({std::sin(0.15f) * 600.0f, 0.0f, std::cos(0.15f) * 600.0f});  // 8.6 degrees
    // Nearer and dead ahead, but created second: its survival shows that the search order decides,
    // not distance or angle.
    Object& second = prey({0.0f, 0.0f, 400.0f});
    raketa* r = launch();
    EXPECT_GT(angle_between(r->object().rotation(), Quat(1, 0, 0, 0)), 0.1f);  // already turning
    const ObjectRef rocket(&r->object()), target(&first);
    // The limit of 240 frames, 4 s, turns a miss into a failed check instead of an endless loop.
    for (int i = 0; i < 240 && rocket; ++i) step();
    EXPECT_FALSE(rocket);
    EXPECT_FALSE(target);
    EXPECT_FALSE(second.destroyed());
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_LT(glm::length(explosions[0].position - first.position()), 50.0f);
}

TEST_F(Simple, OutsideItsConeItFliesStraight) {
    start();
    // 2000 units out and almost 500 to the side, the prey is far beyond the 50-unit hit, so only
    // steering could involve it.
    prey({std::sin(0.25f) * 2000.0f, 0.0f, std::cos(0.25f) * 2000.0f});  // 14.3 degrees
    raketa* r = launch();
    for (int i = 0; i < 10; ++i) step();
    EXPECT_LT(angle_between(r->object().rotation(), Quat(1, 0, 0, 0)), 1e-3f);
}

TEST_F(Simple, WithNoPreyItFliesStraightUntilItsTimeIsUp) {
    start();
    // Launched along +x, so straight flight is tested on the rocket's own heading, not on the
    // world's z axis.
    raketa* r = launch(euler(0.0f, 90.0f, 0.0f));
    const ObjectRef rocket(&r->object());
    const float born = r->tim;
    while (engine.now() < born + 8.98f) step();
    ASSERT_TRUE(rocket);
    EXPECT_LT(angle_between(rocket->forward(), Vec3(1.0f, 0.0f, 0.0f)), 1e-3f);
    // The loop ends between 8.98 and 9 s; three frames add 0.05 s and carry the rocket past its 9
    // s.
    step();
    step();
    step();
    EXPECT_FALSE(rocket);
    EXPECT_TRUE(explosions.empty());
}

TEST_F(Simple, ItsLongRayBurstsItOnTerrain170Ahead) {
    start();
    Object& hill = engine.create("hill");
    hill.set_position({0.0f, 0.0f, 600.0f});
    // The box is 20 deep around z = 600, so its near face is at 590.
    hill.add<Collider>(Collider::box({400.0f, 400.0f, 20.0f}));
    raketa* r = launch();
    const ObjectRef rocket(&r->object());
    float z = 0.0f;  // where it was in its last frame
    while (rocket) {
        z = rocket->position().z;
        step();
    }
    // It goes in the first frame the ray reaches the face at 590: a frame's flight short of 420.
    EXPECT_LT(z, 590.0f - 170.0f);
    // The rocket gains speed all the way to about 600 units/s here, or 10 a frame, so 15 leaves a
    // margin.
    EXPECT_GT(z, 590.0f - 170.0f - 15.0f);
    ASSERT_EQ(explosions.size(), 1u);
    // The burst is placed where the ray met the face, about 170 ahead of the rocket itself.
    EXPECT_NEAR(explosions[0].position.z, 590.0f, 1e-3f);
}

}  // namespace
}  // namespace sk::combat
