// The road of a rocket hit on the opponents, with the real networked rocket: a player's rocket
// that reaches the enemy plane, the bomber or the night bird leaves one skull; a second rocket
// already on its way to a hit bomber finds no prey left and scores nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "combat/avnep.h"
#include "combat/b2.h"
#include "combat/nocnaptica.h"
#include "combat/raketaphoton.h"
#include "opponents_scene.h"
#include "platform/net/network.h"

namespace sk::combat {
namespace {

using testing::kDt;
using testing::TargetScene;

// Counts the hits the rockets report to the hit counter.
class Counter : public Component {
public:
    int hits = 0;
    void awake() override {
        on(std::string(vocab::message::cc2), [this] { ++hits; });
    }
};

struct Prey {
    const char* name;
    std::function<void(Object&)> add;  // the target's behaviour, on an object tagged "pray"
};

class RocketRoad : public TargetScene, public ::testing::WithParamInterface<Prey> {
protected:
    Object* player = nullptr;
    Object* prey = nullptr;
    Counter* counter = nullptr;

    // The player's plane at the origin heading +Z, the prey 200 units ahead coming towards it,
    // the refill sphere far off, the hit counter, and the player's rocket template. The player
    // owns no skulls, so the enemy plane never fires back.
    void build_road(const std::function<void(Object&)>& add) {
        engine.store().set_int(vocab::key::solo, 1);
        engine.store().set_int(vocab::key::skul, 0);
        engine.store().set_int(vocab::key::tutorial, 1);
        net::Network& n = net::network(engine);
        n.set_offline_mode(true);
        n.create_room(vocab::kOfflineRoom);
        engine.register_template(std::string(vocab::templ::player_rocket), [](Object& o) {
            raketaphoton& r = o.add<raketaphoton>();
            r.nepri = std::string(vocab::tag::pray);
        });
        build(0, [&](Engine& e) {
            Object& sphere = e.create("sphere");
            sphere.set_tag(vocab::tag::dopuna);
            sphere.set_position({0.0f, 5000.0f, -50000.0f});
            Object& skor = e.create("skor");
            skor.set_tag(vocab::tag::skor);
            counter = &skor.add<Counter>();
            player = &e.create("player");
            player->set_tag(vocab::tag::player);
            prey = &e.create("prey");
            prey->set_tag(vocab::tag::pray);
            add(*prey);
        });
        frame();
        // Whatever height the target climbed to at start, it now comes head-on.
        prey->set_position({0.0f, 0.0f, 200.0f});
        prey->set_euler_angles({0.0f, 180.0f, 0.0f});
    }
    Object* fire() {
        return net::network(engine).spawn(vocab::templ::player_rocket, player->position(), player->rotation());
    }
};

TEST_P(RocketRoad, APlayersRocketLeavesOneSkullAndScoresOnce) {
    build_road(GetParam().add);
    fire();
    for (int i = 0; i < 300 && made["skull"] == 0; ++i) frame();
    ASSERT_EQ(made["skull"], 1);
    EXPECT_EQ(counter->hits, 1);
    frames(60);
    EXPECT_EQ(engine.find_first(vocab::tag::pray), nullptr);
    EXPECT_EQ(made["skull"], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Opponents, RocketRoad,
    ::testing::Values(Prey{"EnemyPlane", [](Object& o) { o.add<avnep>(); }},
                      Prey{"Bomber", [](Object& o) { o.add<b2>(); }},
                      Prey{"NightBird", [](Object& o) { o.add<nocnaptica>(); }}),
    [](const ::testing::TestParamInfo<Prey>& i) { return std::string(i.param.name); });

TEST_F(RocketRoad, ASecondRocketAtAHitBomberFindsNoPreyAndScoresNothing) {
    build_road([](Object& o) { o.add<b2>(); });
    fire();
    frames(6);
    fire();  // 0.1 s behind the first, locked on the same bomber
    for (int i = 0; i < 300 && made["skull"] == 0; ++i) frame();
    ASSERT_EQ(made["skull"], 1);
    // The second rocket passes the bomber during its last 0.3 s but it is no longer prey.
    frames(30);
    EXPECT_EQ(made["skull"], 1);
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(made["explosion"], 1);  // the bomber's own, 0.3 s after the hit
}

}  // namespace
}  // namespace sk::combat
