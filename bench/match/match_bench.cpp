// Game logic of one frame of a single-player match, headless (rendering is measured elsewhere):
// the player's plane with the full prey population of rank 12 and above (13 prey), idle or
// hunted by the autopilot with rockets, radar dots and trails in the air.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/autopilot.h"
#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void start_match(sk::Engine& engine, int rank) {
    sk::content::register_game(engine);
    // A match that ends is followed by the next, as the rank screen would lead back.
    engine.register_scene(std::string(sk::vocab::scene::ranks),
                          [](sk::Engine& e) { e.load_scene(sk::vocab::scene::igra); });
    sk::Store& s = engine.store();
    s.set_int(sk::vocab::key::solo, 1);
    s.set_int(sk::vocab::key::rank, rank);
    s.set_int(sk::vocab::key::avionb, 5);
    s.set_int(sk::vocab::key::mapep, 0);
    s.set_int(sk::vocab::key::tutorial, 1);
    s.set_float(sk::vocab::key::sensitiv, 1.0f);
    engine.start_scene(std::string(sk::vocab::scene::igra));
}

void BM_MatchFrame(benchmark::State& state) {
    sk::Engine engine;
    const bool pilot = state.range(0) != 0;
    std::shared_ptr<sk::Autopilot> ap;
    if (pilot) {
        ap = std::make_shared<sk::Autopilot>(engine);
        engine.add_poller([ap] { ap->drive(); });
    }
    // Rank 20: the population is 13 and the match lasts, so the pilot keeps hunting.
    start_match(engine, 20);
    // Until the population is complete: one prey every 7 s.
    for (int i = 0; i < 60 * 120 && engine.count_tag(sk::vocab::tag::pray) < 13; ++i) {
        engine.input().begin_frame();
        engine.step(kDt);
    }
    for (auto _ : state) {
        engine.input().begin_frame();
        engine.step(kDt);
    }
    state.counters["prey"] = double(engine.count_tag(sk::vocab::tag::pray));
    state.counters["objects"] = double(engine.object_count());
}
BENCHMARK(BM_MatchFrame)->ArgName("autopilot")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
