// A networked match between two devices in one process (loopback links to one room server):
// the loser's client tells the winner's plane, each side disconnects 6 s after its own end, and
// what the other device sees of a death, a shielded hit and a decoy.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "match/target.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/net/loopback.h"
#include "platform/net/network.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::match {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Player {
    Engine engine;
    int explosions = 0;
    Object* plane = nullptr;  // this device's own plane
    TexturePtr frame = make_texture("bar", Image(2, 2));

    Player() {
        engine.screen().set_resolution(1280, 720, true);
        engine.store().set_int(vocab::key::solo, 0);
        engine.register_template(std::string(vocab::templ::plane_explosion), [this](Object&) { ++explosions; });
        engine.register_template("plane", [this](Object& root) {
            root.set_tag(vocab::tag::player);
            Object& model = root.engine().create("model", &root);
            Object& flares = root.engine().create("flares", &root);
            flares.set_active(false);
            target& t = root.add<target>();
            t.avion = &model;
            t.mamac = &flares;
            t.eks = std::string(vocab::templ::plane_explosion);
            t.bar = frame;
        });
        engine.register_scene("igra", [](Engine& e) {
            Object& sp = e.create("spawn point");
            sp.set_tag(vocab::tag::spawn);
            sp.set_position({0, 500, 0});
        });
        engine.start_scene("igra");
    }
    net::Network& net() { return net::network(engine); }
    void step() { engine.step(kDt); }
    target& rules() { return *plane->get<target>(); }
    Object* model() { return plane->find_child("model"); }
    // This device's copy of the other player's plane.
    Object* copy_of(const Player& other) {
        net::NetworkView* v = net().find_view(other.plane->get<net::NetworkView>()->id());
        return v ? &v->object() : nullptr;
    }
    int frames_drawn() {
        int n = 0;
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Texture && e.texture == frame) ++n;
        return n;
    }
};

class Duel : public ::testing::Test {
protected:
    net::LoopbackHub hub;
    Player a, b;

    void SetUp() override {
        for (Player* p : {&a, &b}) {
            p->net().set_transport(hub.endpoint());
            ASSERT_TRUE(p->net().connect());
        }
        pump(1);
        ASSERT_TRUE(a.net().create_room("duel", 3));
        pump();
        ASSERT_TRUE(b.net().join_room("duel"));
        pump();
        ASSERT_TRUE(a.net().in_room() && b.net().in_room());
        a.plane = a.net().spawn("plane", {0, 300, 0}, Quat(1, 0, 0, 0));
        b.plane = b.net().spawn("plane", {200, 300, 0}, Quat(1, 0, 0, 0));
        pump();
        ASSERT_NE(a.copy_of(b), nullptr);
        ASSERT_NE(b.copy_of(a), nullptr);
        // The firing component marks every other player's plane as prey on each device.
        a.copy_of(b)->set_tag(vocab::tag::pray);
        b.copy_of(a)->set_tag(vocab::tag::pray);
    }
    void pump(int frames = 2) {
        for (int i = 0; i < frames; ++i) {
            a.step();
            b.step();
        }
    }
    void run_for(float seconds) { pump(int(seconds / kDt + 0.5f)); }
    // B's rocket reaches A's plane: the call goes out on B's device, on its copy of A.
    void b_hits_a() { b.net().rpc(*b.copy_of(a), vocab::call::destroy_spaceship, net::Target::All); }
};

TEST_F(Duel, TheLosersDefeatIsTheWinnersVictoryAndBothLeaveSixSecondsAfterTheirEnd) {
    for (int death = 1; death <= 3; ++death) {
        b_hits_a();
        pump();
        ASSERT_EQ(a.rules().a, death);
        run_for(3.1f);
    }
    b_hits_a();
    pump(1);
    ASSERT_EQ(a.rules().a, -1);
    const float lost = a.rules().tim1;
    pump(1);
    // B's device runs the notice on its own plane.
    EXPECT_EQ(b.rules().pobeda, 1);
    const float won = b.rules().tim1;
    EXPECT_GT(won, 0.0f);
    EXPECT_EQ(b.rules().a, 0);

    // Each device draws the HUD of its own plane only.
    EXPECT_EQ(b.frames_drawn(), 1);

    // Each side leaves in its first frame more than 6 s after its own end.
    float a_left = -1.0f, b_left = -1.0f;
    while ((a_left < 0.0f || b_left < 0.0f) && a.engine.now() < lost + 10.0f) {
        pump(1);
        if (a_left < 0.0f && !a.net().connected()) a_left = a.engine.now();
        if (b_left < 0.0f && !b.net().connected()) b_left = b.engine.now();
    }
    EXPECT_GT(a_left - lost, 6.0f);
    EXPECT_LE(a_left - lost, 6.0f + kDt * 1.01f);
    EXPECT_GT(b_left - won, 6.0f);
    EXPECT_LE(b_left - won, 6.0f + kDt * 1.01f);
}

TEST_F(Duel, AnOpponentBehindItsDecoyStillHearsOfItsVictory) {
    for (int death = 1; death <= 3; ++death) {
        b_hits_a();
        pump();
        run_for(3.1f);
    }
    ASSERT_EQ(a.rules().a, 3);
    b.rules().start_decoy();
    pump();
    ASSERT_EQ(a.copy_of(b)->tag(), vocab::tag::skriven);
    EXPECT_EQ(b.plane->tag(), vocab::tag::player);  // a networked plane keeps its own tag
    b_hits_a();
    pump();
    ASSERT_EQ(a.rules().a, -1);
    EXPECT_EQ(b.rules().pobeda, 1);
    run_for(4.0f);  // the decoy ends: prey again on A's device
    EXPECT_EQ(a.copy_of(b)->tag(), vocab::tag::pray);
}

TEST_F(Duel, TheVictoryNoticeIsReplayedToADeviceThatJoinsLater) {
    for (int death = 1; death <= 4; ++death) {
        b_hits_a();
        pump();
        if (death < 4) run_for(3.1f);
    }
    ASSERT_EQ(a.rules().a, -1);
    Player late;
    late.net().set_transport(hub.endpoint());
    ASSERT_TRUE(late.net().connect());
    late.step();
    ASSERT_TRUE(late.net().join_room("duel"));
    for (int i = 0; i < 3; ++i) late.step();
    ASSERT_TRUE(late.net().in_room());
    Object* copy = late.copy_of(b);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get<target>()->pobeda, 1);
}

TEST_F(Duel, ADeathShowsOneExplosionOnEachDevice) {
    b_hits_a();
    pump();
    EXPECT_EQ(a.explosions, 1);
    EXPECT_EQ(b.explosions, 1);
    EXPECT_FALSE(a.model()->active_self());
    EXPECT_FALSE(b.copy_of(a)->find_child("model")->active_self());
    run_for(3.1f);
    EXPECT_TRUE(a.model()->active_self());
    EXPECT_TRUE(b.copy_of(a)->find_child("model")->active_self());
    EXPECT_EQ(a.rules().b, 1);
}

TEST_F(Duel, AShieldedPlaneStaysInSightOnTheShootersDevice) {
    // Pickups are local: the shield lies by A's plane on A's device only.
    Object& s = a.engine.create("shield pickup");
    s.set_tag(vocab::tag::stit);
    s.set_position(a.plane->position());
    pump();
    ASSERT_EQ(a.rules().stit, 1);
    b_hits_a();
    // B's copy does not know of the shield and blows up at once...
    Object* copy = b.copy_of(a);
    EXPECT_FALSE(copy->find_child("model")->active_self());
    pump();
    // ...and A's device, which does, puts it back.
    EXPECT_TRUE(copy->find_child("model")->active_self());
    EXPECT_EQ(a.rules().a, 0);
    EXPECT_TRUE(a.model()->active_self());
    EXPECT_EQ(a.explosions + b.explosions, 0);
    run_for(1.0f);
    EXPECT_LT(glm::length(copy->position() - a.plane->position()), 1.0f);  // back where A flies
}

TEST_F(Duel, TheDecoyHidesThePlaneFromTheOtherDeviceForFourSeconds) {
    a.rules().start_decoy();
    pump();
    EXPECT_EQ(b.copy_of(a)->tag(), vocab::tag::skriven);
    run_for(3.8f);
    EXPECT_EQ(b.copy_of(a)->tag(), vocab::tag::skriven);
    run_for(0.4f);
    EXPECT_EQ(b.copy_of(a)->tag(), vocab::tag::pray);
}

}  // namespace
}  // namespace sk::match
