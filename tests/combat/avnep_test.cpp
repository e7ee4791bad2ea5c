// The enemy plane: difficulty from the rank, the chosen plane and the defeat handicap; the firing
// rule and its hold-fire cases; the hunting rhythm; the way back to the refill sphere and the
// reload; the pitch limit of the lowest ranks; crash and terrain avoidance; the skull it leaves
// when shot down; and what it does while no plane carries the tag "Player".
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "combat/avnep.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/net/network.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Two rotations agree when they carry the nose and the top the same way (the angle between two
// quaternions in floats cannot resolve less than about 0.04 degrees).
::testing::AssertionResult same_rotation(const Quat& a, const Quat& b) {
    const float f = glm::length(a * kForward - b * kForward), u = glm::length(a * kUp - b * kUp);
    if (f < 1e-5f && u < 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "nose off by " << f << ", top off by " << u;
}

struct Progress {
    int rank = 0;
    int rank10 = 0;
    int plane = 0;
    int skul = 5;
};

class EnemyPlane : public ::testing::Test {
protected:
    Engine engine;
    Object* enemy = nullptr;
    Object* sphere = nullptr;
    Object* player = nullptr;
    avnep* ai = nullptr;
    std::map<std::string, int> made;
    std::vector<Object*> rockets;  // the rockets spawned, in order
    Object* explosion = nullptr;
    Object* skull = nullptr;
    bool rockets_tagged = false;   // the rocket template tags its copies "grana"
    std::function<void(Engine&)> before_enemy;  // objects made ahead of the enemy (they update first)
    const Quat skull_rotation = euler(0.0f, 90.0f, 0.0f);

    // The enemy at the origin heading +Z; the refill sphere far behind and high above (no reload,
    // never above the ceiling); the player, when asked for, far ahead. `scene` adds more.
    void build(const Progress& p, bool with_player = true, const std::function<void(Engine&)>& scene = {}) {
        Store& s = engine.store();
        s.set_int(vocab::key::rank, p.rank);
        s.set_int(vocab::key::rank10, p.rank10);
        s.set_int(vocab::key::avionb, p.plane);
        s.set_int(vocab::key::skul, p.skul);
        net::Network& n = net::network(engine);
        n.set_offline_mode(true);
        n.create_room(vocab::kOfflineRoom);
        engine.register_template(std::string(vocab::templ::enemy_rocket), [this](Object& o) {
            ++made["rocket"];
            if (rockets_tagged) o.set_tag(vocab::tag::grana);
            rockets.push_back(&o);
        });
        engine.register_template(std::string(vocab::templ::enemy_explosion), [this](Object& o) {
            ++made["explosion"];
            explosion = &o;
        });
        engine.register_template(
            std::string(vocab::templ::skull),
            [this](Object& o) {
                ++made["skull"];
                o.set_tag(vocab::tag::lobanja);
                skull = &o;
            },
            Vec3(0.0f), skull_rotation);
        engine.register_scene("s", [=, this](Engine& e) {
            sphere = &e.create("sphere");
            sphere->set_tag(vocab::tag::dopuna);
            sphere->set_position({0.0f, 10000.0f, -100000.0f});
            if (with_player) {
                player = &e.create("player");
                player->set_tag(vocab::tag::player);
                player->set_position({0.0f, 0.0f, 1000.0f});
            }
            if (before_enemy) before_enemy(e);
            enemy = &e.create("enemy");
            enemy->set_tag(vocab::tag::pray);
            ai = &enemy->add<avnep>();
            if (scene) scene(e);
        });
        engine.start_scene("s");
    }
    void frame() { engine.step(kDt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until game time passes `t`; `each` runs before every frame.
    template <class F>
    void run_until(float t, F&& each) {
        while (engine.now() < t) {
            each();
            frame();
        }
    }
    void run_until(float t) {
        run_until(t, [] {});
    }
    // Keeps the player `angle` degrees right of the enemy's nose, 1000 units off.
    void hold_player_at(float angle) {
        if (!enemy || enemy->destroyed()) return;
        player->set_position(enemy->position() + enemy->rotation() * (euler(0.0f, angle, 0.0f) * kForward) * 1000.0f);
    }
    Object& wall(Vec3 centre, Vec3 size) {
        Object& w = engine.create("wall");
        w.set_position(centre);
        w.add<Collider>(Collider::box(size));
        return w;
    }
};

// ---------------------------------------------------------------- difficulty

struct Difficulty {
    const char* name;
    Progress progress;
    float brz, look;
    int rank, poraz;
    float vreme, cone;
};

class EnemyDifficulty : public EnemyPlane, public ::testing::WithParamInterface<Difficulty> {};

TEST_P(EnemyDifficulty, FollowsRankPlaneAndHandicap) {
    const Difficulty& d = GetParam();
    build(d.progress);
    frame();
    EXPECT_FLOAT_EQ(ai->brz, d.brz);
    EXPECT_FLOAT_EQ(ai->look, d.look);
    EXPECT_EQ(ai->rank, d.rank);
    EXPECT_EQ(ai->poraz, d.poraz);
    EXPECT_EQ(ai->skul, d.progress.skul);
    EXPECT_FLOAT_EQ(ai->vreme, d.vreme);
    EXPECT_FLOAT_EQ(avnep::cone(ai->rank), d.cone);
    EXPECT_EQ(ai->dopuna.get(), sphere);
    EXPECT_FLOAT_EQ(ai->tim, engine.now() - 5.0f);  // set in the frame it started
}

INSTANTIATE_TEST_SUITE_P(
    Enemy, EnemyDifficulty,
    ::testing::Values(
        Difficulty{"Rank0Plane0", {0, 0, 0, 5}, 150.0f, 0.8f, 0, 0, 5.0f, 12.0f},
        Difficulty{"Rank5Plane16", {5, 0, 16, 5}, 198.0f, 0.8f, 5, 0, 0.0f, 10.0f},
        Difficulty{"Rank9", {9, 0, 2, 5}, 156.0f, 0.8f, 9, 0, -4.0f, 8.4f},
        Difficulty{"Rank10TurnsFaster", {10, 0, 0, 5}, 150.0f, 1.8f, 10, 0, -5.0f, 8.0f},
        Difficulty{"Rank19", {19, 0, 0, 5}, 150.0f, 1.8f, 10, 0, -5.0f, 8.0f},
        Difficulty{"Rank20TurnsFasterStill", {20, 0, 0, 5}, 150.0f, 2.8f, 10, 0, -5.0f, 8.0f},
        Difficulty{"Rank27Handicap4", {27, -4, 3, 0}, 159.0f, 2.8f, 10, 4, -5.0f, 8.0f},
        Difficulty{"HandicapUp", {0, 1, 0, 5}, 150.0f, 0.8f, 0, -1, 5.0f, 12.0f}),
    [](const ::testing::TestParamInfo<Difficulty>& i) { return std::string(i.param.name); });

// The hold-fire roll over many enemies of one scene: the share that may fire at all, and the
// range of the roll. Seeded, so each share is fixed for this seed and checked against its odds.
struct Roll {
    const char* name;
    int rank, rank10;
    double fire_share;     // expected share with olaksanje < 5
    float lo, hi;          // every roll within
};

class HoldFireRoll : public EnemyPlane, public ::testing::WithParamInterface<Roll> {};

TEST_P(HoldFireRoll, ShareOfEnemiesThatMayFire) {
    const Roll& r = GetParam();
    constexpr int kEnemies = 3000;
    std::vector<avnep*> all;
    build({r.rank, r.rank10, 0, 5}, false, [&](Engine& e) {
        for (int i = 0; i < kEnemies; ++i) all.push_back(&e.create("e").add<avnep>());
    });
    frame();
    int may_fire = 0, above_five = 0, whole = 0;
    for (avnep* a : all) {
        EXPECT_GE(a->olaksanje, r.lo);
        EXPECT_LE(a->olaksanje, r.hi);
        if (a->olaksanje < avnep::kHoldFireBelow) ++may_fire;
        if (a->olaksanje > 5.0f) ++above_five;
        if (a->olaksanje == std::floor(a->olaksanje)) ++whole;
    }
    EXPECT_NEAR(double(may_fire) / kEnemies, r.fire_share, 0.03);
    if (r.fire_share == 1.0) {
        EXPECT_EQ(above_five, 0);
    }
    if (r.hi == 15.0f && r.fire_share < 0.34) {
        EXPECT_GT(whole, kEnemies / 3);  // the redrawn whole numbers
    }
}

INSTANTIATE_TEST_SUITE_P(
    Enemy, HoldFireRoll,
    ::testing::Values(
        // No handicap: the bound is 0 or negative, the roll never positive.
        Roll{"NoHandicapRank0", 0, 0, 1.0, 0.0f, 0.0f},
        Roll{"NoHandicapRank10", 10, 0, 1.0, -8.0f, 0.0f},
        Roll{"HandicapAbove", 3, 1, 1.0, -7.4f, 0.0f},
        // M = 5: always fires.
        Roll{"Bound5", 0, -1, 1.0, 0.0f, 5.0f},
        // M = 10: 5/10.
        Roll{"Bound10", 0, -2, 0.5, 0.0f, 10.0f},
        // M = 15 - 0.8 * 5 = 11: 5/11.
        Roll{"Bound11", 5, -3, 5.0 / 11.0, 0.0f, 11.0f},
        // M = 50 and M = 42: a roll above 15 is redrawn as a whole number 0..14, one in three fires.
        Roll{"Bound50", 0, -10, 1.0 / 3.0, 0.0f, 15.0f},
        Roll{"Bound42", 10, -10, 1.0 / 3.0, 0.0f, 15.0f}),
    [](const ::testing::TestParamInfo<Roll>& i) { return std::string(i.param.name); });

TEST_F(EnemyPlane, ShowsOneOfItsModelsChosenAtRandom) {
    std::vector<Object*> models;
    std::map<int, int> chosen;
    for (int seed = 1; seed <= 30; ++seed) {
        Engine e;
        e.random().reseed(std::uint64_t(seed));
        models.clear();
        e.register_scene("s", [&](Engine& en) {
            en.create("sphere").set_tag(vocab::tag::dopuna);
            Object& plane = en.create("enemy");
            avnep& a = plane.add<avnep>();
            for (int i = 0; i < 3; ++i) {
                models.push_back(&en.create("model", &plane));
                a.avioniprom.push_back(models.back());
            }
        });
        e.start_scene("s");
        e.step(kDt);
        int shown = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (models[std::size_t(i)]->active_self()) {
                shown = i;
                ++count;
            }
        ASSERT_EQ(count, 1) << "seed " << seed;
        ++chosen[shown];
    }
    EXPECT_EQ(chosen.size(), 3u);  // every model turns up
}

// ---------------------------------------------------------------- firing

TEST_F(EnemyPlane, FiresItsFourRocketsTwoSecondsApart) {
    build({0, 0, 0, 5});
    std::vector<float> shots;
    std::size_t seen = 0;
    run_until(12.0f, [&] {
        hold_player_at(0.0f);
        if (rockets.size() != seen) {
            seen = rockets.size();
            shots.push_back(engine.now());
        }
    });
    if (rockets.size() != seen) shots.push_back(engine.now());
    ASSERT_EQ(made["rocket"], 4);
    EXPECT_EQ(ai->a, 0);
    // Each shot in the first frame more than 2 s after the previous (the first after 2 s of play).
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_GT(shots[0], 2.0f);
    EXPECT_LE(shots[0], 2.0f + kDt + 1e-4f);
    for (std::size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GT(shots[i] - shots[i - 1], 2.0f) << i;
        EXPECT_LE(shots[i] - shots[i - 1], 2.0f + kDt + 1e-4f) << i;
    }
    EXPECT_EQ(made["rocket"], 4);
}

TEST_F(EnemyPlane, AfterItsFourthRocketItHeadsForTheSphereThoughThePlayerIsAhead) {
    build({10, 0, 0, 5});  // rank 10: it would hunt without pause
    while (ai->a > 0 && engine.now() < 12.0f) {
        hold_player_at(0.0f);
        frame();
    }
    ASSERT_EQ(ai->a, 0);
    const float before = angle_between(sphere->position() - enemy->position(), enemy->forward());
    const float until = engine.now() + 2.0f;
    run_until(until, [&] { hold_player_at(0.0f); });
    EXPECT_LT(angle_between(sphere->position() - enemy->position(), enemy->forward()), before - 20.0f);
    EXPECT_EQ(made["rocket"], 4);
}

TEST_F(EnemyPlane, RocketLeavesFromThePlanesPose) {
    build({0, 0, 0, 5});
    while (rockets.empty() && engine.now() < 3.0f) {
        hold_player_at(0.0f);
        frame();
    }
    ASSERT_EQ(rockets.size(), 1u);
    // Nothing turns the plane after its shot in that frame (no hunt before 3 s, no terrain), and
    // the rocket template does not move: their poses still agree.
    EXPECT_LT(glm::length(rockets[0]->position() - enemy->position()), 1e-4f);
    EXPECT_TRUE(same_rotation(rockets[0]->rotation(), enemy->rotation()));
    EXPECT_EQ(ai->brraketa, 0);
    EXPECT_EQ(ai->a, 3);
    EXPECT_NE(rockets[0]->get<net::NetworkView>(), nullptr);  // spawned through the network
}

struct HoldFire {
    const char* name;
    int skul;
    int in_flight;       // objects tagged "grana" already in the air
    float olaksanje;     // the roll, set after start
    int fired;           // rockets spawned of the four shots
};

class EnemyHoldFire : public EnemyPlane, public ::testing::WithParamInterface<HoldFire> {};

TEST_P(EnemyHoldFire, HeldShotsStillUseRocketsAndTheInterval) {
    const HoldFire& h = GetParam();
    build({0, 0, 0, h.skul}, true, [&](Engine& e) {
        for (int i = 0; i < h.in_flight; ++i) e.create("rocket in flight").set_tag(vocab::tag::grana);
    });
    frame();
    ai->olaksanje = h.olaksanje;
    std::vector<float> counted;
    int last_a = ai->a;
    run_until(9.0f, [&] {
        hold_player_at(0.0f);
        if (ai->a != last_a) {
            last_a = ai->a;
            counted.push_back(ai->tim3);
        }
    });
    EXPECT_EQ(made["rocket"], h.fired);
    EXPECT_EQ(ai->a, 0);
    EXPECT_EQ(ai->brraketa, h.in_flight);
    ASSERT_EQ(counted.size(), 4u);
    for (std::size_t i = 1; i < counted.size(); ++i) EXPECT_GT(counted[i] - counted[i - 1], 2.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Enemy, EnemyHoldFire,
    ::testing::Values(HoldFire{"Fires", 5, 0, 0.0f, 4},
                      HoldFire{"OneSkullIsEnough", 1, 0, 0.0f, 4},
                      HoldFire{"NoSkullsNoShots", 0, 0, 0.0f, 0},
                      HoldFire{"TwoInFlightStillFires", 5, 2, 0.0f, 4},
                      HoldFire{"ThreeInFlightHolds", 5, 3, 0.0f, 0},
                      HoldFire{"RollJustBelowFiveFires", 5, 0, 4.99f, 4},
                      HoldFire{"RollOfFiveHolds", 5, 0, 5.0f, 0}),
    [](const ::testing::TestParamInfo<HoldFire>& i) { return std::string(i.param.name); });

TEST_F(EnemyPlane, ItsOwnRocketsInFlightCountAgainstTheNextShot) {
    rockets_tagged = true;  // the real rocket tags itself "grana" when it launches
    build({0, 0, 0, 5});
    run_until(9.0f, [&] { hold_player_at(0.0f); });
    // Shots 1 to 3 see 0, 1 and 2 rockets in flight and fire; the fourth sees 3 and holds.
    EXPECT_EQ(made["rocket"], 3);
    EXPECT_EQ(ai->brraketa, 3);
    EXPECT_EQ(ai->a, 0);
}

struct Cone {
    const char* name;
    int rank;
    float angle;  // of the player off the nose, to the right
    bool fires;
};

class EnemyCone : public EnemyPlane, public ::testing::WithParamInterface<Cone> {};

TEST_P(EnemyCone, FiresOnlyInsideItsCone) {
    const Cone& c = GetParam();
    build({c.rank, 0, 0, 5}, true);
    // Keep the enemy on its course: no hunting (the interval far off) and no steering.
    frame();
    ai->tim = 1000.0f;
    ai->ran = 8.0f;
    run_until(2.5f, [&] { hold_player_at(c.angle); });
    EXPECT_EQ(made["rocket"], c.fires ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Enemy, EnemyCone,
    ::testing::Values(Cone{"Rank0Inside", 0, 11.5f, true}, Cone{"Rank0Outside", 0, 12.5f, false},
                      Cone{"Rank5Inside", 5, 9.5f, true}, Cone{"Rank5Outside", 5, 10.5f, false},
                      Cone{"Rank10Inside", 10, 7.5f, true}, Cone{"Rank10Outside", 10, 8.5f, false},
                      Cone{"Rank25CappedInside", 25, 7.5f, true}, Cone{"Rank25CappedOutside", 25, 8.5f, false}),
    [](const ::testing::TestParamInfo<Cone>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- hunting

struct Rhythm {
    const char* name;
    int rank;
    float lo, hi;      // bounds of every interval length after the first
    float first_hunt;  // when the first hunt begins
};

class HuntingRhythm : public EnemyPlane, public ::testing::WithParamInterface<Rhythm> {};

TEST_P(HuntingRhythm, HuntsTheFirstFourSecondsOfEveryInterval) {
    const Rhythm& r = GetParam();
    build({r.rank, 0, 0, 0});
    // The player above and to the right; the hunt shows in uspor. The hunt brings the player into
    // the cone, so the rack is kept full: an empty rack would send the enemy to the sphere.
    float first = -1.0f;
    float prev_tim = -100.0f;
    int intervals = 0;
    while (engine.now() < 40.0f) {
        player->set_position(enemy->position() + Vec3(800.0f, 300.0f, -200.0f));
        ai->a = 4;
        const float before = ai->uspor;
        frame();
        const bool hunting = engine.now() < ai->tim + avnep::kHuntTime;
        if (first < 0.0f && ai->uspor > before) first = engine.now();
        // While not hunting the turn rate only decays.
        if (!hunting) {
            EXPECT_LE(ai->uspor, before) << engine.now();
        } else {
            EXPECT_GT(ai->uspor, before * (1.0f - 0.3f * kDt) - 1e-7f) << engine.now();
        }
        if (ai->tim != prev_tim) {
            prev_tim = ai->tim;
            if (engine.now() > 2.0f * kDt) {
                ++intervals;
                EXPECT_GE(ai->ran, r.lo);
                EXPECT_LE(ai->ran, r.hi);
            }
        }
    }
    EXPECT_NEAR(first, r.first_hunt, 1.5f * kDt);
    EXPECT_GT(intervals, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Enemy, HuntingRhythm,
    // The first interval started 5 s before play and lasts 8 s: the first hunt starts at 3 s at
    // every rank. From then on, at rank 10, a new interval starts every frame.
    ::testing::Values(Rhythm{"Rank0", 0, 5.0f, 10.0f, 3.0f + kDt}, Rhythm{"Rank5", 5, 0.0f, 5.0f, 3.0f + kDt},
                      Rhythm{"Rank10", 10, -5.0f, 0.0f, 3.0f + kDt}),
    [](const ::testing::TestParamInfo<Rhythm>& i) { return std::string(i.param.name); });

TEST_F(EnemyPlane, HuntingBuildsTheTurnRateTowardsLook) {
    build({10, 0, 0, 0});
    run_until(3.1f);  // past the first interval, 5 s before play to 3 s
    player->set_position({0.0f, 0.0f, -1000.0f});
    ai->uspor = 0.0f;
    frame();
    EXPECT_FLOAT_EQ(ai->tim, engine.now());  // from now on a new interval every frame
    // One hunting frame: decay of 0, then lerp towards 1.8 by 2 dt.
    EXPECT_NEAR(ai->uspor, 1.8f * 2.0f * kDt, 1e-6f);
    for (int i = 0; i < 600; ++i) {
        ai->a = 4;  // keep hunting, never heading for the sphere
        frame();
    }
    // The decay by 0.3 dt and the rise by 2 dt settle where they balance.
    const float k = 0.3f * kDt, g = 2.0f * kDt;
    EXPECT_NEAR(ai->uspor, g * 1.8f / (k + g - k * g), 1e-3f);
}

// ---------------------------------------------------------------- back to the sphere

// A frame's turn towards `goal`: the interpolation by f, `times` times, then the weave.
Quat expected_turn(Quat r, Quat goal, float f, int times) {
    for (int i = 0; i < times; ++i) r = slerp(r, goal, f);
    return glm::normalize(r * euler(0.0f, 10.0f * kDt, 25.0f * kDt));
}

struct Return {
    const char* name;
    float height;  // of the enemy above the sphere
    int rockets;
    int turns;     // interpolations in the frame; 0 = does not head for the sphere
};

class ReturnToSphere : public EnemyPlane, public ::testing::WithParamInterface<Return> {};

TEST_P(ReturnToSphere, HeadsBackWhenTooHighOrEmpty) {
    const Return& r = GetParam();
    build({0, 0, 0, 5}, false);
    sphere->set_position({1000.0f, -r.height, 0.0f});
    frame();  // start
    ai->a = r.rockets;
    ai->uspor = 0.0f;
    enemy->set_position(Vec3(0.0f));
    enemy->set_rotation(Quat(1, 0, 0, 0));
    frame();
    const float u = r.turns ? 0.8f * 2.0f * kDt : 0.0f;
    EXPECT_NEAR(ai->uspor, u, 1e-7f);
    const Quat goal = look_rotation(sphere->position());
    const Quat want = expected_turn(Quat(1, 0, 0, 0), goal, u * kDt, r.turns);
    EXPECT_TRUE(same_rotation(enemy->rotation(), want));
    EXPECT_EQ(ai->a, r.rockets);  // far from the sphere: no reload
}

INSTANTIATE_TEST_SUITE_P(
    Enemy, ReturnToSphere,
    ::testing::Values(Return{"BelowTheCeiling", 199.0f, 4, 0}, Return{"AboveTheCeiling", 201.0f, 4, 1},
                      Return{"OneRocketLeft", 0.0f, 1, 0}, Return{"EmptyTurnsTwice", 0.0f, 0, 2},
                      Return{"EmptyAndHighTurnsTwice", 300.0f, 0, 2}),
    [](const ::testing::TestParamInfo<Return>& i) { return std::string(i.param.name); });

TEST_F(EnemyPlane, WithAnEmptyRackItTurnsOnlyForTheSphereNotThePlayer) {
    build({10, 0, 0, 0});
    run_until(3.1f);  // from here on rank 10 hunts every frame
    sphere->set_position({1000.0f, 0.0f, 0.0f});
    player->set_position({-1000.0f, 300.0f, 0.0f});
    ai->a = 0;
    ai->uspor = 0.0f;
    enemy->set_position(Vec3(0.0f));
    enemy->set_rotation(Quat(1, 0, 0, 0));
    frame();
    const float u = 1.8f * 2.0f * kDt;
    EXPECT_NEAR(ai->uspor, u, 1e-7f);
    EXPECT_TRUE(same_rotation(enemy->rotation(), expected_turn(Quat(1, 0, 0, 0), look_rotation(sphere->position()), u * kDt, 2)));
}

TEST_F(EnemyPlane, ReloadsWithinFiftyUnitsOfTheSphere) {
    build({0, 0, 0, 5}, false);
    frame();
    for (const float gap : {52.6f, 47.4f}) {  // the plane moves 2.5 units forward in the frame
        ai->a = 0;
        enemy->set_position(Vec3(0.0f));
        enemy->set_rotation(Quat(1, 0, 0, 0));
        sphere->set_position({0.0f, 0.0f, gap - 2.5f});
        frame();
        EXPECT_EQ(ai->a, gap < 50.0f ? 4 : 0) << gap;
    }
}

// ---------------------------------------------------------------- pitch limit

struct Pitch {
    const char* name;
    int rank;
    bool limited;
};

class PitchLimit : public EnemyPlane, public ::testing::WithParamInterface<Pitch> {};

TEST_P(PitchLimit, LowRanksNeverPitchBeyondTenDegrees) {
    const Pitch& p = GetParam();
    build({p.rank, 0, 0, 5});
    frame();
    ai->tim = engine.now();  // hunt from now on
    ai->ran = 1000.0f;
    float steepest = 0.0f;
    run_until(4.0f, [&] {
        // The player high above: a free enemy climbs steeply after it.
        player->set_position(enemy->position() + Vec3(0.0f, 2000.0f, 300.0f));
        const float x = enemy->euler_angles().x;
        steepest = std::max(steepest, std::fabs(x > 180.0f ? x - 360.0f : x));
    });
    // The limit holds at the start of every frame; the hunt's turn later in the same frame can
    // lift the nose by about a degree more before the next frame brings it back.
    if (p.limited) {
        EXPECT_LE(steepest, 10.0f + 1.5f);
    } else {
        EXPECT_GT(steepest, 20.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Enemy, PitchLimit,
                         ::testing::Values(Pitch{"Rank0", 0, true}, Pitch{"Rank1", 1, true}, Pitch{"Rank2", 2, false}),
                         [](const ::testing::TestParamInfo<Pitch>& i) { return std::string(i.param.name); });

TEST_F(EnemyPlane, PitchLimitBringsASteepNoseBackToTen) {
    build({0, 0, 0, 5}, false);
    frame();
    enemy->set_euler_angles({30.0f, 45.0f, 0.0f});
    frame();
    const Vec3 e = enemy->euler_angles();
    EXPECT_NEAR(e.x, 10.0f, 0.05f);
    enemy->set_euler_angles({-40.0f, 45.0f, 0.0f});
    frame();
    EXPECT_NEAR(enemy->euler_angles().x, 350.0f, 0.05f);
}

// ---------------------------------------------------------------- weave, crash, terrain

TEST_F(EnemyPlane, FliesForwardAndWeaves) {
    build({0, 0, 7, 5}, false);
    frame();
    enemy->set_position(Vec3(0.0f));
    enemy->set_rotation(Quat(1, 0, 0, 0));
    frame();
    // 171 units/s along the nose, then 10 degrees/s of yaw and 25 of roll about its own axes.
    EXPECT_NEAR(glm::length(enemy->position() - Vec3(0.0f, 0.0f, 171.0f * kDt)), 0.0f, 1e-4f);
    EXPECT_TRUE(same_rotation(enemy->rotation(), euler(0.0f, 10.0f * kDt, 25.0f * kDt)));
}

TEST_F(EnemyPlane, CrashesIntoWhatLiesWithinTwentyUnitsAndLeavesNoSkull) {
    build({0, 0, 0, 5}, false, [this](Engine&) { wall({0.0f, 0.0f, 35.0f}, {400.0f, 400.0f, 10.0f}); });
    float last_z = 0.0f;
    while (!explosion && engine.now() < 2.0f) {
        last_z = enemy->position().z;
        frame();
    }
    ASSERT_NE(explosion, nullptr);
    EXPECT_EQ(made["explosion"], 1);
    // The wall's face is at z = 30; the ray reaches it once the plane is within 20 units.
    EXPECT_NEAR(explosion->position().z, 30.0f, 1e-3f);
    EXPECT_GT(last_z + 2.5f, 10.0f - 1e-3f);
    EXPECT_LE(last_z, 10.0f + 1e-3f);
    EXPECT_NE(explosion->get<net::NetworkView>(), nullptr);
    frame();
    EXPECT_EQ(engine.find_first(vocab::tag::pray), nullptr);
    EXPECT_EQ(made["skull"], 0);
}

TEST_F(EnemyPlane, TurnsAwayFromTerrainAheadForTwoPointTwoSeconds) {
    build({0, 0, 0, 5}, false, [this](Engine&) { wall({0.0f, 0.0f, 300.0f}, {200.0f, 2000.0f, 10.0f}); });
    frame();
    // Nothing within 237 units yet (the wall's face is at 295): no avoidance.
    EXPECT_EQ(ai->c, 0);
    Quat before = enemy->rotation();
    while (ai->c == 0 && engine.now() < 2.0f) {
        before = enemy->rotation();
        frame();
    }
    ASSERT_EQ(ai->c, 2);
    EXPECT_FLOAT_EQ(ai->tim2, engine.now());
    EXPECT_GT(enemy->position().z + 237.0f, 295.0f - 1e-3f);
    // That frame: the weave, then 70 degrees/s of yaw and 60 of roll about its own axes.
    const Quat want = before * euler(0.0f, 10.0f * kDt, 25.0f * kDt) * euler(0.0f, 70.0f * kDt, 60.0f * kDt);
    EXPECT_TRUE(same_rotation(enemy->rotation(), want));
    // It keeps turning until 2.2 s after the wall was last seen ahead.
    float seen = ai->tim2;
    while (engine.now() < 10.0f && ai->c != 0) {
        seen = ai->tim2;
        frame();
    }
    ASSERT_EQ(ai->c, 0);
    EXPECT_GE(engine.now(), seen + avnep::kAvoidTime);
    EXPECT_LT(engine.now(), seen + avnep::kAvoidTime + 1.5f * kDt);
    EXPECT_EQ(made["explosion"], 0);  // turned away in time
}

TEST_F(EnemyPlane, WhileAvoidingTerrainItAlsoTurnsTowardsThePlayer) {
    // Rank 0 in its first 3 s does not hunt: the turn rate rises only through the avoidance.
    build({0, 0, 0, 0}, true, [this](Engine&) { wall({0.0f, 0.0f, 200.0f}, {2000.0f, 2000.0f, 10.0f}); });
    player->set_position({0.0f, 3000.0f, 0.0f});
    frame();
    ASSERT_EQ(ai->c, 2);
    EXPECT_NEAR(ai->uspor, 0.8f * 2.0f * kDt, 1e-7f);
}

// ---------------------------------------------------------------- shot down

TEST_F(EnemyPlane, ShotDownItLeavesOneSkullAndIsGone) {
    build({0, 0, 0, 5}, false);
    frames(10);
    const Vec3 at = enemy->position();
    // Two rockets reporting in the same frame: one skull.
    EXPECT_EQ(enemy->send_message(vocab::message::destroy), 1);
    enemy->send_message(vocab::message::destroy);
    ASSERT_NE(skull, nullptr);
    EXPECT_EQ(made["skull"], 1);
    EXPECT_EQ(skull->position(), at);
    EXPECT_TRUE(same_rotation(skull->rotation(), skull_rotation));  // the skull's own rotation
    EXPECT_EQ(skull->get<net::NetworkView>(), nullptr);                // a local copy
    frame();
    EXPECT_EQ(engine.find_first(vocab::tag::pray), nullptr);
    EXPECT_EQ(engine.find_first(vocab::tag::lobanja), skull);
    EXPECT_EQ(made["explosion"], 0);
}

// Sends "destroy" to its target in its update when armed, as a player's rocket does.
class Hitter : public Component {
public:
    ObjectRef target;
    bool armed = false;
    void update() override {
        if (armed && target) target->send_message(vocab::message::destroy);
        armed = false;
    }
};

TEST_F(EnemyPlane, ShotDownEarlierInTheFrameItNeitherFliesOnNorCrashes) {
    Hitter* hitter = nullptr;
    before_enemy = [&](Engine& e) { hitter = &e.create("rocket").add<Hitter>(); };
    build({0, 0, 0, 5}, false);
    frame();
    hitter->target = enemy;
    // A wall 12 units ahead: flying on, the plane would crash into it in this frame as well.
    wall(enemy->position() + Vec3(0.0f, 0.0f, 17.0f), {400.0f, 400.0f, 10.0f});
    const Vec3 at = enemy->position();
    hitter->armed = true;
    frame();
    EXPECT_EQ(made["skull"], 1);
    EXPECT_EQ(made["explosion"], 0);
    EXPECT_EQ(skull->position(), at);
}

// ---------------------------------------------------------------- without a player

TEST_F(EnemyPlane, WithoutAPlayerItFliesWeavesAndReloadsButNeitherHuntsNorFires) {
    build({10, 0, 0, 5}, false);  // rank 10 would hunt every frame
    frame();
    enemy->set_position(Vec3(0.0f));
    enemy->set_rotation(Quat(1, 0, 0, 0));
    frames(240);
    EXPECT_FLOAT_EQ(ai->uspor, 0.0f);
    EXPECT_EQ(ai->a, 4);
    EXPECT_EQ(made["rocket"], 0);
    EXPECT_GT(glm::length(enemy->position()), 150.0f * 4.0f * 0.9f);
    EXPECT_GT(angle_between(enemy->rotation(), Quat(1, 0, 0, 0)), 10.0f);
    // The rhythm runs on: a new interval every frame at rank 10.
    EXPECT_FLOAT_EQ(ai->tim, engine.now());
    // Out of rockets it heads for the sphere and reloads there.
    ai->a = 0;
    sphere->set_position(enemy->position() + enemy->forward() * 40.0f);
    frame();
    EXPECT_EQ(ai->a, 4);
    EXPECT_GT(ai->uspor, 0.0f);  // the turn towards the sphere
}

TEST_F(EnemyPlane, WithoutAPlayerItStillAvoidsTerrain) {
    build({0, 0, 0, 5}, false, [this](Engine&) { wall({0.0f, 0.0f, 200.0f}, {2000.0f, 2000.0f, 10.0f}); });
    frame();
    EXPECT_EQ(ai->c, 2);
    const float heading = enemy->euler_angles().y;
    frames(30);
    EXPECT_GT(enemy->euler_angles().y, heading + 30.0f * 0.5f * 0.8f);  // 80 degrees/s of yaw, weave included
    EXPECT_EQ(made["explosion"], 0);
}

TEST_F(EnemyPlane, DecoyedPlayerIsNeitherHuntedNorShotUntilTheTagReturns) {
    build({10, 0, 0, 5});
    frame();
    player->set_tag(vocab::tag::skriven);  // the decoy runs
    run_until(3.0f, [&] { hold_player_at(0.0f); });
    EXPECT_EQ(made["rocket"], 0);
    EXPECT_EQ(ai->a, 4);
    EXPECT_FLOAT_EQ(ai->uspor, 0.0f);
    player->set_tag(vocab::tag::player);
    run_until(3.5f, [&] { hold_player_at(0.0f); });
    EXPECT_EQ(made["rocket"], 1);
    EXPECT_GT(ai->uspor, 0.0f);
}

}  // namespace
}  // namespace sk::combat
