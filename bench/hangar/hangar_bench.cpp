// The hangar in the real desktop front-end, a 1920x1080 window with vsync off. One iteration of
// the frame benchmark is one whole frame (events, the engine's step, drawing, swap) after the
// loading cover has gone; the load benchmark times building the scene through to its first
// drawn frame, with every generated asset already in the disk cache (as after the first launch).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../common/bench_window.h"
#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/desktop/desktop_frontend.h"
#include "platform/gl/renderer.h"
#include "vocabulary/vocabulary.h"

namespace {


struct Window : sk::bench::BenchWindow {
    Window() {
        if (!open()) return;
        // The hangar shows plane 6 owned, the balance and the captain's hint.
        engine.store().set_int(sk::vocab::key::avionb, 6);
        engine.store().set_int(sk::vocab::key::avionce(6), 1);
        engine.store().set_int(sk::vocab::key::skul, 450);
        engine.start_scene(std::string(sk::vocab::scene::nebodrom));  // the first load fills the cache
        frame();
    }};

Window& window() {
    static Window w;
    return w;
}

void BM_HangarFrame(benchmark::State& state) {
    Window& w = window();
    if (!w.ready(state)) return;
    w.engine.start_scene(std::string(sk::vocab::scene::nebodrom));
    for (int i = 0; i < 300; ++i) w.frame();  // past the 4.5 s cover (no ad loads here)
    for (auto _ : state) w.frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    const sk::gl::FrameStats& st = w.window->renderer().stats();
    state.counters["draw_calls"] = st.draw_calls;
    state.counters["render_w"] = w.engine.screen().width;
}

void BM_HangarLoadToFirstFrame(benchmark::State& state) {
    Window& w = window();
    if (!w.ready(state)) return;
    for (auto _ : state) {
        w.engine.start_scene(std::string(sk::vocab::scene::nebodrom));
        w.frame();
    }
}

BENCHMARK(BM_HangarFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_HangarLoadToFirstFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
