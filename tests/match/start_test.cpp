// Match start-up: the offline room, the map and plane spawns, the prey population rule, the
// display set-up and the way out to the rank screen.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "match/match_start.h"
#include "platform/core/engine.h"
#include "platform/net/network.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::match {
namespace {

// Plays the start of a match in a real engine and checks what the components leave behind in the
// scene, the network and the screen settings. SetUp registers templates that count their copies,
// build() creates the scene with its starter and starts it, and step() or run_for() then moves the
// clock. Store keys are written before build(), so the components find them when they start. Timed
// rules are checked from both sides, with one look just before the moment and one just after.
// Parameterised suites reuse the same fixture for tables of cases.
constexpr float kDt = 1.0f / 60.0f;

class Start : public ::testing::Test {
protected:
    Engine engine;
    // Stays null until the scene callback in build() has run; tests that start their own scene
    // leave it null.
    pocins* starter = nullptr;
    // Counts creations, not living objects, so destroying a copy does not lower it. Reading a name
    // that was never made inserts a zero, which is why made["plane0"] can be compared with 0
    // directly.
    std::map<std::string, int> made;  // template name -> copies made

    void SetUp() override {
        engine.store().set_int(vocab::key::solo, 1);
        for (const char* name : {"nep", "b2", "bird"}) {
            // The name is captured by value. It points to a string literal, so it outlives the
            // loop and the callback can use it as the key later.
            engine.register_template(name, [this, name](Object& o) {
                ++made[name];
                o.set_tag(vocab::tag::pray);
            });
        }
        engine.register_template("map", [this](Object&) { ++made["map"]; }, {0, -5, 0});
        engine.register_template("plane0", [this](Object& o) {
            ++made["plane0"];
            o.set_tag(vocab::tag::player);
        });
        engine.register_template("plane1", [this](Object& o) {
            ++made["plane1"];
            o.set_tag(vocab::tag::player);
        });
    }
    // The scene callback keeps its own copy of extra and runs it last, when starter is already set
    // and filled. An extra may therefore change the starter, as the music test does.
    void build(std::function<void(Engine&)> extra = nullptr) {
        engine.register_scene("igra", [this, extra](Engine& e) {
            Object& sp = e.create("spawn point");
            sp.set_position({10, 100, 20});
            Object& o = e.create("starter");
            starter = &o.add<pocins>();
            starter->avion = {"plane0", "plane1"};
            starter->zemlje = {"map"};
            starter->spawn = {&sp};
            starter->nep = "nep";
            starter->b2 = "b2";
            starter->nocnaptica = "bird";
            // The fog colours and skyboxes are parallel arrays: entry 0 of one belongs with entry
            // 0 of the other, so both need the same length.
            starter->magla = {{1, 0, 0, 1}, {0, 1, 0, 1}};
            starter->skybox = {make_material("sky0", ShaderKind::Sky), make_material("sky1", ShaderKind::Sky)};
            if (extra) extra(e);
        });
        engine.start_scene("igra");
    }
    // Advances in whole frames until the clock reaches the end, so it can overshoot by up to one
    // frame. Checks around a time limit leave a larger margin than that. A quit request ends the
    // loop early.
    void run_for(float seconds) {
        const float end = engine.now() + seconds;
        while (engine.now() < end && !engine.quit_requested()) engine.step(kDt);
    }
    // Counts living prey of all three templates, because they share one tag. Unlike made, it drops
    // when a prey is destroyed.
    int prey() const { return int(engine.count_tag(vocab::tag::pray)); }
};

TEST_F(Start, SinglePlayerOpensTheOfflineRoomAndSpawnsMapAndPlaneOnTheFirstFrame) {
    engine.store().set_int(vocab::key::avionb, 1);
    build();
    engine.step(kDt);
    net::Network& n = net::network(engine);
    EXPECT_TRUE(n.connected());
    EXPECT_TRUE(n.in_room());
    EXPECT_EQ(n.room_name(), vocab::kOfflineRoom);
    EXPECT_EQ(made["map"], 1);
    EXPECT_EQ(made["plane1"], 1);
    EXPECT_EQ(made["plane0"], 0);
    ASSERT_TRUE(starter->avi);
    EXPECT_EQ(starter->avi->position(), Vec3(10, 100, 20));
    EXPECT_NE(starter->avi->get<net::NetworkView>(), nullptr);
    // Twelve seconds go past the ten-second window for the map, so a repeated spawn within that
    // window would show in the counts.
    run_for(12.0f);
    EXPECT_EQ(made["map"], 1);  // once
    EXPECT_EQ(made["plane1"], 1);
    // The sky and fog come from one pair of the arrays.
    const Vec4 fog = engine.render_settings().fog_color;
    // Which pair is picked is not fixed, so the fog colour tells the test which index to expect
    // for the skybox.
    const bool first = fog == Vec4(1, 0, 0, 1);
    EXPECT_TRUE(first || fog == Vec4(0, 1, 0, 1));
    EXPECT_EQ(engine.render_settings().skybox, starter->skybox[first ? 0 : 1]);
}

TEST_F(Start, APlaneIndexPastTheArrayFlysTheFirstPlane) {
    // The array holds two planes, so index 40 is far out of range and must fall back to entry 0.
    engine.store().set_int(vocab::key::avionb, 40);
    build();
    engine.step(kDt);
    EXPECT_EQ(made["plane0"], 1);
}

TEST_F(Start, RankZeroKeepsOnePreyArrivingSevenSecondsAfterTheFirstFrame) {
    build();
    engine.step(kDt);
    // 6.9 s and then 0.2 s more put the two checks at about 6.9 s and 7.1 s, on either side of the
    // seven-second delay.
    run_for(6.9f);
    EXPECT_EQ(prey(), 0);
    run_for(0.2f);
    EXPECT_EQ(prey(), 1);
    run_for(30.0f);
    EXPECT_EQ(prey(), 1);  // no second one while one exists
}

TEST_F(Start, PopulationStopsAtThirteenFromRankTwelveOn) {
    engine.store().set_int(vocab::key::rank, 20);
    build();
    engine.step(kDt);
    // The stored rank 20 is capped at 12, and the population limit is rank + 1, hence 13.
    EXPECT_EQ(starter->rank, 12);
    // Thirteen arrivals at seven seconds each take 91 s; the extra 5 s absorb frame rounding.
    run_for(13 * 7.0f + 5.0f);
    EXPECT_EQ(prey(), 13);
    run_for(20.0f);
    EXPECT_EQ(prey(), 13);
    // A prey shot down is replaced.
    engine.destroy(engine.find_first(vocab::tag::pray));
    // A replacement needs the full seven-second delay again, so 7.5 s is enough for one.
    run_for(7.5f);
    EXPECT_EQ(prey(), 13);
}

struct DrawCase {
    const char* name;
    int randd, randd1;
    const char* made;
};

// A first draw below 2 selects a special prey, and the second draw then decides between bomber (0)
// and bird (1). From 2 upwards the second draw has no effect, which the last two rows show with 0
// and 1.
const DrawCase kDraws[] = {
    {"BomberOnLowDrawAndZero", 0, 0, "b2"},
    {"BirdOnLowDrawAndOne", 1, 1, "bird"},
    {"EnemyOtherwise", 2, 0, "nep"},
    {"EnemyOtherwiseToo", 5, 1, "nep"},
};

class PreyChoice : public Start, public ::testing::WithParamInterface<DrawCase> {};
INSTANTIATE_TEST_SUITE_P(Start, PreyChoice, ::testing::ValuesIn(kDraws),
                         [](const ::testing::TestParamInfo<DrawCase>& i) { return std::string(i.param.name); });

TEST_P(PreyChoice, TheArmedDrawPicksTheTemplate) {
    const DrawCase& c = GetParam();
    engine.store().set_int(vocab::key::rank, 6);
    build();
    engine.step(kDt);
    ASSERT_EQ(starter->gg, 1);
    // The draws are overwritten after the first frame has armed the spawn and before it fires, so
    // the result does not depend on the random generator.
    starter->randd = c.randd;
    starter->randd1 = c.randd1;
    run_for(7.1f);
    EXPECT_EQ(made[c.made], 1);
    // A total of one also proves that neither of the other two templates was made.
    EXPECT_EQ(prey(), 1);
}

TEST_F(Start, SpecialPreyChanceIsTwoInRankPlusFour) {
    // The draw is uniform in [0, rank + 4): the share below 2 is 2 / (rank + 4).
    for (int rank : {0, 12}) {
        // A fixed seed makes the count repeatable. The expected shares are 2 / 4 = 0.5 for rank 0
        // and 2 / 16 = 0.125 for rank 12.
        engine.random().reseed(99);
        int special = 0;
        const int n = 20000;
        for (int i = 0; i < n; ++i) special += engine.random().range(rank + 4) < 2;
        EXPECT_NEAR(double(special) / n, 2.0 / (rank + 4), 0.01) << rank;
    }
}

TEST_F(Start, AnArmedSpawnWaitsWhileTwoMoreThanRankExist) {
    engine.store().set_int(vocab::key::rank, 1);
    build();
    engine.step(kDt);  // armed with no prey
    engine.instantiate("nep");
    engine.instantiate("nep");
    engine.instantiate("nep");  // n = rank + 2
    made.clear();
    // Eight seconds outlast the seven-second delay, so only the population can be holding the
    // spawn back.
    run_for(8.0f);
    EXPECT_EQ(prey(), 3);
    engine.destroy(engine.find_first(vocab::tag::pray));  // back to rank + 1
    // A tenth of a second is far too short for a new seven-second delay, so the third prey must
    // come from the spawn that was already waiting.
    run_for(0.1f);
    EXPECT_EQ(prey(), 3);  // the armed spawn happened at once
}

TEST_F(Start, LosingTheConnectionLoadsTheRankScreen) {
    build();
    run_for(1.0f);
    net::network(engine).disconnect();
    engine.step(kDt);
    EXPECT_EQ(engine.missing_scene(), vocab::scene::ranks);  // no rank screen registered here
}

TEST_F(Start, MapOnlyWithinTenSecondsOfTheStart) {
    engine.store().set_int(vocab::key::solo, 0);  // networked: the master client spawns the map
    build();
    net::Network& n = net::network(engine);
    n.set_offline_mode(true);  // connected, but the room comes late
    // Connected but without a room, the starter waits past the ten-second window. Once the room
    // exists this client is the master and would spawn the map, but the time is up; the plane has
    // no such limit.
    run_for(11.0f);
    n.create_room("late");
    run_for(1.0f);
    EXPECT_TRUE(n.is_master_client());
    EXPECT_EQ(made["map"], 0);
    EXPECT_EQ(made["plane0"], 1);
}

struct DisplayCase {
    const char* name;
    int music;
    bool music_on;
    // rezolucija is a scale in tenths applied to rezx by rezy: 7 with 1280 x 720 gives 896 x 504.
    // Zero leaves the screen at its present size.
    int rezolucija, rezx, rezy;
    int w, h;
};

const DisplayCase kDisplays[] = {
    {"HalfOfFullHd", 0, true, 5, 1920, 1080, 960, 540},
    {"SeventyPercent", 2, true, 7, 1280, 720, 896, 504},
    {"MusicOffOnlyOnOne", 1, false, 10, 1280, 720, 1280, 720},
    {"NoScaleKeepsTheScreen", 0, true, 0, 0, 0, 1280, 720},
};

class Display : public Start, public ::testing::WithParamInterface<DisplayCase> {};
INSTANTIATE_TEST_SUITE_P(Start, Display, ::testing::ValuesIn(kDisplays),
                         [](const ::testing::TestParamInfo<DisplayCase>& i) { return std::string(i.param.name); });

TEST_P(Display, SetsTheRenderResolutionAndTheMusic) {
    const DisplayCase& c = GetParam();
    engine.store().set_int(vocab::key::music, c.music);
    engine.store().set_int(vocab::key::rezolucija, c.rezolucija);
    engine.store().set_int(vocab::key::rezx, c.rezx);
    engine.store().set_int(vocab::key::rezy, c.rezy);
    AudioSource* music = nullptr;
    build([&](Engine& e) {
        // The source is made inside the scene callback, so music may only be read once the scene
        // has been built.
        music = &e.create("music").add<AudioSource>();
        starter->muzika = music;
    });
    engine.step(kDt);
    EXPECT_EQ(engine.screen().width, c.w);
    EXPECT_EQ(engine.screen().height, c.h);
    EXPECT_EQ(engine.screen().sleep_timeout, -1);
    EXPECT_EQ(engine.screen().quality_level, 2);
    EXPECT_EQ(music->enabled(), c.music_on);
}

TEST_F(Start, RespawnerMakesThePlaneThreeSecondsAfterItWentMissing) {
    resp* r = nullptr;
    // The template brings its own position, and the respawned plane is expected to keep it while
    // its name is replaced.
    engine.register_template("lone", [](Object& o) { o.set_tag(vocab::tag::player); }, {1, 2, 3});
    engine.register_scene("t", [&](Engine& e) {
        r = &e.create("respawner").add<resp>();
        r->avion = "lone";
    });
    engine.start_scene("t");
    engine.step(kDt);
    EXPECT_EQ(r->a, 1);
    // No plane exists from the first frame on, so the wait starts there; the checks fall at about
    // 2.9 s and 3.1 s.
    run_for(2.9f);
    EXPECT_EQ(engine.find_first(vocab::tag::player), nullptr);
    run_for(0.2f);
    Object* p = engine.find_first(vocab::tag::player);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name(), vocab::object_name::respawned_plane);
    EXPECT_EQ(p->position(), Vec3(1, 2, 3));
    EXPECT_EQ(r->a, 0);
}

TEST_F(Start, GuideArrowShowsOnRequestPointsByHeadingAndHidesNearTheSphere) {
    Object* plane = nullptr;
    Object* arrow = nullptr;
    Object* sphere = nullptr;
    engine.register_scene("t", [&](Engine& e) {
        sphere = &e.create("sphere");
        sphere->set_tag(vocab::tag::dopuna);
        arrow = &e.create("arrow", sphere);
        arrow->set_active(false);
        sphere->add<disconect>().strela = arrow;
        plane = &e.create("plane");
        plane->set_tag(vocab::tag::player);
        plane->set_position({100, 80, 100});
    });
    engine.start_scene("t");
    engine.step(kDt);
    EXPECT_FALSE(arrow->active_self());
    // The message goes to the sphere, which carries the component; the arrow is only its inactive
    // child.
    sphere->send_message(vocab::message::strel);
    engine.step(kDt);
    EXPECT_TRUE(arrow->active_self());
    const Vec3 e = arrow->local_euler_angles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3);
    EXPECT_NEAR(e.z, 0.0f, 1e-3);
    // Only X and Z count for the heading: equal offsets of 100 give 45 degrees, and the height of
    // 80 must not tilt the arrow.
    EXPECT_NEAR(e.y, 45.0f, 1e-2);  // toward (100, 100) on the ground plane
    // About 32 units from the sphere, against about 162 before, which is near enough to hide the
    // arrow.
    plane->set_position({30, 10, 0});
    engine.step(kDt);
    EXPECT_FALSE(arrow->active_self());
}

}  // namespace
}  // namespace sk::match
