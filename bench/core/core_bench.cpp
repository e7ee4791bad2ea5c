// What every component leans on each frame: tag lookups, object messages and the per-frame
// hook calls. A match has a few hundred objects; these run with 10,000 to show the costs do
// not grow with the scene where they must not.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"

namespace {

struct Counter final : sk::Component {
    int n = 0;
    void update() override { ++n; }
};

struct Listener final : sk::Component {
    int hits = 0;
    void awake() override { on("cccc", [this] { ++hits; }); }
};

// `count` objects spread over 10 tags; the tag looked up ("Player") is on the last one created,
// so a scan would have to walk every object.
void populate(sk::Engine& e, int count) {
    for (int i = 0; i < count - 1; ++i) e.create("o" + std::to_string(i)).set_tag("t" + std::to_string(i % 10));
    e.create("player").set_tag("Player");
}

void BM_FindFirstTag(benchmark::State& state) {
    sk::Engine e;
    populate(e, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(e.find_first("Player"));
}
BENCHMARK(BM_FindFirstTag)->Arg(100)->Arg(1000)->Arg(10000);

// All objects of one tag: a tenth of the scene.
void BM_FindAllTag(benchmark::State& state) {
    sk::Engine e;
    populate(e, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto all = e.find_all("t3");
        benchmark::DoNotOptimize(all.data());
    }
    state.counters["found"] = static_cast<double>(e.count_tag("t3"));
}
BENCHMARK(BM_FindAllTag)->Arg(1000)->Arg(10000);

// A message to an object with three components, one of which handles it.
void BM_SendMessage(benchmark::State& state) {
    sk::Engine e;
    sk::Object& o = e.create("target");
    o.add<Counter>();
    o.add<Counter>();
    o.add<Listener>();
    e.step(1.0f / 60.0f);
    for (auto _ : state) benchmark::DoNotOptimize(o.send_message("cccc"));
}
BENCHMARK(BM_SendMessage);

// One frame of 10,000 objects with one per-frame component each; the per-item figure is the
// cost of one hook call with the frame's bookkeeping shared out.
void BM_FrameOfComponents(benchmark::State& state) {
    sk::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) e.create("c").add<Counter>();
    e.step(1.0f / 60.0f);
    for (auto _ : state) e.step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameOfComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
