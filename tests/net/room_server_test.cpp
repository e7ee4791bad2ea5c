// The room server on its own, driven with raw packets: what a room keeps for late joiners and
// the limits that keep a flooding client from growing it without end.
#include <gtest/gtest.h>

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
