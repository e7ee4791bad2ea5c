// The networked homing rocket: launch speed and tags, target choice and turn rate, steering,
// smart rockets, the proximity hit and the order of its reports, the forward ray, the lifetime,
// decoys, and the score probe.
#include "combat/raketskor.h"
#include "firing_scene.h"

namespace sk::combat {
namespace {

using testing::FiringScene;
using testing::FiringSetup;
using testing::kDt;
using testing::Log;
using testing::off_nose;

// The tests spawn rockets through the networking package or fire them from the rack, step the
// scene and compare the shared log of messages with the expected order. A rocket picks its speed,
// tags, target and turn rate in its first frame, so launch() includes that frame and hands back a
// rocket that has already decided. From then on it moves, steers at the target it stored and
// checks for a hit or an obstacle each frame. Rockets remove themselves, so tests hold an
// ObjectRef before flying one to its end.
class Rocket : public FiringScene {
protected:
    // A rocket spawned through the networking package; it launches in the next frame.
    Object* spawn(const char* templ = nullptr, Vec3 at = Vec3(0.0f), Quat rot = Quat(1, 0, 0, 0)) {
        const std::string name = templ ? std::string(templ) : std::string(vocab::templ::player_rocket);
        Object* r = net::network(engine).spawn(name, at, rot);
        // A failed check here does not stop the test, so launch() still guards against null and
        // its callers assert on the result.
        EXPECT_NE(r, nullptr);
        return r;
    }
    raketaphoton* launch(const char* templ = nullptr, Vec3 at = Vec3(0.0f), Quat rot = Quat(1, 0, 0, 0)) {
        Object* r = spawn(templ, at, rot);
        step();
        return r ? r->get<raketaphoton>() : nullptr;
    }
    // Steps until `ref` is gone or `seconds` have passed.
    void fly(const ObjectRef& ref, float seconds) {
        // The time limit ends the loop for a rocket that misses; the caller then checks the
        // reference to learn which way it ended.
        const float until = engine.now() + seconds;
        while (ref && engine.now() < until) step();
    }
};

// ---------------------------------------------------------------- launch

struct SpeedCase {
    const char* name;
    float plane_speed;
};

const SpeedCase kSpeeds[] = {{"Cruise150", 150.0f}, {"Boosted450", 450.0f}};

class LaunchSpeed : public Rocket, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(LaunchSpeed, AddsThePlaneSpeedThenAcceleratesSlowlyForHalfASecondAndHardAfter) {
    start({.plane_speed = GetParam().plane_speed});
    raketaphoton* r = launch();
    ASSERT_NE(r, nullptr);
    // The launch adds 20 to the plane's speed: 170 in the first case, 470 in the second.
    const float v0 = GetParam().plane_speed + 20.0f;
    EXPECT_NEAR(r->brz, v0 + 15.0f * kDt, 1e-3f);  // the launch frame already flew
    EXPECT_NEAR(r->object().position().z, (v0 + 15.0f * kDt) * kDt, 1e-4f);
    for (int i = 0; i < 20; ++i) {  // well inside the first half second
        const float before = r->brz;
        step();
        EXPECT_NEAR(r->brz - before, 15.0f * kDt, 1e-4f);
    }
    // With the launch frame and the 20 above this makes 41 frames, 0.68 s, which is past the half
    // second where the acceleration changes.
    steps(20);
    for (int i = 0; i < 20; ++i) {
        const float before = r->brz;
        const float z = r->object().position().z;
        step();
        // The gain is now 150 / 60 = 2.5 a frame, ten times the 0.25 of the first phase.
        EXPECT_NEAR(r->brz - before, 150.0f * kDt, 1e-3f);
        EXPECT_NEAR(r->object().position().z - z, r->brz * kDt, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rocket, LaunchSpeed, ::testing::ValuesIn(kSpeeds),
                         [](const ::testing::TestParamInfo<SpeedCase>& i) { return std::string(i.param.name); });

struct TagCase {
    const char* name;
    int solo;
    bool enemy;
    const char* rocket_tag;
    const char* smoke_tag;
};

// A player's rocket is tagged "beba" in single player but "grana" when networked, the same tag an
// enemy's rocket carries. Its smoke follows the rocket's tag in the first case and stays untagged
// in the other two.
const TagCase kTags[] = {
    {"PlayersRocketSinglePlayer", 1, false, "beba", "beba"},
    {"PlayersRocketNetworked", 0, false, "grana", ""},
    {"EnemysRocketSinglePlayer", 1, true, "grana", ""},
};

class LaunchTags : public Rocket, public ::testing::WithParamInterface<TagCase> {};

TEST_P(LaunchTags, FollowTheSideAndTheMode) {
    const TagCase& c = GetParam();
    start({.solo = c.solo});
    raketaphoton* r = launch(c.enemy ? kEnemyRocket : nullptr, {0.0f, 0.0f, -500.0f});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->object().tag(), c.rocket_tag);
    // A rocket without smoke passes on its own tag alone.
    if (Object* smoke = r->dim.get()) {
        EXPECT_EQ(smoke->tag(), c.smoke_tag);
    }
    EXPECT_EQ(r->solo, c.solo);
}

INSTANTIATE_TEST_SUITE_P(Rocket, LaunchTags, ::testing::ValuesIn(kTags),
                         [](const ::testing::TestParamInfo<TagCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- target choice and turn rate

struct ChoiceCase {
    const char* name;
    float theta, d;  // the target off the rocket's nose
    int raketaplus;  // stored count at launch
    int tutorial;
    bool enemy;      // an enemy's rocket aimed at the player's plane
    bool chosen;
    float look;
    int plus;
};

// The rate is 50 / angle - distance / 400, held between 2.5 and 18. At 10 degrees and 400 units it
// is 5 - 1 = 4; at 1200 units 5 - 3 = 2 is raised to 2.5; at 2.5 degrees 20 - 1 = 19 is cut to 18.
// Beyond 20 degrees nothing is chosen and the rate stays at 2. A smart rocket gets 1000 instead,
// except in the tutorial, where it becomes smart but keeps the computed rate.
const ChoiceCase kChoices[] = {
    {"StraightAheadFastest", 0.0f, 400.0f, 0, 1, false, true, 18.0f, 0},
    {"NearTheNoseClampedTo18", 2.5f, 400.0f, 0, 1, false, true, 18.0f, 0},
    {"TenDegrees", 10.0f, 400.0f, 0, 1, false, true, 4.0f, 0},
    {"TenDegreesFarRaisedTo2p5", 10.0f, 1200.0f, 0, 1, false, true, 2.5f, 0},
    {"EdgeOfTheConeRaisedTo2p5", 19.0f, 400.0f, 0, 1, false, true, 2.5f, 0},
    {"OutsideTheConeNotChosen", 21.0f, 400.0f, 0, 1, false, false, 2.0f, 0},
    {"SmartRocket", 10.0f, 400.0f, 1, 1, false, true, 1000.0f, 1},
    {"TutorialSmartButRateKept", 10.0f, 400.0f, 0, 0, false, true, 4.0f, 1},
    {"EnemyNeverSmart", 10.0f, 400.0f, 2, 1, true, true, 4.0f, 2},
};

class TargetChoice : public Rocket, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(TargetChoice, TurnRateFromAngleAndDistance) {
    const ChoiceCase& c = GetParam();
    start({.tutorial = c.tutorial, .raketaplus = c.raketaplus});
    Object* aim = nullptr;
    if (c.enemy) {
        // An enemy's rocket aims at the player, so here the plane itself is moved in front of the
        // launch point instead of adding a prey.
        plane->set_position(off_nose(c.theta, c.d, {0.0f, 0.0f, 3000.0f}));
        aim = plane;
    } else {
        aim = &prey(off_nose(c.theta, c.d, {0.0f, 0.0f, 3000.0f}));
    }
    raketaphoton* r = launch(c.enemy ? kEnemyRocket : nullptr, {0.0f, 0.0f, 3000.0f});
    ASSERT_NE(r, nullptr);
    // Compares two truth values, so the same line also proves that a target outside the cone was
    // left alone.
    EXPECT_EQ(r->nep == aim, c.chosen);
    EXPECT_NEAR(r->look, c.look, 1e-3f);
    EXPECT_EQ(r->plus, c.plus);
}

INSTANTIATE_TEST_SUITE_P(Rocket, TargetChoice, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

TEST_F(Rocket, OfTwoCandidatesTheLastInSearchOrderWins) {
    start();
    prey(off_nose(1.0f, 300.0f), "first");
    Object& second = prey(off_nose(15.0f, 300.0f), "second");
    // Last in the search order but at 40 degrees, so it must not displace the second candidate:
    // the last one inside the cone wins.
    prey(off_nose(40.0f, 100.0f), "outside");
    raketaphoton* r = launch();
    EXPECT_EQ(r->nep, &second);
    // 3.33 - 0.75 = 2.58. The first prey, at 1 degree, would have given the upper limit of 18, so
    // the rate also tells which one was used.
    EXPECT_NEAR(r->look, 50.0f / 15.0f - 300.0f / 400.0f, 1e-3f);
}

// ---------------------------------------------------------------- steering

TEST_F(Rocket, SteersInsideItsConeByTheTurnRate) {
    start();
    Object& p = prey(off_nose(10.0f, 2000.0f));
    raketaphoton* r = launch();
    ASSERT_EQ(r->nep, &p);
    ASSERT_NEAR(r->look, 2.5f, 1e-4f);  // 50/10 - 2000/400 = 0, raised to 2.5
    // One frame: the rotation goes 2.5/60 of the way towards facing the target.
    const Quat before = r->object().rotation();
    const Vec3 at = r->object().position();
    step();
    // The rocket flies along its old heading first and turns afterwards, so the direction to the
    // target is taken from the moved position. Turning first would give a slightly different
    // rotation.
    const Vec3 moved = at + before * Vec3(0.0f, 0.0f, r->brz * kDt);
    const Quat expect = slerp(before, look_rotation(p.position() - moved, kUp), 2.5f * kDt);
    EXPECT_LT(angle_between(r->object().rotation(), expect), 1e-2f);
    // Guards against a pass without any turn: 2.5 / 60 of nearly 10 degrees is about 0.4.
    EXPECT_GT(angle_between(r->object().rotation(), before), 0.3f);
}

TEST_F(Rocket, ChosenOutsideTheSteeringConeItFliesStraightButStillHitsWithinThirty) {
    start();
    // 15 degrees: chosen (under 20) but outside the 12-degree steering cone. Flying straight it
    // passes 100 sin 15 = 25.9 units from the prey.
    Object& p = prey(off_nose(15.0f, 100.0f));
    raketaphoton* r = launch();
    ASSERT_EQ(r->nep, &p);
    const ObjectRef ref(&r->object());
    const Quat heading = r->object().rotation();
    while (ref && log.empty()) {
        // Checked before each step, while the rocket is known to exist, so the whole approach is
        // covered and not just its end.
        EXPECT_LT(angle_between(ref->rotation(), heading), 1e-3f);
        step();
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(log, (Log{"prey:destroy", "rocket:unis", "skor:cc2", "plane:cccc"}));
}

TEST_F(Rocket, ASmartRocketFacesItsTargetEvenBehindIt) {
    // Any stored count that leaves the rocket smart at launch would do; two is well clear of zero.
    start({.raketaplus = 2});
    Object& p = prey(off_nose(5.0f, 3000.0f));
    raketaphoton* r = launch();
    ASSERT_TRUE(r->smart());
    // 2000 behind and 500 to the side lies far outside the 12-degree cone that limits an ordinary
    // rocket, and the whole turn must be done in one frame.
    p.set_position(r->object().position() + Vec3(500.0f, 0.0f, -2000.0f));
    step();
    EXPECT_LT(angle_between(p.position() - r->object().position(), r->object().forward()), 0.05f);
}

TEST_F(Rocket, WithoutATargetAtLaunchItNeverSteersNorHits) {
    start();
    // Already within the 30-unit hit distance at launch, but behind the nose, so it is not chosen
    // and must not be hit.
    Object& behind = prey({0.0f, 0.0f, -20.0f}, "behind");
    Object& wide = prey(off_nose(25.0f, 60.0f), "wide");  // passed 25.4 units off
    raketaphoton* r = launch();
    EXPECT_FALSE(r->nep);
    const ObjectRef ref(&r->object());
    const Quat heading = r->object().rotation();
    // Two seconds take the rocket past both prey yet stay well below its six-second life, so it
    // must still exist afterwards.
    fly(ref, 2.0f);
    ASSERT_TRUE(ref);
    EXPECT_LT(angle_between(ref->rotation(), heading), 1e-3f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(behind.destroyed());
    EXPECT_FALSE(wide.destroyed());
}

// ---------------------------------------------------------------- the proximity hit

struct HitCase {
    const char* name;
    int solo;
    int aim;  // 0 a local enemy plane, 1 a networked plane tagged "pray", 2 the player's plane
    Log expected;
};

// The order is part of the expectation. In single player the prey first gets "destroy"; a
// networked plane gets "DestroySpaceship" after the rocket's own "unis"; the score and the plane's
// credit come last. An enemy's rocket reports neither score nor credit, and the player's plane
// gets no "destroy".
const HitCase kHits[] = {
    {"SinglePlayerEnemyPlane", 1, 0, {"prey:destroy", "rocket:unis", "skor:cc2", "plane:cccc"}},
    {"SinglePlayerNetworkedPrey", 1, 1,
     {"prey plane:destroy", "rocket:unis", "prey plane:DestroySpaceship", "skor:cc2", "plane:cccc"}},
    {"NetworkedOpponent", 0, 1, {"rocket:unis", "prey plane:DestroySpaceship", "skor:cc2", "plane:cccc"}},
    {"EnemysRocketHitsThePlayer", 1, 2, {"enemy rocket:unis", "plane:DestroySpaceship"}},
};

class ProximityHit : public Rocket, public ::testing::WithParamInterface<HitCase> {};

TEST_P(ProximityHit, ReportsInOrder) {
    const HitCase& c = GetParam();
    start({.solo = c.solo});
    const Vec3 from{0.0f, 200.0f, 0.0f};
    Object* aim = nullptr;
    // At 120 units ahead the rocket has to fly about 90 before it comes within 30, so the hit
    // happens in flight and not in the launch frame.
    if (c.aim == 0) aim = &prey(from + Vec3(0.0f, 0.0f, 120.0f));
    if (c.aim == 1) aim = net::network(engine).spawn(kPreyPlane, from + Vec3(0.0f, 0.0f, 120.0f), Quat(1, 0, 0, 0));
    if (c.aim == 2) {
        plane->set_position(from + Vec3(0.0f, 0.0f, 120.0f));
        aim = plane;
    }
    ASSERT_NE(aim, nullptr);
    raketaphoton* r = launch(c.aim == 2 ? kEnemyRocket : nullptr, from);
    ASSERT_EQ(r->nep, aim);
    const ObjectRef ref(&r->object());
    fly(ref, 2.0f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(log, c.expected);
    // One explosion, made by the rocket's owner where it burst: within 30 of the target.
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_LT(glm::length(explosions[0].position - aim->position()), 30.0f);
    // A frame's flight is under 3 units here, so a burst in the first frame within 30 cannot be
    // nearer than 27. A smaller distance would mean a late hit.
    EXPECT_GT(glm::length(explosions[0].position - aim->position()), 27.0f);
}

INSTANTIATE_TEST_SUITE_P(Rocket, ProximityHit, ::testing::ValuesIn(kHits),
                         [](const ::testing::TestParamInfo<HitCase>& i) { return std::string(i.param.name); });

TEST_F(Rocket, ATargetRemovedBySomeoneElseLeavesTheRocketFlyingStraight) {
    start();
    Object& p = prey(off_nose(5.0f, 2000.0f));
    raketaphoton* r = launch();
    ASSERT_EQ(r->nep, &p);
    engine.destroy(&p);
    // This frame lets the rocket meet the missing target; the heading is read afterwards and must
    // then stay fixed.
    step();
    const Quat heading = r->object().rotation();
    steps(10);
    EXPECT_LT(angle_between(r->object().rotation(), heading), 1e-3f);
    EXPECT_TRUE(log.empty());
}

// ---------------------------------------------------------------- decoys

TEST_F(Rocket, WhileNoObjectCarriesTheTargetTagItNeitherSteersNorHits) {
    start();
    Object& p = prey(off_nose(8.0f, 1500.0f));
    raketaphoton* r = launch();
    ASSERT_EQ(r->nep, &p);
    // The target still exists and the rocket still holds it: what has gone is the last object with
    // the tag. At about 8 degrees it would otherwise be steered at.
    p.set_tag(vocab::tag::skriven);  // the decoy flares
    const Quat heading = r->object().rotation();
    steps(10);
    EXPECT_LT(angle_between(r->object().rotation(), heading), 1e-3f);
    // Right beside it: still no hit while hidden.
    p.set_position(r->object().position() + r->object().forward() * 10.0f);
    // Ten units is well inside the 30-unit hit, so the missing tag alone holds the hit back.
    step();
    EXPECT_TRUE(log.empty());
    // Any other object with the tag brings the guidance back, at the target chosen at launch.
    Object& other = prey({5000.0f, 0.0f, 0.0f}, "other");
    (void)other;
    step();
    // The hit lands on the hidden prey 10 units or so away, not on the new object 5000 units off
    // that merely carries the tag.
    EXPECT_EQ(log, (Log{"rocket:unis", "skor:cc2", "plane:cccc"}));  // "skriven" gets no "destroy"
}

TEST_F(Rocket, GuidanceResumesWhenTheTagReturns) {
    start();
    Object& p = prey(off_nose(8.0f, 1500.0f));
    raketaphoton* r = launch();
    p.set_tag(vocab::tag::skriven);
    steps(5);
    const Quat heading = r->object().rotation();
    step();
    EXPECT_LT(angle_between(r->object().rotation(), heading), 1e-3f);
    p.set_tag(vocab::tag::pray);
    step();
    // The turn comes in the very frame the tag is back: the rate is 50 / 8 - 1500 / 400 = 2.5,
    // which gives about 0.33 degrees.
    EXPECT_GT(angle_between(r->object().rotation(), heading), 0.1f);
}

// ---------------------------------------------------------------- the forward ray and the lifetime

TEST_F(Rocket, TheForwardRayStopsItOnTerrainWithAnExplosion) {
    start();
    Object& rock = engine.create("rock");
    rock.set_position({0.0f, 0.0f, 100.0f});
    // Ten deep around z = 100, so the near face is at 95.
    rock.add<Collider>(Collider::box({200.0f, 200.0f, 10.0f}));
    const Quat rot = euler(0.0f, 0.0f, 30.0f);  // banked: the explosion keeps the rocket's rotation
    raketaphoton* r = launch(nullptr, Vec3(0.0f), rot);
    const ObjectRef ref(&r->object());
    float last_z = 0.0f;
    while (ref) {
        last_z = ref->position().z;
        step();
    }
    // The ray reaches 12 ahead, so the burst is due from z = 83 on; the last position seen may be
    // one frame's flight, under 4, short of that.
    EXPECT_GE(last_z, 95.0f - 12.0f - 4.0f);
    ASSERT_EQ(explosions.size(), 1u);
    // The explosion sits on the face the ray met, not at the rocket.
    EXPECT_NEAR(explosions[0].position.z, 95.0f, 1e-3f);
    EXPECT_LT(angle_between(explosions[0].rotation, rot), 1e-2f);
    EXPECT_TRUE(splashes.empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(Rocket, OnWaterItLeavesASplashTurnedAsTheSplashTemplate) {
    start();
    Object& water = engine.create("water");
    // This tag is what sets the scene apart from the rock above: with the same box it turns the
    // explosion into a splash.
    water.set_tag(vocab::tag::vodaa);
    water.set_position({0.0f, 0.0f, 100.0f});
    water.add<Collider>(Collider::box({200.0f, 200.0f, 10.0f}));
    raketaphoton* r = launch();
    fly(ObjectRef(&r->object()), 2.0f);
    EXPECT_TRUE(explosions.empty());
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_NEAR(splashes[0].position.z, 95.0f, 1e-3f);
    EXPECT_LT(angle_between(splashes[0].rotation, kSplashTurn), 1e-2f);
}

TEST_F(Rocket, LivesSixSeconds) {
    start();
    raketaphoton* r = launch();
    const ObjectRef ref(&r->object());
    const float launched = r->tim;
    while (engine.now() < launched + 5.98f) step();
    EXPECT_TRUE(ref);
    // Three frames, 0.05 s, carry the time from 5.98 past the 6 s limit.
    steps(3);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(explosions.empty());  // "destroy" removes it without a burst
}

// ---------------------------------------------------------------- launched while the player hides

TEST_F(Rocket, FiredDuringTheDecoyItTakesTheShootersSpeedAndCreditsTheShooter) {
    start({.plane_speed = 200.0f});
    plane->set_tag(vocab::tag::skriven);  // single-player decoy: no "Player" anywhere
    prey({0.0f, -1.0f, 150.0f});
    // Fired from the rack, not spawned by the test, because the rack is what tells the rocket who
    // shot it.
    rack->fire();
    step();
    const auto made = rockets();
    ASSERT_EQ(made.size(), 1u);
    raketaphoton* r = made[0]->get<raketaphoton>();
    EXPECT_EQ(r->strelac, plane);
    EXPECT_EQ(r->avs, plane);
    // 200 from the shooter plus the 20 of the launch, then one frame's gain of 0.25.
    EXPECT_NEAR(r->brz, 220.0f + 15.0f * kDt, 1e-3f);
    fly(ObjectRef(made[0]), 2.0f);
    // The plane is credited although it is hidden: the credit goes through the stored shooter, not
    // through a search for the player's tag.
    EXPECT_EQ(log, (Log{"prey:destroy", "rocket:unis", "skor:cc2", "plane:cccc"}));
}

TEST_F(Rocket, WithNeitherPlayerNorShooterItStartsAtItsOwnAddedSpeedAndCreditsNobody) {
    start({.plane_speed = 200.0f});
    plane->set_tag(vocab::tag::skriven);
    prey({0.0f, 0.0f, 150.0f});
    // Spawned directly, so the rocket has no shooter to fall back on and the plane's 200 must not
    // show up in its speed.
    raketaphoton* r = launch();
    EXPECT_FALSE(r->avs);
    EXPECT_NEAR(r->brz, 20.0f + 15.0f * kDt, 1e-4f);
    fly(ObjectRef(&r->object()), 3.0f);
    // The hit and the score are reported as usual; the plane's credit alone is left out.
    EXPECT_EQ(log, (Log{"prey:destroy", "rocket:unis", "skor:cc2"}));
}

TEST_F(Rocket, AFiredRocketOfThreeSmartOnesIsSmartOnlyWhileOneIsLeftAfterTheShot) {
    start({.raketaplus = 3});
    // At 5000 units no rocket arrives during the test, so all three are still there to be read.
    prey({0.0f, 0.0f, 5000.0f});
    std::vector<int> plus;
    for (int i = 0; i < 3; ++i) {
        rack->fire();
        // A frame after each shot lets that rocket read the stored count before the next shot
        // lowers it again.
        step();
    }
    for (Object* o : rockets()) plus.push_back(o->get<raketaphoton>()->plus);
    // Each shot takes one off the count before its rocket reads it: 3 becomes 2, 1 and 0, so the
    // third rocket is an ordinary one.
    EXPECT_EQ(plus, (std::vector<int>{2, 1, 0}));
}

// ---------------------------------------------------------------- with the match rules

TEST_F(Rocket, AHitCountsOnTheHitCounterAndForThePlayersRules) {
    start({.rules = true});
    prey({0.0f, 0.0f, 150.0f});
    rack->fire();
    step();
    const auto made = rockets();
    ASSERT_EQ(made.size(), 1u);
    fly(ObjectRef(made[0]), 2.0f);
    // One hit sends two reports, one to the player's rules and one to the hit counter; a value of
    // 1 on both shows that each arrived once.
    EXPECT_EQ(plane->get<match::target>()->c, 1);
    EXPECT_EQ(skor->get<match::kill>()->c, 1);
}

TEST_F(Rocket, AnEnemysHitShootsThePlayerDownAndTheRackIsReloaded) {
    start({.rules = true});
    rack->fire();
    rack->fire();
    // Two shots are on record before the hit, so the zero below proves a reload and not a rack
    // that was never used.
    ASSERT_EQ(rack->a, 2);
    raketaphoton* r = launch(kEnemyRocket, {0.0f, 0.0f, -200.0f});
    ASSERT_EQ(r->nep, plane);
    fly(ObjectRef(&r->object()), 2.0f);
    EXPECT_EQ(plane->get<match::target>()->a, 1);  // one death
    EXPECT_EQ(rack->a, 0);
    EXPECT_EQ(rack->cc, 0);  // no banner for this reload
    // An enemy's hit must raise neither of the two counts that a player's hit raises.
    EXPECT_EQ(skor->get<match::kill>()->c, 0);
    EXPECT_EQ(plane->get<match::target>()->c, 0);
}

// ---------------------------------------------------------------- the score probe

class Probe : public FiringScene {};

TEST_F(Probe, FollowsItsRocketAndCountsThePreyNearItInTheFirstFrameAnyExists) {
    start();
    engine.register_template(std::string(vocab::templ::score_probe), [](Object& root) { root.add<raketskor>(); });
    Object& rocket = engine.create("rocket in flight");
    rocket.set_tag(vocab::tag::grana);
    rocket.set_position({10.0f, 0.0f, 0.0f});
    Object& other = engine.create("another rocket");
    other.set_tag(vocab::tag::grana);
    other.set_position({10.0f, 0.0f, 5.0f});
    // The probe starts 0.5 from the first rocket and 4.5 from the other, so taking the wrong one
    // would show at once.
    Object* probe = engine.instantiate(vocab::templ::score_probe, {10.0f, 0.0f, 0.5f}, Quat(1, 0, 0, 0));
    ASSERT_NE(probe, nullptr);
    const ObjectRef ref(probe);
    step();
    EXPECT_EQ(probe->get<raketskor>()->prat, &rocket);
    rocket.set_position({10.0f, 0.0f, 300.0f});
    steps(3);  // no prey yet: it waits, riding along
    ASSERT_TRUE(ref);
    // The rocket jumped 295 units past the other one, and the probe sits at exactly its position,
    // so it holds on to its first choice.
    EXPECT_EQ(probe->position(), rocket.position());
    prey({10.0f, 0.0f, 331.0f}, "near");
    prey({10.0f, 31.0f, 300.0f}, "close");
    // The three prey are 31, 31 and 33 from the rocket. Two are counted, so the limit lies between
    // 31 and 33 and works in every direction, not just along z.
    prey({10.0f, 0.0f, 333.0f}, "far");
    step();
    EXPECT_EQ(log, (Log{"skor:cc2", "skor:cc2"}));
    // The probe goes in the same frame it counts, so no prey can be counted twice.
    EXPECT_FALSE(ref);
}

TEST_F(Probe, IsMadeAtLaunchWhenTheRocketTemplateNamesOne) {
    // Set before start(), so that the rocket template already names the probe when the scene is
    // set up.
    rocket_probe = std::string(vocab::templ::score_probe);
    start();
    int probes = 0;
    engine.register_template(rocket_probe, [&probes](Object& root) {
        root.add<raketskor>();
        ++probes;
    });
    rack->fire();
    step();
    // Exactly one probe for one shot: zero would mean the name was ignored, two that the launch
    // ran twice.
    EXPECT_EQ(probes, 1);
}

}  // namespace
}  // namespace sk::combat
