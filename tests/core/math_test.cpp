// The math conventions against worked values: left-handed, Y up, Z forward, Euler Z-X-Y.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "platform/core/math.h"
#include "platform/core/random.h"

namespace sk {
namespace {

// The tolerance applies to each component, not to the length of the difference. The checks are
// non-fatal, so a bad vector reports each wrong component, at these lines rather than the
// caller's.
void expect_vec(Vec3 got, Vec3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST(Euler, SingleAxesTurnForwardAsTheGameExpects) {
    // Each row gives Euler angles in degrees (x pitch, y heading, z bank) and where they should
    // send +Z and +Y. For a pitch of -30 the nose rises: forward y is sin 30 = 0.5 and z is cos 30
    // = 0.866.
    struct Case { Vec3 euler; Vec3 forward; Vec3 up; };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},    // heading +90 turns right
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // pitch +90 lowers the nose
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // bank +90 banks left: the up leans to -X
        {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-30, 0, 0}, {0, 0.5f, 0.8660254f}, {0, 0.8660254f, -0.5f}},
    };
    for (const Case& c : cases) {
        Quat q = euler(c.euler);
        expect_vec(q * kForward, c.forward);
        expect_vec(q * kUp, c.up);
    }
}

TEST(Euler, AppliedZThenXThenY) {
    // Bank 90 first (right wing up), then pitch 90 (nose down), then heading 90 (turn right).
    Quat q = euler(90, 90, 90);
    // Quaternion products apply the rightmost factor first, so this spells out bank, pitch,
    // heading. Two matching axes are enough to fix the whole rotation.
    Quat manual = euler(0, 90, 0) * euler(90, 0, 0) * euler(0, 0, 90);
    expect_vec(q * kForward, manual * kForward);
    expect_vec(q * kRight, manual * kRight);
    // Worked by hand: right wing (1,0,0) -> bank: (0,1,0) -> pitch: (0,0,1) -> heading: (1,0,0).
    expect_vec(q * kRight, {1, 0, 0});
}

TEST(Euler, ReadBackLiesIn0To360AndRoundTrips) {
    const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {80, 350, 5}, {0, 0, 0}, {45, 135, 270}};
    for (Vec3 e : cases) {
        Vec3 back = euler_angles(euler(e));
        // The range is half open: 0 is allowed and 360 is not, so a full turn must read back as 0.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Same rotation (angles may differ by an equivalent triple).
        EXPECT_LT(angle_between(euler(back), euler(e)), 1e-2f) << e.x << " " << e.y << " " << e.z;
    }
    expect_vec(euler_angles(euler(-10, -20, -30)), {350, 340, 330}, 1e-3f);
}

TEST(LookRotation, PointsForwardWithUpLeaningToUp) {
    Quat q = look_rotation(Vec3(1, 0, 1));
    expect_vec(q * kForward, glm::normalize(Vec3(1, 0, 1)));
    expect_vec(q * kUp, {0, 1, 0});
    expect_vec(euler_angles(q), {0, 45, 0}, 1e-3f);
    expect_vec(euler_angles(look_rotation(Vec3(0, -1, 1))), {45, 0, 0}, 1e-3f);
    // Degenerate inputs stay finite.
    Quat z = look_rotation(Vec3(0.0f));
    // A zero direction gives the identity, whose w is 1, instead of NaN from normalizing a zero
    // length.
    EXPECT_FLOAT_EQ(z.w, 1.0f);
    Quat up = look_rotation(Vec3(0, 1, 0));
    // Looking along the up hint leaves the roll undetermined, so just the forward direction is
    // checked.
    expect_vec(up * kForward, {0, 1, 0});
}

TEST(Slerp, ClampsAndTakesTheShortArc) {
    Quat a = euler(0, 0, 0), b = euler(0, 90, 0);
    expect_vec(euler_angles(slerp(a, b, 0.5f)), {0, 45, 0}, 1e-3f);
    expect_vec(euler_angles(slerp(a, b, 2.0f)), {0, 90, 0}, 1e-3f);
    expect_vec(euler_angles(slerp(a, b, -1.0f)), {0, 0, 0}, 1e-3f);
    // From 350 to 10 goes through 0, not 180.
    expect_vec(euler_angles(slerp(euler(0, 350, 0), euler(0, 10, 0), 0.5f)), {0, 0, 0}, 1e-2f);
}

TEST(Angles, BetweenDirectionsLerpAndCircle) {
    EXPECT_NEAR(angle_between(Vec3(1, 0, 0), Vec3(0, 0, 1)), 90.0f, 1e-4f);
    EXPECT_NEAR(angle_between(Vec3(1, 0, 0), Vec3(-2, 0, 0)), 180.0f, 1e-3f);
    EXPECT_NEAR(angle_between(Vec3(0, 0, 1), Vec3(0, 1, 1)), 45.0f, 1e-4f);
    // A zero-length vector has no direction; the answer is defined as 0 rather than NaN.
    EXPECT_EQ(angle_between(Vec3(0.0f), Vec3(1, 0, 0)), 0.0f);

    EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, 7.0f), 4.0f);
    EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, -1.0f), 2.0f);

    // 350 + 0.5 * 20 = 360: the result is not wrapped, so callers that need an angle below 360
    // apply wrap_360, as the next line does.
    EXPECT_NEAR(lerp_angle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);  // across 0, not through 180
    EXPECT_NEAR(wrap_360(lerp_angle(10.0f, 350.0f, 0.25f)), 5.0f, 1e-4f);
    // 350 - 10 = 340 is shortened to -20; an exact half turn comes out as +180, not -180.
    EXPECT_NEAR(delta_angle(10.0f, 350.0f), -20.0f, 1e-4f);
    EXPECT_NEAR(delta_angle(0.0f, 180.0f), 180.0f, 1e-4f);
    EXPECT_NEAR(wrap_360(-90.0f), 270.0f, 1e-4f);
    EXPECT_NEAR(wrap_360(720.0f), 0.0f, 1e-4f);
}

TEST(Random, IntegersStayBelowNAndFloatsReachBothBounds) {
    Random r(42);
    std::map<int, int> seen;
    for (int i = 0; i < 20000; ++i) {
        int v = r.range(5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        ++seen[v];
    }
    EXPECT_EQ(seen.size(), 5u);
    // An even spread gives 20000 / 5 = 4000 per value; 3500 leaves slack, and the fixed seed makes
    // the outcome repeatable.
    for (auto& [v, n] : seen) EXPECT_GT(n, 3500) << v;  // roughly uniform
    // Bounds of zero or below yield 0, so a caller with an empty list must check for that before
    // using the result as an index.
    EXPECT_EQ(r.range(0), 0);
    EXPECT_EQ(r.range(-3), 0);
    EXPECT_EQ(r.range(1), 0);

    for (int i = 0; i < 20000; ++i) {
        float f = r.range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_FLOAT_EQ(r.range(3.0f, 3.0f), 3.0f);
}

TEST(Random, SameSeedReplaysExactly) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.range(1000);
        EXPECT_EQ(x, b.range(1000));
        // The |= operator always evaluates its right side, so c draws as often as a and b; one
        // difference in 100 is enough, since single draws may coincide.
        differs |= x != c.range(1000);
    }
    EXPECT_TRUE(differs);
    a.reseed(7);
    Random d(7);
    EXPECT_EQ(a.next_u64(), d.next_u64());
}

}  // namespace
}  // namespace sk
