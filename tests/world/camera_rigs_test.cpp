// The camera rigs driven frame by frame: the chase camera's heading ease, distance and look
// against worked values, the follow rig, the pointer rotators, the menu look-at rig and the billboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/input/input_state.h"
#include "vocabulary/vocabulary.h"
#include "world/camokr.h"
#include "world/cubcam.h"
#include "world/fol1.h"
#include "world/rotate_camera.h"
#include "world/rukpok.h"
#include "world/smooth_follow.h"

namespace sk::world {
namespace {

constexpr float kEps = 1e-3f;

void expect_vec(Vec3 got, Vec3 want, float eps = kEps) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// The same rotation (as orientations: q and -q agree).
void expect_rotation(Quat got, Quat want, float degrees = 0.05f) { EXPECT_LT(angle_between(got, want), degrees); }

Vec3 heading(float yaw_degrees) { return euler(0.0f, yaw_degrees, 0.0f) * kForward; }

class Rigs : public ::testing::Test {
protected:
    Engine engine;
    void SetUp() override {
        engine.register_scene("s", [](Engine&) {});
        engine.start_scene("s");
    }
    Object& make(const char* name, Vec3 pos = Vec3(0.0f), Vec3 angles = Vec3(0.0f)) {
        Object& o = engine.create(name);
        o.set_position(pos);
        o.set_euler_angles(angles);
        return o;
    }
    void set_pointer(float x, float y) {
        engine.input().axes["Mouse X"] = x;
        engine.input().axes["Mouse Y"] = y;
    }
};

// ---------------------------------------------------------------- SmoothFollow

struct FollowCase {
    const char* name;
    float rig_yaw, target_yaw, damping, dt;
    Vec3 target_pos;
    float want_yaw;  // the eased heading the rig is placed along
};

const FollowCase kFollowCases[] = {
    {"EasesHalfwayInOneFrame", 0.0f, 90.0f, 5.0f, 0.1f, {0, 0, 0}, 45.0f},
    {"TakesTheShorterWayRoundThroughNorth", 10.0f, 350.0f, 5.0f, 0.1f, {0, 0, 0}, 0.0f},
    {"ZeroDampingKeepsTheHeading", 30.0f, 90.0f, 0.0f, 0.1f, {100, 50, 20}, 30.0f},
    {"DampingPastOneFrameSnapsToTheTarget", 0.0f, 120.0f, 30.0f, 0.1f, {-5, 7, 3}, 120.0f},
};

class SmoothFollowWorked : public Rigs, public ::testing::WithParamInterface<FollowCase> {};
INSTANTIATE_TEST_SUITE_P(Worked, SmoothFollowWorked, ::testing::ValuesIn(kFollowCases),
                         [](const ::testing::TestParamInfo<FollowCase>& i) { return std::string(i.param.name); });

TEST_P(SmoothFollowWorked, SitsDistanceBehindLevelAlongTheEasedHeadingAndTurnsAQuarterToThePlane) {
    const FollowCase& c = GetParam();
    Object& target = make("targa", c.target_pos, {0, c.target_yaw, 0});
    Object& plane = make("plane", c.target_pos + Vec3(3, 20, 0));
    Object& rig = make("rig", {1, 2, 3}, {0, c.rig_yaw, 0});
    auto& f = rig.add<SmoothFollow>();
    f.target = &target;
    f.targ = &plane;
    f.rotationDamping = c.damping;
    f.height = 5.0f;  // has no effect: the rig stays level
    const Quat before = rig.rotation();
    engine.step(c.dt);

    const Vec3 want_pos = c.target_pos - heading(c.want_yaw) * 10.0f;
    expect_vec(rig.position(), want_pos);
    EXPECT_FLOAT_EQ(rig.position().y, c.target_pos.y);
    // 2.5 x 0.1 = a quarter of the way from the old rotation to the look at the plane.
    const Quat look = look_rotation(plane.position() - want_pos);
    const float start_gap = angle_between(before, look);
    EXPECT_NEAR(angle_between(rig.rotation(), look), 0.75f * start_gap, 0.05f);
    EXPECT_NEAR(angle_between(before, rig.rotation()), 0.25f * start_gap, 0.05f);
}

TEST_F(Rigs, SmoothFollowLookingAtItsTargetTurnsAQuarterOfTheEasedHeading) {
    // rig heading 0, target heading 90, damping 5, dt 0.1: placed along 45, and it turns a
    // quarter of those 45 degrees towards looking at the target: 11.25.
    Object& target = make("target", {0, 0, 0}, {0, 90, 0});
    Object& rig = make("rig");
    auto& f = rig.add<SmoothFollow>();
    f.target = f.targ = &target;
    f.rotationDamping = 5.0f;
    engine.step(0.1f);
    expect_vec(rig.position(), {-7.0711f, 0.0f, -7.0711f});
    expect_rotation(rig.rotation(), euler(0, 11.25f, 0));
    // The next frame eases from the rotation it holds now (11.25), not from the placement heading.
    engine.step(0.1f);
    const float yaw = 11.25f + (90.0f - 11.25f) * 0.5f;
    expect_vec(rig.position(), -heading(yaw) * 10.0f);
}

TEST_F(Rigs, SmoothFollowSettlesBehindAMovingPlane) {
    Object& target = make("target", {0, 40, 0}, {0, 60, 0});
    Object& rig = make("rig", {0, 0, 0}, {0, 200, 0});
    auto& f = rig.add<SmoothFollow>();
    f.target = f.targ = &target;
    // The heading is read back from the rig's own rotation, which only turns 2.5 x dt towards it
    // each frame: the ease is slow, so the damping here is high.
    f.rotationDamping = 20.0f;
    f.distance = 12.0f;
    for (int i = 0; i < 1200; ++i) {
        target.set_position(target.position() + heading(60) * 0.5f);
        engine.step(1.0f / 60.0f);
    }
    expect_vec(rig.position(), target.position() - heading(60) * 12.0f, 0.01f);
    expect_rotation(rig.rotation(), euler(0, 60, 0), 0.1f);
}

TEST_F(Rigs, SmoothFollowWithoutATargetLeavesTheCameraWhereItIs) {
    Object& rig = make("rig", {3, 4, 5}, {10, 20, 0});
    auto& f = rig.add<SmoothFollow>();
    const Quat before = rig.rotation();
    engine.step(0.1f);
    expect_vec(rig.position(), {3, 4, 5});
    expect_rotation(rig.rotation(), before);
    // A plane shot down mid-chase: followed during the frame it goes, then left where it was.
    Object& plane = make("plane", {50, 0, 0}, {0, 90, 0});
    f.target = f.targ = &plane;
    engine.destroy(&plane);
    engine.step(0.1f);
    const Vec3 last = rig.position();
    const Quat last_rot = rig.rotation();
    engine.step(0.1f);
    EXPECT_FALSE(f.target);
    expect_vec(rig.position(), last);
    expect_rotation(rig.rotation(), last_rot, 1e-3f);
}

TEST_F(Rigs, SmoothFollowWithNothingToLookAtStillFollows) {
    Object& target = make("target", {0, 0, 0}, {0, 0, 0});
    Object& rig = make("rig", {0, 0, 0}, {0, 0, 0});
    rig.add<SmoothFollow>().target = &target;
    engine.step(0.1f);
    expect_vec(rig.position(), {0, 0, -10});
    expect_rotation(rig.rotation(), Quat(1, 0, 0, 0));
}

TEST_F(Rigs, SmoothFollowClearsItsFlagAndNotesTheTime) {
    Object& rig = make("rig");
    auto& f = rig.add<SmoothFollow>();
    engine.step(0.25f);
    f.a = 1;
    engine.step(0.25f);
    EXPECT_EQ(f.a, 0);
    EXPECT_FLOAT_EQ(f.tim, 0.5f);
}

// ---------------------------------------------------------------- fol1

TEST_F(Rigs, Fol1TakesTheSeatAndTurnsFiveAndAHalfPerSecond) {
    Object& seat = make("seat", {10, 20, 30});
    Object& look = make("look", {110, 20, 30});  // due east of the seat: heading 90
    Object& rig = make("rig");
    auto& f = rig.add<fol1>();
    f.targ = &seat;
    f.fol = &look;
    engine.step(0.1f);  // 0.55 of the way
    expect_vec(rig.position(), {10, 20, 30});
    expect_rotation(rig.rotation(), euler(0, 49.5f, 0));
    engine.step(1.0f);  // 5.5 clamps to all the way
    expect_rotation(rig.rotation(), euler(0, 90, 0));
}

TEST_F(Rigs, Fol1WithoutALookPointOnlyMovesAndWithoutASeatStays) {
    Object& seat = make("seat", {1, 2, 3});
    Object& rig = make("rig", {0, 0, 0}, {0, 30, 0});
    auto& f = rig.add<fol1>();
    f.targ = &seat;
    engine.step(0.1f);
    expect_vec(rig.position(), {1, 2, 3});
    expect_rotation(rig.rotation(), euler(0, 30, 0));
    f.targ.reset();
    seat.set_position({9, 9, 9});
    engine.step(0.1f);
    expect_vec(rig.position(), {1, 2, 3});
}

// Moves its object in the per-frame pass, as the flight controller moves the plane.
struct Mover : Component {
    Vec3 step{0.0f};
    void update() override { object().set_position(object().position() + step); }
};

TEST_F(Rigs, FollowRigsTakeThePositionTheTargetReachedThisFrame) {
    // The rigs are created before the plane, so only their after-update timing puts them on
    // this frame's position.
    Object& chase = make("chase");
    Object& seat_rig = make("seat rig");
    Object& plane = make("plane", {0, 30, 0});
    plane.add<Mover>().step = {0, 0, 5};
    auto& f = chase.add<SmoothFollow>();
    f.target = f.targ = &plane;
    f.distance = 10.0f;
    seat_rig.add<fol1>().targ = &plane;
    for (int i = 1; i <= 3; ++i) {
        engine.step(1.0f / 60.0f);
        expect_vec(plane.position(), {0, 30, 5.0f * float(i)});
        expect_vec(chase.position(), {0, 30, 5.0f * float(i) - 10.0f});
        expect_vec(seat_rig.position(), plane.position());
    }
}

// ---------------------------------------------------------------- camokr

struct DragCase {
    const char* name;
    float dt;
};
class CamokrDrag : public Rigs, public ::testing::WithParamInterface<DragCase> {};
INSTANTIATE_TEST_SUITE_P(Frames, CamokrDrag, ::testing::Values(DragCase{"ShortFrames", 0.01f}, DragCase{"LongFrames", 0.5f}),
                         [](const ::testing::TestParamInfo<DragCase>& i) { return std::string(i.param.name); });

TEST_P(CamokrDrag, AddsTwoDegreesPerUnitWhateverTheFrameTime) {
    Object& o = make("view", {0, 0, 0}, {0, 0, 45});
    auto& c = o.add<camokr>();
    c.xx = 10.0f;
    c.yy = 100.0f;
    struct Frame { float x, y, want_xx, want_yy; };
    const Frame frames[] = {{1, 0, 10, 102}, {0, 2, 14, 102}, {-3, 1, 16, 96}, {0, 0, 16, 96}, {200, 50, 116, 496}};
    for (const Frame& f : frames) {
        set_pointer(f.x, f.y);
        engine.step(GetParam().dt);
        EXPECT_FLOAT_EQ(c.xx, f.want_xx);
        EXPECT_FLOAT_EQ(c.yy, f.want_yy);
        expect_rotation(o.rotation(), euler(f.want_xx, f.want_yy, 0));  // no limits, and no roll
    }
}

// ---------------------------------------------------------------- RotateCamera

struct TurnCase {
    const char* name;
    float x, y;     // pointer axes
    Vec3 start;     // Euler angles before the frame
    Vec3 want;      // after
};

const TurnCase kTurnCases[] = {
    {"PointerRightTurnsRight", 1, 0, {0, 0, 0}, {0, 20, 0}},
    {"PointerUpRaisesTheNose", 0, 1, {0, 0, 0}, {-20, 0, 0}},
    {"BothAtOnce", 1, 1, {0, 0, 0}, {-20, 20, 0}},
    {"RollIsRemoved", 0, 0, {10, 30, 25}, {10, 30, 0}},
    {"TurnsOnFromWhereItPoints", 0.5f, 0, {0, 90, 0}, {0, 100, 0}},
};

class RotateCameraTurn : public Rigs, public ::testing::WithParamInterface<TurnCase> {};
INSTANTIATE_TEST_SUITE_P(Turns, RotateCameraTurn, ::testing::ValuesIn(kTurnCases),
                         [](const ::testing::TestParamInfo<TurnCase>& i) { return std::string(i.param.name); });

TEST_P(RotateCameraTurn, OnTheMainCameraTurnsEightyDegreesPerSecondPerUnit) {
    const TurnCase& c = GetParam();
    Object& cam = make("camera", {0, 0, 0}, c.start);
    cam.set_tag(vocab::tag::main_camera);
    cam.add<Camera>();
    cam.add<RotateCamera>();
    set_pointer(c.x, c.y);
    engine.step(0.25f);  // 80 x 0.25 = 20 degrees per unit
    expect_rotation(cam.rotation(), euler(c.want));
}

TEST_F(Rigs, RotateCameraElsewhereTakesTheMainCamerasPitchAndHeading) {
    Object& cam = make("camera", {0, 0, 0}, {15, 200, 30});
    cam.set_tag(vocab::tag::main_camera);
    cam.add<Camera>();
    Object& o = make("turner", {5, 5, 5}, {0, 0, 0});
    o.add<RotateCamera>().MouseRotateSpeed = 40.0f;
    set_pointer(3, -2);
    engine.step(0.1f);
    expect_rotation(o.rotation(), euler(15, 200, 0));
}

TEST_F(Rigs, RotateCameraWithoutAnyCameraKeepsThePlainTurn) {
    Object& o = make("turner");
    o.add<RotateCamera>();
    set_pointer(1, 0);
    engine.step(0.5f);
    expect_rotation(o.rotation(), euler(0, 40, 0));
}

// ---------------------------------------------------------------- cubcam and rukpok

TEST_F(Rigs, CubcamKeepsTheCameraOnTheViewAndSlowsTheIdleClip) {
    Object& cam = make("cam", {0, 10, -20});
    Object& av = make("plane", {0, 0, 0});
    Object& rig = make("rig");
    auto& c = rig.add<cubcam>();
    c.cam = &cam;
    c.av = &av;
    std::vector<std::pair<std::string, float>> calls;
    c.anim = [&](std::string_view clip, float speed) { calls.emplace_back(std::string(clip), speed); };
    for (int i = 0; i < 3; ++i) {
        av.set_position({float(i) * 10.0f, 0, 0});
        engine.step(1.0f / 30.0f);
        EXPECT_LT(angle_between(cam.forward(), av.position() - cam.position()), 0.01f);
    }
    ASSERT_EQ(calls.size(), 3u);
    for (const auto& [clip, speed] : calls) {
        EXPECT_EQ(clip, "idle");
        EXPECT_FLOAT_EQ(speed, 0.15f);
    }
}

TEST_F(Rigs, RukpokFacesTheMainCameraWhereverItGoes) {
    Object& cam = make("camera", {0, 0, -50});
    cam.set_tag(vocab::tag::main_camera);
    Object& board = make("board", {10, 5, 0});
    board.add<rukpok>();
    const Vec3 spots[] = {{0, 0, -50}, {100, 30, 0}, {10, 80, 1}};
    for (Vec3 p : spots) {
        cam.set_position(p);
        engine.step(1.0f / 60.0f);
        EXPECT_LT(angle_between(board.forward(), p - board.position()), 0.01f);
    }
}

TEST_F(Rigs, RukpokWithoutAMainCameraStaysAsItIs) {
    Object& board = make("board", {0, 0, 0}, {0, 33, 0});
    board.add<rukpok>();
    engine.step(1.0f / 60.0f);
    // A camera tagged later is not looked for again: the billboard finds it when its scene starts.
    make("camera", {0, 0, -50}).set_tag(vocab::tag::main_camera);
    engine.step(1.0f / 60.0f);
    expect_rotation(board.rotation(), euler(0, 33, 0));
}

// ---------------------------------------------------------------- SmoothFollow over the ground

// Ground shapes the chase camera meets low over a map, as heights (world units) over x, z.
struct GroundCase {
    const char* name;
    float (*height)(float x, float z);
};

const GroundCase kGroundCases[] = {
    // A slope rising steeply behind a plane flying away from it: the place behind is inside it.
    {"SlopeRisingBehind", [](float, float z) { return std::max(0.0f, (500.0f - z) * 3.0f); }},
    // A thin crest between the plane and the place behind, which itself lies in the open.
    {"CrestBetween", [](float, float z) { return 70.0f * std::exp(-std::pow((z - 505.0f) / 6.0f, 2.0f)); }},
    // Rolling hills passing under both, higher than the plane's own height in places.
    {"RollingHills", [](float x, float z) { return 20.0f + 18.0f * std::sin(z / 23.0f) + 6.0f * std::sin(x / 17.0f); }},
};

class FollowOverGround : public Rigs, public ::testing::WithParamInterface<GroundCase> {
protected:
    static constexpr float kSize = 1000.0f;
    static constexpr int kRes = 401;
    HeightfieldPtr field;

    void SetUp() override {
        Rigs::SetUp();
        field = std::make_shared<Heightfield>();
        field->resolution = kRes;
        field->size = kSize;
        field->height = 100.0f;
        field->samples.resize(std::size_t(kRes) * kRes);
        for (int z = 0; z < kRes; ++z)
            for (int x = 0; x < kRes; ++x)
                field->samples[std::size_t(z) * kRes + x] =
                    std::clamp(GetParam().height(float(x) * field->spacing(), float(z) * field->spacing()) / 100.0f, 0.0f, 1.0f);
        make("ground").add<Collider>(Collider::terrain(field));
    }
    // Flies the plane along +z, `over` units above the ground under it, with the rig following
    // `behind` units back; calls `check` with the rig and the plane every frame.
    template <typename Check>
    void fly(std::uint32_t ground, float over, Check check) {
        Object& plane = make("plane", {500.0f, 0.0f, 505.0f});
        Object& rig = make("rig", {500.0f, 0.0f, 470.0f});
        auto& f = rig.add<SmoothFollow>();
        f.target = f.targ = &plane;
        f.distance = 35.0f;
        f.rotationDamping = 3.0f;
        f.ground = ground;
        f.clearance = 4.0f;
        for (int frame = 0; frame < 120; ++frame) {
            const Vec3 p = plane.position();
            plane.set_position({p.x, field->height_at(p.x, p.z) + over, p.z + 1.5f});
            engine.step(1.0f / 60.0f);
            check(rig, plane, frame);
        }
    }
};
INSTANTIATE_TEST_SUITE_P(Ground, FollowOverGround, ::testing::ValuesIn(kGroundCases),
                         [](const ::testing::TestParamInfo<GroundCase>& i) { return std::string(i.param.name); });

TEST_P(FollowOverGround, NeverGoesIntoTheGroundNorBehindIt) {
    fly(layer_bit(kLayerDefault), 12.0f, [&](Object& rig, Object& plane, int frame) {
        const Vec3 c = rig.position();
        EXPECT_GE(c.y, field->height_at(c.x, c.z) + 4.0f - 0.05f) << "frame " << frame;
        // Nothing between the camera and the plane it looks at.
        const Vec3 d = plane.position() - c;
        EXPECT_FALSE(raycast(engine, c, glm::normalize(d), glm::length(d) - 0.5f, layer_bit(kLayerDefault))) << "frame " << frame;
        // Still behind the plane and not on top of it.
        EXPECT_LT(c.z, plane.position().z) << "frame " << frame;
        EXPECT_GT(glm::length(d), 4.0f) << "frame " << frame;
    });
}

// Without ground layers the rig keeps to its place behind, level with the plane, wherever
// that is: in these shapes, inside the ground at some moment.
TEST_P(FollowOverGround, WithoutGroundLayersItKeepsItsPlaceEvenInsideTheGround) {
    bool inside = false;
    fly(0u, 12.0f, [&](Object& rig, Object& plane, int) {
        const Vec3 c = rig.position();
        EXPECT_NEAR(c.y, plane.position().y, 1e-3f);
        const Vec3 d = plane.position() - c;
        inside = inside || c.y < field->height_at(c.x, c.z) ||
                 raycast(engine, c, glm::normalize(d), glm::length(d) - 0.5f, layer_bit(kLayerDefault)).has_value();
    });
    EXPECT_TRUE(inside) << "the case does not put the rig's place behind the ground";
}

}  // namespace
}  // namespace sk::world
