// What two players see: two engines in one process, each with its Network, linked through an
// in-process room server. Packets sent in a frame are handled by the other device at the start
// of its next frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "net_helpers.h"
#include "platform/net/loopback.h"
#include "platform/net/network.h"

namespace sk::net {
namespace {

using testing::Device;
using testing::Log;
using testing::Recorder;

// Quat takes w first, so this is the identity rotation, used where a spawn's orientation does not
// matter.
Quat q0() { return Quat(1, 0, 0, 0); }

// Keeps the kinds in order, so that a test can compare a whole list at once. events() holds what
// the latest step brought: in the first test A's list has just PlayerJoined, with its earlier
// Connected gone. Read it right after the step that matters.
std::vector<EventKind> kinds(const Network& n) {
    std::vector<EventKind> out;
    for (const Event& e : n.events()) out.push_back(e.kind);
    return out;
}

class Linked : public ::testing::Test {
protected:
    // Declared before the devices, so it is destroyed after them and after the endpoints they own.
    LoopbackHub hub;
    Device a{"a"}, b{"b"};
    // Borrowed pointers: each endpoint belongs to its device's Network once attach() has run. The
    // tests use them to do what a Network does not offer, such as injecting raw packets, losing
    // poses or cutting the link.
    LoopbackHub::Endpoint* link_a = nullptr;
    LoopbackHub::Endpoint* link_b = nullptr;

    void attach(Device& d, LoopbackHub::Endpoint*& raw) {
        auto ep = hub.endpoint();
        // The raw pointer has to be taken before the move, which leaves ep empty.
        raw = ep.get();
        d.net().set_transport(std::move(ep));
        // connect() just starts the connection. The device must be stepped once before it can ask
        // for a room.
        ASSERT_TRUE(d.net().connect());
    }
    // A steps before B, so what A sends during its step is handled by B within the same round,
    // while what B sends during its step waits for A's next one. Something the test itself sends
    // between pumps reaches either device in a single round. The default of two rounds covers both
    // directions.
    void pump(int frames = 2) {
        for (int i = 0; i < frames; ++i) {
            a.step();
            b.step();
        }
    }
    // A opens the room "friends", B joins it.
    void both_in_room() {
        // A failed ASSERT in this helper ends the helper but not the test that called it. A
        // creates the room and is therefore the master client, which the destroy and leaving tests
        // depend on.
        attach(a, link_a);
        attach(b, link_b);
        pump(1);
        // The limit of 2 leaves no seat for a third player. Tests that need one create the room
        // themselves without a limit.
        ASSERT_TRUE(a.net().create_room("friends", 2));
        pump();
        ASSERT_TRUE(b.net().join_room("friends"));
        pump();
        ASSERT_TRUE(a.net().in_room());
        ASSERT_TRUE(b.net().in_room());
    }
    // Finds the copy of the same object in d's engine through the view id that the copies share.
    // The result of find_view is dereferenced unchecked, so pump until the spawn has reached d
    // before calling this.
    Object* remote_copy(Device& d, Object* original) {
        return &d.net().find_view(original->get<NetworkView>()->id())->object();
    }
};

TEST_F(Linked, ConnectingTakesAFrameAndTheFirstInTheRoomIsMaster) {
    // Nothing is pumped until the checks before connecting are done, so that the state between a
    // request and its answer can be seen: first connecting, then joining.
    attach(a, link_a);
    EXPECT_FALSE(a.net().connected());
    EXPECT_TRUE(a.net().connecting());
    EXPECT_FALSE(a.net().create_room("friends"));  // not connected yet
    a.step();
    EXPECT_TRUE(a.net().connected());
    EXPECT_EQ(kinds(a.net()), (std::vector<EventKind>{EventKind::Connected}));
    ASSERT_TRUE(a.net().create_room("friends"));
    EXPECT_TRUE(a.net().joining());
    EXPECT_FALSE(a.net().in_room());  // the answer comes between frames
    a.step();
    EXPECT_TRUE(a.net().in_room());
    EXPECT_TRUE(a.net().is_master_client());

    attach(b, link_b);
    pump();
    ASSERT_TRUE(b.net().join_room("friends"));
    // One round is enough, since the join is sent before either device steps: A learns of the new
    // player and B gets its reply. A second round would replace the events of A that are checked
    // below.
    pump(1);
    EXPECT_TRUE(b.net().in_room());
    EXPECT_FALSE(b.net().is_master_client());
    EXPECT_EQ(b.net().master_client(), a.net().local_player());
    EXPECT_NE(a.net().local_player(), b.net().local_player());
    // The list runs in joining order with the room's creator first, and the next check wants the
    // same order on both devices.
    EXPECT_EQ(b.net().players(), (std::vector<PlayerId>{a.net().local_player(), b.net().local_player()}));
    EXPECT_EQ(a.net().players(), b.net().players());
    ASSERT_EQ(a.net().events().size(), 1u);
    EXPECT_EQ(a.net().events()[0].kind, EventKind::PlayerJoined);
    EXPECT_EQ(a.net().events()[0].player, b.net().local_player());
    EXPECT_TRUE(a.net().has_peers());
}

TEST_F(Linked, ASpawnAppearsOnBothAndOnlyTheOwnersCopyIsMine) {
    both_in_room();
    Object* mine = a.net().spawn("plane", Vec3(5, 6, 7), euler(10, 20, 30));
    ASSERT_NE(mine, nullptr);
    // The spawn is already on its way, but B has not stepped since, and packets are handled inside
    // a step.
    EXPECT_EQ(b.all_named("plane").size(), 0u);  // not before B's next frame
    pump(1);
    Object* theirs = b.only("plane");
    ASSERT_NE(theirs, nullptr);
    auto* va = mine->get<NetworkView>();
    auto* vb = theirs->get<NetworkView>();
    EXPECT_EQ(va->id(), vb->id());
    EXPECT_EQ(vb->owner(), a.net().local_player());
    EXPECT_TRUE(va->is_mine());
    EXPECT_FALSE(vb->is_mine());
    // Where the owner has it, to the pose's precision on the wire (its first pose followed the spawn).
    EXPECT_LE(glm::length(theirs->position() - mine->position()), kPoseStep);
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle between them, so 0.99999 allows about half a degree.
    EXPECT_GT(std::fabs(glm::dot(glm::normalize(theirs->rotation()), mine->rotation())), 0.99999f);
    // The copy's components found its identity, already someone else's, when they were created.
    auto* rec = theirs->get<Recorder>();
    EXPECT_EQ(rec->view_at_awake, vb);
    EXPECT_FALSE(rec->mine_at_awake);
    EXPECT_EQ(b.net().stats().remote_spawns, 1u);
}

TEST_F(Linked, BothPlayersSpawnTheirOwnPlanesWithDistinctIdentities) {
    both_in_room();
    a.net().spawn("plane", Vec3(0), q0());
    b.net().spawn("plane", Vec3(0), q0());
    // Both spawns were sent before either device steps, so a single round carries them across in
    // both directions.
    pump(1);
    for (Device* d : {&a, &b}) {
        auto planes = d->all_named("plane");
        ASSERT_EQ(planes.size(), 2u) << d->who;
        EXPECT_NE(planes[0]->get<NetworkView>()->id(), planes[1]->get<NetworkView>()->id());
        // Two different booleans mean that exactly one plane is the device's own, whichever of
        // them the search returns first.
        EXPECT_NE(planes[0]->get<NetworkView>()->is_mine(), planes[1]->get<NetworkView>()->is_mine()) << d->who;
    }
}

// ---------------------------------------------------------------- call targets

struct TargetCase {
    std::string name;
    Target target;
    bool from_owner;      // the owner sends it (else the other player, on its copy)
    // True for All and AllBuffered, false for Others. The sender's own run happens inside rpc(),
    // before anything is pumped.
    bool runs_on_sender;
    bool runs_on_other;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Failure messages then show the case's name instead of the raw bytes of the
// parameter.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

// Linked already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CallTargets : public Linked, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(CallTargets, RunWhereTheTargetSays) {
    both_in_room();
    Object* plane = a.net().spawn("plane", Vec3(0), q0());
    pump(1);
    Device& sender = GetParam().from_owner ? a : b;
    Device& other = GetParam().from_owner ? b : a;
    // A call is made on the copy that lives in the sender's own engine: the original for the
    // owner, the received copy for the other player.
    Object* own_copy = GetParam().from_owner ? plane : remote_copy(b, plane);
    ASSERT_TRUE(sender.net().rpc(*own_copy, "DestroySpaceship", GetParam().target, Args{std::int32_t{7}}));
    EXPECT_EQ(sender.log, GetParam().runs_on_sender ? Log{sender.who + ":DestroySpaceship"} : Log{});
    EXPECT_TRUE(other.log.empty());  // not before its next frame
    // A call returned to its sender would show up within these two rounds, so the sender's log is
    // compared with the same expectation again.
    pump(2);
    EXPECT_EQ(sender.log, GetParam().runs_on_sender ? Log{sender.who + ":DestroySpaceship"} : Log{}) << "no echo";
    EXPECT_EQ(other.log, GetParam().runs_on_other ? Log{other.who + ":DestroySpaceship"} : Log{});
    if (GetParam().runs_on_other) {
        Object* other_copy = GetParam().from_owner ? remote_copy(b, plane) : plane;
        auto* rec = other_copy->get<Recorder>();
        // The receiver is told who called, not who owns the object. In the FromOther rows the
        // caller is B although the plane belongs to A.
        EXPECT_EQ(rec->last_sender, sender.net().local_player());
        EXPECT_EQ(rec->last_args, (Args{std::int32_t{7}}));
    }
}

// Three targets, each sent once by the owner and once by the other player. Ownership makes no
// difference to where a call runs.
INSTANTIATE_TEST_SUITE_P(Targets, CallTargets,
                         ::testing::Values(TargetCase{"AllFromOwner", Target::All, true, true, true},
                                           TargetCase{"AllFromOther", Target::All, false, true, true},
                                           TargetCase{"OthersFromOwner", Target::Others, true, false, true},
                                           TargetCase{"OthersFromOther", Target::Others, false, false, true},
                                           TargetCase{"BufferedFromOwner", Target::AllBuffered, true, true, true},
                                           TargetCase{"BufferedFromOther", Target::AllBuffered, false, true, true}),
                         [](const auto& p) { return p.param.name; });

TEST_F(Linked, CallsArriveInTheOrderSentWhateverTheirTargets) {
    both_in_room();
    Object* plane = a.net().spawn("plane", Vec3(0), q0());
    a.net().rpc(*plane, "des", Target::All);
    a.net().rpc(*plane, "skriv", Target::Others);
    a.net().rpc(*plane, "spaw", Target::AllBuffered);
    a.net().rpc(*plane, "pray", Target::Others);
    a.net().rpc(*plane, "cccc", Target::All);
    // The spawn and the five calls are handled in one step of B. The spawn was sent first, so the
    // calls find their object.
    pump(1);
    // The two calls to Others are absent here. The rest ran on A at the moment they were sent,
    // without waiting for the pump.
    EXPECT_EQ(a.log, (Log{"a:des", "a:spaw", "a:cccc"}));
    EXPECT_EQ(b.log, (Log{"b:des", "b:skriv", "b:spaw", "b:pray", "b:cccc"}));
}

// A handler that spawns (a crash spawns an explosion): the other device sees the call first and
// the spawn after it, as the sender did.
TEST_F(Linked, WhatAHandlerSendsFollowsTheCallThatRanIt) {
    both_in_room();
    Object* plane = a.net().spawn("plane", Vec3(0), q0());
    struct Crash : Component {
        Crash() {
            on("des", [this] {
                // The call runs on both copies. Without the ownership test B would spawn a rocket
                // of its own, and there would be two.
                if (object().get<NetworkView>()->is_mine()) network(engine()).spawn("rocket", Vec3(0), Quat(1, 0, 0, 0));
            });
        }
    };
    plane->add<Crash>();
    pump(1);
    // Components added after a spawn are local to one engine, so B's copy needs its own handler.
    remote_copy(b, plane)->add<Crash>();
    struct SeeSpawn : Component {
        Log* log;
        explicit SeeSpawn(Log* l) : log(l) {}
        // awake() runs when the object is created, so the entry marks the moment the spawn is
        // handled on B.
        void awake() override { log->push_back("rocket spawned"); }
    };
    // B's rocket writes to the same log as B's plane, which makes the order of call and spawn
    // readable from one list.
    b.engine.register_template("rocket", [this](Object& root) {
        root.add<SeeSpawn>(&b.log);
    });
    // A's own handler runs inside this call and spawns the rocket there. The call has to be put on
    // its way before that handler runs, or the rocket would reach B ahead of the call that caused
    // it.
    a.net().rpc(*plane, "des", Target::All);
    pump(1);
    EXPECT_EQ(b.log, (Log{"b:des", "rocket spawned"}));
}

// ---------------------------------------------------------------- late joiners

struct LateCase {
    std::string name;
    Target target;
    // True for AllBuffered alone. The spawn itself reaches the late joiner in each of the cases.
    bool replayed;
};
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class LateJoiner : public Linked, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateJoiner, SeesLiveSpawnsAndOnlyBufferedCalls) {
    // both_in_room() will not do here: B has to be connected but still outside the room while A
    // spawns and calls.
    attach(a, link_a);
    attach(b, link_b);
    pump(1);
    a.net().create_room("friends");
    pump(1);
    Object* plane = a.net().spawn("plane", Vec3(1, 2, 3), q0());
    a.net().rpc(*plane, "viktori1", GetParam().target, Args{std::string("won")});
    pump(2);
    b.net().join_room("friends");
    // The join reply, the live objects and the buffered calls are all handled in this one step of
    // B.
    pump(1);
    ASSERT_TRUE(b.net().in_room());
    Object* copy = b.only("plane");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->position(), Vec3(1, 2, 3));
    EXPECT_EQ(b.log, GetParam().replayed ? Log{"b:viktori1"} : Log{});
    if (GetParam().replayed) {
        EXPECT_EQ(copy->get<Recorder>()->last_args, (Args{std::string("won")}));
    }
    // Gives a second replay time to show itself; the log must not grow.
    pump(3);
    EXPECT_EQ(b.log.size(), GetParam().replayed ? 1u : 0u) << "replayed once";
}

INSTANTIATE_TEST_SUITE_P(Targets, LateJoiner,
                         ::testing::Values(LateCase{"All", Target::All, false}, LateCase{"Others", Target::Others, false},
                                           LateCase{"AllBuffered", Target::AllBuffered, true}),
                         [](const auto& p) { return p.param.name; });

TEST_F(Linked, ADestroyedObjectAndItsBufferedCallsAreNotReplayed) {
    attach(a, link_a);
    attach(b, link_b);
    pump(1);
    a.net().create_room("friends");
    pump(1);
    Object* gone = a.net().spawn("rocket", Vec3(0), q0());
    Object* kept = a.net().spawn("plane", Vec3(0), q0());
    a.net().rpc(*gone, "unis", Target::AllBuffered);
    a.net().rpc(*kept, "viktori1", Target::AllBuffered);
    // Two spawns and two buffered calls. The count is read without pumping, since the hub records
    // them as they are sent.
    EXPECT_EQ(hub.buffered("friends"), 4u);
    a.net().destroy(gone);
    pump(1);
    // Destroying the rocket takes both its spawn and its call out of the buffer, 4 - 2 = 2, and
    // the destroy itself is not stored either.
    EXPECT_EQ(hub.buffered("friends"), 2u);
    b.net().join_room("friends");
    pump(1);
    EXPECT_TRUE(b.all_named("rocket").empty());
    EXPECT_EQ(b.all_named("plane").size(), 1u);
    EXPECT_EQ(b.log, (Log{"b:viktori1"}));
}

// ---------------------------------------------------------------- destroy

TEST_F(Linked, DestroyRemovesTheObjectOnBoth) {
    both_in_room();
    Object* rocket = a.net().spawn("rocket", Vec3(0), q0());
    pump(1);
    // An ObjectRef turns false once its object is gone. A raw pointer could not be tested after
    // the destroy.
    ObjectRef copy(b.only("rocket"));
    ASSERT_TRUE(copy);
    a.net().destroy(rocket);
    pump(2);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(a.all_named("rocket").empty());
    // The identity has to be given up along with the object, or views would pile up towards the
    // limit.
    EXPECT_EQ(b.net().view_count(), 0u);
}

// An explosion that removes itself after a while: the owner's copy going tells the room, so
// the other copies go too and a late joiner is not handed it.
TEST_F(Linked, TheOwnersCopyGoingAnyWayIsToldToTheRoom) {
    both_in_room();
    Object* boom = a.net().spawn("rocket", Vec3(0), q0());
    pump(1);
    ObjectRef copy(b.only("rocket"));
    ASSERT_TRUE(copy);
    std::size_t buffered = hub.buffered("friends");
    // This goes through the engine with a delay and bypasses the Network's own destroy. At 60
    // steps per second 0.05 s is 3 frames, so the 6 pumped below leave time for the removal to be
    // told and handled.
    a.engine.destroy(boom, 0.05f);
    pump(6);
    EXPECT_FALSE(copy);
    // One entry less: the explosion's spawn has left the buffer, and the notice of its removal was
    // not added to it.
    EXPECT_EQ(hub.buffered("friends"), buffered - 1);
    EXPECT_EQ(b.net().stats().remote_destroys_refused, 0u);
}

// A rocket's lifetime ends ("destroy": every copy removes itself) in the frame it also hits
// ("unis": every copy explodes): both calls reach the other device, then the owner's removal.
TEST_F(Linked, ACopyGoingThisFrameStillSendsAndAnswersCalls) {
    both_in_room();
    struct SelfRemoving : Component {
        SelfRemoving() {
            // Removes whichever copy receives the call, through the engine and not the Network. On
            // the owner that is later reported to the room; on the other device it stays local.
            on("destroy", [this] { engine().destroy(&object()); });
        }
    };
    Object* rocket = a.net().spawn("rocket", Vec3(0), q0());
    rocket->add<SelfRemoving>();
    pump(1);
    Object* copy = b.only("rocket");
    ASSERT_NE(copy, nullptr);
    copy->add<SelfRemoving>();
    ObjectRef copy_ref(copy);
    // All runs on A at once, so the rocket is already marked destroyed when the next call is made
    // on it. It stays usable until the engine has finished the frame, and that is what lets the
    // second call be sent and answered.
    a.net().rpc(*rocket, "destroy", Target::All);
    EXPECT_TRUE(rocket->destroyed());
    EXPECT_TRUE(a.net().rpc(*rocket, "unis", Target::All));
    pump(2);
    EXPECT_EQ(a.log, (Log{"a.rocket:destroy", "a.rocket:unis"}));
    EXPECT_EQ(b.log, (Log{"b.rocket:destroy", "b.rocket:unis"}));
    EXPECT_FALSE(copy_ref);
    EXPECT_EQ(hub.buffered("friends"), 0u);
    // B's copy has already removed itself by the time the owner's removal arrives. That must not
    // count as a refusal.
    EXPECT_EQ(b.net().stats().remote_destroys_refused, 0u);
    // Removed through the package, the removal goes out at once and later calls stay here.
    Object* second = a.net().spawn("rocket", Vec3(0), q0());
    pump(1);
    a.net().destroy(second);
    // The room has already dropped this object. Had the call been sent, the server would have
    // refused it as a call on an unknown object, so the server's zero count below shows that it
    // stayed on A.
    a.net().rpc(*second, "unis", Target::All);
    pump(2);
    EXPECT_EQ(b.log.size(), 2u);
    EXPECT_EQ(hub.server_stats().refused_messages, 0u);
}

TEST_F(Linked, RemovingAnotherPlayersCopyHereLeavesTheOthers) {
    both_in_room();
    Object* rocket = a.net().spawn("rocket", Vec3(0), q0());
    pump(1);
    // B does not own the rocket, so this removal is not passed on. A keeps both the object and its
    // registered view.
    b.engine.destroy(b.only("rocket"));
    pump(2);
    EXPECT_TRUE(b.all_named("rocket").empty());
    EXPECT_FALSE(rocket->destroyed());
    EXPECT_EQ(a.net().find_view(rocket->get<NetworkView>()->id()), rocket->get<NetworkView>());
}

TEST_F(Linked, AFloodOfSpawnsStopsAtTheViewLimit) {
    both_in_room();
    PlayerId ap = a.net().local_player();
    // Five more than the number of views a device will hold, so that the refusals can be counted
    // exactly.
    const std::uint32_t n = 8192 + 5;
    // Injected straight into B's link as if A had sent them, without A or the room server knowing
    // of them. The ids are distinct and under A's number, so the view limit is the one reason left
    // to refuse them.
    for (std::uint32_t i = 1; i <= n; ++i)
        link_b->inject(encode(Spawn{ap, make_view_id(ap, 1000 + i), "map", Vec3(0), q0()}));
    pump(4);  // worked off a few thousand a frame
    // Spawns over the limit are taken off the queue and counted. They do not stay behind and hold
    // up later packets.
    EXPECT_EQ(link_b->waiting(), 0u);
    EXPECT_EQ(b.net().view_count(), 8192u);
    EXPECT_EQ(b.net().stats().remote_spawns_refused, 5u);
}

TEST_F(Linked, OnlyTheOwnerOrTheMasterClientMayDestroy) {
    both_in_room();
    Object* a_plane = a.net().spawn("plane", Vec3(0), q0());
    Object* b_plane = b.net().spawn("plane", Vec3(0), q0());
    pump(1);
    // B is not master: its destroy of A's plane is refused and nothing is sent.
    b.net().destroy(remote_copy(b, a_plane));
    pump(2);
    // Counted on B itself, which turns the request down before it reaches the network.
    EXPECT_EQ(b.net().stats().destroys_refused, 1u);
    EXPECT_EQ(a.all_named("plane").size(), 2u);
    EXPECT_EQ(b.all_named("plane").size(), 2u);
    // A is master: it may remove B's plane everywhere.
    a.net().destroy(remote_copy(a, b_plane));
    pump(2);
    EXPECT_EQ(a.all_named("plane").size(), 1u);
    EXPECT_EQ(b.all_named("plane").size(), 1u);
    // The survivor on B is A's plane: B accepted the removal of its own plane because it came from
    // the master client.
    EXPECT_FALSE(b.only("plane")->get<NetworkView>()->is_mine());
}

// ---------------------------------------------------------------- refusals on the receiving side

TEST_F(Linked, ASpawnOfATemplateTheReceiverLacksIsRefusedThereAndItsCallsGoNowhere) {
    both_in_room();
    // The empty builder adds no components, so even A's own copy has nothing that handles the call
    // below.
    a.engine.register_template("only_on_a", [](Object&) {});
    Object* o = a.net().spawn("only_on_a", Vec3(0), q0());
    ASSERT_NE(o, nullptr);
    pump(1);
    EXPECT_EQ(b.net().stats().remote_spawns_refused, 1u);
    EXPECT_TRUE(b.all_named("only_on_a").empty());
    a.net().rpc(*o, "ping", Target::All);
    pump(1);
    // The two devices count different things. B never created the object, so the id is unknown
    // there, while A has the object but finds no handler when All runs the call locally.
    EXPECT_EQ(b.net().stats().rpcs_unknown_view, 1u);
    EXPECT_EQ(a.net().stats().rpcs_unhandled, 1u);
}

TEST_F(Linked, ACallTheReceiversCopyDoesNotHandleIsCounted) {
    both_in_room();
    Object* rocket = a.net().spawn("rocket", Vec3(0), q0());
    pump(1);
    // The rocket has no handler for this name, though the plane does. With Others as the target A
    // does not run it either, so the count belongs to B.
    a.net().rpc(*rocket, "cccc", Target::Others);
    pump(1);
    EXPECT_EQ(b.net().stats().rpcs_unhandled, 1u);
    EXPECT_TRUE(b.log.empty());
}

// ---------------------------------------------------------------- transform sync

TEST_F(Linked, TheOtherCopyFollowsTheOwnersPoseSmoothly) {
    both_in_room();
    Object* plane = a.net().spawn("plane", Vec3(0), q0());
    pump(1);
    Object* copy = b.only("plane");
    copy->get<NetworkView>()->extrapolate = false;  // the easing alone
    plane->set_position(Vec3(0, 0, 100));
    plane->set_rotation(euler(0, 90, 0));
    // At 15 updates per second one is due every 4 frames, so 6 frames are sure to include one and
    // still leave the easing unfinished.
    pump(6);  // the next update at 15 per second
    auto* v = copy->get<NetworkView>();
    ASSERT_TRUE(v->has_remote_pose());
    EXPECT_EQ(v->remote_position(), Vec3(0, 0, 100));
    // The copy starts 100 units away. A distance strictly between 0 and 100 shows that it has set
    // off but not been placed at the target.
    float d1 = glm::length(copy->position() - plane->position());
    EXPECT_GT(d1, 0.0f);  // eased in, not jumped
    EXPECT_LT(d1, 100.0f);
    for (int i = 0; i < 120; ++i) pump(1);
    EXPECT_LT(glm::length(copy->position() - plane->position()), 0.01f);
    EXPECT_LT(angle_between(copy->rotation(), plane->rotation()), 0.1f);
    // The owner's copy is moved by nobody but its own components; the other copy sends nothing.
    EXPECT_EQ(plane->position(), Vec3(0, 0, 100));
    EXPECT_EQ(b.net().stats().syncs_sent, 0u);
    EXPECT_GT(a.net().stats().syncs_sent, 0u);
}

TEST_F(Linked, AFarJumpIsTakenAtOnce) {
    both_in_room();
    Object* plane = a.net().spawn("plane", Vec3(0), q0());
    pump(1);
    plane->set_position(Vec3(5000, 0, 0));  // a respawn across the map
    pump(6);
    // Exact equality after 6 frames rules out easing, which leaves the 100-unit move of the
    // previous test still on its way after the same time.
    EXPECT_EQ(b.only("plane")->position(), Vec3(5000, 0, 0));
}

TEST_F(Linked, PosesAreSentAtMostAtTheSendRateAndAStillObjectOnlyAsAKeepalive) {
    both_in_room();
    Object* plane = a.net().spawn("plane", Vec3(0), q0());
    Object* map = a.net().spawn("map", Vec3(0), q0());
    // The rate is set on the owner's view, because the owner is the one that sends.
    plane->get<NetworkView>()->send_rate = 10.0f;
    pump(1);
    // The counters run on for the life of the Network, so each phase is measured as a difference.
    // The poses sent around the spawn are left out this way.
    std::uint64_t before = a.net().stats().syncs_sent;
    // 60 frames at 60 per second, the plane moving every frame: 10 updates, give or take the
    // frame the second starts on.
    for (int i = 0; i < 60; ++i) {
        plane->translate(Vec3(0, 0, 1));
        map->translate(Vec3(0, 0, 1));  // never sent: its view does not sync
        pump(1);
    }
    std::uint64_t moving = a.net().stats().syncs_sent - before;
    EXPECT_GE(moving, 9u);
    EXPECT_LE(moving, 11u);
    before = a.net().stats().syncs_sent;
    for (int i = 0; i < 120; ++i) pump(1);  // two seconds standing still
    // At the moving rate two seconds would give about 20 updates; an object at rest may cost no
    // more than 4.
    std::uint64_t still = a.net().stats().syncs_sent - before;
    EXPECT_GE(still, 2u);  // the one that says it stopped, and keepalives
    EXPECT_LE(still, 4u);
    EXPECT_EQ(b.only("map")->position(), Vec3(0));
}

// Two planes flying side by side at 100 units per second; the other device follows one with the
// owner's velocity carried on between updates, the other with easing alone.
TEST_F(Linked, ACopyThatCarriesOnKeepsUpWithASteadyFlight) {
    both_in_room();
    Object* p1 = a.net().spawn("plane", Vec3(0), q0());
    Object* p2 = a.net().spawn("plane", Vec3(0, 10, 0), q0());
    pump(1);
    Object* c1 = remote_copy(b, p1);
    Object* c2 = remote_copy(b, p2);
    // Only the copy is changed here, since carrying on between updates is done by the receiver.
    // The two planes fly 10 units apart but otherwise alike, so the difference in lag comes from
    // this switch.
    c2->get<NetworkView>()->extrapolate = false;
    float worst_carried = 0.0f, worst_eased = 0.0f, best_eased = 1e9f;
    for (int i = 0; i < 180; ++i) {
        p1->translate(Vec3(0, 0, 100.0f / 60.0f));
        p2->translate(Vec3(0, 0, 100.0f / 60.0f));
        pump(1);
        if (i < 60) continue;  // settled after a second
        worst_carried = std::max(worst_carried, glm::length(c1->position() - p1->position()));
        float eased = glm::length(c2->position() - p2->position());
        worst_eased = std::max(worst_eased, eased);
        // The smallest lag is tracked as well as the largest, to show that the eased copy trails
        // throughout and not just at its worst moment.
        best_eased = std::min(best_eased, eased);
    }
    EXPECT_NEAR(c1->get<NetworkView>()->remote_velocity().z, 100.0f, 2.0f);
    // Updates come 100 / 15 = 6.7 units of flight apart. A copy resting on its last received pose
    // would fall behind by more than this limit between two of them.
    EXPECT_LT(worst_carried, 1.0f);
    EXPECT_GT(best_eased, 5.0f);  // trails by about speed / smoothing and the update interval
    EXPECT_LT(worst_eased, 25.0f);
}

TEST_F(Linked, ACopyStopsWhereTheOwnerStopped) {
    both_in_room();
    Object* plane = a.net().spawn("plane", Vec3(0), q0());
    pump(1);
    for (int i = 0; i < 60; ++i) {
        // 2 units a frame is 120 units per second, and after 60 frames the plane stands at z =
        // 120.
        plane->translate(Vec3(0, 0, 2));
        pump(1);
    }
    Object* copy = remote_copy(b, plane);
    // The copy ends in the right place even if it overshoots first, so the peak has to be caught
    // frame by frame. With the plane at z = 120 it must stay under 132.
    float furthest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        pump(1);
        furthest = std::max(furthest, copy->position().z);
    }
    EXPECT_EQ(copy->get<NetworkView>()->remote_velocity(), Vec3(0));
    EXPECT_LT(glm::length(copy->position() - plane->position()), 0.01f);
    // It may run on until the update that says the plane stopped (at most a send interval, 8
    // units at 120 per second), not for the whole extrapolation time (36 units).
    EXPECT_LT(furthest, plane->position().z + 12.0f);
}

TEST_F(Linked, ALateJoinerFindsAMovedObjectWhereItIsNow) {
    attach(a, link_a);
    attach(b, link_b);
    pump(1);
    // Created without a limit, unlike in both_in_room(), because a third device joins later.
    a.net().create_room("friends");
    pump(1);
    Object* plane = a.net().spawn("plane", Vec3(0), q0());
    pump(1);
    plane->set_position(Vec3(40, 0, 0));
    plane->set_rotation(euler(0, 45, 0));
    // Alone in the room nothing is sent; a second player arrives, then the owner's next update.
    b.net().join_room("friends");
    pump(6);
    Device c("c");
    c.net().set_transport(hub.endpoint());
    c.net().connect();
    // pump() steps just A and B, so C has to be stepped by hand.
    c.step();
    // The room is for anyone: join it as a third.
    ASSERT_TRUE(c.net().join_room("friends"));
    // A and B do not step between C's request and this check. The moved pose can therefore come
    // only from what the room server kept, not from a new update by the owner.
    c.step();
    Object* copy = c.only("plane");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->position(), Vec3(40, 0, 0));
    EXPECT_LT(angle_between(copy->rotation(), plane->rotation()), 1e-3f);
}

TEST_F(Linked, AStaleOrForeignPoseIsDropped) {
    both_in_room();
    Object* plane = a.net().spawn("plane", Vec3(0), q0());
    pump(1);
    plane->set_position(Vec3(10, 0, 0));
    // A genuine update has to arrive first, so that B holds a sequence number to compare the
    // injected one with.
    pump(6);
    Object* copy = b.only("plane");
    auto* v = copy->get<NetworkView>();
    ASSERT_TRUE(v->has_remote_pose());
    ViewId id = v->id();
    link_b->inject(encode(Sync{a.net().local_player(), id, 0, 0, Vec3(-99, 0, 0), q0()}));  // older
    // The high sequence number makes the pose look new, which leaves the sender's number as the
    // reason to drop it.
    link_b->inject(encode(Sync{3, id, 1000, 0, Vec3(-99, 0, 0), q0()}));                     // not the owner
    link_b->inject(encode(Sync{b.net().local_player(), id, 1000, 0, Vec3(-99, 0, 0), q0()}));  // not the owner
    // Injected packets wait until B steps, so the count read here is still the one from before
    // them.
    std::uint64_t dropped = b.net().stats().syncs_dropped;
    pump(1);
    EXPECT_EQ(b.net().stats().syncs_dropped, dropped + 3);
    EXPECT_EQ(v->remote_position(), Vec3(10, 0, 0));
}

TEST_F(Linked, LostPosesLeaveTheCopyWhereItWasWhileCallsStillArrive) {
    both_in_room();
    // Set before the spawn, so that the pose following the spawn is lost too. Spawns and calls
    // travel reliably and are not affected.
    link_b->set_drop_unreliable(true);
    Object* plane = a.net().spawn("plane", Vec3(0), q0());
    pump(1);
    plane->set_position(Vec3(0, 50, 0));
    a.net().rpc(*plane, "des", Target::All);
    pump(3);
    // With no update received the copy rests at its spawn position, and B can tell that it has no
    // pose to follow.
    EXPECT_FALSE(b.only("plane")->get<NetworkView>()->has_remote_pose());
    EXPECT_EQ(b.only("plane")->position(), Vec3(0));
    EXPECT_EQ(b.log, (Log{"b:des"}));
}

TEST_F(Linked, NobodyToTellMeansNoPosesSent) {
    attach(a, link_a);
    pump(1);
    a.net().create_room("alone");
    pump(1);
    Object* plane = a.net().spawn("plane", Vec3(0), q0());
    for (int i = 0; i < 30; ++i) {
        plane->translate(Vec3(1, 0, 0));
        // 30 frames are half a second, in which a moving plane would be due about 7 updates at 15
        // per second if anyone else were in the room.
        a.step();
    }
    EXPECT_EQ(a.net().stats().syncs_sent, 0u);
}

// The other player spawns while this device changes scenes: held, the copy waits for the new
// scene instead of being unloaded with the old one.
TEST_F(Linked, HeldMessagesWaitForTheNextScene) {
    both_in_room();
    b.engine.register_scene("room", [](Engine&) {});
    b.engine.register_scene("igra", [](Engine&) {});
    b.engine.start_scene("room");
    // Messages have to be held before the scene change is requested. Otherwise a spawn handled in
    // between would be created in the old scene and unloaded with it.
    b.net().hold_messages(true);
    b.engine.load_scene("igra");
    a.net().spawn("plane", Vec3(0), q0());
    a.net().rpc(*a.only("plane"), "spaw", Target::All);
    pump(3);
    EXPECT_EQ(b.engine.scene_name(), "igra");
    EXPECT_TRUE(b.all_named("plane").empty());
    // The messages are still queued on the link, neither lost nor handled.
    EXPECT_GT(link_b->waiting(), 0u);
    b.net().hold_messages(false);
    // The spawn and its call are worked off in the order they were sent, so one step creates the
    // plane and runs the call on it.
    pump(1);
    ASSERT_NE(b.only("plane"), nullptr);
    EXPECT_EQ(b.log, (Log{"b:spaw"}));
}

// ---------------------------------------------------------------- leaving

TEST_F(Linked, APlayerWhoLeavesTakesTheirObjectsAlong) {
    both_in_room();
    a.net().spawn("plane", Vec3(0), q0());
    b.net().spawn("plane", Vec3(0), q0());
    pump(1);
    PlayerId bp = b.net().local_player();
    b.net().disconnect();
    EXPECT_FALSE(b.net().connected());
    // The leaving is checked after exactly one round, because the next step replaces A's events.
    // The removal of B's plane is looked at a round later.
    pump(1);
    EXPECT_EQ(kinds(a.net()), (std::vector<EventKind>{EventKind::PlayerLeft}));
    EXPECT_EQ(a.net().events()[0].player, bp);
    pump(1);
    ASSERT_EQ(a.all_named("plane").size(), 1u);
    EXPECT_TRUE(a.only("plane")->get<NetworkView>()->is_mine());
    EXPECT_TRUE(a.net().is_master_client());
    EXPECT_FALSE(a.net().has_peers());
}

TEST_F(Linked, WhenTheMasterClientLeavesTheOtherPlayerBecomesMaster) {
    both_in_room();
    a.net().spawn("map", Vec3(0), q0());  // the master spawns the map
    pump(1);
    EXPECT_FALSE(b.net().is_master_client());
    // Leaving the room keeps the connection, unlike disconnect() in the test before.
    a.net().leave_room();
    EXPECT_FALSE(a.net().in_room());
    EXPECT_TRUE(a.net().connected());
    pump(1);
    EXPECT_TRUE(b.net().is_master_client());
    // Both events arrive in the same step, with the departure ahead of the new master.
    EXPECT_EQ(kinds(b.net()), (std::vector<EventKind>{EventKind::PlayerLeft, EventKind::MasterChanged}));
    pump(1);
    EXPECT_TRUE(b.all_named("map").empty());  // it was the master's
}

TEST_F(Linked, ADroppedLinkIsALostConnection) {
    both_in_room();
    link_a->drop_link();
    pump(1);
    EXPECT_FALSE(a.net().connected());
    EXPECT_FALSE(a.net().in_room());
    std::vector<EventKind> k = kinds(a.net());
    // The device that lost its link leaves the room first and then reports the lost connection. To
    // the other player, checked next, it looks like an ordinary departure.
    EXPECT_EQ(k, (std::vector<EventKind>{EventKind::LeftRoom, EventKind::ConnectionLost}));
    EXPECT_EQ(kinds(b.net()), (std::vector<EventKind>{EventKind::PlayerLeft, EventKind::MasterChanged}));
}

// ---------------------------------------------------------------- joining

struct JoinCase {
    std::string name;
    std::function<bool(Network&)> request;  // by the second device, the room "friends" for two existing
    // Whether the request is granted. The request itself returns true in each row, since that says
    // it was sent, not how it was answered.
    bool joins;
    // Read just for refused requests, so the rows that join leave it empty.
    JoinRefusal reason;
};
void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class Joining : public Linked, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(Joining, AnswersTheRequest) {
    attach(a, link_a);
    attach(b, link_b);
    pump(1);
    a.net().create_room("friends", 2);
    pump(1);
    // A third player fills the room for the case that needs it.
    Device c("c");
    // Picked out by the row's name. If the row were renamed, the room would keep a free seat and
    // the join expected to fail would succeed.
    if (GetParam().name == "Full") {
        c.net().set_transport(hub.endpoint());
        c.net().connect();
        c.step();
        c.net().join_room("friends");
        c.step();
        ASSERT_TRUE(c.net().in_room());
    }
    ASSERT_TRUE(GetParam().request(b.net()));
    pump(1);
    EXPECT_EQ(b.net().in_room(), GetParam().joins);
    EXPECT_FALSE(b.net().joining());
    // A request gets exactly one answer, whether it is granted or refused.
    ASSERT_EQ(b.net().events().size(), 1u);
    const Event& e = b.net().events()[0];
    if (GetParam().joins) {
        EXPECT_EQ(e.kind, EventKind::JoinedRoom);
    } else {
        EXPECT_EQ(e.kind, EventKind::JoinFailed);
        EXPECT_EQ(e.reason, GetParam().reason);
    }
}

// Only "friends" exists beforehand. Plain join fails on a missing room and plain create on an
// existing one, while join_or_create succeeds in both situations.
INSTANTIATE_TEST_SUITE_P(
    Requests, Joining,
    ::testing::Values(
        JoinCase{"JoinExisting", [](Network& n) { return n.join_room("friends"); }, true, {}},
        JoinCase{"JoinOrCreateExisting", [](Network& n) { return n.join_or_create("friends"); }, true, {}},
        JoinCase{"JoinOrCreateNew", [](Network& n) { return n.join_or_create("others"); }, true, {}},
        JoinCase{"CreateNew", [](Network& n) { return n.create_room("others"); }, true, {}},
        JoinCase{"CreateExisting", [](Network& n) { return n.create_room("friends"); }, false, JoinRefusal::Exists},
        JoinCase{"JoinMissing", [](Network& n) { return n.join_room("nobody"); }, false, JoinRefusal::NotFound},
        JoinCase{"Full", [](Network& n) { return n.join_room("friends"); }, false, JoinRefusal::Full}),
    [](const auto& p) { return p.param.name; });

// ---------------------------------------------------------------- hostile input

// Packets as if the room server had sent them (a broken relay or a forged packet): each is dropped
// and counted, and the room, the objects and the log stay as they were.
struct HostileCase {
    std::string name;
    // Built while the test runs, because the player numbers and the plane's id are not known until
    // both players are in the room and the plane is spawned.
    std::function<std::vector<std::uint8_t>(PlayerId a, PlayerId b, ViewId a_plane)> packet;
    // A pointer to member that names the counter the packet must raise. It is applied to B's
    // statistics with the .* operator.
    std::uint64_t NetStats::*counter;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class Hostile : public Linked, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(Hostile, PacketIsDroppedAndCounted) {
    both_in_room();
    Object* plane = a.net().spawn("plane", Vec3(1, 1, 1), q0());
    pump(1);
    ViewId id = plane->get<NetworkView>()->id();
    std::size_t objects = b.engine.object_count();
    std::vector<PlayerId> players = b.net().players();
    std::uint64_t before = b.net().stats().*(GetParam().counter);
    // inject() puts the packet directly into B's queue, past the room server's checks, so it is
    // B's own checks that have to stop it.
    link_b->inject(GetParam().packet(a.net().local_player(), b.net().local_player(), id));
    pump(2);
    // Exactly one more: the packet is counted once, and the second round does not handle it again.
    EXPECT_EQ(b.net().stats().*(GetParam().counter), before + 1);
    EXPECT_EQ(b.engine.object_count(), objects);
    EXPECT_EQ(b.net().players(), players);
    EXPECT_TRUE(b.net().in_room());
    EXPECT_TRUE(b.log.empty());
    ASSERT_NE(b.only("plane"), nullptr);
    EXPECT_EQ(b.only("plane")->position(), Vec3(1, 1, 1));
}

// The packets claiming to come from player 3 or 9 rely on neither A nor B having that number.
// Apart from the first two and the last, they are well-formed messages a client may receive, wrong
// just in their sender, identity, name or moment.
INSTANTIATE_TEST_SUITE_P(
    Packets, Hostile,
    ::testing::Values(
        HostileCase{"Garbage", [](PlayerId, PlayerId, ViewId) { return std::vector<std::uint8_t>{kProtocolVersion, 200, 3, 4}; },
                    &NetStats::rejected_packets},
        HostileCase{"Truncated",
                    [](PlayerId a, PlayerId, ViewId v) {
                        auto p = encode(Rpc{a, v, Target::All, "des", {}});
                        // Without its last byte the packet still starts as a proper call, so the
                        // decoder has to notice the missing end.
                        p.pop_back();
                        return p;
                    },
                    &NetStats::rejected_packets},
        HostileCase{"SpawnUnderAnotherOwnersIdentity",
                    [](PlayerId a, PlayerId, ViewId) {
                        // The sender is a real player in the room, but the identity lies under
                        // another player's number.
                        return encode(Spawn{a, make_view_id(3, 1), "plane", Vec3(0), Quat(1, 0, 0, 0)});
                    },
                    &NetStats::remote_spawns_refused},
        HostileCase{"SpawnOfATakenIdentity",
                    [](PlayerId a, PlayerId, ViewId v) { return encode(Spawn{a, v, "plane", Vec3(0), Quat(1, 0, 0, 0)}); },
                    &NetStats::remote_spawns_refused},
        HostileCase{"SpawnAsMe",
                    [](PlayerId, PlayerId b, ViewId) {
                        // The identity is free and matches the sender. It is refused because B
                        // creates its own objects itself and does not expect its own spawns back.
                        return encode(Spawn{b, make_view_id(b, 50), "plane", Vec3(0), Quat(1, 0, 0, 0)});
                    },
                    &NetStats::remote_spawns_refused},
        HostileCase{"DestroyByAStranger", [](PlayerId, PlayerId, ViewId v) { return encode(Destroy{3, v}); },
                    &NetStats::remote_destroys_refused},
        HostileCase{"CallOnNothing",
                    [](PlayerId a, PlayerId, ViewId) { return encode(Rpc{a, make_view_id(a, 999), Target::All, "des", {}}); },
                    &NetStats::rpcs_unknown_view},
        HostileCase{"CallNobodyHandles",
                    [](PlayerId a, PlayerId, ViewId v) { return encode(Rpc{a, v, Target::All, "format_disk", {}}); },
                    &NetStats::rpcs_unhandled},
        HostileCase{"PoseFromAStranger",
                    [](PlayerId, PlayerId, ViewId v) { return encode(Sync{3, v, 5, 0, Vec3(9, 9, 9), Quat(1, 0, 0, 0)}); },
                    &NetStats::syncs_dropped},
        HostileCase{"SecondJoinReply",
                    [](PlayerId a, PlayerId b, ViewId) { return encode(Joined{"elsewhere", b, b, {a, b}}); },
                    &NetStats::refused_messages},
        HostileCase{"UnrequestedJoinFailure",
                    [](PlayerId, PlayerId, ViewId) { return encode(JoinFailed{"friends", JoinRefusal::Full}); },
                    &NetStats::refused_messages},
        HostileCase{"StrangerLeaves",
                    [](PlayerId, PlayerId, ViewId) { return encode(PlayerLeft{9, 9}); },
                    &NetStats::refused_messages},
        HostileCase{"ISupposedlyLeave",
                    [](PlayerId, PlayerId b, ViewId) { return encode(PlayerLeft{b, b}); },
                    &NetStats::refused_messages},
        HostileCase{"KnownPlayerJoinsAgain",
                    [](PlayerId a, PlayerId, ViewId) { return encode(PlayerJoined{a}); },
                    &NetStats::refused_messages},
        HostileCase{"UnaskedRedirect",
                    [](PlayerId, PlayerId, ViewId) { return encode(Redirect{"friends", "10.6.6.6:47810"}); },
                    &NetStats::refused_messages},
        HostileCase{"ARequestFromTheServer",
                    [](PlayerId, PlayerId, ViewId) { return encode(JoinRequest{"x", JoinMode::Create, 0}); },
                    &NetStats::refused_messages}),
    [](const auto& p) { return p.param.name; });

// A client that skips the Network and talks to the room server directly cannot act for others:
// the server stamps its number on what it sends and checks ownership.
TEST_F(Linked, TheRoomServerRefusesWhatAClientMayNotDo) {
    both_in_room();
    Object* plane = a.net().spawn("plane", Vec3(1, 1, 1), q0());
    pump(1);
    ViewId id = plane->get<NetworkView>()->id();
    // A bare endpoint with no Network behind it, so the test has to connect, service and receive
    // by hand. Nothing on this side filters what it sends.
    auto rogue = hub.endpoint();
    rogue->connect();
    rogue->service();
    std::vector<std::uint8_t> packet;
    rogue->send(encode(Rpc{1, id, Target::All, "des", {}}), true);  // not in a room yet
    rogue->send(encode(JoinRequest{"friends", JoinMode::Join, 0}), true);
    std::uint64_t refused = hub.server_stats().refused_messages;
    // One, although two messages went out: the call from outside the room counts as refused, while
    // a join turned away because the room is full is a normal answer.
    EXPECT_EQ(refused, 1u);
    // Full (the room is for two): the rogue is turned away.
    ASSERT_TRUE(rogue->receive(packet));
    Message m;
    ASSERT_EQ(decode(packet, m), DecodeError::None);
    ASSERT_TRUE(std::holds_alternative<JoinFailed>(m));

    // A third seat, and the rogue takes it.
    a.net().leave_room();
    // A's departure frees a seat, removes A's plane and makes B the master client, so the rogue
    // does not gain that role by joining.
    pump(2);
    rogue->send(encode(JoinRequest{"friends", JoinMode::Join, 0}), true);
    // Empties the rogue's queue of the join reply and whatever else was sent to it; the contents
    // are not needed.
    while (rogue->receive(packet)) {}
    Object* b_plane = b.net().spawn("plane", Vec3(2, 2, 2), q0());
    ViewId bid = b_plane->get<NetworkView>()->id();
    PlayerId bp = b.net().local_player();
    // Taken afresh, so that the messages below are counted apart from the earlier refusal.
    refused = hub.server_stats().refused_messages;
    rogue->send(encode(Spawn{bp, make_view_id(bp, 500), "plane", Vec3(0), q0()}), true);  // b's identity
    rogue->send(encode(Spawn{bp, bid, "plane", Vec3(0), q0()}), true);                    // taken
    rogue->send(encode(Sync{bp, bid, 99, 0, Vec3(-5, 0, 0), q0()}), true);                 // not its object
    rogue->send(encode(Destroy{bp, bid}), true);                                        // not its, not master
    rogue->send(encode(PlayerLeft{bp, 0}), true);                                       // the server's to say
    rogue->send(encode(Rpc{bp, make_view_id(bp, 77), Target::All, "des", {}}), true);  // no such object
    rogue->send(std::vector<std::uint8_t>{9, 9, 9}, true);
    // The six well-formed messages are refused. The last three bytes do not decode at all and go
    // into the other counter. Both are read without pumping, since the hub judges messages as they
    // are sent.
    EXPECT_EQ(hub.server_stats().refused_messages, refused + 6);
    EXPECT_EQ(hub.server_stats().rejected_packets, 1u);
    pump(2);
    // One plane, B's own: A's went when A left, and neither of the rogue's spawns got through.
    EXPECT_EQ(b.all_named("plane").size(), 1u);
    EXPECT_EQ(b_plane->position(), Vec3(2, 2, 2));
    EXPECT_FALSE(b_plane->destroyed());
    EXPECT_TRUE(b.log.empty());
    // What it may do, it does under its own number.
    rogue->send(encode(Rpc{bp, bid, Target::All, "cccc", {}}), true);
    pump(1);
    EXPECT_EQ(b.log, (Log{"b:cccc"}));
    EXPECT_NE(b_plane->get<Recorder>()->last_sender, bp);
}

}  // namespace
}  // namespace sk::net
