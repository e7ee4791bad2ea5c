// What the skull, health, shield and refill-sphere decorations share: the grow-in of the skull
// and the health pickup, and turning to face the player's plane (kept while there is none).
#include <gtest/gtest.h>

#include <functional>

#include "combat/lobanja.h"
#include "combat/sferrak.h"
#include "combat/stit.h"
#include "combat/znakpitanja.h"
#include "support_scene.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {
namespace {

using testing::CaseName;
using testing::PrintTo;

// Builds one pickup on `o` and returns the object that turns to the player.
using Maker = std::function<Object*(Engine&, Object& o)>;

struct FaceCase {
    const char* name;
    Maker make;
};

const FaceCase kFacing[] = {
    {"Skull", [](Engine&, Object& o) { o.add<lobanja>(); return &o; }},
    {"Health", [](Engine&, Object& o) { o.add<znakpitanja>(); return &o; }},
    {"RefillSphere", [](Engine&, Object& o) { o.add<sferrak>(); return &o; }},
    {"ShieldVisiblePart", [](Engine& e, Object& o) {
         Object& part = e.create("visible", &o);
         o.add<stit>().stit1 = &part;
         return &part;
     }},
};

class Facing : public testing::SupportScene, public ::testing::WithParamInterface<FaceCase> {};
INSTANTIATE_TEST_SUITE_P(Pickup, Facing, ::testing::ValuesIn(kFacing), CaseName());

TEST_P(Facing, TurnsToThePlaneAndKeepsItsFacingWhileThereIsNone) {
    Object* plane = nullptr;
    Object* turner = nullptr;
    build([&](Engine& e) {
        plane = &plane_at(e, {400, 350, -300});  // well outside any pickup's reach
        Object& o = e.create("pickup");
        o.set_position({0, 50, 0});
        turner = GetParam().make(e, o);
    });
    frame();
    EXPECT_LT(angle_between(turner->forward(), plane->position() - turner->position()), 0.01f);
    // The decoy takes the tag away: the pickup neither turns nor fails.
    plane->set_tag(vocab::tag::skriven);
    const Quat before = turner->rotation();
    plane->set_position({-400, 50, 0});
    frames(3);
    EXPECT_LT(angle_between(turner->rotation(), before), 1e-3f);
    plane->set_tag(vocab::tag::player);
    frame();
    EXPECT_LT(angle_between(turner->forward(), plane->position() - turner->position()), 0.01f);
}

struct GrowCase {
    const char* name;
    std::function<void(Object&, float rast)> make;
    std::function<float(Object&)> rast;
};

const GrowCase kGrowing[] = {
    {"Skull", [](Object& o, float r) { o.add<lobanja>().rast = r; }, [](Object& o) { return o.get<lobanja>()->rast; }},
    {"Health", [](Object& o, float r) { o.add<znakpitanja>().rast = r; },
     [](Object& o) { return o.get<znakpitanja>()->rast; }},
};

class GrowIn : public testing::SupportScene, public ::testing::WithParamInterface<GrowCase> {};
INSTANTIATE_TEST_SUITE_P(Pickup, GrowIn, ::testing::ValuesIn(kGrowing), CaseName());

TEST_P(GrowIn, ApproachesTheFinalScaleAndHoldsItsSizeAfterTwoSeconds) {
    Object* o = nullptr;
    build([&](Engine& e) {
        o = &e.create("pickup");
        GetParam().make(*o, 0.5f);
    });
    frame();
    // rast + (2 - rast) x 0.5 dt
    const float one = 0.5f + 1.5f * 0.5f * step_dt;
    EXPECT_FLOAT_EQ(GetParam().rast(*o), one);
    EXPECT_EQ(o->local_scale(), Vec3(one));
    float expected = one;
    while (engine.now() < 1.9f) {
        frame();
        expected = expected + (2.0f - expected) * 0.5f * step_dt;
    }
    EXPECT_NEAR(GetParam().rast(*o), expected, 1e-5);
    EXPECT_NEAR(o->local_scale().x, expected, 1e-5);
    run_for(1.0f);
    // Past the first two seconds the size is left where it was; the growth value runs on.
    const Vec3 held = o->local_scale();
    EXPECT_GT(held.x, expected);
    EXPECT_LT(held.x, GetParam().rast(*o));
    run_for(2.0f);
    EXPECT_EQ(o->local_scale(), held);
}

}  // namespace
}  // namespace sk::combat
