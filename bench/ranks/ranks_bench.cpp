// The rank screen in the real desktop front-end: a 1920x1080 window, vsync off, the screen
// rendering at the window's size as it does on entry.
//
// BM_RankScreenFrame: one iteration is one whole frame (events, the engine's step, drawing,
// swap) of the rank screen in one of its states: a first-force rank with the beginner's hint,
// a second-force rank (two insignia and both titles), and the rating prompt over it.
//
// BM_EmptyFrame: the same window drawing nothing, the fixed cost of a frame.
//
// BM_RankSceneLoad: from asking for the scene to its first frame on screen, with the pictures
// already in the disk cache (one load has run before): the scene is built, its pictures read
// and uploaded, its text laid out and the frame presented. Each iteration starts from an empty
// scene; only the load and the first frame are timed.
//
// Needs an X display: bench/ranks/run.sh starts one with Xvfb.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "../common/bench_window.h"
#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/desktop/desktop_frontend.h"
#include "platform/gl/renderer.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace {


struct Window : sk::bench::BenchWindow {
    Window() {
        // Nothing to draw: a frame of it is the fixed cost of any frame in this window (clear,
        // scaling to the window, swap), against which the screen's own cost shows.
        engine.register_scene("empty", [](sk::Engine& e) { e.create("nothing"); });
        // The hangar is not part of this run; the screen is never left.
        engine.set_url_opener([](const std::string&) {});
        open();
        sk::Store& s = engine.store();
        s.set_int(sk::vocab::key::rezx, sk::bench::BenchWindow::kWidth);
        s.set_int(sk::vocab::key::rezy, sk::bench::BenchWindow::kHeight);
    }

    // The rank screen at `rank`, the rating prompt due or not.
    void show(int rank, bool prompt) {
        sk::Store& s = engine.store();
        s.set_int(sk::vocab::key::rank, rank);
        s.set_int(sk::vocab::key::nagrada, 0);
        s.set_int(sk::vocab::key::rate, 0);
        s.set_int(sk::vocab::key::ratee, prompt ? 20 : 0);
        engine.start_scene(std::string(sk::vocab::scene::ranks));
    }
};

Window& window() {
    static Window w;
    return w;
}

void BM_RankScreenFrame(benchmark::State& state) {
    Window& w = window();
    if (!w.ready(state)) return;
    const int rank = int(state.range(0));
    const bool prompt = state.range(1) != 0;
    w.show(rank, prompt);
    // The first frames upload the pictures and lay out the glyphs.
    for (int i = 0; i < 30; ++i) w.frame();
    for (auto _ : state) w.frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["render_w"] = w.engine.screen().width;
    state.counters["render_h"] = w.engine.screen().height;
    state.counters["draw_calls"] = w.window->renderer().stats().draw_calls;
}

void BM_EmptyFrame(benchmark::State& state) {
    Window& w = window();
    if (!w.ready(state)) return;
    w.engine.start_scene("empty");
    for (int i = 0; i < 30; ++i) w.frame();
    for (auto _ : state) w.frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RankSceneLoad(benchmark::State& state) {
    Window& w = window();
    if (!w.ready(state)) return;
    // Fills the disk cache with the screen's pictures, as an earlier launch would have.
    w.show(20, false);
    w.frame();
    for (auto _ : state) {
        w.engine.start_scene("empty");
        w.frame();
        const auto t0 = std::chrono::steady_clock::now();
        w.show(20, false);
        w.frame();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}

// Rank 0 with the beginner's hint; rank 20 of the second force; rank 20 under the prompt.
BENCHMARK(BM_RankScreenFrame)->Args({0, 0})->Args({20, 0})->Args({20, 1})->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_EmptyFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_RankSceneLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
