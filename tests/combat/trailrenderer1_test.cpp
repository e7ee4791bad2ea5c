// The growing trail: a point whenever the followed object has moved more than the increment,
// and with a limit only the newest points, oldest first.
#include <gtest/gtest.h>

#include "combat/trailrenderer1.h"
#include "platform/core/renderers.h"
#include "support_scene.h"

namespace sk::combat {
namespace {

// Flies a rocket in fixed steps and checks which points the trail writes into a line renderer on a
// separate smoke object. make() builds both and runs one frame, so each test begins with a single
// point at (5, 6, 7). fly() then moves the rocket before each frame, giving the trail one new
// position per step to compare with its last point.
class GrowingTrail : public testing::SupportScene {
protected:
    Object* rocket = nullptr;
    trailrenderer1* t = nullptr;
    LineRenderer* line = nullptr;

    void make(bool limit, float increment = 0.1f) {
        build([&](Engine& e) {
            rocket = &e.create("rocket");
            rocket->set_position({5, 6, 7});
            Object& smoke = e.create("smoke");
            line = &smoke.add<LineRenderer>();
            line->start_color = {1, 1, 1, 0.8f};
            line->end_color = {1, 1, 1, 0};
            line->points = {{9, 9, 9}, {8, 8, 8}};  // whatever the template left there goes
            t = &smoke.add<trailrenderer1>();
            t->objToFollow = rocket;
            // Set before the first frame, so the trail starts with the test's limit and increment.
            t->limitTrailLength = limit;
            t->distIncrement = increment;
        });
        frame();
    }
    void fly(Vec3 step, int n) {
        for (int i = 0; i < n; ++i) {
            rocket->translate(step, Space::World);
            frame();
        }
    }
};

TEST_F(GrowingTrail, StartsWithOnePointAtTheFollowedObject) {
    make(false);
    ASSERT_EQ(line->points.size(), 1u);
    EXPECT_EQ(line->points[0], Vec3(5, 6, 7));
    EXPECT_EQ(t->lastPosition, Vec3(5, 6, 7));
}

TEST_F(GrowingTrail, WithoutALimitAddsAPointPerIncrementForAsLongAsItMoves) {
    make(false);
    // Two steps make 0.08, below the increment, and three make 0.12. Thirty frames therefore add
    // ten points to the starting one, 0.12 apart.
    fly({0, 0, 0.04f}, 30);  // more than 0.1 every third frame
    ASSERT_EQ(line->points.size(), 11u);
    for (std::size_t i = 1; i < line->points.size(); ++i)
        EXPECT_NEAR(line->points[i].z - line->points[i - 1].z, 0.12f, 1e-4);
    // Each one-unit step exceeds the increment, so 500 frames add 500 points: 11 + 500 = 511.
    fly({0, 0, 1}, 500);
    EXPECT_EQ(line->points.size(), 511u);
    EXPECT_EQ(line->points.back(), rocket->position());
    // Standing still adds nothing.
    frames(20);
    EXPECT_EQ(line->points.size(), 511u);
}

TEST_F(GrowingTrail, TheEleventhPointDropsTheOldest) {
    make(true);
    // Nine steps and the starting point fill the limit of ten without dropping anything.
    fly({1, 0, 0}, 9);
    ASSERT_EQ(line->points.size(), 10u);
    EXPECT_EQ(line->points.front(), Vec3(5, 6, 7));
    fly({1, 0, 0}, 1);
    ASSERT_EQ(line->points.size(), 10u);
    EXPECT_EQ(line->points.front(), Vec3(6, 6, 7));
    EXPECT_EQ(line->points.back(), Vec3(15, 6, 7));
    fly({1, 0, 0}, 40);
    ASSERT_EQ(line->points.size(), 10u);
    // After 50 steps the rocket is at x = 55, so the ten newest points run from 46 to 55.
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(line->points[i], Vec3(46.0f + float(i), 6, 7));
    // The look is the template's.
    EXPECT_EQ(line->start_color, Vec4(1, 1, 1, 0.8f));
    EXPECT_EQ(line->end_color, Vec4(1, 1, 1, 0));
}

TEST_F(GrowingTrail, TruncateKeepsTheNewestInOrderAndResetStartsAgain) {
    make(false);
    fly({0, 1, 0}, 5);
    ASSERT_EQ(line->points.size(), 6u);
    // The heights are 6 to 11, and keeping three leaves 9, 10 and 11.
    t->TruncatePositions(3);
    ASSERT_EQ(line->points.size(), 3u);
    EXPECT_EQ(line->points[0], Vec3(5, 9, 7));
    EXPECT_EQ(line->points[2], Vec3(5, 11, 7));
    t->TruncatePositions(7);  // more than there are: all stay
    EXPECT_EQ(line->points.size(), 3u);
    // A direct call adds the point without a move of the rocket and makes it the new reference
    // position.
    t->AddPoint({0, 0, 0});
    EXPECT_EQ(t->lastPosition, Vec3(0));
    EXPECT_EQ(line->points.size(), 4u);
    t->Reset();
    ASSERT_EQ(line->points.size(), 1u);
    // Reset starts from the rocket's present position, not from the point just added at the
    // origin.
    EXPECT_EQ(line->points[0], rocket->position());
}

TEST_F(GrowingTrail, AGoneRocketLeavesItsLineAsItWas) {
    make(false);
    fly({0, 0, 1}, 4);
    engine.destroy(rocket);
    frames(3);
    // The starting point and four steps make five; losing the rocket neither clears the line nor
    // extends it.
    EXPECT_EQ(line->points.size(), 5u);
}

}  // namespace
}  // namespace sk::combat
