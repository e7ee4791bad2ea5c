// A networked match seen from both devices: only the owner's copy of a plane fires and draws,
// the other player's plane is prey, a rocket flies on its owner only, and its hit shows one
// explosion on each device and reaches both copies of the planes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/ispalaphoton.h"
#include "combat/raketaphoton.h"
#include "match/avionokret.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/net/loopback.h"
#include "platform/net/network.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {
namespace {

// One frame lasts a sixtieth of a second, so the frame counts below convert directly: 120 frames
// are 2 seconds.
constexpr float kDt = 1.0f / 60.0f;
using Log = std::vector<std::string>;

// Both handlers are registered in awake and write through a borrowed pointer, so the log must
// outlive the component. Entries read "who:call", for example "plane:cccc".
class Heard : public Component {
public:
    Heard(Log* log, std::string who) : log_(log), who_(std::move(who)) {}
    void awake() override {
        // The handler captures n by value because it runs long after the loop variable is gone.
        for (std::string_view n : {vocab::call::cccc, vocab::call::destroy_spaceship})
            on(std::string(n), [this, n] { log_->push_back(who_ + ":" + std::string(n)); });
    }

private:
    Log* log_;
    std::string who_;
};

// One player's whole machine, with its own engine, store, scene and templates, so two can run side
// by side in one process. The log is declared before the engine and therefore destroyed after it,
// which keeps the pointers held by Heard valid. The registered lambdas capture this, so a Device
// must stay where it was built.
struct Device {
    Log log;
    Engine engine;
    int explosions = 0;
    int rocket_copies = 0;
    TexturePtr raket = make_texture("raket", Image(2, 2));

    Device() {
        engine.screen().set_resolution(1280, 720, true);
        engine.store().set_int(vocab::key::solo, 0);
        engine.store().set_int(vocab::key::tutorial, 1);
        engine.register_scene("igra", [](Engine& e) {
            Object& sphere = e.create("refill sphere");
            sphere.set_tag(vocab::tag::dopuna);
            sphere.set_position({0.0f, 0.0f, -5000.0f});
            e.create("hit counter").set_tag(vocab::tag::skor);
        });
        engine.start_scene("igra");
        // The template runs for the device's own plane and for its copy of the other player's.
        // Both therefore write to the same log under the same label, and an entry does not tell
        // which plane received the call.
        engine.register_template("plane", [this](Object& root) {
            root.set_tag(vocab::tag::player);
            auto& fly = root.add<match::avionokret>();
            fly.brz = 150.0f;
            fly.set_enabled(false);  // kept for its speed: the planes stay put
            root.add<Heard>(&log, "plane");
            auto& r = root.add<ispalaphoton>();
            r.raketa = std::string(vocab::templ::player_rocket);
            r.raket = raket;
            Object& slot = engine.create("slot", &root);
            // A single slot is enough, since the tests fire one rocket.
            r.polozaj.push_back(&slot);
        });
        // The counter goes up for each rocket built on this device, whichever device fired it.
        engine.register_template(std::string(vocab::templ::player_rocket), [this](Object& root) {
            root.add<raketaphoton>().eks = std::string(vocab::templ::rocket_explosion);
            ++rocket_copies;
        });
        engine.register_template(std::string(vocab::templ::rocket_explosion), [this](Object&) { ++explosions; });
    }
    net::Network& net() { return net::network(engine); }
    // The press is set after begin_frame so that it belongs to the frame about to run.
    void step(bool fire = false) {
        engine.input().begin_frame();
        if (fire) {
            engine.input().pointer = {20.0f, 400.0f};
            engine.input().pointer_down = true;
        }
        engine.step(kDt);
    }
    // Both planes on a device share the texture and the icon rectangle, so a copy that wrongly
    // drew its rack would raise the count to 2.
    int huds() {
        int n = 0;
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Texture && e.texture == raket && e.rect == ispalaphoton::rack_icon(1280, 720)) ++n;
        return n;
    }
};

class TwoPlayers : public ::testing::Test {
protected:
    net::LoopbackHub hub;
    Device a, b;
    Object* plane_a = nullptr;  // on device a
    Object* plane_b = nullptr;  // on device b

    // Device a steps before b in each round, so a can answer what b does only in the next round.
    // The press goes into the first round alone, however many are asked for.
    void pump(int frames = 2, bool a_fires = false) {
        for (int i = 0; i < frames; ++i) {
            a.step(a_fires && i == 0);
            b.step();
        }
    }
    // The order matters: connect, create the room, join it, then spawn. The pumps between let the
    // messages travel, as neither engine advances by itself. A failed ASSERT here keeps the test
    // body from running.
    void SetUp() override {
        a.net().set_transport(hub.endpoint());
        b.net().set_transport(hub.endpoint());
        ASSERT_TRUE(a.net().connect());
        ASSERT_TRUE(b.net().connect());
        pump(1);
        ASSERT_TRUE(a.net().create_room("friends", 2));
        pump();
        ASSERT_TRUE(b.net().join_room("friends"));
        pump();
        ASSERT_TRUE(b.net().in_room());
        plane_a = a.net().spawn("plane", {0.0f, 0.0f, 0.0f}, Quat(1, 0, 0, 0));
        // Both planes face +Z and b stands 200 units further along it, so a has b dead ahead while
        // b has a behind it.
        plane_b = b.net().spawn("plane", {0.0f, 0.0f, 200.0f}, Quat(1, 0, 0, 0));
        ASSERT_NE(plane_a, nullptr);
        ASSERT_NE(plane_b, nullptr);
        pump(3);
    }
    // Pointers mean nothing across engines, so the copy is found by its network id. The original
    // must carry a NetworkView; the result is null when the other device has no such view.
    Object* copy_on(Device& d, Object* original) {
        net::NetworkView* v = d.net().find_view(original->get<net::NetworkView>()->id());
        return v ? &v->object() : nullptr;
    }
};

TEST_F(TwoPlayers, EachDeviceDrivesOnlyItsOwnRackAndHuntsTheOther) {
    Object* b_on_a = copy_on(a, plane_b);
    Object* a_on_b = copy_on(b, plane_a);
    ASSERT_NE(b_on_a, nullptr);
    ASSERT_NE(a_on_b, nullptr);
    EXPECT_TRUE(plane_a->compare_tag(vocab::tag::player));
    // The template tags each plane as player, so this tag shows that the other player's copy was
    // retagged after it was built.
    EXPECT_TRUE(b_on_a->compare_tag(vocab::tag::pray));
    EXPECT_TRUE(plane_b->compare_tag(vocab::tag::player));
    EXPECT_TRUE(a_on_b->compare_tag(vocab::tag::pray));
    EXPECT_EQ(a.huds(), 1);
    EXPECT_EQ(b.huds(), 1);
    // The lock-on of device a's own plane sees b's plane dead ahead.
    EXPECT_FLOAT_EQ(plane_a->get<ispalaphoton>()->angle2, 5.0f);  // raised to 5 by the circle
    EXPECT_FLOAT_EQ(b_on_a->get<ispalaphoton>()->angle2, 50.0f);  // the copy scans nothing
}

TEST_F(TwoPlayers, AHitShowsOneExplosionOnEachDeviceAndReachesBothCopies) {
    pump(1, true);  // a fires at b
    EXPECT_EQ(plane_a->get<ispalaphoton>()->a, 1);
    EXPECT_EQ(copy_on(b, plane_a)->get<ispalaphoton>()->a, 0);  // b's copy of a's rack is untouched
    // One round is enough: a fires in its step and b, stepping second, already has its copy. A
    // count of exactly 1 also rules out a duplicate on either side.
    EXPECT_EQ(a.rocket_copies, 1);
    EXPECT_EQ(b.rocket_copies, 1);
    // The wait is capped at 2 seconds so that a miss fails the checks below instead of hanging.
    // The three extra rounds let b catch up and would expose a second explosion.
    for (int i = 0; i < 120 && a.explosions == 0; ++i) pump(1);
    pump(3);
    EXPECT_EQ(a.explosions, 1);
    EXPECT_EQ(b.explosions, 1);
    // Comparing the whole log checks the order as well as the number of calls: a repeated call
    // from either plane on the device would add an entry.
    EXPECT_EQ(a.log, (Log{"plane:DestroySpaceship", "plane:cccc"}));
    EXPECT_EQ(b.log, (Log{"plane:DestroySpaceship", "plane:cccc"}));
    // Both copies of the rocket are gone.
    int left = 0;
    for (Device* d : {&a, &b})
        d->engine.for_each_object([&](Object& o) {
            if (o.get<raketaphoton>() && !o.destroyed()) ++left;
        });
    EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace sk::combat
