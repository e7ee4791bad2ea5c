// The airship: present in one match of three, hidden and untargetable for its first 80 s, then
// prey flying slow circles; its speed and height, its turn from what lies ahead, and its three
// explosions.
#include <gtest/gtest.h>

#include <memory>

#include <cmath>
#include <string>
#include <vector>

#include "combat/dirizabl.h"
#include "opponents_scene.h"
#include "platform/core/random.h"

namespace sk::combat {
namespace {

using testing::kDt;
using testing::same_rotation;
using testing::TargetScene;

// The first seed whose first draw of 0..2 keeps the airship.
std::uint64_t kept_seed() {
    for (std::uint64_t s = 1;; ++s) {
        Random r(s);
        if (r.range(3) == 2) return s;
    }
}

class Airship : public TargetScene {
protected:
    Object* ship = nullptr;
    Object* model = nullptr;
    Object* front = nullptr;
    Object* back = nullptr;
    dirizabl* fly = nullptr;

    void build_airship(int plane, float vis = 0.0f) {
        engine.random().reseed(kept_seed());
        build(plane, [=, this](Engine& e) {
            ship = &e.create("airship");
            ship->set_tag("waiting");  // the template's own tag: not prey
            ship->set_position({100.0f, 500.0f, 0.0f});
            fly = &ship->add<dirizabl>();
            fly->vis = vis;
            model = &e.create("model", ship);
            model->set_active(false);  // the template keeps it hidden
            front = &e.create("eks", ship);
            front->set_local_position({0.0f, 5.0f, 60.0f});
            back = &e.create("eks1", ship);
            back->set_local_position({0.0f, -5.0f, -60.0f});
            fly->diri = model;
            fly->eks = front;
            fly->eks1 = back;
        });
    }
};

TEST_F(Airship, TakesPartInOneMatchOfThree) {
    constexpr int kShips = 3000;
    build(0, [&](Engine& e) {
        for (int i = 0; i < kShips; ++i) e.create("airship").add<dirizabl>();
    });
    frame();
    frame();  // the ones left out went at the end of the first frame
    int kept = 0;
    engine.for_each_object([&](Object& o) { kept += o.get<dirizabl>() ? 1 : 0; });
    EXPECT_NEAR(double(kept) / kShips, 1.0 / 3.0, 0.03);
    EXPECT_EQ(made["skull"], 0);
    EXPECT_EQ(made["explosion"], 0);
}

struct Speed {
    const char* name;
    int plane;
    float brz;
};

class AirshipSpeed : public Airship, public ::testing::WithParamInterface<Speed> {};

TEST_P(AirshipSpeed, ThreeFasterPerPlaneIndex) {
    build_airship(GetParam().plane, 120.0f);
    frame();
    EXPECT_FLOAT_EQ(fly->brz, GetParam().brz);
    EXPECT_EQ(fly->vis1, std::floor(fly->vis1));
    EXPECT_GE(fly->vis1, 0.0f);
    EXPECT_LE(fly->vis1, 599.0f);
    EXPECT_FLOAT_EQ(ship->position().y, 500.0f + 120.0f + fly->vis1);
}

INSTANTIATE_TEST_SUITE_P(Airship, AirshipSpeed,
                         ::testing::Values(Speed{"Plane0", 0, 40.0f}, Speed{"Plane16", 16, 88.0f}),
                         [](const ::testing::TestParamInfo<Speed>& i) { return std::string(i.param.name); });

TEST_F(Airship, WaitsHiddenEightySecondsThenBecomesPreyAndFlies) {
    build_airship(0);
    frame();
    EXPECT_FLOAT_EQ(fly->timp, kDt);
    const Vec3 parked = ship->position();
    while (engine.now() < 81.0f) {
        frame();
        if (fly->bb == 1) break;
        ASSERT_EQ(ship->position(), parked) << engine.now();
        ASSERT_FALSE(model->active_self());
        ASSERT_EQ(engine.find_first(vocab::tag::pray), nullptr);
    }
    ASSERT_EQ(fly->bb, 1);
    EXPECT_GT(engine.now(), fly->timp + dirizabl::kWait);
    EXPECT_LE(engine.now(), fly->timp + dirizabl::kWait + kDt + 1e-3f);
    EXPECT_EQ(ship->tag(), vocab::tag::pray);
    EXPECT_TRUE(model->active_self());
    // The first moving frame: 40 units/s along the nose, 10 degrees/s about the vertical.
    EXPECT_NEAR(glm::length(ship->position() - parked), 40.0f * kDt, 1e-3f);
    EXPECT_TRUE(same_rotation(ship->rotation(), euler(0.0f, 10.0f * kDt, 0.0f)));
    // A slow circle of 36 s.
    const Vec3 first = ship->position();
    frames(36 * 60);
    EXPECT_LT(glm::length(ship->position() - first), 1.0f);
}

TEST_F(Airship, AHitWhileWaitingIsIgnored) {
    build_airship(0);
    frames(60);
    ship->send_message(vocab::message::destroy);
    frames(60);
    EXPECT_EQ(made["skull"], 0);
    EXPECT_EQ(fly->a, 0);
    EXPECT_EQ(ship->tag(), "waiting");
}

TEST_F(Airship, GoesUpInThreeExplosionsAtItsBodyAndBothPoints) {
    build_airship(0);
    frame();
    // The ship is removed at the end of its explosion frame; kept here so that its last pose can
    // still be compared with the explosions'.
    const std::shared_ptr<Object> keep = ship->shared_from_this();
    fly->timp = -100.0f;
    frames(10);
    ship->send_message(vocab::message::destroy);
    while (made["explosion"] == 0 && engine.now() < 5.0f) frame();
    ASSERT_EQ(explosions.size(), 3u);
    EXPECT_EQ(explosions[0]->position(), ship->position());
    // The two points ride on the body: (0, 5, 60) and (0, -5, -60) in its own axes. (The body and
    // its points are gone at the end of that frame, so the offsets are checked on the explosions.)
    const Quat r = explosions[0]->rotation();
    EXPECT_LT(glm::length(explosions[1]->position() - (explosions[0]->position() + r * Vec3(0.0f, 5.0f, 60.0f))), 1e-3f);
    EXPECT_LT(glm::length(explosions[2]->position() - (explosions[0]->position() + r * Vec3(0.0f, -5.0f, -60.0f))), 1e-3f);
    for (Object* x : explosions) EXPECT_TRUE(same_rotation(x->rotation(), ship->rotation()));
    frame();
    EXPECT_EQ(engine.find("airship"), nullptr);
}

TEST_F(Airship, TurnsFromWhatLiesAheadWithoutBanking) {
    build_airship(0);
    frame();
    fly->timp = -100.0f;
    frame();  // in play
    ship->set_position(Vec3(0.0f, 0.0f, 0.0f));
    ship->set_rotation(Quat(1, 0, 0, 0));
    wall({0.0f, 0.0f, 405.0f}, {400.0f, 400.0f, 10.0f});
    frame();
    EXPECT_TRUE(same_rotation(ship->rotation(), euler(0.0f, 10.0f * kDt, 0.0f) * euler(0.0f, 20.0f * kDt, 0.0f)));
}

}  // namespace
}  // namespace sk::combat
