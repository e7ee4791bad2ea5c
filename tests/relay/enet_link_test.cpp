// Games talking through a real relay over ENet on 127.0.0.1: two engines in this process, each
// with its Network on an ENet link, and the relay stepped between their frames. Waits are
// bounded by rounds, never asserted as times.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

#include "../net/net_helpers.h"
#include "platform/net/discovery.h"
#include "platform/net/enet_transport.h"
#include "platform/net/relay.h"

namespace sk::net {
namespace {

using testing::Device;
using testing::Log;

Quat q0() { return Quat(1, 0, 0, 0); }

bool saw(const Network& n, EventKind k) {
    for (const Event& e : n.events())
        if (e.kind == k) return true;
    return false;
}

class Relayed : public ::testing::Test {
protected:
    std::unique_ptr<Relay> relay = std::make_unique<Relay>();
    std::vector<std::string> relay_log;
    std::vector<Device*> devices;
    Device a{"a"}, b{"b"};

    void SetUp() override {
        RelayOptions o;
        o.bind = "127.0.0.1";
        o.port = 0;
        o.rules.room_capacity = 2;
        o.log = [this](const std::string& l) { relay_log.push_back(l); };
        std::string error;
        ASSERT_TRUE(relay->start(o, error)) << error;
        devices = {&a, &b};
    }
    EnetLinkOptions options() {
        EnetLinkOptions l;
        l.host = "127.0.0.1";
        l.port = relay->port();
        l.connect_timeout_ms = 2000;
        l.timeout_min_ms = 300;
        l.timeout_max_ms = 1000;
        return l;
    }
    void link(Device& d) {
        d.net().set_transport(std::make_unique<EnetTransport>(options()));
        ASSERT_TRUE(d.net().connect());
    }
    // One round: the relay, then every device's frame.
    void round() {
        if (relay) relay->service(0);
        for (Device* d : devices) d->step();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Rounds until `done` holds, at most `limit` of them.
    bool until(const std::function<bool()>& done, int limit = 20000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            round();
        }
        return done();
    }
    void rounds(int n) {
        for (int i = 0; i < n; ++i) round();
    }
    void both_in_room() {
        link(a);
        link(b);
        ASSERT_TRUE(until([&] { return a.net().connected() && b.net().connected(); }));
        ASSERT_TRUE(a.net().create_room("4711"));
        ASSERT_TRUE(until([&] { return a.net().in_room(); }));
        ASSERT_TRUE(b.net().join_room("4711"));
        ASSERT_TRUE(until([&] { return b.net().in_room() && a.net().players().size() == 2; }));
    }
};

TEST_F(Relayed, TwoGamesPlayTheKeyCallsOfAMatch) {
    both_in_room();
    EXPECT_TRUE(a.net().is_master_client());
    EXPECT_FALSE(b.net().is_master_client());
    Object* pa = a.net().spawn("plane", Vec3(0, 500, 0), q0());
    Object* pb = b.net().spawn("plane", Vec3(0, 500, 100), q0());
    ASSERT_TRUE(until([&] { return a.all_named("plane").size() == 2 && b.all_named("plane").size() == 2; }));
    Object* pa_on_b = &b.net().find_view(pa->get<NetworkView>()->id())->object();
    EXPECT_FALSE(pa_on_b->get<NetworkView>()->is_mine());

    // B's rocket hits A's plane: the target plane is shot down, the shooter's plane scores.
    b.net().rpc(*pa_on_b, "DestroySpaceship", Target::All);
    b.net().rpc(*pb, "cccc", Target::All);
    ASSERT_TRUE(until([&] { return a.log.size() == 2; }));
    EXPECT_EQ(a.log, (Log{"a:DestroySpaceship", "a:cccc"}));
    EXPECT_EQ(b.log, (Log{"b:DestroySpaceship", "b:cccc"}));
    EXPECT_EQ(pa->get<testing::Recorder>()->last_sender, b.net().local_player());

    // A flies; B's copy follows its pose.
    pa->set_position(Vec3(40, 500, 0));
    ASSERT_TRUE(until([&] { return pa_on_b->get<NetworkView>()->remote_position() == Vec3(40, 500, 0); }));
    rounds(60);
    EXPECT_LT(glm::distance(pa_on_b->position(), Vec3(40, 500, 0)), 0.1f);

    // A destroys its own plane: gone on both.
    a.net().destroy(pa);
    ASSERT_TRUE(until([&] { return b.all_named("plane").size() == 1; }));
    EXPECT_EQ(relay->stats().rooms.refused_messages, 0u);
}

// The loser's buffered victory call reaches a winner who joins only later, after the spawns it
// concerns, in the order they were sent.
TEST_F(Relayed, ALateJoinerGetsTheSpawnsAndTheBufferedVictoryInOrder) {
    link(a);
    link(b);
    ASSERT_TRUE(until([&] { return a.net().connected() && b.net().connected(); }));
    a.net().create_room("4711");
    ASSERT_TRUE(until([&] { return a.net().in_room(); }));
    Object* plane = a.net().spawn("plane", Vec3(1, 2, 3), q0());
    a.net().spawn("rocket", Vec3(0), q0());
    a.net().rpc(*plane, "viktori1", Target::AllBuffered);
    a.net().rpc(*plane, "cccc", Target::All);  // not buffered: b never sees it
    a.net().spawn("map", Vec3(0), q0());
    rounds(10);
    b.net().join_room("4711");
    ASSERT_TRUE(until([&] { return b.net().in_room() && b.net().view_count() == 3 && !b.log.empty(); }));
    rounds(5);
    EXPECT_EQ(b.log, (Log{"b:viktori1"}));
    std::vector<std::string> order;
    b.engine.for_each_object([&](Object& o) {
        if (o.get<NetworkView>() && !o.destroyed()) order.push_back(o.name());
    });
    EXPECT_EQ(order, (std::vector<std::string>{"plane", "rocket", "map"}));
    EXPECT_EQ(b.only("plane")->position(), Vec3(1, 2, 3));
}

TEST_F(Relayed, WhenTheMasterLeavesTheOtherTakesOverAndThePlaneGoes) {
    both_in_room();
    a.net().spawn("plane", Vec3(0), q0());
    ASSERT_TRUE(until([&] { return b.only("plane") != nullptr; }));
    a.net().disconnect();
    bool changed = false, left = false;
    ASSERT_TRUE(until([&] {
        changed = changed || saw(b.net(), EventKind::MasterChanged);
        left = left || saw(b.net(), EventKind::PlayerLeft);
        return changed && left;
    }));
    EXPECT_TRUE(b.net().is_master_client());
    rounds(2);
    EXPECT_EQ(b.only("plane"), nullptr);
    EXPECT_TRUE(b.net().connected());
}

TEST_F(Relayed, ARelayThatGoesAwayIsALostConnection) {
    both_in_room();
    relay.reset();
    ASSERT_TRUE(until([&] { return !a.net().connected() && !b.net().connected(); }));
    EXPECT_FALSE(a.net().in_room());
}

TEST_F(Relayed, NobodyListeningEndsConnectingWithAReason) {
    EnetLinkOptions l = options();
    l.port = static_cast<std::uint16_t>(relay->port() == 65535 ? 65534 : relay->port() + 1);
    l.connect_timeout_ms = 200;
    auto t = std::make_unique<EnetTransport>(l);
    EnetTransport* raw = t.get();
    a.net().set_transport(std::move(t));
    ASSERT_TRUE(a.net().connect());
    bool lost = false;
    ASSERT_TRUE(until([&] {
        lost = lost || saw(a.net(), EventKind::ConnectionLost);
        return lost;
    }));
    EXPECT_FALSE(a.net().connected());
    EXPECT_FALSE(raw->failure().empty());
}

// A peer that sends garbage, floods and moves a foreign object is refused; the match of the
// others goes on beside it, and so does its own room-mate's.
TEST_F(Relayed, AHostilePeerIsRefusedAndTheOthersPlayOn) {
    Device c("c");
    devices.push_back(&c);
    link(a);
    link(c);
    EnetTransport rogue(options());
    rogue.connect();
    ASSERT_TRUE(until([&] {
        rogue.service();
        return a.net().connected() && c.net().connected() && rogue.state() == LinkState::Connected;
    }));
    a.net().create_room("1");
    c.net().create_room("2");
    ASSERT_TRUE(until([&] { return a.net().in_room() && c.net().in_room(); }));
    rogue.send(encode(JoinRequest{"1", JoinMode::Join, 0}), true);
    rogue.flush();
    Object* plane = a.net().spawn("plane", Vec3(7, 7, 7), q0());
    ASSERT_TRUE(until([&] { return a.net().players().size() == 2; }));
    const ViewId id = plane->get<NetworkView>()->id();

    rogue.send(std::vector<std::uint8_t>{kProtocolVersion, 250, 1, 2, 3}, true);
    rogue.send(encode(Sync{1, id, 1000, 0, Vec3(-1, -1, -1), q0()}), false);
    rogue.send(encode(Destroy{1, id}), true);
    for (int i = 0; i < 3000; ++i) rogue.send(encode(Rpc{1, id, Target::Others, "ping", {}}), true);
    rogue.flush();
    b.net().set_transport(std::make_unique<EnetTransport>(options()));
    b.net().connect();
    ASSERT_TRUE(until([&] { return b.net().connected(); }));
    b.net().join_room("2");
    ASSERT_TRUE(until([&] { return b.net().in_room(); }));
    Object* cp = c.net().spawn("plane", Vec3(0), q0());
    ASSERT_TRUE(until([&] { return b.only("plane") != nullptr; }));
    b.net().rpc(*b.only("plane"), "cccc", Target::All);
    ASSERT_TRUE(until([&] {
        rogue.service();
        std::vector<std::uint8_t> p;
        while (rogue.receive(p)) {}
        return c.log == Log{"c:cccc"};
    }));
    EXPECT_EQ(cp->get<testing::Recorder>()->last_sender, b.net().local_player());
    EXPECT_EQ(plane->position(), Vec3(7, 7, 7));
    EXPECT_FALSE(plane->destroyed());
    RelayStats s = relay->stats();
    EXPECT_EQ(s.refused(Refusal::UnknownKind), 1u);
    EXPECT_GE(s.refused(Refusal::ForeignObject), 1u);  // the pose (if it came) and the destroy
    EXPECT_GE(s.refused(Refusal::RateLimited), 1u);
    // Each kind once in the log, however many came.
    EXPECT_LE(relay_log.size(), 4u);
    EXPECT_GE(relay_log.size(), 3u);
    EXPECT_TRUE(a.net().in_room());
}

TEST_F(Relayed, TheLocalNetworkSearchFindsOnlyARoomWithASeat) {
    // A port of this test's own for the search, next to the relay's.
    RelayOptions o;
    o.bind = "127.0.0.1";
    o.port = 0;
    o.discovery_port = static_cast<std::uint16_t>(40000 + getpid() % 20000);
    o.rules.room_capacity = 2;
    Relay host;
    std::string error;
    ASSERT_TRUE(host.start(o, error)) << error;
    EnetLinkOptions l = options();
    l.port = host.port();
    a.net().set_transport(std::make_unique<EnetTransport>(l));
    a.net().connect();
    auto step_host = [&] {
        host.service(0);
        a.step();
    };
    for (int i = 0; i < 4000 && !a.net().connected(); ++i) step_host();
    ASSERT_TRUE(a.net().join_or_create("4711", 2));
    for (int i = 0; i < 4000 && !a.net().in_room(); ++i) step_host();
    ASSERT_TRUE(a.net().in_room());

    RoomSearch search("4711", o.discovery_port, "127.0.0.1");
    RoomSearch wrong("9999", o.discovery_port, "127.0.0.1");
    ASSERT_TRUE(search.ok());
    std::optional<FoundRoom> found;
    for (int i = 0; i < 4000 && !found; ++i) {
        step_host();
        found = search.poll();
        EXPECT_FALSE(wrong.poll().has_value());
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->host, "127.0.0.1");
    EXPECT_EQ(found->port, host.port());
    EXPECT_EQ(found->room, "4711");
}

TEST(RelayAddress, ParsesHostAndPort) {
    struct Row {
        const char* text;
        bool ok;
        const char* host;
        std::uint16_t port;
    };
    const Row rows[] = {
        {"10.0.0.5:5000", true, "10.0.0.5", 5000}, {"relay.example.org", true, "relay.example.org", kDefaultRelayPort},
        {"", false, "", 0},                         {":5000", false, "", 0},
        {"host:", false, "", 0},                    {"host:0", false, "", 0},
        {"host:65536", false, "", 0},               {"host:12x", false, "", 0},
        {"a b:1", false, "", 0},
    };
    for (const Row& r : rows) {
        std::string host;
        std::uint16_t port = 0;
        EXPECT_EQ(parse_relay_address(r.text, host, port), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(host, r.host);
            EXPECT_EQ(port, r.port);
        }
    }
}

}  // namespace
}  // namespace sk::net
