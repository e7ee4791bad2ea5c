// Distance scaling as the local player sees it: each tag's rule against worked distances, the
// scaling switch, the excluded plane, and the other player's copy doing nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "vocabulary/vocabulary.h"
#include "world/povecanje.h"

namespace sk::world {
namespace {

// One row of the scaling table: an object with this tag is put at distance with start_scale, one
// frame runs, and want is the scale expected on all three axes.
struct ScaleCase {
    const char* name;
    std::string_view tag;
    float distance;
    // Copied to the scaler before the frame; the rows that expect scaling to be switched off use
    // 1, the others 0.
    int pove;
    float start_scale;
    float want;
};

// About 83.2. It has to stay above kCases, which reads it: both are filled at run time, in order
// of definition.
const float k100To096 = std::pow(100.0f, 0.96f);  // rockets: pov + 0.46

// With the default exponent of 0.5, prey at 100 gets 100^0.5 = 10 and at 0.25 gets 0.5. Rows that
// expect a kept scale start from a value the rule would not give: the eagle at 0.5 would come out
// near 0.71, so ending on 4 proves that nothing was written.
const ScaleCase kCases[] = {
    {"PreyHundredAwayTenTimes", vocab::tag::pray, 100, 0, 1, 10},
    {"PreyOneAwayOwnSize", vocab::tag::pray, 1, 0, 3, 1},
    {"PreyCloseDrawnSmaller", vocab::tag::pray, 0.25f, 0, 1, 0.5f},
    {"PreyScalingOffOne", vocab::tag::pray, 100, 1, 3, 1},
    {"EnemyRocketGrowsFaster", vocab::tag::grana, 100, 0, 1, k100To096},
    {"EnemyRocketCloseDrawnSmaller", vocab::tag::grana, 0.5f, 0, 1, std::pow(0.5f, 0.96f)},
    {"EnemyRocketScalingOffOne", vocab::tag::grana, 100, 1, 2, 1},
    {"OwnRocketGrows", vocab::tag::beba, 100, 0, 1, k100To096},
    {"OwnRocketCloseKeepsItsLastSize", vocab::tag::beba, 0.5f, 0, 2, 2},
    {"OwnRocketGrowsWithScalingOff", vocab::tag::beba, 100, 1, 1, k100To096},
    {"EagleGrows", vocab::tag::eagle, 100, 0, 1, 10},
    {"EagleCloseKeepsItsLastSize", vocab::tag::eagle, 0.5f, 0, 4, 4},
    {"EagleGrowsWithScalingOff", vocab::tag::eagle, 100, 1, 1, 10},
    {"OrlicaGrows", vocab::tag::orlica, 16, 0, 1, 4},
    {"OrlicaCloseDrawnSmaller", vocab::tag::orlica, 0.25f, 0, 1, 0.5f},
    {"OrlicaScalingOffKeepsItsScale", vocab::tag::orlica, 16, 1, 3, 3},
    {"PlaneEightWhateverTheDistance", vocab::tag::avion, 50, 0, 1, 8},
    {"PlaneEightWithScalingOff", vocab::tag::avion, 0.1f, 1, 1, 8},
    {"UntaggedUntouched", "", 100, 0, 2, 2},
    {"PlayerUntouched", vocab::tag::player, 100, 0, 2, 2},
};

// Starts an empty scene and adds objects to it while it runs. The owner stands away from the
// origin, so a distance measured from the world's centre would give wrong scales.
class ScalingScene : public ::testing::Test {
protected:
    Engine engine;
    povecanje* scaler = nullptr;
    Object* owner = nullptr;
    void SetUp() override {
        engine.register_scene("s", [](Engine&) {});
        engine.start_scene("s");
        owner = &engine.create("plane");
        owner->set_tag(vocab::tag::player);
        owner->set_position({10, 20, 30});
        scaler = &owner->add<povecanje>();
    }
    // The direction has length 3 before normalizing, so a distance of 3 gives an offset of (2, -1,
    // 2).
    Object& put(std::string_view tag, float distance, float scale) {
        Object& o = engine.create("thing");
        o.set_tag(tag);
        // Off along a slanted line, so that all three axes count in the distance.
        o.set_position(owner->position() + glm::normalize(Vec3(2, -1, 2)) * distance);
        o.set_local_scale(Vec3(scale));
        return o;
    }
};
// Both parameterized tests below run for each row, so a row added to kCases also needs a
// start_scale that suits the do-nothing test.
class DistanceScaling : public ScalingScene, public ::testing::WithParamInterface<ScaleCase> {};
INSTANTIATE_TEST_SUITE_P(Tags, DistanceScaling, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& i) { return std::string(i.param.name); });

TEST_P(DistanceScaling, ScalesByTheTagsRule) {
    const ScaleCase& c = GetParam();
    scaler->pove = c.pove;
    Object& o = put(c.tag, c.distance, c.start_scale);
    // A single frame has to reach the full scale, since it follows from the distance and not from
    // elapsed time.
    engine.step(1.0f / 60.0f);
    const Vec3 s = o.local_scale();
    // The tolerance is relative, 0.001 for a want of 10, because the position and the power both
    // round.
    EXPECT_NEAR(s.x, c.want, c.want * 1e-4f);
    EXPECT_FLOAT_EQ(s.y, s.x);
    EXPECT_FLOAT_EQ(s.z, s.x);
}

TEST_P(DistanceScaling, OnTheOtherPlayersCopyDoesNothing) {
    const ScaleCase& c = GetParam();
    scaler->pove = c.pove;
    // Set before the first step, so no frame runs with the default view.
    scaler->view = [] { return false; };
    Object& o = put(c.tag, c.distance, c.start_scale);
    engine.step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(o.local_scale().x, c.start_scale);
}

TEST_F(ScalingScene, TheExponentIsASetting) {
    // With an exponent of 1 prey scales by the distance itself, 30, while the rocket still adds
    // 0.46 and reaches about 143.
    scaler->pov = 1.0f;
    Object& prey = put(vocab::tag::pray, 30, 1);
    Object& rocket = put(vocab::tag::grana, 30, 1);
    engine.step(1.0f / 60.0f);
    EXPECT_NEAR(prey.local_scale().x, 30.0f, 1e-3f);
    EXPECT_NEAR(rocket.local_scale().x, std::pow(30.0f, 1.46f), 1e-2f);
}

TEST_F(ScalingScene, TheExcludedPlaneKeepsItsSize) {
    Object& mine = put(vocab::tag::avion, 40, 1);
    Object& other = put(vocab::tag::avion, 40, 1);
    // Exclusion goes by object, not by tag: the second plane has the same tag and distance and
    // still becomes 8.
    scaler->avv = &mine;
    engine.step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(mine.local_scale().x, 1.0f);
    EXPECT_FLOAT_EQ(other.local_scale().x, 8.0f);
}

TEST_F(ScalingScene, FollowsMovingAndNewlySpawnedObjectsEveryFrame) {
    Object& prey = put(vocab::tag::pray, 4, 1);
    engine.step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(prey.local_scale().x, 2.0f);
    // The distance goes from 4 to 64, so the scale must go from 2 to 8; a remembered distance
    // would leave it at 2.
    prey.set_position(owner->position() + Vec3(0, 0, 64));
    Object& late = put(vocab::tag::pray, 9, 1);
    engine.step(1.0f / 60.0f);
    EXPECT_NEAR(prey.local_scale().x, 8.0f, 1e-4f);
    EXPECT_NEAR(late.local_scale().x, 3.0f, 1e-4f);
    EXPECT_EQ(scaler->enemies.size(), 2u);
    engine.destroy(&late);
    engine.step(1.0f / 60.0f);  // still found during the frame it was destroyed in
    engine.step(1.0f / 60.0f);
    EXPECT_EQ(scaler->enemies.size(), 1u);
    // A decoying plane is retagged: it leaves the prey list and keeps its last scale.
    prey.set_tag(vocab::tag::skriven);
    prey.set_position(owner->position() + Vec3(0, 0, 100));
    engine.step(1.0f / 60.0f);
    // At 100 a listed prey would grow to 10, so staying at 8 shows the retagged object is no
    // longer scaled.
    EXPECT_TRUE(scaler->enemies.empty());
    EXPECT_NEAR(prey.local_scale().x, 8.0f, 1e-4f);
}

}  // namespace
}  // namespace sk::world
