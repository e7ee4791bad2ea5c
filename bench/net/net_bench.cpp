// Costs of the networking package on the frame loop: a remote call in the offline room (what
// every call of a single-player match pays), the same call between two linked devices, a
// networked spawn and destroy, and the wire format.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/net/enet_transport.h"
#include "platform/net/loopback.h"
#include "platform/net/network.h"
#include "platform/net/relay.h"

namespace sk::net {
namespace {

// register_plane puts two of these on the plane, so each of the three call names has two handlers
// on one object.
class Counter : public Component {
public:
    Counter() {
        on("des", [this] { ++runs; });
        on("spaw", [this] { ++runs; });
        on("cccc", [this] { ++runs; });
    }
    long runs = 0;
};

void register_plane(Engine& e) {
    e.register_template("plane", [](Object& root) {
        root.add<Counter>();
        root.add<Counter>();
    });
}

void BM_OfflineCall(benchmark::State& state) {
    Engine e;
    register_plane(e);
    Network& n = network(e);
    n.set_offline_mode(true);
    n.create_room("zox");
    Object* plane = n.spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
    // The benchmark argument is cast straight to Target, so the runs for 0, 1 and 2 follow the
    // order in which that enum declares its values.
    const Target target = static_cast<Target>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(n.rpc(*plane, "cccc", target));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OfflineCall)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"target"});

void BM_OfflineCallWithArgs(benchmark::State& state) {
    Engine e;
    register_plane(e);
    Network& n = network(e);
    n.set_offline_mode(true);
    n.create_room("zox");
    Object* plane = n.spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
    // The argument list is built inside the loop, so its construction is part of the measured
    // time, unlike in BM_OfflineCall, which passes none.
    for (auto _ : state) benchmark::DoNotOptimize(n.rpc(*plane, "cccc", Target::All, Args{std::int32_t{3}, 1.5f}));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OfflineCallWithArgs);

void BM_OfflineSpawnAndDestroy(benchmark::State& state) {
    Engine e;
    register_plane(e);
    Network& n = network(e);
    n.set_offline_mode(true);
    n.create_room("zox");
    for (auto _ : state) {
        Object* o = n.spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
        n.destroy(o);
        // The step is timed too, so the figure per item covers one spawn, one destroy and one
        // whole engine frame.
        e.step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OfflineSpawnAndDestroy);

// A batch of calls sent by one device and run by the other at its next frame: encode, the room
// server's checks and relay, decode and dispatch.
void BM_LinkedCalls(benchmark::State& state) {
    // Declared before the engines, so it is destroyed after them and outlives the networks that
    // were given its endpoints.
    LoopbackHub hub;
    Engine ea, eb;
    register_plane(ea);
    register_plane(eb);
    Network& a = network(ea);
    Network& b = network(eb);
    a.set_transport(hub.endpoint());
    b.set_transport(hub.endpoint());
    a.connect();
    b.connect();
    // Each request below is followed by a step of the engine that made it, before the next request
    // builds on it: connect, then create the room, then join it.
    ea.step(0.016f);
    eb.step(0.016f);
    a.create_room("friends");
    ea.step(0.016f);
    b.join_room("friends");
    eb.step(0.016f);
    Object* plane = a.spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
    plane->get<NetworkView>()->sync_transform = false;
    // B takes this step before the loop starts, so that handling the spawn does not fall into the
    // first timed batch.
    eb.step(0.016f);
    const int batch = 64;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) a.rpc(*plane, "cccc", Target::Others);
        // Only B is stepped in the loop. Its one frame is shared by the 64 calls of the batch, so
        // a reported item holds 1/64 of a step besides its own call.
        eb.step(0.016f);
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_LinkedCalls);

void BM_Encode(benchmark::State& state) {
    Message rpc = Rpc{1, make_view_id(1, 5), Target::All, "DestroySpaceship", {}};
    Message sync = Sync{1, make_view_id(1, 5), 77, 5000, Vec3(1, 2, 3), Quat(1, 0, 0, 0)};
    const Message& m = state.range(0) == 0 ? rpc : sync;
    std::vector<std::uint8_t> out;
    // The capacity is taken once and clear() keeps it, so the loop measures encoding and not the
    // growth of the buffer.
    out.reserve(kMaxPacket);
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(encode(m, out));
    }
    // Every iteration encodes the same message, so the size left by the last one holds for all of
    // them.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_Encode)->Arg(0)->Arg(1)->ArgNames({"sync"});

void BM_Decode(benchmark::State& state) {
    Message rpc = Rpc{1, make_view_id(1, 5), Target::All, "DestroySpaceship", {}};
    Message sync = Sync{1, make_view_id(1, 5), 77, 5000, Vec3(1, 2, 3), Quat(1, 0, 0, 0)};
    std::vector<std::uint8_t> packet = encode(state.range(0) == 0 ? rpc : sync);
    Message out;
    for (auto _ : state) benchmark::DoNotOptimize(decode(packet, out));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_Decode)->Arg(0)->Arg(1)->ArgNames({"sync"});

// The relay's packet handler alone (no sockets): rooms of two, each player sending its plane's
// pose; what one core does before the network stack's share.
void BM_RelayCorePoses(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    RelayLimits limits;
    // The loop moves its clock on by 1e-6 per packet. Read as seconds, that is a million packets a
    // second, or 500,000 for each of the two peers of a single room, far below this limit.
    limits.messages_per_second = limits.message_burst = 1e12;
    limits.bytes_per_second = limits.byte_burst = 1e15;
    RoomRules rules;
    rules.room_capacity = 2;
    RelayCore core(rules, limits, [](const std::string&) {});
    std::size_t delivered = 0;
    std::vector<RelayCore::PeerId> peers;
    for (int r = 0; r < rooms * 2; ++r)
        peers.push_back(core.add_peer([&delivered](std::span<const std::uint8_t>, bool) { ++delivered; }, "bench"));
    double now = 0.0;
    for (int r = 0; r < rooms; ++r)
        for (int k = 0; k < 2; ++k) {
            // Peers lie in pairs: room 3 has indices 6 and 7.
            const auto p = peers[std::size_t(r * 2 + k)];
            core.on_packet(p, encode(JoinRequest{"r" + std::to_string(r), JoinMode::JoinOrCreate, 2}), now);
            // The view id is made from k + 1, which relies on the room numbering its players 1 and
            // 2 in the order they join.
            core.on_packet(p, encode(Spawn{0, make_view_id(PlayerId(k + 1), 1), "plane0", Vec3(0), Quat(1, 0, 0, 0)}), now);
        }
    std::vector<std::vector<std::uint8_t>> poses;
    // Two packets serve every room, because the player numbers are the same in each. They are
    // encoded here to keep that cost out of the loop.
    for (int k = 0; k < 2; ++k)
        poses.push_back(encode(Sync{0, make_view_id(PlayerId(k + 1), 1), 1, 0, Vec3(1, 2, 3), Quat(1, 0, 0, 0)}));
    std::size_t i = 0;
    for (auto _ : state) {
        // The low bit of the peer index picks the pose of the matching player: peer 7 is the
        // second of its room and sends poses[1]. The wrap to 0 keeps this pairing, as the number
        // of peers is even.
        benchmark::DoNotOptimize(core.on_packet(peers[i], poses[i & 1], now += 1e-6));
        if (++i == peers.size()) i = 0;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    // A plain total, not a rate; it also counts whatever the core sent while the rooms were being
    // filled.
    state.counters["delivered"] = double(delivered);
}
BENCHMARK(BM_RelayCorePoses)->Arg(1)->Arg(2000)->ArgNames({"rooms"});

// A call's round trip over real ENet on loopback through a relay stepped in this thread: A calls
// B's plane, B's handler answers on A's plane, A sees the answer.
class Echo : public Component {
public:
    Echo() {
        on("ping", [this] { network(engine()).rpc(*target, "pong", Target::Others); });
        on("pong", [this] { ++pongs; });
    }
    // Dereferenced by the "ping" handler without a check, so it must be set before the first ping
    // arrives. Only B's own plane gets one.
    Object* target = nullptr;
    long pongs = 0;
};

void BM_EnetRoundTrip(benchmark::State& state) {
    Relay relay;
    RelayOptions o;
    o.bind = "127.0.0.1";
    // Port 0 lets the system choose a free port; link() reads the real one from relay.port().
    o.port = 0;
    // Calls back to back, far more than a player sends: past the rate limit.
    o.limits.messages_per_second = o.limits.message_burst = 1e12;
    o.limits.bytes_per_second = o.limits.byte_burst = 1e15;
    std::string error;
    if (!relay.start(o, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine a, b;
    for (Engine* e : {&a, &b}) e->register_template("plane", [](Object& root) { root.add<Echo>(); });
    auto link = [&](Engine& e) {
        EnetLinkOptions l;
        l.port = relay.port();
        network(e).set_transport(std::make_unique<EnetTransport>(l));
        network(e).connect();
    };
    link(a);
    link(b);
    // Relay and both engines share this thread, so nothing advances unless this is called; every
    // wait below therefore loops on it.
    auto step = [&] {
        relay.service(0);
        a.step(1.0f / 60.0f);
        b.step(1.0f / 60.0f);
    };
    // The count caps the wait, so a failed connection cannot hang the benchmark.
    for (int i = 0; i < 20000 && !(network(a).connected() && network(b).connected()); ++i) step();
    network(a).create_room("rt", 2);
    for (int i = 0; i < 20000 && !network(a).in_room(); ++i) step();
    network(b).join_room("rt");
    for (int i = 0; i < 20000 && !(network(b).in_room() && network(a).players().size() == 2); ++i) step();
    Object* pa = network(a).spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
    Object* pb = network(b).spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
    // Four views in all: each engine holds its own plane and its copy of the other's.
    for (int i = 0; i < 20000 && network(a).view_count() + network(b).view_count() < 4; ++i) step();
    // A view has the same id on both devices, so the id of B's plane finds A's copy of it.
    NetworkView* pb_on_a = network(a).find_view(pb->get<NetworkView>()->id());
    NetworkView* pa_on_b = network(b).find_view(pa->get<NetworkView>()->id());
    if (!pb_on_a || !pa_on_b) {
        state.SkipWithError("the two did not meet");
        return;
    }
    // The answer goes out on B's copy of A's plane, which makes it arrive at pa, whose pongs the
    // loop watches.
    pb->get<Echo>()->target = &pa_on_b->object();
    Echo& mine = *pa->get<Echo>();
    for (auto _ : state) {
        const long before = mine.pongs;
        network(a).rpc(pb_on_a->object(), "ping", Target::Others);
        for (int i = 0; mine.pongs == before; ++i) {
            // A lost answer ends the run with an error after a million steps instead of spinning
            // forever.
            if (i == 1000000) {
                state.SkipWithError("no answer");
                return;
            }
            step();
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_EnetRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace sk::net

BENCHMARK_MAIN();
