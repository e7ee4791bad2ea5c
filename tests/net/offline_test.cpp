// A single-player match's networking: the offline room, spawns and calls that stay on this
// device, and the disconnect that ends a match.
#include <gtest/gtest.h>

#include <cmath>

#include "net_helpers.h"
#include "platform/net/network.h"
#include "vocabulary/vocabulary.h"

namespace sk::net {
namespace {

using testing::Device;
using testing::Log;
using testing::Recorder;

class Offline : public ::testing::Test {
protected:
    Device dev{"me"};
    Network& net = dev.net();
    void enter() {
        net.set_offline_mode(true);
        ASSERT_TRUE(net.create_room(vocab::kOfflineRoom));
    }
};

TEST_F(Offline, TheRoomIsEnteredAtOnceAndThisDeviceIsItsMaster) {
    EXPECT_FALSE(net.connected());
    net.set_offline_mode(true);
    EXPECT_TRUE(net.offline_mode());
    EXPECT_TRUE(net.connected());  // offline counts as connected
    EXPECT_FALSE(net.in_room());
    EXPECT_FALSE(net.is_master_client());
    ASSERT_TRUE(net.create_room(vocab::kOfflineRoom));
    EXPECT_TRUE(net.in_room());
    EXPECT_EQ(net.room_name(), "zox");
    EXPECT_TRUE(net.is_master_client());
    EXPECT_EQ(net.local_player(), 1);
    EXPECT_EQ(net.players(), std::vector<PlayerId>{1});
    EXPECT_FALSE(net.has_peers());
    // A second room while in one is refused.
    EXPECT_FALSE(net.create_room("other"));
    EXPECT_EQ(net.room_name(), "zox");
}

TEST_F(Offline, WhatHappenedIsSeenForOneWholeFrame) {
    enter();
    dev.step();
    std::vector<EventKind> kinds;
    for (const Event& e : net.events()) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<EventKind>{EventKind::Connected, EventKind::JoinedRoom}));
    dev.step();
    EXPECT_TRUE(net.events().empty());
}

TEST_F(Offline, RoomRequestsNeedAConnectionAndAName) {
    EXPECT_FALSE(net.create_room(vocab::kOfflineRoom));  // not connected
    EXPECT_FALSE(net.connect());                         // no transport to connect with
    net.set_offline_mode(true);
    EXPECT_FALSE(net.create_room(""));
    EXPECT_FALSE(net.create_room(std::string(kMaxName + 1, 'r')));
    EXPECT_FALSE(net.in_room());
    EXPECT_TRUE(net.join_or_create(vocab::kOfflineRoom));
    EXPECT_TRUE(net.in_room());
}

TEST_F(Offline, ASpawnIsOwnedHereAndItsComponentsFindTheIdentityAtCreation) {
    enter();
    Object* plane = net.spawn("plane", Vec3(1, 2, 3), euler(0, 90, 0));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->name(), "plane");
    EXPECT_EQ(plane->position(), Vec3(1, 2, 3));
    auto* view = plane->get<NetworkView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->networked());
    EXPECT_TRUE(view->is_mine());
    EXPECT_EQ(view->owner(), net.local_player());
    EXPECT_EQ(owner_of(view->id()), net.local_player());
    auto* rec = plane->get<Recorder>();
    EXPECT_EQ(rec->view_at_awake, view);
    EXPECT_EQ(rec->id_at_awake, view->id());
    EXPECT_TRUE(rec->mine_at_awake);
    EXPECT_EQ(net.find_view(view->id()), view);

    Object* second = net.spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->get<NetworkView>()->id(), view->id());
    EXPECT_EQ(net.stats().spawns, 2u);
}

TEST_F(Offline, ATemplateThatBringsItsOwnViewKeepsItsTuning) {
    enter();
    Object* map = net.spawn("map", Vec3(0, -5, 0), Quat(1, 0, 0, 0));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->get_all<NetworkView>().size(), 1u);
    EXPECT_FALSE(map->get<NetworkView>()->sync_transform);
    EXPECT_TRUE(map->get<NetworkView>()->networked());
}

TEST_F(Offline, SpawnsAreRefusedForUnknownTemplatesImpossiblePosesAndOutsideARoom) {
    EXPECT_EQ(net.spawn("plane", Vec3(0), Quat(1, 0, 0, 0)), nullptr);  // no room yet
    enter();
    std::size_t before = dev.engine.object_count();
    EXPECT_EQ(net.spawn("no such template", Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(net.spawn("", Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(net.spawn("plane", Vec3(0), Quat(0, 0, 0, 0)), nullptr);
    EXPECT_EQ(net.spawn("plane", Vec3(0, std::nanf(""), 0), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(net.spawn("plane", Vec3(0, 0, 2 * kMaxCoordinate), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(dev.engine.object_count(), before);
    EXPECT_EQ(net.stats().spawns_refused, 6u);
    EXPECT_EQ(net.stats().spawns, 0u);
}

// Calls to all run on the sender's own copy before rpc returns, in the order sent: the player's
// own crash counts on the player's device.
TEST_F(Offline, CallsToAllRunAtOnceInTheOrderSent) {
    enter();
    Object* plane = net.spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(net.rpc(*plane, "des", Target::All));
    EXPECT_EQ(dev.log, (Log{"me:des"}));
    EXPECT_TRUE(net.rpc(*plane, "spaw", Target::All));
    EXPECT_TRUE(net.rpc(*plane, "cccc", Target::AllBuffered));
    EXPECT_TRUE(net.rpc(*plane, "skriv", Target::Others));  // nobody else: runs nowhere
    EXPECT_TRUE(plane->get<NetworkView>()->rpc("pray", Target::All));
    EXPECT_EQ(dev.log, (Log{"me:des", "me:spaw", "me:cccc", "me:pray"}));
    EXPECT_EQ(net.stats().rpcs_sent, 5u);
    EXPECT_EQ(net.stats().rpcs_run, 4u);
}

TEST_F(Offline, EveryComponentWithTheOperationRunsItEvenWhenSwitchedOff) {
    enter();
    Object* plane = net.spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
    auto& second = plane->add<Recorder>(&dev.log, "second", std::vector<std::string>{"des"});
    second.set_enabled(false);
    net.rpc(*plane, "des", Target::All);
    EXPECT_EQ(dev.log, (Log{"me:des", "second:des"}));
}

TEST_F(Offline, ACallNobodyHandlesIsCountedAndChangesNothing) {
    enter();
    Object* rocket = net.spawn("rocket", Vec3(0), Quat(1, 0, 0, 0));
    EXPECT_TRUE(net.rpc(*rocket, "DestroySpaceship", Target::All));  // planes have it, rockets don't
    EXPECT_TRUE(dev.log.empty());
    EXPECT_EQ(net.stats().rpcs_unhandled, 1u);
    net.rpc(*rocket, "unis", Target::All);
    EXPECT_EQ(dev.log, (Log{"me.rocket:unis"}));
    EXPECT_EQ(net.stats().rpcs_unhandled, 1u);
}

TEST_F(Offline, CallsNeedANetworkedObjectAValidNameAndArguments) {
    enter();
    Object& local = dev.engine.create("local");
    local.add<Recorder>(&dev.log, "local", std::vector<std::string>{"des"});
    EXPECT_FALSE(net.rpc(local, "des", Target::All));  // no identity at all
    auto& bare = local.add<NetworkView>();
    EXPECT_TRUE(bare.is_mine());                        // a local object counts as the player's own
    EXPECT_FALSE(bare.networked());
    EXPECT_FALSE(bare.rpc("des", Target::All));
    Object* plane = net.spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
    EXPECT_FALSE(net.rpc(*plane, "", Target::All));
    EXPECT_FALSE(net.rpc(*plane, "des\n", Target::All));
    EXPECT_FALSE(net.rpc(*plane, "des", static_cast<Target>(9)));
    EXPECT_FALSE(net.rpc(*plane, "des", Target::All, Args(kMaxArgs + 1, Value{1})));
    EXPECT_TRUE(dev.log.empty());
    EXPECT_EQ(net.stats().rpcs_refused, 6u);
}

TEST_F(Offline, HandlersSeeTheSenderAndArguments) {
    enter();
    Object* plane = net.spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
    EXPECT_EQ(net.current_call(), nullptr);
    Args args{std::int32_t{3}, 0.5f, std::string("hit"), Vec3(1, 2, 3), true};
    net.rpc(*plane, "echo", Target::All, args);
    auto* rec = plane->get<Recorder>();
    EXPECT_EQ(rec->last_sender, net.local_player());
    EXPECT_EQ(rec->last_args, args);
    EXPECT_EQ(net.current_call(), nullptr);
}

// A handler that sends a call of its own: the inner call runs inside the outer one, and the
// outer one's context is back when the inner returns.
TEST_F(Offline, CallsMadeInsideAHandlerNest) {
    enter();
    Object* plane = net.spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
    struct Relay : Component {
        Log* log;
        explicit Relay(Log* l) : log(l) {
            on("ping", [this] {
                Network& n = network(engine());
                n.rpc(object(), "pong", Target::All, Args{std::int32_t{2}});
                const CallInfo* c = n.current_call();
                log->push_back("after pong, in " + std::string(c ? c->name : "nothing"));
            });
        }
    };
    plane->add<Relay>(&dev.log);
    net.rpc(*plane, "ping", Target::All, Args{std::int32_t{1}});
    EXPECT_EQ(dev.log, (Log{"me:ping", "me:pong", "after pong, in ping"}));
}

TEST_F(Offline, DestroyRemovesTheObjectAtTheEndOfTheFrame) {
    enter();
    Object* rocket = net.spawn("rocket", Vec3(0), Quat(1, 0, 0, 0));
    ViewId id = rocket->get<NetworkView>()->id();
    ObjectRef ref(rocket);
    net.destroy(rocket);
    EXPECT_TRUE(rocket->destroyed());
    // Until the frame ends the copy still answers its calls (a rocket's "unis" after its
    // lifetime "destroy" in the same frame still explodes).
    EXPECT_TRUE(net.rpc(*rocket, "unis", Target::All));
    EXPECT_EQ(dev.log, (Log{"me.rocket:unis"}));
    net.destroy(rocket);  // twice is once
    dev.step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(net.find_view(id), nullptr);
    EXPECT_EQ(net.stats().destroys, 1u);
    net.destroy(nullptr);
}

TEST_F(Offline, DestroyingAnObjectWithoutIdentityRemovesItHere) {
    enter();
    ObjectRef local(&dev.engine.create("local"));
    net.destroy(local.get());
    dev.step();
    EXPECT_FALSE(local);
    EXPECT_EQ(net.stats().local_destroys, 1u);
}

TEST_F(Offline, DisconnectEndsTheConnectionTheRoomAndOfflineMode) {
    enter();
    Object* plane = net.spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
    net.disconnect();
    EXPECT_FALSE(net.connected());
    EXPECT_FALSE(net.in_room());
    EXPECT_FALSE(net.is_master_client());
    EXPECT_FALSE(net.offline_mode());
    // The objects stay until the scene goes; the owned copy still knows itself, but its calls
    // and new spawns go nowhere.
    EXPECT_TRUE(plane->get<NetworkView>()->is_mine());
    EXPECT_FALSE(net.rpc(*plane, "des", Target::All));
    EXPECT_EQ(net.spawn("plane", Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(dev.log.empty());
    dev.step();
    ASSERT_FALSE(net.events().empty());
    EXPECT_EQ(net.events().back().kind, EventKind::Disconnected);
    // A new match opens the room again.
    enter();
    EXPECT_TRUE(net.in_room());
    EXPECT_NE(net.spawn("plane", Vec3(0), Quat(1, 0, 0, 0)), nullptr);
}

// ---------------------------------------------------------------- a single-player match's life

// The match starter's use of the package: offline room at scene start, the map and own plane on
// the first frame, and the rank screen on the first frame without a connection.
class Starter : public Component {
public:
    void start() override {
        Network& n = network(engine());
        n.set_offline_mode(true);
        n.create_room(vocab::kOfflineRoom);
    }
    void update() override {
        Network& n = network(engine());
        if (!n.connected()) engine().load_scene(vocab::scene::ranks);
        if (!n.in_room()) return;
        if (!map && n.is_master_client()) map = n.spawn("map", Vec3(0, -5, 0), Quat(1, 0, 0, 0));
        if (!plane && n.connected()) plane = n.spawn("plane", Vec3(0, 100, 0), Quat(1, 0, 0, 0));
    }
    ObjectRef map, plane;
};

// The rules' end: 6 s after the end screen, disconnect.
class Ender : public Component {
public:
    explicit Ender(std::uint64_t* frame) : frame_(frame) {}
    void update() override {
        if (*frame_ == 0 && now() > 6.0f) {
            *frame_ = engine().time().frame;
            network(engine()).disconnect();
        }
    }

private:
    std::uint64_t* frame_;
};

TEST(OfflineMatch, SpawnsOnTheFirstFrameAndLeavesOnTheFirstFrameWithoutAConnection) {
    Device dev("me");
    Starter* starter = nullptr;
    std::uint64_t disconnected_in = 0;
    dev.engine.register_scene(std::string(vocab::scene::igra), [&](Engine& e) {
        Object& o = e.create("pocins");
        starter = &o.add<Starter>();
        Object& rules = e.create("rules");  // after the starter: it sees the disconnect a frame later
        rules.add<Ender>(&disconnected_in);
    });
    dev.engine.register_scene(std::string(vocab::scene::ranks), [](Engine&) {});
    dev.engine.start_scene(std::string(vocab::scene::igra));
    dev.step();
    ASSERT_TRUE(starter->map);
    ASSERT_TRUE(starter->plane);
    EXPECT_TRUE(starter->plane->get<NetworkView>()->is_mine());
    std::uint64_t left_after = 0;
    while (dev.engine.scene_name() == vocab::scene::igra && dev.engine.time().frame < 1000) {
        left_after = dev.engine.time().frame;
        dev.step();
    }
    EXPECT_EQ(dev.engine.scene_name(), vocab::scene::ranks);
    ASSERT_GT(disconnected_in, 0u);
    // The starter updates before the rules, so it sees the disconnect in the next frame, and the
    // scene changes at that frame's end.
    EXPECT_EQ(left_after, disconnected_in + 1);
    EXPECT_FALSE(network(dev.engine).connected());
}

}  // namespace
}  // namespace sk::net
