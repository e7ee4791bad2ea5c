// Costs of the networking package on the frame loop: a remote call in the offline room (what
// every call of a single-player match pays), the same call between two linked devices, a
// networked spawn and destroy, and the wire format.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/net/loopback.h"
#include "platform/net/network.h"

namespace sk::net {
namespace {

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
        e.step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OfflineSpawnAndDestroy);

// A batch of calls sent by one device and run by the other at its next frame: encode, the room
// server's checks and relay, decode and dispatch.
void BM_LinkedCalls(benchmark::State& state) {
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
    ea.step(0.016f);
    eb.step(0.016f);
    a.create_room("friends");
    ea.step(0.016f);
    b.join_room("friends");
    eb.step(0.016f);
    Object* plane = a.spawn("plane", Vec3(0), Quat(1, 0, 0, 0));
    plane->get<NetworkView>()->sync_transform = false;
    eb.step(0.016f);
    const int batch = 64;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) a.rpc(*plane, "cccc", Target::Others);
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
    out.reserve(kMaxPacket);
    for (auto _ : state) {
        out.clear();
        benchmark::DoNotOptimize(encode(m, out));
    }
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

}  // namespace
}  // namespace sk::net

BENCHMARK_MAIN();
