// The bomber's speed, height and level circles, its turn from what lies ahead; and the hit step
// that the bomber, the airship and the night bird share: one skull, no second hit, the explosion
// and removal 0.3 s later.
#include <gtest/gtest.h>

#include <memory>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "combat/b2.h"
#include "combat/dirizabl.h"
#include "combat/nocnaptica.h"
#include "opponents_scene.h"
#include "platform/core/random.h"

namespace sk::combat {
namespace {

using testing::kDt;
using testing::same_rotation;
using testing::TargetScene;

class Bomber : public TargetScene {
protected:
    Object* bomber = nullptr;
    b2* fly = nullptr;

    // The bomber at `at` with `pose`; the template's height setting `vis`.
    void build_bomber(int plane, Vec3 at = Vec3(0.0f), Vec3 pose = Vec3(0.0f), float vis = 0.0f,
                      const std::function<void(Engine&)>& more = {}) {
        build(plane, [=, this](Engine& e) {
            bomber = &e.create("bomber");
            bomber->set_tag(vocab::tag::pray);
            bomber->set_position(at);
            bomber->set_euler_angles(pose);
            fly = &bomber->add<b2>();
            fly->vis = vis;
            if (more) more(e);
        });
    }
};

struct Speed {
    const char* name;
    int plane;
    float brz;
};

class BomberSpeed : public Bomber, public ::testing::WithParamInterface<Speed> {};

TEST_P(BomberSpeed, ThreeFasterPerPlaneIndex) {
    build_bomber(GetParam().plane);
    frame();
    EXPECT_FLOAT_EQ(fly->brz, GetParam().brz);
    EXPECT_FLOAT_EQ(fly->rot, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Bomber, BomberSpeed,
                         ::testing::Values(Speed{"Plane0", 0, 100.0f}, Speed{"Plane5", 5, 115.0f}, Speed{"Plane16", 16, 148.0f}),
                         [](const ::testing::TestParamInfo<Speed>& i) { return std::string(i.param.name); });

TEST_F(Bomber, RisesByItsSettingAndAWholeRandomHeightBelow700) {
    std::vector<b2*> all;
    std::vector<Object*> objs;
    build(0, [&](Engine& e) {
        for (int i = 0; i < 400; ++i) {
            Object& o = e.create("bomber");
            o.set_position({float(i) * 1000.0f, 300.0f, 0.0f});
            b2& b = o.add<b2>();
            b.vis = 250.0f;
            all.push_back(&b);
            objs.push_back(&o);
        }
    });
    frame();
    float lo = 1e9f, hi = -1e9f;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const float v = all[i]->vis1;
        EXPECT_EQ(v, std::floor(v));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        EXPECT_FLOAT_EQ(objs[i]->position().y, 300.0f + 250.0f + v);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 699.0f);
    EXPECT_LT(lo, 20.0f);   // the whole range is drawn
    EXPECT_GT(hi, 680.0f);
}

struct Level {
    const char* name;
    float pitch, roll;  // at the start
    float roll_after;   // after one frame, 0..360
};

class BomberLevelsOut : public Bomber, public ::testing::WithParamInterface<Level> {};

TEST_P(BomberLevelsOut, PitchGoesAtOnceTheBankEasesBack) {
    const Level& l = GetParam();
    build_bomber(0, Vec3(0.0f), {l.pitch, 40.0f, l.roll});
    frame();
    const Vec3 e = bomber->euler_angles();
    EXPECT_NEAR(testing::signed_angle(e.x), 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 40.0f + 10.0f * kDt, 1e-3f);  // the heading turns on by rot x dt
    EXPECT_NEAR(e.z, l.roll_after, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Bomber, BomberLevelsOut,
    ::testing::Values(Level{"Level", 0.0f, 0.0f, 0.0f}, Level{"NoseDown", 25.0f, 0.0f, 0.0f},
                      // roll = lerp(roll, 0, dt)
                      Level{"BankedLeft", -10.0f, 30.0f, 30.0f * (1.0f - kDt)},
                      // a right bank (just under 360) comes back the short way, not over the top
                      Level{"BankedRight", 0.0f, -20.0f, 360.0f - 20.0f * (1.0f - kDt)}),
    [](const ::testing::TestParamInfo<Level>& i) { return std::string(i.param.name); });

TEST_F(Bomber, FliesAWideLevelCircleInThirtySixSeconds) {
    build_bomber(0, {0.0f, 1000.0f, 0.0f});
    frame();
    const Vec3 start = bomber->position();
    float widest = 0.0f;
    for (int i = 0; i < 36 * 60; ++i) {
        frame();
        widest = std::max(widest, glm::length(bomber->position() - start));
        ASSERT_NEAR(bomber->position().y, start.y, 1e-2f);
    }
    // 100 units/s turning 10 degrees/s: a circle of radius 100 / (10 pi / 180), about 573.
    EXPECT_NEAR(widest, 2.0f * 100.0f * 180.0f / (10.0f * 3.14159265f), 2.0f);
    EXPECT_LT(glm::length(bomber->position() - start), 2.0f);
}

struct Ahead {
    const char* name;
    float face;  // distance of the wall's face ahead of the bomber at the start
    bool turns;
};

class BomberObstacle : public Bomber, public ::testing::WithParamInterface<Ahead> {};

TEST_P(BomberObstacle, TurnsAndBanksFromWhatLiesWithin520) {
    const Ahead& a = GetParam();
    // Plane 0 moves 100/60 units before it casts its ray.
    build_bomber(0, Vec3(0.0f), Vec3(0.0f), 0.0f, [&](Engine&) {});
    frame();
    bomber->set_position(Vec3(0.0f, bomber->position().y, 0.0f));
    bomber->set_rotation(Quat(1, 0, 0, 0));
    wall({0.0f, bomber->position().y, a.face + 5.0f}, {400.0f, 400.0f, 10.0f});
    frame();
    Quat want = euler(0.0f, 10.0f * kDt, 0.0f);
    if (a.turns) want = want * euler(0.0f, 20.0f * kDt, 10.0f * kDt);
    EXPECT_TRUE(same_rotation(bomber->rotation(), want));
}

INSTANTIATE_TEST_SUITE_P(Bomber, BomberObstacle,
                         ::testing::Values(Ahead{"Near", 100.0f, true}, Ahead{"JustInReach", 520.0f, true},
                                           Ahead{"OutOfReach", 523.0f, false}),
                         [](const ::testing::TestParamInfo<Ahead>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- the shared hit step

// The first seed whose first draw of 0..2 keeps the airship in the match.
std::uint64_t kept_airship_seed() {
    for (std::uint64_t s = 1;; ++s) {
        Random r(s);
        if (r.range(3) == 2) return s;
    }
}

struct Kind {
    const char* name;
    // Builds the target in the scene; returns its object.
    std::function<Object*(Engine&)> make;
    // Brings it into play after its first frame.
    std::function<void(Object&)> ready;
    int explosions;
};

class HitStep : public TargetScene, public ::testing::WithParamInterface<Kind> {};

TEST_P(HitStep, OneSkullNoSecondHitThenGoneAfterAThirdOfASecond) {
    const Kind& k = GetParam();
    engine.random().reseed(kept_airship_seed());
    Object* t = nullptr;
    build(0, [&](Engine& e) { t = k.make(e); });
    frame();
    // The target is removed at the end of its explosion frame; kept here so that its last pose
    // can still be compared with the explosions'.
    const std::shared_ptr<Object> keep = t->shared_from_this();
    if (k.ready) k.ready(*t);
    frames(30);
    ASSERT_EQ(engine.find_first(vocab::tag::pray), t);
    const Vec3 at = t->position();
    const float hit_at = engine.now();
    EXPECT_GE(t->send_message(vocab::message::destroy), 1);
    ASSERT_EQ(made["skull"], 1);
    EXPECT_EQ(skulls[0]->position(), at);
    EXPECT_TRUE(same_rotation(skulls[0]->rotation(), skull_rotation));  // the skull's own rotation
    // No longer prey: a rocket's lock-on and proximity test pass it by.
    EXPECT_EQ(t->tag(), vocab::tag::skriven);
    EXPECT_EQ(engine.find_first(vocab::tag::pray), nullptr);
    // Another report of the hit drops nothing more.
    t->send_message(vocab::message::destroy);
    EXPECT_EQ(made["skull"], 1);
    // Still flying for 0.3 s, then the explosions, and gone at the end of that frame.
    Vec3 last = t->position();
    while (made["explosion"] == 0 && engine.now() < hit_at + 1.0f) {
        frame();
        EXPECT_NE(t->position(), last);
        last = t->position();
    }
    EXPECT_GT(engine.now(), hit_at + 0.3f);
    EXPECT_LE(engine.now(), hit_at + 0.3f + kDt + 1e-4f);
    EXPECT_EQ(made["explosion"], k.explosions);
    EXPECT_EQ(explosions[0]->position(), t->position());
    EXPECT_TRUE(same_rotation(explosions[0]->rotation(), t->rotation()));
    frame();
    EXPECT_EQ(engine.find_first(vocab::tag::skriven), nullptr);
    EXPECT_EQ(made["skull"], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, HitStep,
    ::testing::Values(
        Kind{"Bomber",
             [](Engine& e) {
                 Object& o = e.create("bomber");
                 o.set_tag(vocab::tag::pray);
                 o.add<b2>();
                 return &o;
             },
             {}, 1},
        Kind{"Airship",
             [](Engine& e) {
                 Object& o = e.create("airship");
                 o.add<dirizabl>();
                 Object& p1 = e.create("eks", &o);
                 p1.set_local_position({0.0f, 0.0f, 40.0f});
                 Object& p2 = e.create("eks1", &o);
                 p2.set_local_position({0.0f, 0.0f, -40.0f});
                 o.get<dirizabl>()->eks = &p1;
                 o.get<dirizabl>()->eks1 = &p2;
                 return &o;
             },
             [](Object& o) { o.get<dirizabl>()->timp = -100.0f; }, 3},
        Kind{"NightBird",
             [](Engine& e) {
                 Object& o = e.create("bird");
                 o.set_tag(vocab::tag::pray);
                 o.add<nocnaptica>();
                 return &o;
             },
             {}, 1}),
    [](const ::testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sk::combat
