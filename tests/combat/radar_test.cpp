// The radar: its range and markers from the chosen plane, the viewport on the screen, the rig
// following the plane's position and heading, and the dots every tenth of a second.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "world/destr.h"
#include "combat/radar.h"
#include "platform/core/renderers.h"
#include "platform/store/store.h"
#include "support_scene.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {
namespace {

using testing::CaseName;
using testing::PrintTo;

// The fixture builds a rig with a camera and two markers, wires them into the radar and places a
// tagged plane for it to follow. make() writes the screen size and the plane index first, then
// builds the scene, so both are in place when the radar starts. Tests add prey and rockets through
// the callback or move objects between frames, then read the camera, the rig and the dots found by
// name. Dots are separate objects with their own lifetime, so a count of them depends on dot_life
// as well as on the drop interval.
class Radar : public testing::SupportScene {
protected:
    radar* r = nullptr;
    Camera* cam = nullptr;
    Object* rig = nullptr;
    Object* marker = nullptr;
    Object* second = nullptr;
    Object* plane = nullptr;
    // The templates read this through the fixture each time a dot is made, so a test can change it
    // before the first drop.
    float dot_life = 0.5f;

    void SetUp() override {
        // The dots remove themselves, as the scene's dot templates do.
        engine.register_template("prey dot", [this](Object& o) { o.add<world::destr>().vre = dot_life; });
        engine.register_template("rocket dot", [this](Object& o) { o.add<world::destr>().vre = dot_life; });
    }
    // The optional callback runs last in the build, when the plane, the rig and the radar already
    // exist.
    void make(int plane_index, int w = 1280, int h = 720, std::function<void(Engine&)> more = nullptr) {
        engine.screen().set_resolution(w, h, true);
        engine.store().set_int(vocab::key::avionb, plane_index);
        build([=, this](Engine& e) {
            plane = &plane_at(e, {30, 500, -40}, {0, 70, 0});
            rig = &e.create("radar rig");
            Object& c = e.create("radar camera", rig);
            c.set_local_position({0, 100, 0});
            // Pitched by 90 degrees, the camera looks straight down from 100 above the rig,
            // towards the dots far below.
            c.set_local_euler_angles({90, 0, 0});
            cam = &c.add<Camera>();
            cam->orthographic = true;
            marker = &e.create("marker", rig);
            second = &e.create("second marker", rig);
            r = &rig->add<radar>();
            r->cam = cam;
            r->lopta = "prey dot";
            r->loptar = "rocket dot";
            r->plane = marker;
            r->loppley = second;
            if (more) more(e);
        });
    }
    Object& tagged(Engine& e, std::string_view tag, Vec3 p) {
        Object& o = e.create("thing");
        o.set_tag(tag);
        o.set_position(p);
        return o;
    }
};

struct RangeCase {
    const char* name;
    int plane;
    float half_height, marker, second;
};

// The half height is 500 + 50 x index: index 4 gives 500 + 200 = 700 and index 16 gives 500 + 800
// = 1300. The markers are a fifth and a tenth of it, so they keep their size on the screen as the
// range grows.
const RangeCase kRanges[] = {
    {"FirstPlaneSeesFiveHundred", 0, 500, 100, 50},
    {"FifthPlaneSeesSevenHundred", 4, 700, 140, 70},
    {"LastPlaneSeesThirteenHundred", 16, 1300, 260, 130},
};

class RadarRange : public Radar, public ::testing::WithParamInterface<RangeCase> {};
INSTANTIATE_TEST_SUITE_P(Radar, RadarRange, ::testing::ValuesIn(kRanges), CaseName());

TEST_P(RadarRange, GrowsWithThePlaneAndSizesTheMarkers) {
    const RangeCase& c = GetParam();
    make(c.plane);
    frame();
    EXPECT_EQ(r->xx, c.plane);
    EXPECT_FLOAT_EQ(cam->orthographic_size, c.half_height);
    EXPECT_EQ(marker->local_scale(), Vec3(c.marker));
    EXPECT_EQ(second->local_scale(), Vec3(c.second));
}

struct ViewportCase {
    const char* name;
    int w, h;
    float left, bottom, side;  // pixels from the bottom-left: a square of 0.2 W
};

// Left is 0.78 W, bottom is 0.4 H and the side is 0.2 W. For 1280 x 720 that is 998.4, 288 and
// 256.
const ViewportCase kViewports[] = {
    {"FullHd", 1920, 1080, 1497.6f, 432.0f, 384.0f},
    {"Hd", 1280, 720, 998.4f, 288.0f, 256.0f},
    {"Portrait", 1080, 1920, 842.4f, 768.0f, 216.0f},
};

class RadarViewport : public Radar, public ::testing::WithParamInterface<ViewportCase> {};
INSTANTIATE_TEST_SUITE_P(Radar, RadarViewport, ::testing::ValuesIn(kViewports), CaseName());

TEST_P(RadarViewport, IsASquareOfAFifthOfTheWidthRightOfCentre) {
    const ViewportCase& c = GetParam();
    make(0, c.w, c.h);
    frame();
    const ViewportRect v = cam->rect;
    EXPECT_FLOAT_EQ(v.x, 0.78f);
    EXPECT_FLOAT_EQ(v.y, 0.4f);
    EXPECT_FLOAT_EQ(v.w, 0.2f);
    EXPECT_NEAR(v.x * float(c.w), c.left, 1e-3);
    EXPECT_NEAR(v.y * float(c.h), c.bottom, 1e-3);
    EXPECT_NEAR(v.w * float(c.w), c.side, 1e-3);
    // The height share has no fixed value to compare with: it is 256 / 720 = 0.356 at 1280 x 720
    // but 216 / 1920 = 0.1125 in portrait.
    EXPECT_NEAR(v.h * float(c.h), c.side, 1e-3);  // square: the height share is 0.2 W / H
}

TEST_F(Radar, RigSitsBelowThePlaneAndTurnsWithItsHeadingOnly) {
    make(0);
    frame();
    EXPECT_EQ(r->orao, plane);
    // The rig takes x and z from the plane but its height stays at -100, whether the plane flies
    // at 500 or at 800.
    EXPECT_NEAR(glm::distance(rig->position(), Vec3(30, -100, -40)), 0.0f, 1e-4);
    EXPECT_NEAR(rig->euler_angles().y, 70.0f, 1e-3);
    // Pitch and bank of the plane do not tilt the view.
    plane->set_position({-250, 800, 900});
    plane->set_euler_angles({20, 200, 35});
    frame();
    EXPECT_NEAR(glm::distance(rig->position(), Vec3(-250, -100, 900)), 0.0f, 1e-3);
    // The expected turn is rebuilt from the heading alone, so any pitch or bank that reached the
    // rig would show up as a difference.
    EXPECT_LT(angle_between(rig->rotation(), euler(0, plane->euler_angles().y, 0)), 1e-2f);
    EXPECT_NEAR(angle_between(rig->up(), kUp), 0.0f, 1e-2);
}

TEST_F(Radar, WithoutAPlaneTheViewStaysWhereItWasAndDotsStillCome) {
    make(0, 1280, 720, [&](Engine& e) { tagged(e, vocab::tag::pray, {400, 300, 400}); });
    frame();
    // Taken after a frame with the plane present, so the rig has already moved to it and the
    // comparison below is not with its starting pose.
    const Vec3 at = rig->position();
    const Quat facing = rig->rotation();
    engine.destroy(plane);  // shot down; or the decoy clears the tag:
    frame();
    EXPECT_FALSE(r->orao);
    run_for(1.0f);
    EXPECT_EQ(rig->position(), at);
    EXPECT_EQ(rig->rotation(), facing);
    // Dots live 0.5 s and a full second has passed without a plane, so a dot found here was
    // dropped after the plane went.
    EXPECT_FALSE(named("prey dot").empty());
    // The plane back under its tag: the view follows again.
    plane_at(engine, {5, 200, 6});
    frame();
    EXPECT_NEAR(glm::distance(rig->position(), Vec3(5, -100, 6)), 0.0f, 1e-4);
}

TEST_F(Radar, EveryTenthOfASecondEachPreyAndRocketLeavesADotFarBelow) {
    step_dt = 0.03f;  // drops at 0.12, 0.24, ...: every fourth frame, no frame on the boundary
    // Longer than the whole test, so no dot expires and the count equals the number of drops.
    dot_life = 10.0f;
    make(2, 1280, 720, [&](Engine& e) {
        tagged(e, vocab::tag::pray, {400, 300, 400});
        tagged(e, vocab::tag::pray, {-100, 50, 700});
        tagged(e, vocab::tag::grana, {10, 20, 30});
        tagged(e, vocab::tag::beba, {0, 0, 0});  // the player's own rockets are not shown
    });
    frames(3);
    EXPECT_TRUE(named("prey dot").empty());
    frame();
    auto dots = named("prey dot");
    auto rockets = named("rocket dot");
    ASSERT_EQ(dots.size(), 2u);
    ASSERT_EQ(rockets.size(), 1u);
    // A dot keeps the x and z of its prey while -3000 replaces the height. The dots are compared
    // in the order the prey were created.
    EXPECT_EQ(dots[0]->position(), Vec3(400, -3000, 400));
    EXPECT_EQ(dots[1]->position(), Vec3(-100, -3000, 700));
    EXPECT_EQ(rockets[0]->position(), Vec3(10, -3000, 30));
    EXPECT_EQ(dots[0]->local_scale(), Vec3(60.0f));     // 50 + 5 x 2
    EXPECT_EQ(rockets[0]->local_scale(), Vec3(48.0f));  // 40 + 4 x 2
    EXPECT_LT(angle_between(dots[0]->rotation(), rig->rotation()), 1e-3f);
    // The lists hold two prey and one rocket: the object tagged as the player's own rocket is in
    // neither.
    EXPECT_EQ(r->pray.size(), 2u);
    EXPECT_EQ(r->raketa.size(), 1u);
    frames(36);  // 1.2 s in all: ten drops
    // 40 frames at one drop in four make ten drops, times two prey. The timer starts afresh at
    // each drop: if the excess 0.02 s were carried over, the second drop would come at 0.21 and
    // the count would be higher.
    EXPECT_EQ(named("prey dot").size(), 20u);
    EXPECT_EQ(named("rocket dot").size(), 10u);
}

TEST_F(Radar, AMovingPreyDrawsAShortTraceThatFades) {
    Object* prey = nullptr;
    make(0, 1280, 720, [&](Engine& e) { prey = &tagged(e, vocab::tag::pray, {0, 300, 0}); });
    for (int i = 0; i < 180; ++i) {
        // The prey moves before the frame, so a dot dropped in that frame lies at the new
        // position, never ahead of the prey.
        prey->translate({0, 0, 2}, Space::World);
        frame();
    }
    // Half a second of dots, one per 0.1 s: about five, each where the prey was when it fell.
    const auto dots = named("prey dot");
    ASSERT_GE(dots.size(), 4u);
    ASSERT_LE(dots.size(), 6u);
    for (std::size_t i = 1; i < dots.size(); ++i) {
        // Strictly growing z shows that older dots stay where they fell and do not move along with
        // the prey.
        EXPECT_GT(dots[i]->position().z, dots[i - 1]->position().z);
        EXPECT_EQ(dots[i]->position().y, -3000.0f);
    }
    EXPECT_LT(dots.back()->position().z, prey->position().z + 1e-3f);
    engine.destroy(prey);
    // Longer than the 0.5 s a dot lives, so even one dropped just before the prey went has
    // expired.
    run_for(0.6f);
    EXPECT_TRUE(named("prey dot").empty());
}

}  // namespace
}  // namespace sk::combat
