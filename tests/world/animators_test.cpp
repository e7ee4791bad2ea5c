// The small animators: forward drift, pointer-turned cubes, spinning propellers, the display
// turner that stops under a finger, and the short-lived objects that remove themselves.
#include <gtest/gtest.h>

#include <functional>

#include <glm/geometric.hpp>

#include "world/destr.h"
#include "world/kocka.h"
#include "world/kret.h"
#include "world/okretanje.h"
#include "world/papir.h"
#include "world/rad.h"
#include "world/rotmad.h"
#include "platform/core/random.h"
#include "support_scene.h"
#include "vocabulary/vocabulary.h"

namespace sk::world {
namespace {

using combat::testing::CaseName;
using combat::testing::PrintTo;

class Animators : public combat::testing::SupportScene {
protected:
    Object* thing = nullptr;

    // Puts one object at (1, 2, 3) and hands it to `add` once its pose is set; tests reach it
    // afterwards through `thing`. The default heading of 30 degrees keeps its forward axis off the
    // world's Z, so motion along the wrong axis shows up.
    template <class F>
    void make(F&& add, Vec3 euler_degrees = Vec3(0, 30, 0)) {
        build([&](Engine& e) {
            thing = &e.create("thing");
            thing->set_position({1, 2, 3});
            thing->set_euler_angles(euler_degrees);
            add(e, *thing);
        });
    }
};

struct DriftCase {
    const char* name;
    // Attaches the animator with its fields untouched, so the speed checked is the component's own
    // default.
    std::function<void(Object&)> add;
    float speed;  // units per second forward, by default
};

const DriftCase kDrifts[] = {
    {"SceneryFlier", [](Object& o) { o.add<kret>(); }, 15.0f},
    {"Sheet", [](Object& o) { o.add<papir>(); }, 4.0f},
    {"Cube", [](Object& o) { o.add<kocka>(); }, 3.0f},
};

// Animators already derives from the gtest test class, so parameters come through
// WithParamInterface; TestWithParam would bring in a second test base.
class Drift : public Animators, public ::testing::WithParamInterface<DriftCase> {};
INSTANTIATE_TEST_SUITE_P(Animators, Drift, ::testing::ValuesIn(kDrifts), CaseName());

TEST_P(Drift, MovesAlongItsOwnForwardAxisAtItsSpeed) {
    make([](Engine&, Object& o) { GetParam().add(o); });
    frame();  // a sheet takes its random orientation here, then moves
    // Start and heading are read after the first frame, since a heading taken earlier would not be
    // the one a sheet flies along.
    const Vec3 from = thing->position();
    const Vec3 ahead = thing->forward();
    run_for(2.0f);
    const Vec3 moved = thing->position() - from;
    // At 15 units a second, for example, two seconds cover 30 units.
    EXPECT_NEAR(glm::length(moved), 2.0f * GetParam().speed, 1e-3);
    EXPECT_NEAR(angle_between(moved, ahead), 0.0f, 0.05f);
}

TEST_F(Animators, ASheetStartsAtThreeRandomWholeDegreeAngles) {
    // A second generator on the engine's seed predicts the sheet's angles, which holds only while
    // the sheet makes the first three draws.
    Random replay(engine.random().seed());
    // Declarators in one declaration are evaluated left to right, so x, y and z get the first,
    // second and third draw. As arguments of one call their order would be unspecified.
    const float x = float(replay.range(360)), y = float(replay.range(360)), z = float(replay.range(360));
    make([](Engine&, Object& o) { o.add<papir>().brz = 0.0f; });
    frame();
    EXPECT_LT(angle_between(thing->rotation(), euler(x, y, z)), 1e-2f);
}

struct MouseCase {
    const char* name;
    float dt;
};

// The frame times differ threefold while the expected angles stay the same, so a turn scaled by
// frame time would fail in at least one case.
const MouseCase kMouse[] = {{"SixtyFramesASecond", 1.0f / 60.0f}, {"TwentyFramesASecond", 0.05f}};

class CubeMouse : public Animators, public ::testing::WithParamInterface<MouseCase> {};
INSTANTIATE_TEST_SUITE_P(Animators, CubeMouse, ::testing::ValuesIn(kMouse), CaseName());

TEST_P(CubeMouse, TurnsByThePointerMovementWhateverTheFrameTime) {
    step_dt = GetParam().dt;
    make([](Engine&, Object& o) { o.add<kocka>().okr = 2.0f; }, Vec3(0));
    frame();
    engine.input().begin_frame();
    engine.input().axes["Mouse X"] = 5.0f;  // 2 x 5 = 10 degrees about its own Y
    engine.step(step_dt);
    EXPECT_NEAR(thing->euler_angles().y, 10.0f, 1e-3);
    // Starts a new input frame before the next movement: the yaw must stay at 10, so the 5 on
    // Mouse X may not count twice.
    engine.input().begin_frame();
    engine.input().axes["Mouse Y"] = -4.0f;  // 2 x -4 = -8 about its own X: the nose rises
    engine.step(step_dt);
    // The yaw stands on the left of the product, so the pitch is about the cube's already turned X
    // axis, not the world's.
    EXPECT_NEAR(angle_between(thing->rotation(), euler(0, 10, 0) * euler(-8, 0, 0)), 0.0f, 1e-2);
}

TEST_F(Animators, PropellerPartsSpinAtTheirOwnRates) {
    Object* disc = nullptr;
    Object* rotor = nullptr;
    make([&](Engine& e, Object& o) {
        // Both parts are children of the turned object, so the checks read local rotations, free
        // of its 30 degree heading.
        disc = &e.create("disc", &o);
        rotor = &e.create("rotor", &o);
        auto& r = o.add<rotmad>();
        r.elisa = disc;
        r.propeler = rotor;
    });
    step_dt = 0.25f;
    frame();
    // 120 and 140 degrees a second
    EXPECT_LT(angle_between(disc->local_rotation(), euler(0, 0, 30)), 1e-2f);
    EXPECT_LT(angle_between(rotor->local_rotation(), euler(0, 35, 0)), 1e-2f);
}

struct TurnerCase {
    const char* name;
    int a;
    Quat after_half_second;  // the rotation reached from level, by itself
};

// Half a second at 120 degrees a second gives 60; `a` picks the axis, and a value other than 0 or
// 1 gives no turn.
const TurnerCase kTurners[] = {
    {"ModeZeroAboutX", 0, euler(60, 0, 0)},
    {"ModeOneAboutZ", 1, euler(0, 0, 60)},
    {"OtherModesStandStill", 2, euler(0, 0, 0)},
};

class Turner : public Animators, public ::testing::WithParamInterface<TurnerCase> {};
INSTANTIATE_TEST_SUITE_P(Animators, Turner, ::testing::ValuesIn(kTurners), CaseName());

TEST_P(Turner, TurnsByItselfAboutTheAxisOfItsMode) {
    step_dt = 0.1f;
    make([](Engine&, Object& o) { o.add<okretanje>().a = GetParam().a; }, Vec3(0));
    frames(5);
    EXPECT_LT(angle_between(thing->rotation(), GetParam().after_half_second), 1e-2f);
}

TEST_F(Animators, TheTurnerStopsWhileAFingerIsHeldAndGoesOnAfterIt) {
    step_dt = 0.1f;
    okretanje* t = nullptr;
    make([&](Engine&, Object& o) { t = &o.add<okretanje>(); }, Vec3(0));
    frame();  // 12 degrees
    engine.input().touches = {Touch{0, {100, 100}, {0, 0}, TouchPhase::Stationary, 1}};
    frame();  // not held on the previous frame: still turns, to 24
    // `b` notes that a finger was down on this frame; the turn looks at the note left by the frame
    // before, hence the one-frame lag at both ends.
    EXPECT_EQ(t->b, 1);
    frames(3);  // held: stands at 24
    EXPECT_LT(angle_between(thing->rotation(), euler(24, 0, 0)), 1e-2f);
    engine.input().touches.clear();
    frame();  // held on the previous frame: stands once more
    EXPECT_LT(angle_between(thing->rotation(), euler(24, 0, 0)), 1e-2f);
    frame();
    EXPECT_LT(angle_between(thing->rotation(), euler(36, 0, 0)), 1e-2f);
    // The pointer's primary button counts as a finger.
    engine.input().pointer_held = true;
    // Only the first of these three frames turns, from 36 to 48, by the same lag.
    frames(3);
    EXPECT_LT(angle_between(thing->rotation(), euler(48, 0, 0)), 1e-2f);
}

TEST_F(Animators, ATurnerThatFliesCirclesAndDoesNotTurnByItself) {
    step_dt = 0.1f;
    make([](Engine&, Object& o) {
        auto& t = o.add<okretanje>();
        // Neither 0 nor 1, so the turn by itself stays out and only the circling moves the object.
        t.a = 5;
        t.kret = 1;
        t.brz = 10.0f;
    }, Vec3(0));
    // The move comes before the turn: turning first would send the unit step 12 degrees aside,
    // about 0.2 from the expected point.
    frame();
    // 1 unit forward, then 12 degrees about its own Y.
    EXPECT_NEAR(glm::distance(thing->position(), Vec3(1, 2, 4)), 0.0f, 1e-4);
    EXPECT_LT(angle_between(thing->rotation(), euler(0, 12, 0)), 1e-2f);
}

TEST_F(Animators, AShortLivedObjectGoesOnceItsTimeIsUp) {
    build([](Engine&) {});
    engine.register_template("flash", [](Object& o) { o.add<destr>(); });
    // Lets the clock run on first, so a lifetime counted from zero instead of from the object's
    // own start would end too early.
    run_for(1.0f);
    engine.instantiate("flash");
    frame();
    // `tim` holds the time the object started, which is set only once a frame has run.
    const float started = named("flash")[0]->get<destr>()->tim;
    while (engine.now() + step_dt < started + 2.99f) frame();
    // The loop stops short of 2.99 seconds of life; the 0.03 run after this check carries it past
    // three.
    EXPECT_EQ(named("flash").size(), 1u);
    run_for(0.03f);
    EXPECT_TRUE(named("flash").empty());
}

TEST_F(Animators, ALifetimeOfZeroEndsOnTheFrameAfterTheStart) {
    build([](Engine&) {});
    // With no lifetime the end still needs the clock to be strictly past the start, and on the
    // starting frame the two are equal.
    engine.register_template("flash", [](Object& o) { o.add<destr>().vre = 0.0f; });
    engine.instantiate("flash");
    frame();  // starts: the time has not passed its start yet
    EXPECT_EQ(named("flash").size(), 1u);
    frame();
    EXPECT_TRUE(named("flash").empty());
}

struct FlashCase {
    const char* name;
    float height;  // of the flash; the plane flies at 100
    int a;
    bool plane;
    Vec3 scale;  // from (300, 2, 300)
};

// Width and depth change by 5 for each unit of height from the plane: 300 + 5 x (150 - 100) = 550,
// and 300 + 5 x (50 - 100) = 50. The thickness of 2 stays.
const FlashCase kFlashes[] = {
    {"AboveThePlaneWidens", 150, 0, true, {550, 2, 550}},
    {"BelowThePlaneNarrows", 50, 0, true, {50, 2, 50}},
    {"ModeOneKeepsItsSize", 150, 1, true, {300, 2, 300}},
    {"NoPlaneKeepsItsSize", 150, 0, false, {300, 2, 300}},
};

class Flash : public Animators, public ::testing::WithParamInterface<FlashCase> {};
INSTANTIATE_TEST_SUITE_P(Animators, Flash, ::testing::ValuesIn(kFlashes), CaseName());

TEST_P(Flash, FootprintFollowsItsHeightAboveThePlaneAndLastsATenthOfASecond) {
    const FlashCase& c = GetParam();
    build([&](Engine& e) {
        if (c.plane) plane_at(e, {0, 100, 0});
    });
    // The template keeps a reference to `c`, which is fine because it is instantiated within this
    // test.
    engine.register_template("flash", [&](Object& o) {
        o.set_local_scale({300, 2, 300});
        o.add<rad>().a = c.a;
    });
    // Off to the side of the plane by 40 in x and z, which must not affect the size: only the
    // height counts.
    engine.instantiate("flash", {40, c.height, 40}, Quat(1, 0, 0, 0));
    frame();
    // Fatal on failure, because the lines below index the first flash.
    ASSERT_EQ(named("flash").size(), 1u);
    EXPECT_EQ(named("flash")[0]->local_scale(), c.scale);
    const float started = named("flash")[0]->get<rad>()->tim;
    while (engine.now() + step_dt < started + 0.09f) frame();
    EXPECT_EQ(named("flash").size(), 1u);
    // From just under 0.09 seconds of life this passes the tenth of a second.
    run_for(0.03f);
    EXPECT_TRUE(named("flash").empty());
}

}  // namespace
}  // namespace sk::world
