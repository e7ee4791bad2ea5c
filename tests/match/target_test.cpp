// The match rules on one device: lives and deaths, the respawn, the crash ray, shield, decoy,
// pickups, victory and defeat and the disconnect that ends the match, and the two late events
// that must not change a decided result.
#include <cmath>

#include "target_fixture.h"

namespace sk::match {
namespace {

using testing::Match;
using testing::MatchSetup;

TEST_F(Match, StartReadsTheProgressAndHandsThePlaneToTheCamera) {
    engine.store().set_int(vocab::key::skul, 33);
    start({.plane = 4, .rank = 10});
    EXPECT_EQ(rules->ran, 35);
    EXPECT_EQ(rules->dd, 1);
    EXPECT_EQ(rules->skul, 33);
    EXPECT_EQ(rules->rank, 11);  // skulls per pickup
    EXPECT_EQ(rules->rankplus, 10);
    EXPECT_EQ(rules->aviob, 7);
    EXPECT_EQ(rules->mamacb, 8);
    EXPECT_EQ(rules->spawn.get(), spawn_point);
    EXPECT_EQ(camera_told, camera);
    EXPECT_EQ(camera_follow, anchor);
    EXPECT_EQ(camera_look, plane);
}

struct LivesCase {
    const char* name;
    int plane, solo, limit;
};

class Lives : public Match, public ::testing::WithParamInterface<LivesCase> {};

TEST_P(Lives, TheLastLifeLostIsTheDefeat) {
    const LivesCase& c = GetParam();
    start({.plane = c.plane, .solo = c.solo});
    for (int death = 1; death < c.limit; ++death) {
        shoot_down();
        step();
        ASSERT_EQ(rules->a, death);
        run_until(engine.now(), 3.05f);
        ASSERT_EQ(rules->b, death);
        ASSERT_TRUE(model->active_self());
    }
    shoot_down();
    step();
    EXPECT_EQ(rules->a, -1);
}

INSTANTIATE_TEST_SUITE_P(Match, Lives,
                         ::testing::Values(LivesCase{"SoloPlane0ThirdDeath", 0, 1, 3},
                                           LivesCase{"SoloPlane4SeventhDeath", 4, 1, 7},
                                           LivesCase{"NetworkedAlwaysFourth", 9, 0, 4}),
                         [](const ::testing::TestParamInfo<LivesCase>& i) { return std::string(i.param.name); });

// Planes 12 to 16 have fifteen lives or more: their fourteenth respawn must stay a respawn and
// not read as the opponent's defeat.
TEST_F(Match, TheFourteenthRespawnOfAPlaneWithManyLivesIsNoVictory) {
    start({.plane = 16});
    ASSERT_EQ(rules->aviob, 19);
    for (int death = 1; death <= 15; ++death) {
        shoot_down();
        step();
        run_until(engine.now(), 3.05f);
        ASSERT_EQ(rules->b, death);
        ASSERT_FALSE(rules->won()) << "after respawn " << death;
    }
    EXPECT_EQ(drawn("viktori"), nullptr);
    EXPECT_TRUE(net().connected());
    EXPECT_EQ(engine.store().get_int(vocab::key::rank2), 0);
}

TEST_F(Match, AShotDownPlaneVanishesAndReturnsToTheSpawnPointThreeSecondsLater) {
    start({.flight = true});
    avionokret* fly = plane->get<avionokret>();
    steps(30);
    const float hit_at = engine.now();
    shoot_down();
    EXPECT_EQ(rules->a, 1);
    EXPECT_FLOAT_EQ(rules->tim, hit_at);
    EXPECT_EQ(rack->reloads, 1);  // the rack is refilled at once
    EXPECT_FALSE(fly->enabled());
    EXPECT_FALSE(model->active_self());
    EXPECT_EQ(plane->position(), Vec3(100000.0f, 0.0f, 0.0f));
    // The quaternion (x -90, y 0, z 0, w 0) normalised: half a turn about X.
    EXPECT_NEAR(std::abs(plane->rotation().x), 1.0f, 1e-6);
    EXPECT_EQ(plane->tag(), vocab::tag::skriven);  // enemies lose it while it is down
    step();
    EXPECT_EQ(explosions, 1);

    run_until(hit_at, 2.95f);
    EXPECT_EQ(rules->b, 0);
    EXPECT_FALSE(model->active_self());
    run_until(hit_at, 3.02f);
    EXPECT_EQ(rules->b, 1);
    EXPECT_TRUE(fly->enabled());
    EXPECT_TRUE(model->active_self());
    EXPECT_EQ(plane->tag(), vocab::tag::player);
    // Where the spawn point is, facing its way (the flight controller then flies on from there).
    EXPECT_LT(glm::length(plane->position() - kSpawnAt), 10.0f);
    EXPECT_NEAR(plane->euler_angles().y, 90.0f, 1.0f);
    EXPECT_EQ(explosions, 1);
}

TEST_F(Match, AHitOnAPlaneAlreadyDownCostsNoSecondLife) {
    start();
    run_until(0.0f, 6.0f);
    call(vocab::call::des);  // crashed: the wreck stays in sight and still carries "Player"
    ASSERT_EQ(rules->a, 1);
    step();
    shoot_down();  // an enemy rocket reaches the wreck
    EXPECT_EQ(rules->a, 1);
    EXPECT_EQ(rack->reloads, 0);
    run_until(rules->tim, 3.05f);
    EXPECT_EQ(rules->b, 1);
    steps(200);
    EXPECT_EQ(rules->b, 1);  // a single respawn for a single death
}

struct CrashCase {
    const char* name;
    float wall;  // distance of the wall's face ahead
    bool crash;
};

class CrashRay : public Match, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashRay, ReachesFiftyPointSixAhead) {
    start();
    Object& wall = engine.create("wall");
    wall.set_position(kStartAt + Vec3(0.0f, 0.0f, GetParam().wall + 1.0f));
    wall.add<Collider>(Collider::box({40.0f, 40.0f, 2.0f}));
    run_until(0.0f, 5.5f);
    EXPECT_EQ(rules->a, GetParam().crash ? 1 : 0);
    EXPECT_EQ(model->active_self(), !GetParam().crash);
}

INSTANTIATE_TEST_SUITE_P(Match, CrashRay,
                         ::testing::Values(CrashCase{"WallAt50_5", 50.5f, true}, CrashCase{"WallAt50_7", 50.7f, false},
                                           CrashCase{"WallAt10", 10.0f, true}),
                         [](const ::testing::TestParamInfo<CrashCase>& i) { return std::string(i.param.name); });

TEST_F(Match, NoCrashCountsWithinFiveSecondsOfADeath) {
    start();
    // A wall in front of the start and one in front of the spawn point (which faces +X).
    Object& wall = engine.create("wall");
    wall.set_position(kStartAt + Vec3(0.0f, 0.0f, 30.0f));
    wall.add<Collider>(Collider::box({40.0f, 40.0f, 2.0f}));
    Object& wall2 = engine.create("wall2");
    wall2.set_position(kSpawnAt + Vec3(30.0f, 0.0f, 0.0f));
    wall2.add<Collider>(Collider::box({2.0f, 40.0f, 40.0f}));
    // From the start of the clock (no death yet) the first crash waits for 5 s too.
    run_until(0.0f, 4.9f);
    EXPECT_EQ(rules->a, 0);
    run_until(0.0f, 5.1f);
    ASSERT_EQ(rules->a, 1);
    const float first = rules->tim;
    EXPECT_NEAR(first, 5.0f, 0.02f);
    const Vec3 wreck = plane->position();
    run_until(first, 3.05f);  // respawned, facing the second wall
    EXPECT_EQ(rules->b, 1);
    EXPECT_NE(plane->position(), wreck);
    run_until(first, 4.95f);
    EXPECT_EQ(rules->a, 1);
    run_until(first, 5.05f);
    EXPECT_EQ(rules->a, 2);
    EXPECT_NEAR(rules->tim, first + 5.0f, 0.02f);
}

TEST_F(Match, TheCrashedPlaneStaysWhereItCrashed) {
    start();
    steps(3);
    const Vec3 at = plane->position();
    call(vocab::call::des);
    EXPECT_EQ(plane->position(), at);
    EXPECT_FALSE(model->active_self());
    EXPECT_EQ(rack->reloads, 0);          // only a rocket hit reloads
    EXPECT_EQ(plane->tag(), vocab::tag::player);
}

TEST_F(Match, TheShieldBlocksRocketsUntilEighteenSecondsAfterTheLastContact) {
    start();
    Object& pickup = place(vocab::tag::stit, kStartAt + Vec3(0.0f, 0.0f, 99.0f));
    step();
    ASSERT_EQ(rules->stit, 1);
    EXPECT_TRUE(shield_look->active_self());
    steps(60);
    engine.destroy(&pickup);
    step();
    const float last = rules->timstit;
    shoot_down();
    EXPECT_EQ(rules->a, 0);
    EXPECT_TRUE(model->active_self());
    EXPECT_EQ(rack->reloads, 0);
    EXPECT_EQ(plane->position(), kStartAt);
    score();  // the shooter's hit still counts, on the shooter's plane
    EXPECT_EQ(rules->c, 1);
    run_until(last, 17.95f);
    EXPECT_EQ(rules->stit, 1);
    run_until(last, 18.05f);
    EXPECT_EQ(rules->stit, 0);
    EXPECT_FALSE(shield_look->active_self());
    shoot_down();
    EXPECT_EQ(rules->a, 1);
}

TEST_F(Match, AShieldPickupJustOutOfReachGivesNoShield) {
    start();
    place(vocab::tag::stit, kStartAt + Vec3(0.0f, 0.0f, 100.5f));
    steps(3);
    EXPECT_EQ(rules->stit, 0);
}

TEST_F(Match, TheDecoySwapsTheTagForFourSeconds) {
    start();
    rules->start_decoy();
    const float at = engine.now();
    EXPECT_EQ(plane->tag(), vocab::tag::skriven);
    EXPECT_TRUE(flares->active_self());
    EXPECT_EQ(rules->mamacb, 3);
    run_until(at, 3.95f);
    EXPECT_EQ(plane->tag(), vocab::tag::skriven);
    run_until(at, 4.05f);
    EXPECT_EQ(plane->tag(), vocab::tag::player);
    EXPECT_FALSE(flares->active_self());
    EXPECT_EQ(rules->mamaca, 0);
}

TEST_F(Match, VictoryByKillsAtTheTargetClearsTheSkyAndDisconnectsSixSecondsLater) {
    start({.rank = 1});
    ASSERT_EQ(rules->ran, 6);
    for (int i = 0; i < 5; ++i) score();
    Object& mine = place(vocab::tag::beba, {0, 0, 0});
    place(vocab::tag::grana, {0, 0, 0});
    Object& networked = *net().spawn(std::string(vocab::templ::plane_explosion), {0, 0, 0}, Quat(1, 0, 0, 0));
    networked.set_tag(vocab::tag::grana);
    step();
    EXPECT_EQ(rules->c, 5);
    EXPECT_FALSE(mine.destroyed());
    score();
    step();
    EXPECT_EQ(rules->c, -1);
    const float won = rules->tim3;
    EXPECT_FLOAT_EQ(won, engine.now());
    // Gone in the frame the target was reached.
    EXPECT_EQ(engine.find_first(vocab::tag::beba), nullptr);
    EXPECT_EQ(engine.find_first(vocab::tag::grana), nullptr);
    // Rockets still arriving are removed every frame.
    place(vocab::tag::grana, {0, 0, 0});
    step();
    EXPECT_EQ(engine.find_first(vocab::tag::grana), nullptr);
    run_until(won, 5.95f);
    EXPECT_TRUE(net().connected());
    run_until(won, 6.05f);
    EXPECT_FALSE(net().connected());
}

TEST_F(Match, APlaneWithTheTutorFlagNeverWinsByKills) {
    start({.tutor = 1});
    for (int i = 0; i < 10; ++i) score();
    steps(3);
    EXPECT_EQ(rules->c, 10);
    EXPECT_FALSE(rules->won());
}

TEST_F(Match, AHitArrivingAfterTheVictoryLeavesItInPlace) {
    start();
    for (int i = 0; i < 4; ++i) score();
    step();
    ASSERT_EQ(rules->c, -1);
    const float won = rules->tim3;
    score();  // a rocket that hit in the same frame reports late
    EXPECT_EQ(rules->c, -1);
    step();
    EXPECT_TRUE(rules->won());
    EXPECT_FLOAT_EQ(rules->tim3, won);  // the end is not put off either
    EXPECT_NE(drawn("viktori"), nullptr);
    run_until(won, 6.05f);
    EXPECT_FALSE(net().connected());
}

TEST_F(Match, DefeatDisconnectsSixSecondsLater) {
    start();
    die_and_respawn();
    die_and_respawn();
    shoot_down();
    step();
    ASSERT_EQ(rules->a, -1);
    const float lost = rules->tim1;
    EXPECT_FLOAT_EQ(lost, engine.now());
    // Nothing may land after the decision.
    place(vocab::tag::grana, {0, 0, 0});
    step();
    EXPECT_EQ(engine.find_first(vocab::tag::grana), nullptr);
    run_until(lost, 5.95f);
    EXPECT_TRUE(net().connected());
    EXPECT_EQ(rules->b, 2);  // no respawn after the defeat
    run_until(lost, 6.05f);
    EXPECT_FALSE(net().connected());
}

TEST_F(Match, TheHealthPickupGivesEveryLifeBack) {
    start();
    die_and_respawn();
    die_and_respawn();
    ASSERT_EQ(rules->a, 2);
    ObjectRef h = &place(vocab::tag::zdravlje, plane->position() + Vec3(99.0f, 0.0f, 0.0f));
    step();
    EXPECT_EQ(rules->a, 0);
    EXPECT_EQ(rules->b, 0);
    EXPECT_FALSE(h);  // taken and removed
    EXPECT_EQ(rules->zdravb, 1);
    // Three more deaths are needed now.
    die_and_respawn();
    die_and_respawn();
    EXPECT_EQ(rules->a, 2);
}

TEST_F(Match, AHealthPickupReachedWhileDownRestoresNothing) {
    start();
    die_and_respawn();
    shoot_down();
    step();
    ASSERT_EQ(rules->a, 2);
    ASSERT_EQ(rules->b, 1);
    // The pickup lies where the plane waits for its respawn.
    Object& h = place(vocab::tag::zdravlje, plane->position());
    steps(10);
    EXPECT_EQ(rules->a, 2);
    EXPECT_EQ(rules->b, 1);
    EXPECT_FALSE(h.destroyed());  // still there for the plane to take once it is back
    EXPECT_EQ(rules->zdravb, 0);
    run_until(rules->tim, 3.05f);
    EXPECT_EQ(rules->b, 2);  // the respawn still comes
    ObjectRef taken = &h;
    h.set_position(plane->position());
    step();
    EXPECT_EQ(rules->a, 0);
    EXPECT_FALSE(taken);
}

TEST_F(Match, AHealthPickupNeverUndoesADefeat) {
    start();
    die_and_respawn();
    die_and_respawn();
    shoot_down();
    step();
    ASSERT_EQ(rules->a, -1);
    const float lost = rules->tim1;
    Object& h = place(vocab::tag::zdravlje, plane->position());
    steps(10);
    EXPECT_EQ(rules->a, -1);
    EXPECT_FALSE(h.destroyed());
    EXPECT_NE(drawn("defeat"), nullptr);
    run_until(lost, 6.05f);
    EXPECT_FALSE(net().connected());
}

TEST_F(Match, AHealthPickupNeverUndoesTheVictoryNotice) {
    start({.solo = 0});
    call(vocab::call::viktori1);
    step();
    const float won = rules->tim1;
    place(vocab::tag::zdravlje, plane->position());
    steps(5);
    EXPECT_EQ(rules->pobeda, 1);
    run_until(won, 6.05f);
    EXPECT_FALSE(net().connected());
}

// The opponent won by kills: its notice ends this side's match as a defeat (no respawn, the
// defeat screen, the disconnect six seconds later); a match already won stays won.
TEST_F(Match, TheDefeatNoticeEndsTheMatchAsADefeat) {
    start({.solo = 0});
    shoot_down();
    step();
    call(vocab::call::poraz1);
    step();
    ASSERT_EQ(rules->a, -1);
    const float lost = rules->tim1;
    EXPECT_NE(drawn("defeat"), nullptr);
    EXPECT_FALSE(rules->won());
    run_until(lost, 5.95f);
    EXPECT_TRUE(net().connected());
    EXPECT_EQ(rules->b, 0);  // no respawn after the notice
    run_until(lost, 6.05f);
    EXPECT_FALSE(net().connected());
}

TEST_F(Match, TheDefeatNoticeAfterAVictoryChangesNothing) {
    start({.solo = 0});
    for (int i = 0; i < rules->ran; ++i) score();
    step();
    ASSERT_EQ(rules->c, -1);
    call(vocab::call::poraz1);
    step();
    EXPECT_EQ(rules->a, 0);
    EXPECT_TRUE(rules->won());
    EXPECT_EQ(drawn("defeat"), nullptr);
}

TEST_F(Match, EachSkullPickupStoresTheRankPlusOneAtOnce) {
    engine.store().set_int(vocab::key::skul, 100);
    start({.rank = 5});
    ObjectRef s1 = &place(vocab::tag::lobanja, kStartAt + Vec3(0.0f, 49.0f, 0.0f));
    ObjectRef s2 = &place(vocab::tag::lobanja, kStartAt + Vec3(0.0f, -49.0f, 0.0f));
    Object& far = place(vocab::tag::lobanja, kStartAt + Vec3(0.0f, 51.0f, 0.0f));
    step();
    EXPECT_EQ(engine.store().get_int(vocab::key::skul), 112);
    EXPECT_EQ(rules->skul, 112);
    EXPECT_FALSE(s1);
    EXPECT_FALSE(s2);
    EXPECT_FALSE(far.destroyed());
    // The flying skull starts as an H/2 square in the middle of a 1280 x 720 screen.
    EXPECT_EQ(rules->pojl, 1);
    const float at = rules->timp;
    run_until(at, 3.95f);
    EXPECT_EQ(rules->pojl, 1);
    run_until(at, 4.05f);
    EXPECT_EQ(rules->pojl, 0);
    // Kept even though the match is lost afterwards.
    die_and_respawn();
    die_and_respawn();
    shoot_down();
    step();
    ASSERT_EQ(rules->a, -1);
    EXPECT_EQ(engine.store().get_int(vocab::key::skul), 112);
}

TEST_F(Match, TheFlyingSkullStartsInTheMiddle) {
    start();
    // A square of side H/2 at (W/2 - H/4, H/2 - H/4), already eased once by the GUI pass of
    // the frame that took the skull.
    place(vocab::tag::lobanja, kStartAt);
    step();
    const float k = 0.5f * testing::kDt;
    EXPECT_NEAR(rules->skra, 360.0f + (72.0f - 360.0f) * k, 1e-3);
    EXPECT_NEAR(rules->polx, 460.0f + (853.0f - 460.0f) * k, 1e-3);
    EXPECT_NEAR(rules->poly, 180.0f + (12.0f - 180.0f) * k, 1e-3);
}

TEST_F(Match, ASoloEndScreenBooksTheResultOnce) {
    engine.store().set_int(vocab::key::rank2, 1);
    start({.rank = 4});
    for (int i = 0; i < rules->ran; ++i) score();
    step();
    EXPECT_EQ(rules->trelo, 2);
    EXPECT_EQ(engine.store().get_int(vocab::key::rank), 5);
    EXPECT_EQ(engine.store().get_int(vocab::key::rank2), 0);
    EXPECT_EQ(engine.store().get_int(vocab::key::rankplus), 5);
    EXPECT_EQ(engine.store().get_int(vocab::key::nagrada), 1);
    EXPECT_NE(drawn("newrank"), nullptr);
    engine.store().set_int(vocab::key::nagrada, 0);
    steps(30);  // drawn again and again, booked once
    EXPECT_EQ(engine.store().get_int(vocab::key::rank), 5);
    EXPECT_EQ(engine.store().get_int(vocab::key::nagrada), 0);
}

TEST_F(Match, ANetworkedEndScreenWritesNothing) {
    engine.store().set_int(vocab::key::rank1, -1);
    start({.rank = 4, .solo = 0});
    for (int d = 0; d < 3; ++d) die_and_respawn();
    shoot_down();
    steps(5);
    ASSERT_EQ(rules->a, -1);
    EXPECT_NE(drawn("defeat"), nullptr);
    EXPECT_EQ(rules->trelo, 0);
    EXPECT_EQ(engine.store().get_int(vocab::key::rank), 4);
    EXPECT_EQ(engine.store().get_int(vocab::key::rank1), -1);
    EXPECT_EQ(engine.store().get_int(vocab::key::rank10), 0);
}

}  // namespace
}  // namespace sk::match
