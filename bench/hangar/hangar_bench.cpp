// The hangar in the real desktop front-end, a 1920x1080 window with vsync off. One iteration of
// the frame benchmark is one whole frame (events, the engine's step, drawing, swap) after the
// loading cover has gone; the load benchmark times building the scene through to its first
// drawn frame, with every generated asset already in the disk cache (as after the first launch).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/desktop/desktop_frontend.h"
#include "platform/gl/renderer.h"
#include "vocabulary/vocabulary.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct Window {
    sk::Engine engine;
    std::unique_ptr<sk::desktop::DesktopFrontend> window;
    std::string error;

    Window() {
        sk::content::register_game(engine);
        sk::FrontendOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.silent = true;
        sk::desktop::DesktopConfig config;
        config.vsync = false;
        window = sk::desktop::DesktopFrontend::create(engine, options, config, error);
        if (!window) return;
        // The hangar shows plane 6 owned, the balance and the captain's hint.
        engine.store().set_int(sk::vocab::key::avionb, 6);
        engine.store().set_int(sk::vocab::key::avionce(6), 1);
        engine.store().set_int(sk::vocab::key::skul, 450);
        engine.start_scene(std::string(sk::vocab::scene::nebodrom));  // the first load fills the cache
        frame();
    }
    void frame() {
        window->poll(engine);
        engine.step(1.0f / 60.0f);
        window->present(engine);
    }
};

Window& window() {
    static Window w;
    return w;
}

void BM_HangarFrame(benchmark::State& state) {
    Window& w = window();
    if (!w.window) {
        state.SkipWithError(("no window: " + w.error).c_str());
        return;
    }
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
    if (!w.window) {
        state.SkipWithError(("no window: " + w.error).c_str());
        return;
    }
    for (auto _ : state) {
        w.engine.start_scene(std::string(sk::vocab::scene::nebodrom));
        w.frame();
    }
}

BENCHMARK(BM_HangarFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_HangarLoadToFirstFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
