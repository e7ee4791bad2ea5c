// The relay's packet handler without sockets: a room of two with the game's names, a hostile or
// broken peer refused kind by kind (counted every time, logged once), and the honest peers'
// match going on meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/net/relay.h"
#include "vocabulary/vocabulary.h"

namespace sk::net {
namespace {

RoomRules game_rules() {
    RoomRules r;
    r.room_capacity = 2;
    for (const std::string& t : vocab::templ::networked()) r.templates.insert(t);
    for (std::string_view c : vocab::call::all) r.calls.emplace(c);
    for (std::string_view map : vocab::templ::maps) r.room_objects.emplace(map);
    return r;
}

struct Peer {
    RelayCore::PeerId id = 0;
    std::vector<Message> got;
    template <class T>
    std::size_t count() const {
        std::size_t n = 0;
        for (const Message& m : got) n += std::holds_alternative<T>(m);
        return n;
    }
};

class Core : public ::testing::Test {
protected:
    std::vector<std::string> log;
    RelayCore core{game_rules(), RelayLimits{}, [this](const std::string& l) { log.push_back(l); }};
    Peer a, b, c;
    double now = 0.0;

    void add(Peer& p) {
        p.id = core.add_peer(
            [&p](std::span<const std::uint8_t> bytes, bool) {
                Message m;
                ASSERT_EQ(decode(bytes, m), DecodeError::None);
                p.got.push_back(m);
            },
            "test");
    }
    Refusal say(Peer& p, const Message& m) { return core.on_packet(p.id, encode(m), now += 0.01); }
    Refusal raw(Peer& p, std::vector<std::uint8_t> bytes) { return core.on_packet(p.id, bytes, now += 0.01); }
    void SetUp() override {
        add(a);
        add(b);
        add(c);
        say(a, JoinRequest{"4711", JoinMode::Create, 0});
        say(b, JoinRequest{"4711", JoinMode::Join, 0});
        say(a, Spawn{0, make_view_id(1, 1), "plane3", Vec3(0), Quat(1, 0, 0, 0)});
        say(b, Spawn{0, make_view_id(2, 1), "plane5", Vec3(0), Quat(1, 0, 0, 0)});
    }
};

TEST_F(Core, ARoomHoldsTwoWhateverItsCreatorAsked) {
    EXPECT_EQ(say(c, JoinRequest{"4711", JoinMode::Join, 0}), Refusal::None);
    ASSERT_EQ(c.count<JoinFailed>(), 1u);
    EXPECT_EQ(std::get<JoinFailed>(c.got.back()).reason, JoinRefusal::Full);
    say(c, JoinRequest{"big", JoinMode::Create, 50});
    Peer d;
    add(d);
    say(d, JoinRequest{"big", JoinMode::Join, 0});
    Peer e;
    add(e);
    say(e, JoinRequest{"big", JoinMode::Join, 0});
    EXPECT_EQ(d.count<Joined>(), 1u);
    EXPECT_EQ(e.count<JoinFailed>(), 1u);
}

TEST_F(Core, QuickMatchesPairUpAndAThirdOpensANewRoom) {
    Peer d, e;
    add(d);
    add(e);
    say(c, JoinRequest{"q-c", JoinMode::QuickMatch, 0});
    say(d, JoinRequest{"q-d", JoinMode::QuickMatch, 0});
    say(e, JoinRequest{"q-e", JoinMode::QuickMatch, 0});
    ASSERT_EQ(c.count<Joined>(), 1u);
    ASSERT_EQ(d.count<Joined>(), 1u);
    ASSERT_EQ(e.count<Joined>(), 1u);
    EXPECT_EQ(std::get<Joined>(d.got.front()).room, "q-c");
    EXPECT_EQ(std::get<Joined>(e.got.front()).room, "q-e");
    // A room made by name is never a stranger's quick match.
    EXPECT_EQ(core.rooms().waiting_quick_room(), "q-e");
    EXPECT_FALSE(core.rooms().has_seat("4711"));
}

struct HostileCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> packet;
    Refusal refusal;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class Hostile : public Core, public ::testing::WithParamInterface<HostileCase> {};

// B sends the same bad packet three times: refused each time, logged once, and A's and B's
// honest traffic still flows.
TEST_P(Hostile, IsRefusedCountedAndLoggedOnce) {
    const std::size_t a_had = a.got.size();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(raw(b, GetParam().packet()), GetParam().refusal);
    EXPECT_EQ(core.stats().refused(GetParam().refusal), 3u);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_NE(log.front().find(to_string(GetParam().refusal)), std::string::npos);
    EXPECT_EQ(a.got.size(), a_had);
    EXPECT_EQ(say(b, Rpc{0, make_view_id(1, 1), Target::All, "cccc", {}}), Refusal::None);
    EXPECT_EQ(a.got.size(), a_had + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, Hostile,
    ::testing::Values(
        HostileCase{"Garbage", [] { return std::vector<std::uint8_t>{kProtocolVersion, 8, 0xff, 0xff}; }, Refusal::Malformed},
        HostileCase{"Empty", [] { return std::vector<std::uint8_t>{}; }, Refusal::Malformed},
        HostileCase{"UnknownKind", [] { return std::vector<std::uint8_t>{kProtocolVersion, 77, 0}; },
                    Refusal::UnknownKind},
        HostileCase{"Oversized", [] { return std::vector<std::uint8_t>(kMaxPacket + 1, 6); }, Refusal::Oversized},
        HostileCase{"UnknownTemplate",
                    [] { return encode(Spawn{0, make_view_id(2, 9), "nuke", Vec3(0), Quat(1, 0, 0, 0)}); },
                    Refusal::UnknownTemplate},
        HostileCase{"UnknownCall",
                    [] { return encode(Rpc{0, make_view_id(1, 1), Target::All, "format_disk", {}}); },
                    Refusal::UnknownCall},
        HostileCase{"ForeignPose",
                    [] { return encode(Sync{0, make_view_id(1, 1), 9, 0, Vec3(5, 5, 5), Quat(1, 0, 0, 0)}); },
                    Refusal::ForeignObject},
        HostileCase{"ForeignDestroy", [] { return encode(Destroy{0, make_view_id(1, 1)}); }, Refusal::ForeignObject},
        HostileCase{"SpawnAsTheOther",
                    [] { return encode(Spawn{0, make_view_id(1, 7), "rocket", Vec3(0), Quat(1, 0, 0, 0)}); },
                    Refusal::ForeignIdentity},
        HostileCase{"ServerOnly", [] { return encode(PlayerLeft{1, 2}); }, Refusal::ServerOnly},
        HostileCase{"CallOnNothing",
                    [] { return encode(Rpc{0, make_view_id(1, 99), Target::All, "des", {}}); },
                    Refusal::NoSuchObject}),
    [](const auto& p) { return p.param.name; });

TEST_F(Core, AFloodIsCutAtTheRateLimitAndTheRoomGoesOn) {
    const std::size_t a_had = a.got.size();
    const ViewId plane = make_view_id(2, 1);
    std::size_t passed = 0;
    // Ten thousand poses within one second of the relay's clock.
    for (std::uint16_t i = 1; i <= 10000; ++i)
        passed += core.on_packet(b.id, encode(Sync{0, plane, i, 0, Vec3(0), Quat(1, 0, 0, 0)}), now + i * 1e-4) ==
                  Refusal::None;
    now += 1.0;
    const RelayLimits limits;
    EXPECT_LE(passed, std::size_t(limits.message_burst + limits.messages_per_second) + 1);
    EXPECT_GE(passed, std::size_t(limits.message_burst));
    EXPECT_EQ(core.stats().refused(Refusal::RateLimited), 10000 - passed);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(a.got.size(), a_had + passed);
    // A steady 20 a second from A is never limited, and B recovers once it calms down.
    for (int i = 0; i < 200; ++i) {
        now += 0.05;
        EXPECT_EQ(core.on_packet(a.id, encode(Rpc{0, plane, Target::All, "cccc", {}}), now), Refusal::None);
    }
    EXPECT_EQ(core.on_packet(b.id, encode(Rpc{0, plane, Target::All, "des", {}}), now), Refusal::None);
}

// A late joiner (the second seat freed by a leaver) gets the live spawns and the buffered calls
// in the order sent, and nothing of what left with its owner.
TEST_F(Core, ALateJoinerIsReplayedInOrderWithoutWhatLeft) {
    say(a, Spawn{0, make_view_id(1, 3), "map_loch", Vec3(0), Quat(1, 0, 0, 0)});
    say(a, Spawn{0, make_view_id(1, 2), "rocket", Vec3(0), Quat(1, 0, 0, 0)});
    say(b, Rpc{0, make_view_id(1, 1), Target::AllBuffered, "viktori1", {}});
    say(a, Rpc{0, make_view_id(1, 2), Target::AllBuffered, "unis", {}});
    say(a, Destroy{0, make_view_id(1, 2)});
    core.remove_peer(b.id);
    say(c, JoinRequest{"4711", JoinMode::Join, 0});
    ASSERT_EQ(c.got.size(), 3u);  // joined, a's plane, the map; b's call left with b
    EXPECT_TRUE(std::holds_alternative<Joined>(c.got[0]));
    EXPECT_EQ(std::get<Joined>(c.got[0]).master, 1);
    EXPECT_EQ(std::get<Spawn>(c.got[1]).templ, "plane3");
    EXPECT_EQ(std::get<Spawn>(c.got[2]).templ, "map_loch");
    say(c, Rpc{0, make_view_id(1, 1), Target::AllBuffered, "viktori1", {}});
    Peer d;
    add(d);
    core.remove_peer(a.id);  // the master leaves: c takes over, a's plane goes, the map stays
    say(d, JoinRequest{"4711", JoinMode::Join, 0});
    ASSERT_EQ(d.count<Joined>(), 1u);
    EXPECT_EQ(std::get<Joined>(d.got[0]).master, std::get<Joined>(c.got[0]).you);
    ASSERT_EQ(d.got.size(), 2u);
    EXPECT_EQ(std::get<Spawn>(d.got[1]).templ, "map_loch");
    // The map is the new master's now: its pose and its removal are c's to send.
    EXPECT_EQ(say(c, Sync{0, make_view_id(1, 3), 1, 0, Vec3(1), Quat(1, 0, 0, 0)}), Refusal::None);
    EXPECT_EQ(say(d, Destroy{0, make_view_id(1, 3)}), Refusal::ForeignObject);
    EXPECT_EQ(say(c, Destroy{0, make_view_id(1, 3)}), Refusal::None);
}

// Any byte string: no crash, no hang, and the two honest peers still talk afterwards.
TEST(RelayFuzzEntry, SurvivesSeededRandomInput) {
    std::uint64_t x = 88172645463325252ull;
    std::vector<std::uint8_t> bytes(1 << 16);
    for (int round = 0; round < 64; ++round) {
        for (auto& byte : bytes) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            byte = static_cast<std::uint8_t>(x);
        }
        // Every so often a well-formed join, so deeper paths are reached.
        auto join = encode(JoinRequest{"r", JoinMode::JoinOrCreate, 0});
        std::copy(join.begin(), join.end(), bytes.begin() + 2);
        bytes[0] = static_cast<std::uint8_t>(join.size());
        bytes[1] = 0;
        relay_fuzz_one(bytes, game_rules());
    }
    SUCCEED();
}

}  // namespace
}  // namespace sk::net
