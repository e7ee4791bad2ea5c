// The night bird: its speed and height, the wide slow circle it glides leaning into the turn, the
// clearance it keeps above the ground, its turn from what lies ahead, and its wing beat.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat/nocnaptica.h"
#include "opponents_scene.h"

namespace sk::combat {
namespace {

using testing::kDt;
using testing::same_rotation;
using testing::signed_angle;
using testing::TargetScene;

class NightBird : public TargetScene {
protected:
    Object* bird = nullptr;
    Object* left = nullptr;
    Object* right = nullptr;
    nocnaptica* fly = nullptr;

    void build_bird(int plane, bool wings = true, float vis = 0.0f) {
        build(plane, [=, this](Engine& e) {
            bird = &e.create("bird");
            bird->set_tag(vocab::tag::pray);
            bird->set_position({0.0f, 400.0f, 0.0f});
            fly = &bird->add<nocnaptica>();
            fly->vis = vis;
            if (wings) {
                Object& body = e.create("body", bird);
                left = &e.create(std::string(vocab::object_name::wing_left), &body);
                left->set_local_position({-3.0f, 0.0f, 0.0f});
                left->set_local_rotation(euler(0.0f, 0.0f, 5.0f));  // a rest pose of its own
                right = &e.create(std::string(vocab::object_name::wing_right), &body);
                right->set_local_position({3.0f, 0.0f, 0.0f});
            }
        });
    }
};

struct Speed {
    const char* name;
    int plane;
    float brz;
};

class NightBirdSpeed : public NightBird, public ::testing::WithParamInterface<Speed> {};

TEST_P(NightBirdSpeed, SlowerThanEveryPlane) {
    build_bird(GetParam().plane, false, 30.0f);
    frame();
    EXPECT_FLOAT_EQ(fly->brz, GetParam().brz);
    // The player's cruise speed is 150 + 4 per plane index: the bird can always be caught.
    EXPECT_LT(fly->brz, 150.0f + 4.0f * float(GetParam().plane));
    EXPECT_EQ(fly->vis1, std::floor(fly->vis1));
    EXPECT_GE(fly->vis1, 0.0f);
    EXPECT_LE(fly->vis1, 399.0f);
    EXPECT_FLOAT_EQ(bird->position().y, 400.0f + 30.0f + fly->vis1);
}

INSTANTIATE_TEST_SUITE_P(NightBird, NightBirdSpeed,
                         ::testing::Values(Speed{"Plane0", 0, 80.0f}, Speed{"Plane16", 16, 128.0f}),
                         [](const ::testing::TestParamInfo<Speed>& i) { return std::string(i.param.name); });

TEST_F(NightBird, GlidesAWideCircleLeaningIntoTheTurn) {
    build_bird(0, false);
    frame();
    const Vec3 start = bird->position();
    float widest = 0.0f;
    for (int i = 0; i < 45 * 60; ++i) {
        frame();
        widest = std::max(widest, glm::length(bird->position() - start));
        ASSERT_NEAR(bird->position().y, start.y, 1e-2f);  // level: no ground below to climb from
    }
    // 80 units/s turning 8 degrees/s: 45 s round, radius 80 / (8 pi / 180), about 573.
    EXPECT_NEAR(widest, 2.0f * 80.0f * 180.0f / (8.0f * 3.14159265f), 2.0f);
    EXPECT_LT(glm::length(bird->position() - start), 2.0f);
    // Turning right it leans right (negative bank) by nagib, and keeps its nose level.
    const Vec3 e = bird->euler_angles();
    EXPECT_NEAR(signed_angle(e.z), -15.0f, 0.01f);
    EXPECT_NEAR(signed_angle(e.x), 0.0f, 1e-3f);
}

TEST_F(NightBird, ClimbsBackToItsClearanceAboveTheGround) {
    build_bird(0, false);
    frame();
    // Ground 50 units below the bird: it climbs at 60 units/s (one unit a frame) to 120 above.
    const float ground = bird->position().y - 50.0f;
    wall({0.0f, ground - 5.0f, 0.0f}, {1000.0f, 10.0f, 1000.0f});
    for (int n = 1; n <= 100; ++n) {
        frame();
        ASSERT_NEAR(bird->position().y - ground, std::min(50.0f + float(n), 120.0f), 1e-3f) << n;
    }
}

TEST_F(NightBird, TurnsHarderFromWhatLiesAhead) {
    build_bird(0, false);
    frame();
    bird->set_position({0.0f, 0.0f, 0.0f});
    bird->set_rotation(Quat(1, 0, 0, 0));
    wall({0.0f, 0.0f, 250.0f}, {400.0f, 60.0f, 10.0f});
    frame();
    // The lean first (bank eased towards -15 by dt), then rot x dt and the extra 25 x dt of heading.
    const Quat lean = euler(0.0f, 0.0f, -15.0f * kDt);
    const Quat want = euler(0.0f, 25.0f * kDt, 0.0f) * euler(0.0f, 8.0f * kDt, 0.0f) * lean;
    EXPECT_TRUE(same_rotation(bird->rotation(), want));
}

TEST_F(NightBird, BeatsItsWingsMirroredAboutTheirRestPose) {
    build_bird(0);
    frame();
    float top = -1e9f, bottom = 1e9f;
    for (int i = 0; i < 60; ++i) {
        frame();
        const float w = fly->beat(engine.now());
        EXPECT_TRUE(same_rotation(left->local_rotation(), euler(0.0f, 0.0f, 5.0f) * euler(0.0f, 0.0f, w)));
        EXPECT_TRUE(same_rotation(right->local_rotation(), euler(0.0f, 0.0f, -w)));
        top = std::max(top, w);
        bottom = std::min(bottom, w);
    }
    // 1.2 beats a second reach the full 35 degrees both ways within one second.
    EXPECT_NEAR(top, 35.0f, 0.5f);
    EXPECT_NEAR(bottom, -35.0f, 0.5f);
}

TEST_F(NightBird, FliesWithoutWings) {
    build_bird(0, false);
    frames(120);
    EXPECT_EQ(fly->krilol.get(), nullptr);
    EXPECT_GT(glm::length(bird->position() - Vec3(0.0f, bird->position().y, 0.0f)), 100.0f);
}

}  // namespace
}  // namespace sk::combat
