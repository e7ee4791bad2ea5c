// The flight controller's arithmetic, driven frame by frame with scripted input.
#include <gtest/gtest.h>

#include <cmath>

#include "match/avionokret.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/renderers.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::match {
namespace {

// The controller eases the bank toward level by one step's share, so expected banks below carry
// the factor 1 - kDt, or 59/60.
constexpr float kDt = 1.0f / 60.0f;

// Fixture for one plane with a scripted pilot. The object pointers stay null until build() starts
// the scene, so each test calls build() before it touches them.
class Flight : public ::testing::Test {
protected:
    Engine engine;
    Object* plane = nullptr;
    Object* model = nullptr;
    Object* centre = nullptr;
    avionokret* fly = nullptr;
    // Shared with the "centar" renderer, so a test reads the warning colour here without searching
    // the scene.
    MaterialPtr warning = make_material("warning", ShaderKind::Transparent);

    // Scene: the plane at the origin heading +Z, the "centar" object far to its right.
    void build(int plane_index = 0, float sensitivity = 1.0f, int w = 1280, int h = 720) {
        // Resolution and stored values go in before start_scene, so they are in place when the
        // components first run.
        engine.screen().set_resolution(w, h, true);
        engine.store().set_int(vocab::key::avionb, plane_index);
        engine.store().set_float(vocab::key::sensitiv, sensitivity);
        engine.register_scene("s", [this](Engine& e) {
            centre = &e.create("centar");
            centre->set_tag(vocab::tag::centar);
            centre->set_position({500.0f, 0.0f, 0.0f});
            centre->add<MeshRenderer>(nullptr, warning);
            plane = &e.create("plane");
            model = &e.create("model", plane);
            fly = &plane->add<avionokret>();
            // The model is a child of the plane: an evasive roll turns the model, while steering
            // turns the plane itself.
            fly->aviono = model;
        });
        engine.start_scene("s");
    }
    // One frame with input set by `script` after the one-frame state is cleared.
    template <class F>
    void frame(F&& script) {
        // The order matters: clear the last frame's input, let the script write the new one, then
        // step. A script run earlier would have its touches erased.
        engine.input().begin_frame();
        engine.input().touches.clear();
        script(engine.input());
        engine.step(kDt);
    }
    void frame() {
        frame([](InputState&) {});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A click on a GUI rectangle (rectangles from the top-left, the pointer from the bottom-left).
    void click(const Rect& r) {
        // The pointer's y is flipped: for {42, 480, 90, 90} on a 720 high screen the centre is
        // (87, 720 - 525) = (87, 195). Press and release share one frame, so a single step sees a
        // whole click.
        frame([&](InputState& in) {
            in.pointer = {r.x + r.w / 2, float(engine.screen().height) - (r.y + r.h / 2)};
            in.pointer_down = in.pointer_up = true;
        });
    }
    // Reads the elements drawn by the latest step, so run a frame after a change before asking.
    // The rectangle must match exactly.
    bool button_shown(const Rect& r) {
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Button && e.rect == r) return true;
        return false;
    }
};

// Plane 5 cruises at 150 + 5 * 4 = 170. brz only eases toward that speed, hence the ten seconds of
// frames and the looser tolerance on it.
TEST_F(Flight, EachPlaneCruisesFourFasterThanThePrevious) {
    build(5);
    frames(600);
    EXPECT_FLOAT_EQ(fly->brz2, 170.0f);
    EXPECT_NEAR(fly->brz, 170.0f, 0.01f);
}

TEST_F(Flight, MotorPitchFollowsTheSpeed) {
    build(0);
    AudioSource& motor = plane->add<AudioSource>();
    fly->audio = &motor;
    // With the speed equal to its target nothing eases during the frame, so the pitch belongs to
    // exactly 150.
    fly->brz = fly->brz1 = 150.0f;
    frame();
    EXPECT_NEAR(motor.pitch, 5.0f / 6.0f, 1e-6);
    fly->brz = 450.0f;
    frame();
    EXPECT_NEAR(motor.pitch, 7.0f / 6.0f, 1e-6);
}

TEST_F(Flight, BoostTriplesTheCruiseSpeedGraduallyAndReturnsAfterTwelveSeconds) {
    build(0);
    // Ten seconds let the speed settle at the cruise value, so the gap to the boosted 450 is the
    // full 300.
    frames(600);
    ASSERT_NEAR(fly->brz, 150.0f, 0.01f);
    const Rect boost = avionokret::boost_button(1280, 720);
    EXPECT_EQ(boost, (Rect{42, 480, 90, 90}));
    ASSERT_TRUE(button_shown(boost));
    click(boost);
    EXPECT_EQ(fly->brzi, 1);
    const float pressed = engine.now();
    // Half of the 300 gap closes in about 0.35 s.
    float half_at = -1.0f;
    // half_at stays at -1 until the first frame at 300 or more, then keeps that time. An approach
    // at a rate of 2 per second halves its gap in ln 2 / 2, about 0.35 s.
    while (engine.now() - pressed < 1.0f) {
        frame();
        if (half_at < 0.0f && fly->brz >= 300.0f) half_at = engine.now() - pressed;
    }
    EXPECT_FLOAT_EQ(fly->brz1, 450.0f);
    EXPECT_NEAR(half_at, 0.35f, 0.03f);
    EXPECT_FALSE(button_shown(boost));  // no second boost within 12 s
    while (engine.now() - pressed < 3.5f) frame();
    EXPECT_FLOAT_EQ(fly->brz1, 150.0f);  // 3 s of boost
    while (engine.now() - pressed < 11.9f) frame();
    EXPECT_FALSE(button_shown(boost));
    // Twelve frames are 0.2 s, which carries the clock from 11.9 s past the twelve second limit.
    frames(12);
    EXPECT_EQ(fly->brzi, 0);
    EXPECT_TRUE(button_shown(boost));
}

// One frame's drag in pixels and the changes it should cause: dx moves yyy and the bank, dy moves
// xxx.
struct DragCase {
    const char* name;
    int w, h;
    float dx, dy;
    float yyy, xxx, xrot;  // changes from one frame's drag, before the bank eases back
};

// A drag counts as its share of a screen side times 105. For LandscapeUp that is 12 * 105 / 1080 =
// 1.167, and for PortraitUp 1.8 * 12 * 105 / 1920 = 1.181. The bank takes the opposite sign to
// yyy.
const DragCase kDrags[] = {
    // 1.8 * 10 * 105 / 1920 = 63/64, and the bank falls by as much, unclamped.
    {"LandscapeRight", 1920, 1080, 10, 0, 63.0f / 64.0f, 0, -63.0f / 64.0f},
    {"LandscapeUp", 1920, 1080, 0, 12, 0, 12 * 105.0f / 1080, 0},
    // Portrait: the factor 1.8 moves to the vertical drag.
    {"PortraitRight", 1080, 1920, 10, 0, 10 * 105.0f / 1080, 0, -10 * 105.0f / 1080},
    {"PortraitUp", 1080, 1920, 0, 12, 0, 1.8f * 12 * 105.0f / 1920, 0},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one Flight already has.
class Drag : public Flight, public ::testing::WithParamInterface<DragCase> {};
INSTANTIATE_TEST_SUITE_P(Flight, Drag, ::testing::ValuesIn(kDrags),
                         [](const ::testing::TestParamInfo<DragCase>& i) { return std::string(i.param.name); });

TEST_P(Drag, MovesTheTouchTargetsByTheScreenShare) {
    const DragCase& c = GetParam();
    build(0, 1.0f, c.w, c.h);
    // A frame without touches comes first, so the baseline is read from a controller that is
    // already running.
    frame();
    const float yyy0 = fly->yyy, xxx0 = fly->xxx;
    frame([&](InputState& in) {
        in.touches.push_back(Touch{0, {300, 300}, {c.dx, c.dy}, TouchPhase::Moved, 1});
    });
    EXPECT_NEAR(fly->yyy - yyy0, c.yyy, 1e-4);
    EXPECT_NEAR(fly->xxx - xxx0, c.xxx, 1e-4);
    // xrot is compared directly, not as a difference, because the bank is still zero before the
    // drag. LandscapeRight ends at -0.984 * 59/60 = -0.968.
    EXPECT_NEAR(fly->xrot, c.xrot * (1.0f - kDt), 1e-4);  // then eased toward level by dt
}

TEST_F(Flight, LandscapeDragBankIsNotClampedButPortraitIs) {
    build(0, 1.0f, 1920, 1080);
    // 1.8 * 2000 * 105 / 1920 = 196.9, so the bank goes far beyond 87 degrees.
    frame([](InputState& in) { in.touches.push_back(Touch{0, {0, 0}, {2000, 0}, TouchPhase::Moved, 1}); });
    EXPECT_LT(fly->xrot, -87.0f);
    Engine& e = engine;
    // The screen turns to portrait in mid-flight, so the controller has to notice the orientation
    // after its start.
    e.screen().set_resolution(1080, 1920, true);
    // Cleared so that the bank below comes from the portrait drag alone: 2000 * 105 / 1080 =
    // 194.4, held at 87 and then eased to 85.55.
    fly->xrot = 0;
    frame([](InputState& in) { in.touches.push_back(Touch{0, {0, 0}, {2000, 0}, TouchPhase::Moved, 1}); });
    EXPECT_NEAR(fly->xrot, -87.0f * (1.0f - kDt), 1e-3);
}

TEST_F(Flight, MouseToTheRightTurnsRightAndBanksRightWithinTheLimit) {
    build(0);
    frame();
    // An axis value of 5 turns the target by 10 degrees and banks by the same amount the other
    // way.
    frame([](InputState& in) { in.axes["Mouse X"] = 5.0f; });
    EXPECT_FLOAT_EQ(fly->yy1, 10.0f);
    EXPECT_NEAR(fly->xrot, -10.0f * (1.0f - kDt), 1e-4);
    EXPECT_GT(fly->yy, 0.0f);
    frame([](InputState& in) { in.axes["Mouse X"] = 100.0f; });
    EXPECT_NEAR(fly->xrot, -87.0f * (1.0f - kDt), 1e-3);
    // The applied orientation is (-xx, yy, xrot).
    const Vec3 e = plane->euler_angles();
    EXPECT_NEAR(e.y, fly->yy, 1e-2);
    // Both sides are wrapped because a bank of -85.55 may come back from the orientation as
    // 274.45.
    EXPECT_NEAR(wrap_360(e.z), wrap_360(fly->xrot), 1e-2);
}

TEST_F(Flight, SpaceLocksTheCursorAndVReleasesIt) {
    build(0);
    frame([](InputState& in) { in.keys_held = {"space"}; });
    EXPECT_TRUE(engine.input().cursor_locked);
    // keys_held is replaced as a whole, so space is no longer held in the frame that presses v.
    frame([](InputState& in) { in.keys_held = {"v"}; });
    EXPECT_FALSE(engine.input().cursor_locked);
}

TEST_F(Flight, TiltHeldAtMinusZeroPointSixFiveFliesLevel) {
    // build() does not write this key, so it is set here, before the scene starts.
    engine.store().set_int(vocab::key::okretanje, 1);
    build(0, 1.0f);
    engine.input().platform = PlatformKind::Android;
    frame([](InputState& in) { in.acceleration = {0.0f, -0.65f, -0.76f}; });
    EXPECT_NEAR(fly->xx, 0.0f, 1e-5);
    EXPECT_NEAR(fly->yy, 0.0f, 1e-5);
    // Only the offset from -0.65 pitches the plane: -0.45 is 0.2 above it, giving -0.2 * 200 / 60
    // = -0.667. Sideways, 0.3 gives a yaw of 1 degree and a bank of -0.75 before easing.
    frame([](InputState& in) { in.acceleration = {0.3f, -0.45f, -0.76f}; });
    EXPECT_NEAR(fly->yy, 0.3f * 200 * kDt, 1e-4);
    EXPECT_NEAR(fly->xx, -0.2f * 200 * kDt, 1e-4);
    EXPECT_NEAR(fly->xrot, 0.3f * -150 * kDt * (1.0f - kDt), 1e-4);
}

TEST_F(Flight, EvasiveRollPassesFourHundredTwentyInItsHundredTenthFrame) {
    build(0);
    frames(2);
    const Rect roll = avionokret::roll_button(1280, 720);
    EXPECT_EQ(roll, (Rect{42, 600, 90, 90}));
    click(roll);
    ASSERT_EQ(fly->okret, 1);
    const float x0 = plane->position().x;
    int n = 0;
    // The limit of 200 frames ends the loop if the roll never finishes; the count below then
    // fails.
    while (fly->okret == 1 && n < 200) {
        frame();
        ++n;
    }
    EXPECT_EQ(n, 110);
    // 420 degrees is one full turn and 60 more, so the model ends at 60.
    EXPECT_FLOAT_EQ(fly->avionox, 60.0f);
    // The plane heads along +Z, so its whole movement in x comes from the roll's sideways 200
    // units per second.
    EXPECT_NEAR(x0 - plane->position().x, 110 * 200.0f * kDt, 0.5f);  // about 367 units left
    EXPECT_NEAR(wrap_360(model->local_euler_angles().z), 60.0f, 1e-2);
    // It can be started again at once.
    EXPECT_TRUE(button_shown(roll));
}

TEST_F(Flight, ObstacleAheadTurnsTowardTheCentreAndColoursTheWarning) {
    build(0);
    Object& wall = engine.create("wall");
    wall.set_position({0.0f, 0.0f, 150.0f});
    wall.add<Collider>(Collider::box({400.0f, 400.0f, 20.0f}));  // its face 140 ahead
    // With no speed the plane keeps its distance, so the wall's face stays 140 away, inside the
    // 150 that starts a turn.
    fly->brz = fly->brz1 = 0.0f;
    frame();
    EXPECT_EQ(fly->disint, 1);
    EXPECT_FLOAT_EQ(warning->get_color("_Color").a, 0.5f);
    EXPECT_FLOAT_EQ(warning->get_color("_Color").r, 1.0f);
    // With the wall gone no new obstacle can restart the turn, so its 0.7 s can be timed from tim.
    wall.set_active(false);
    const float turned_at = fly->tim;
    float heading = 0.0f;
    while (engine.now() <= turned_at + 0.7f) {
        frame();
        heading = fly->yy;
    }
    EXPECT_GT(heading, 10.0f);  // toward the centre, on the right
    // The steering target follows the turn, so the plane keeps its new heading afterwards instead
    // of swinging back.
    EXPECT_FLOAT_EQ(fly->yy1, heading);
    frames(2);
    EXPECT_EQ(fly->disint, 0);
    EXPECT_FLOAT_EQ(warning->get_color("_Color").a, 0.0f);
}

// At 200 the face is near enough for the warning but beyond the 150 that starts a turn, so disint
// stays 0 through all three frames.
TEST_F(Flight, ObstacleFurtherThanOneFiftyOnlyColoursTheWarning) {
    build(0);
    Object& wall = engine.create("wall");
    wall.set_position({0.0f, 0.0f, 210.0f});
    wall.add<Collider>(Collider::box({400.0f, 400.0f, 20.0f}));  // its face 200 ahead
    fly->brz = fly->brz1 = 0.0f;
    frames(3);
    EXPECT_EQ(fly->disint, 0);
    EXPECT_FLOAT_EQ(warning->get_color("_Color").a, 0.5f);
}

TEST_F(Flight, DisabledPlaneNeitherMovesNorDrawsButtons) {
    build(0);
    // The plane flies first, so the test shows that disabling stops it in motion. The positions
    // are then compared exactly, without a tolerance.
    frames(5);
    fly->set_enabled(false);
    const Vec3 p = plane->position();
    frames(30);
    EXPECT_EQ(plane->position(), p);
    EXPECT_FALSE(button_shown(avionokret::roll_button(1280, 720)));
    EXPECT_FALSE(button_shown(avionokret::boost_button(1280, 720)));
}

}  // namespace
}  // namespace sk::match
