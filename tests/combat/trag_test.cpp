// The swinging trail: a turn pushes each point sideways by dt x brz x i^2 x the heading change,
// the points spring back, a wrap past 0/360 moves nothing, and the line follows the points.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "combat/trag.h"
#include "platform/core/renderers.h"
#include "support_scene.h"

namespace sk::combat {
namespace {

using testing::CaseName;
using testing::PrintTo;

class Trail : public testing::SupportScene {
protected:
    Object* owner = nullptr;
    std::vector<Object*> points;
    trag* t = nullptr;
    LineRenderer* line = nullptr;

    // Five points behind the object, 10 units apart, the first on the object.
    void make(float heading, float brz, float dt = 0.02f) {
        step_dt = dt;
        build([&](Engine& e) {
            owner = &e.create("trail");
            owner->set_position({100, 50, -20});
            owner->set_euler_angles({0, heading, 0});
            line = &owner->add<LineRenderer>();
            line->start_width = 3.0f;
            line->end_width = 0.5f;
            t = &owner->add<trag>();
            t->brz = brz;
            for (int i = 0; i < 5; ++i) {
                Object& p = e.create("point", owner);
                p.set_local_position({0, 0, -10.0f * float(i)});
                points.push_back(&p);
                t->cube.push_back(&p);
            }
        });
        frame();
    }
    float sideways(int i) const {
        const Vec3 off = points[std::size_t(i)]->local_position() - Vec3(0, 0, -10.0f * float(i));
        return off.x;
    }
};

TEST_F(Trail, StartsWithOneVertexPerPointAtRest) {
    make(0, 1);
    ASSERT_EQ(line->points.size(), 5u);
    ASSERT_EQ(t->pozicija.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t->pozicija[std::size_t(i)], Vec3(0, 0, -10.0f * float(i)));
        EXPECT_NEAR(glm::distance(line->points[std::size_t(i)], points[std::size_t(i)]->position()), 0.0f, 1e-4);
    }
    EXPECT_FLOAT_EQ(line->start_width, 3.0f);  // the look is the template's
    EXPECT_FLOAT_EQ(line->end_width, 0.5f);
}

struct TurnCase {
    const char* name;
    float from, to, brz;
    float per_square;  // sideways movement of point i is per_square x i^2
};

const TurnCase kTurns[] = {
    // 0.02 s x 1 x i^2 x 2 degrees: 0, 0.04, 0.16, 0.36, 0.64
    {"TwoDegreesRight", 0, 2, 1, 0.04f},
    {"ThreeDegreesLeftTwiceAsStrong", 10, 7, 2, -0.12f},
    {"WrapUpwardsMovesNothing", 359, 1, 1, 0.0f},
    {"WrapDownwardsMovesNothing", 1, 359, 1, 0.0f},
    {"NinetyNineDegreesStillSwings", 100, 199, 0.1f, 0.198f},
};

class TrailTurn : public Trail, public ::testing::WithParamInterface<TurnCase> {};
INSTANTIATE_TEST_SUITE_P(Trail, TrailTurn, ::testing::ValuesIn(kTurns), CaseName());

TEST_P(TrailTurn, PushesEachPointByTheSquareOfItsPlace) {
    const TurnCase& c = GetParam();
    make(c.from, c.brz);
    owner->set_euler_angles({0, c.to, 0});
    frame();
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(sideways(i), c.per_square * float(i * i), 1e-4) << "point " << i;
        EXPECT_NEAR(glm::distance(line->points[std::size_t(i)], points[std::size_t(i)]->position()), 0.0f, 1e-4);
    }
    EXPECT_NEAR(t->angley1, c.to, 1e-3);
}

TEST_F(Trail, PointsSpringBackByFourTimesTheFrameTime) {
    make(0, 1);
    owner->set_euler_angles({0, 2, 0});
    frame();
    ASSERT_NEAR(sideways(4), 0.64f, 1e-4);
    frame();  // no turn: each point closes 4 x 0.02 of its way back
    EXPECT_NEAR(sideways(4), 0.64f * 0.92f, 1e-4);
    EXPECT_NEAR(sideways(2), 0.16f * 0.92f, 1e-4);
    run_for(3.0f);
    EXPECT_NEAR(sideways(4), 0.0f, 1e-3);
}

TEST_F(Trail, ALongFrameSnapsThePointsHomeRatherThanOvershooting) {
    make(0, 1, 0.5f);  // 4 x 0.5 = 2, limited to 1
    points[3]->set_local_position({5, 0, -30});
    frame();
    EXPECT_NEAR(sideways(3), 0.0f, 1e-5);
}

TEST_F(Trail, ATrailThatStartsTurnedDoesNotFlingItsTailOnTheFirstFrame) {
    make(45, 1);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(sideways(i), 0.0f, 1e-5) << "point " << i;
}

}  // namespace
}  // namespace sk::combat
