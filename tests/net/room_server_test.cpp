// The room server on its own, driven with raw packets: what a room keeps for late joiners and
// the limits that keep a flooding client from growing it without end.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/net/room_server.h"

namespace sk::net {
namespace {

struct Client {
    std::vector<Message> got;
    RoomServer::ClientId id = 0;
};

class Server : public ::testing::Test {
protected:
    RoomServer server;
    Client a, b;

    void add(Client& c) {
        c.id = server.add_client([&c](std::span<const std::uint8_t> p, bool) {
            Message m;
            ASSERT_EQ(decode(p, m), DecodeError::None);
            c.got.push_back(m);
        });
    }
    void say(Client& c, const Message& m) { server.receive(c.id, encode(m)); }
    template <class T>
    std::size_t count(const Client& c) const {
        std::size_t n = 0;
        for (const Message& m : c.got) n += std::holds_alternative<T>(m) ? 1 : 0;
        return n;
    }
    void SetUp() override {
        add(a);
        add(b);
        say(a, JoinRequest{"r", JoinMode::Create, 0});
    }
};

TEST_F(Server, AFloodOfSpawnsStopsAtTheBufferLimit) {
    const std::size_t extra = 10;
    for (std::uint32_t i = 1; i <= RoomServer::kMaxBuffered + extra; ++i)
        say(a, Spawn{0, make_view_id(1, i), "rocket", Vec3(0), Quat(1, 0, 0, 0)});
    EXPECT_EQ(server.buffered("r"), RoomServer::kMaxBuffered);
    EXPECT_EQ(server.stats().refused_messages, extra);
    // Buffered calls are held back too; plain calls still pass.
    say(a, Rpc{0, make_view_id(1, 1), Target::AllBuffered, "viktori1", {}});
    EXPECT_EQ(server.stats().refused_messages, extra + 1);
    say(b, JoinRequest{"r", JoinMode::Join, 0});
    std::size_t replayed = count<Spawn>(b);
    EXPECT_EQ(replayed, RoomServer::kMaxBuffered);
    say(a, Rpc{0, make_view_id(1, 1), Target::All, "des", {}});
    EXPECT_EQ(count<Rpc>(b), 1u);
}

TEST_F(Server, TheSenderIsStampedFromTheLinkWhateverThePacketSays) {
    say(b, JoinRequest{"r", JoinMode::Join, 0});
    say(a, Spawn{0, make_view_id(1, 1), "rocket", Vec3(0), Quat(1, 0, 0, 0)});
    say(b, Rpc{1, make_view_id(1, 1), Target::All, "DestroySpaceship", {}});  // claims to be 1
    ASSERT_EQ(count<Rpc>(a), 1u);
    EXPECT_EQ(std::get<Rpc>(a.got.back()).sender, 2);
    EXPECT_EQ(count<Rpc>(b), 0u);  // never echoed to the sender
}

TEST_F(Server, AnEmptyRoomIsGoneWithItsBuffer) {
    say(a, Spawn{0, make_view_id(1, 1), "rocket", Vec3(0), Quat(1, 0, 0, 0)});
    say(a, Rpc{0, make_view_id(1, 1), Target::AllBuffered, "viktori1", {}});
    EXPECT_EQ(server.room_count(), 1u);
    server.remove_client(a.id);
    EXPECT_EQ(server.room_count(), 0u);
    say(b, JoinRequest{"r", JoinMode::JoinOrCreate, 0});
    ASSERT_EQ(count<Joined>(b), 1u);
    EXPECT_EQ(std::get<Joined>(b.got.back()).master, std::get<Joined>(b.got.back()).you);
    EXPECT_EQ(count<Spawn>(b) + count<Rpc>(b), 0u);
}

// What the leaver spawned and what it asked to be replayed leave with it; what others spawned
// stays for the next joiner.
TEST_F(Server, ALeaversObjectsAndBufferedCallsLeaveWithIt) {
    say(b, JoinRequest{"r", JoinMode::Join, 0});
    say(a, Spawn{0, make_view_id(1, 1), "plane0", Vec3(0), Quat(1, 0, 0, 0)});
    say(b, Spawn{0, make_view_id(2, 1), "plane1", Vec3(0), Quat(1, 0, 0, 0)});
    say(b, Rpc{0, make_view_id(1, 1), Target::AllBuffered, "viktori1", {}});  // on a's plane
    say(a, Rpc{0, make_view_id(2, 1), Target::AllBuffered, "viktori1", {}});  // on b's plane
    EXPECT_EQ(server.buffered("r"), 4u);
    server.remove_client(b.id);
    EXPECT_EQ(server.buffered("r"), 1u);  // a's plane
    ASSERT_FALSE(a.got.empty());
    ASSERT_TRUE(std::holds_alternative<PlayerLeft>(a.got.back()));
    EXPECT_EQ(std::get<PlayerLeft>(a.got.back()).master, 1);
}

}  // namespace
}  // namespace sk::net

// ---------------------------------------------------------------- a directory shared with other relays

namespace sk::net {
namespace {

// Another relay holds "far" and has a quick room waiting; this one learns of its own rooms.
struct FakeDirectory : RoomDirectory {
    std::map<std::string, std::string> elsewhere{{"far", "10.0.0.2:47810"}};
    std::string quick_elsewhere;
    std::set<std::string> claimed, waiting, released;
    bool claim(const std::string& room) override {
        if (elsewhere.count(room)) return false;
        claimed.insert(room);
        return true;
    }
    std::string locate(const std::string& room) override {
        auto it = elsewhere.find(room);
        return it == elsewhere.end() ? std::string() : it->second;
    }
    std::string waiting_quick() override { return quick_elsewhere; }
    void set_waiting(const std::string& room, bool w) override {
        if (w) waiting.insert(room);
        else waiting.erase(room);
    }
    void release(const std::string& room) override { released.insert(room); }
};

class Shared : public Server {
protected:
    FakeDirectory dir;
    Client c;
    void SetUp() override {
        server.set_directory(&dir);
        add(a);
        add(b);
        add(c);
    }
    const Message& last(const Client& x) const { return x.got.back(); }
};

TEST_F(Shared, ARoomHeldElsewhereIsARedirectThereForEveryWayOfJoining) {
    for (JoinMode mode : {JoinMode::Join, JoinMode::JoinOrCreate}) {
        say(a, JoinRequest{"far", mode, 0});
        ASSERT_TRUE(std::holds_alternative<Redirect>(last(a))) << int(mode);
        EXPECT_EQ(std::get<Redirect>(last(a)), (Redirect{"far", "10.0.0.2:47810"}));
    }
    // Opening a room by a name another relay holds is refused as taken.
    say(a, JoinRequest{"far", JoinMode::Create, 0});
    ASSERT_TRUE(std::holds_alternative<JoinFailed>(last(a)));
    EXPECT_EQ(std::get<JoinFailed>(last(a)).reason, JoinRefusal::Exists);
    EXPECT_EQ(server.room_count(), 0u);
    EXPECT_EQ(server.stats().redirects, 2u);
    // A name nobody holds is not found, as on a relay alone.
    say(a, JoinRequest{"nowhere", JoinMode::Join, 0});
    EXPECT_EQ(std::get<JoinFailed>(last(a)).reason, JoinRefusal::NotFound);
}

TEST_F(Shared, AQuickMatchTakesAWaitingRoomHereFirstThenOneElsewhereThenOpensOne) {
    dir.quick_elsewhere = "10.0.0.3:47810";
    say(a, JoinRequest{"q-a", JoinMode::QuickMatch, 2});
    ASSERT_TRUE(std::holds_alternative<Redirect>(last(a)));
    EXPECT_EQ(std::get<Redirect>(last(a)).relay, "10.0.0.3:47810");
    dir.quick_elsewhere.clear();
    say(a, JoinRequest{"q-a", JoinMode::QuickMatch, 2});
    ASSERT_TRUE(std::holds_alternative<Joined>(last(a)));
    EXPECT_EQ(dir.claimed, (std::set<std::string>{"q-a"}));
    EXPECT_EQ(dir.waiting, (std::set<std::string>{"q-a"}));
    dir.quick_elsewhere = "10.0.0.3:47810";  // one waits elsewhere too, but ours comes first
    say(b, JoinRequest{"q-b", JoinMode::QuickMatch, 2});
    ASSERT_TRUE(std::holds_alternative<Joined>(last(b)));
    EXPECT_EQ(std::get<Joined>(last(b)).room, "q-a");
    EXPECT_TRUE(dir.waiting.empty());  // full: it waits for nobody any more
    server.remove_client(a.id);
    server.remove_client(b.id);
    EXPECT_EQ(dir.released, (std::set<std::string>{"q-a"}));
}

TEST_F(Shared, ARedirectFromAClientIsRefused) {
    say(c, JoinRequest{"here", JoinMode::Create, 0});
    EXPECT_EQ(server.receive(c.id, encode(Redirect{"here", "10.6.6.6:1"})), Refusal::ServerOnly);
}

}  // namespace
}  // namespace sk::net
