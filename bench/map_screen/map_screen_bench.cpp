// The map screen in the desktop front-end, a 1920x1080 window with vsync off, at its native
// render size (menus draw at the screen's own resolution):
//   BM_MapScreenFrame   one whole frame (events, step, drawing, swap) with the globe at rest;
//   BM_MapScreenSpin    the same while a finger drags the globe round and the camera tilts;
//   BM_MapScreenLoad    from asking for "mapa" on another screen to the map screen's first
//                       frame presented, with the generated assets already in the disk cache;
//   BM_EmptyFrame       an empty screen's frame: the fixed cost of the window;
//   BM_MapSceneBuildHeadless  the scene's build and first step alone, no window.
//
// Needs an X display: bench/map_screen/run.sh starts one with Xvfb.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../common/bench_window.h"
#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/desktop/desktop_frontend.h"
#include "platform/gl/renderer.h"
#include "platform/input/input_state.h"
#include "vocabulary/vocabulary.h"

namespace {

const std::string kMapScreen(sk::vocab::scene::mapa);

struct Window : sk::bench::BenchWindow {
    Window() {
        // Where the load starts from: an empty screen.
        engine.register_scene("empty", [](sk::Engine& e) {
            sk::Object& cam = e.create("MainCamera");
            cam.set_tag("MainCamera");
            cam.add<sk::Camera>().draw_sky = false;
        });
        if (open()) engine.start_scene(kMapScreen);
    }
};

Window& shared() {
    static Window w;
    return w;
}

void report(benchmark::State& state, Window& w) {
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    const sk::gl::FrameStats& st = w.window->renderer().stats();
    state.counters["draw_calls"] = st.draw_calls;
    state.counters["gui_elements"] = st.gui_elements;
}

void open_map_screen(Window& w) {
    if (w.engine.scene_name() != kMapScreen) {
        w.engine.load_scene(kMapScreen);
        w.frame();
    }
    // The first frames upload textures and glyphs; the camera's swing settles.
    for (int i = 0; i < 120; ++i) w.frame();
}

void BM_MapScreenFrame(benchmark::State& state) {
    Window& w = shared();
    if (!w.ready(state)) return;
    open_map_screen(w);
    for (auto _ : state) w.frame();
    report(state, w);
}

void BM_MapScreenSpin(benchmark::State& state) {
    Window& w = shared();
    if (!w.ready(state)) return;
    open_map_screen(w);
    w.engine.input().platform = sk::PlatformKind::Android;
    sk::Touch finger;
    finger.position = {700.0f, 500.0f};
    finger.phase = sk::TouchPhase::Began;
    int n = 0;
    for (auto _ : state) {
        // Back and forth across the middle of the screen, a little up and down.
        finger.delta = {(n / 120) % 2 ? -12.0f : 12.0f, (n / 60) % 2 ? -3.0f : 3.0f};
        finger.position += finger.delta;
        w.engine.input().touches = {finger};
        finger.phase = sk::TouchPhase::Moved;
        ++n;
        w.frame();
    }
    w.engine.input().touches.clear();
    w.engine.input().platform = sk::PlatformKind::Desktop;
    report(state, w);
}

// The fixed cost of a frame in this window, for comparison: clear, scaling to the window, swap.
void BM_EmptyFrame(benchmark::State& state) {
    Window& w = shared();
    if (!w.ready(state)) return;
    w.engine.load_scene("empty");
    for (int i = 0; i < 30; ++i) w.frame();
    for (auto _ : state) w.frame();
    report(state, w);
}

void BM_MapScreenLoad(benchmark::State& state) {
    Window& w = shared();
    if (!w.ready(state)) return;
    open_map_screen(w);  // every asset has been made and cached once
    for (auto _ : state) {
        state.PauseTiming();
        w.engine.load_scene("empty");
        w.frame();
        w.frame();
        state.ResumeTiming();
        w.engine.load_scene(kMapScreen);
        w.frame();  // the load happens at the end of this frame
        w.frame();  // the map screen's first frame on the screen
    }
}

// The scene's own share of the load, without a window: building its objects and reading the
// cached pictures, then its first step (start hooks, update, GUI pass).
void BM_MapSceneBuildHeadless(benchmark::State& state) {
    sk::Engine engine;
    sk::content::register_game(engine);
    engine.start_scene(kMapScreen);  // makes and caches every asset once
    for (auto _ : state) {
        engine.start_scene(kMapScreen);
        engine.step(1.0f / 60.0f);
    }
}

BENCHMARK(BM_MapSceneBuildHeadless)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MapScreenFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_MapScreenSpin)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_EmptyFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_MapScreenLoad)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
