// Game logic of one frame of a single-player match: the player's plane and the full prey
// population of rank 12 and above (13 prey), headless. Rendering is measured elsewhere.
#include <benchmark/benchmark.h>

#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_MatchFrame(benchmark::State& state) {
    sk::Engine engine;
    sk::content::register_game(engine);
    sk::Store& s = engine.store();
    s.set_int(sk::vocab::key::solo, 1);
    s.set_int(sk::vocab::key::rank, 12);
    s.set_int(sk::vocab::key::avionb, 5);
    s.set_int(sk::vocab::key::mapep, 0);
    s.set_float(sk::vocab::key::sensitiv, 1.0f);
    engine.start_scene(std::string(sk::vocab::scene::igra));
    // Until the population is complete: one prey every 7 s.
    for (int i = 0; i < 60 * 120 && engine.count_tag(sk::vocab::tag::pray) < 13; ++i) engine.step(kDt);
    for (auto _ : state) engine.step(kDt);
    state.counters["prey"] = double(engine.count_tag(sk::vocab::tag::pray));
    state.counters["objects"] = double(engine.object_count());
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
