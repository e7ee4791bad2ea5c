// Frames per second of the language picker while its list scrolls, in the real desktop
// front-end: a 1920x1080 window, vsync off. One iteration is one whole frame (events, the
// engine's step with a wheel notch over the list, drawing, swap); the list runs down to its end
// and back up again, so every row is drawn on the way.
//
// Needs an X display: bench/language/run.sh starts one with Xvfb.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/desktop/desktop_frontend.h"
#include "platform/gl/renderer.h"
#include "platform/input/input_state.h"
#include "vocabulary/vocabulary.h"

namespace {

void BM_PickerScrollFrame(benchmark::State& state) {
    sk::Engine engine;
    sk::content::register_game(engine);
    sk::FrontendOptions options;
    options.width = 1920;
    options.height = 1080;
    options.silent = true;
    sk::desktop::DesktopConfig config;
    config.vsync = false;
    std::string error;
    auto window = sk::desktop::DesktopFrontend::create(engine, options, config, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    engine.start_scene(std::string(sk::vocab::scene::jezik));
    int frame = 0;
    auto step = [&] {
        window->poll(engine);
        sk::InputState& in = engine.input();
        in.pointer = {960.0f, 540.0f};
        // 60 notches down, 60 up: the whole list.
        in.axes[sk::kMouseWheelAxis] = (frame++ / 60) % 2 == 0 ? -0.1f : 0.1f;
        engine.step(1.0f / 60.0f);
        window->present(engine);
    };
    for (int i = 0; i < 130; ++i) step();  // glyphs and pictures uploaded
    for (auto _ : state) step();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = window->renderer().stats().draw_calls;
}
BENCHMARK(BM_PickerScrollFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
