// Whole single-player matches flown by the computer pilot through the player's controls,
// headless and seeded: at the lowest rank it wins by kills, at the highest it is outclassed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "content/scenes/game_scenes.h"
#include "match/target.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Outcome {
    bool won = false;
    bool lost = false;
    float ended_at = -1.0f;       // when the victory or the defeat was reached
    float rank_screen_at = -1.0f; // when "ranks" was asked for
    int skulls = 0;   // stored at the end (the match starts with none)
    int pickups = 0;  // skull pickups seen during the match
    int rank2 = 0, rank1 = 0;
};

// How the player steers: the mouse on the desktop, or on a phone a dragging finger or the tilt.
enum class Controls { Mouse, Drag, Tilt };

Outcome fly_match(std::uint64_t seed, int rank, int plane, int map, float limit_seconds,
                  Controls controls = Controls::Mouse) {
    Engine engine;
    engine.random().reseed(seed);
    content::register_game(engine);
    Store& s = engine.store();
    if (controls != Controls::Mouse) {
        engine.input().platform = PlatformKind::Android;
        s.set_int(vocab::key::okretanje, controls == Controls::Tilt ? 1 : 0);
        s.set_float(vocab::key::sensitiv, 1.0f);  // what the hangar stores for the first plane
    }
    s.set_int(vocab::key::solo, 1);
    s.set_int(vocab::key::rank, rank);
    s.set_int(vocab::key::avionb, plane);
    s.set_int(vocab::key::mapep, map);
    s.set_int(vocab::key::tutorial, 1);
    auto pilot = std::make_shared<Autopilot>(engine);
    engine.add_poller([pilot] { pilot->drive(); });
    engine.start_scene(std::string(vocab::scene::igra));

    Outcome out;
    ObjectRef mine;  // kept: its tag changes while it hides or is down
    while (!engine.quit_requested() && engine.now() < limit_seconds + 7.0f) {
        // Skulls within the plane's reach before the frame that are gone after it were taken (a
        // skull left lying goes after 10 s, far from the plane).
        std::vector<ObjectRef> near_skulls;
        if (mine)
            for (Object* skull : engine.find_all(vocab::tag::lobanja))
                if (glm::distance(skull->position(), mine->position()) < match::target::kSkullReach + 20.0f)
                    near_skulls.emplace_back(skull);
        engine.input().begin_frame();
        engine.step(kDt);
        for (const ObjectRef& skull : near_skulls) out.pickups += !skull;
        if (!mine)
            for (Object* o : engine.find_all(vocab::tag::player))
                if (o->get<match::target>()) mine = o;
        if (out.ended_at < 0.0f && mine) {
            const auto* rules = mine->get<match::target>();
            out.won = rules->won();
            out.lost = rules->defeated();
            if (out.won || out.lost) out.ended_at = engine.now();
        }
        if (engine.scene_name() == vocab::scene::ranks || engine.missing_scene() == vocab::scene::ranks) {
            out.rank_screen_at = engine.now();
            break;
        }
        if (out.ended_at < 0.0f && engine.now() > limit_seconds) break;
    }
    out.skulls = s.get_int(vocab::key::skul);
    out.rank1 = s.get_int(vocab::key::rank1);
    out.rank2 = s.get_int(vocab::key::rank2);
    return out;
}

TEST(Autopilot, WinsByKillsAtTheLowestRankWithinThreeMinutesOnMostSeeds) {
    constexpr int kSeeds = 8;
    int wins = 0, skulls = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const Outcome o = fly_match(std::uint64_t(seed), 0, 0, seed % 4, 180.0f);
        if (!o.won) continue;
        ++wins;
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_LE(o.ended_at, 180.0f);
        // The victory is booked, the skulls picked up are stored, and the rank screen is asked
        // for 6 s after the victory.
        EXPECT_EQ(o.rank2, 1);
        EXPECT_EQ(o.rank1, 0);
        EXPECT_EQ(o.skulls, o.pickups);  // at rank 0 a skull pays rank + 1 = 1
        skulls += o.skulls;
        EXPECT_NEAR(o.rank_screen_at - o.ended_at, 6.0f, 0.05f);
    }
    // Measured: 7 of these 8 seeds are won.
    EXPECT_GE(wins, 6) << wins << " of " << kSeeds;
    EXPECT_GT(skulls, 0);  // skulls dropped by the prey were picked up on the way
}

// On a phone the same pilot steers as a player there does: by dragging a finger, or by tilting.
class PhoneControls : public ::testing::TestWithParam<Controls> {};

TEST_P(PhoneControls, WinAtTheLowestRankOnMostSeeds) {
    constexpr int kSeeds = 4;
    int wins = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const Outcome o = fly_match(std::uint64_t(seed), 0, 0, seed % 4, 180.0f, GetParam());
        wins += o.won;
        if (o.won) {
            EXPECT_EQ(o.rank2, 1) << "seed " << seed;
        }
    }
    EXPECT_GE(wins, 3) << wins << " of " << kSeeds;
}

INSTANTIATE_TEST_SUITE_P(Autopilot, PhoneControls, ::testing::Values(Controls::Drag, Controls::Tilt),
                         [](const ::testing::TestParamInfo<Controls>& i) {
                             return std::string(i.param == Controls::Drag ? "Drag" : "Tilt");
                         });

// Hits recorded every `every` seconds of a match flown for `seconds` (or until it ends).
std::vector<int> hits_over_time(std::uint64_t seed, int rank, int plane, int map, float seconds, float every) {
    Engine engine;
    engine.random().reseed(seed);
    content::register_game(engine);
    Store& s = engine.store();
    s.set_int(vocab::key::solo, 1);
    s.set_int(vocab::key::rank, rank);
    s.set_int(vocab::key::avionb, plane);
    s.set_int(vocab::key::mapep, map);
    s.set_int(vocab::key::tutorial, 1);
    auto pilot = std::make_shared<Autopilot>(engine);
    engine.add_poller([pilot] { pilot->drive(); });
    engine.start_scene(std::string(vocab::scene::igra));
    std::vector<int> hits;
    ObjectRef mine;
    float next = every;
    while (engine.now() < seconds && engine.scene_name() == vocab::scene::igra && engine.missing_scene().empty()) {
        engine.input().begin_frame();
        engine.step(kDt);
        if (!mine)
            for (Object* o : engine.find_all(vocab::tag::player))
                if (o->get<match::target>()) mine = o;
        if (engine.now() >= next) {
            next += every;
            const auto* rules = mine ? mine->get<match::target>() : nullptr;
            if (!rules || rules->won() || rules->defeated()) break;
            hits.push_back(rules->c);
        }
    }
    return hits;
}

// A long match at a high rank, where the prey hunt the plane back: the pilot never ends up
// circling one prey that stays inside its turn, so the hits keep rising as long as it lasts.
TEST(Autopilot, KeepsScoringThroughALongMatchAtRankTwenty) {
    for (int seed = 1; seed <= 4; ++seed) {
        const std::vector<int> hits = hits_over_time(std::uint64_t(seed), 20, 5, seed % 4, 600.0f, 30.0f);
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_GE(hits.size(), 6u);  // the match lasts (rank 20 needs many hits; plane 5 has 8 lives)
        // Every 90 s of it (three samples) brings at least one hit.
        for (std::size_t i = 3; i < hits.size(); ++i)
            EXPECT_GT(hits[i], hits[i - 3]) << "no hit from " << 30 * (i - 2) << " s to " << 30 * (i + 1) << " s";
    }
}

TEST(Autopilot, LosesFarMoreOftenThanItWinsAtTheTopRankWithTheFirstPlane) {
    constexpr int kSeeds = 4;
    int wins = 0, losses = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const Outcome o = fly_match(std::uint64_t(seed), 27, 0, seed % 4, 600.0f);
        wins += o.won;
        losses += o.lost;
        if (o.lost) {
            EXPECT_EQ(o.rank1, -1);
            EXPECT_NEAR(o.rank_screen_at - o.ended_at, 6.0f, 0.05f);
        }
    }
    EXPECT_GE(losses, 3) << losses << " losses, " << wins << " wins";
    EXPECT_LE(wins, 1);
}

}  // namespace
}  // namespace sk
