// The language picker's cost. Headless: one frame of the picker scene (its update and the GUI
// pass that records all 85 rows, their buttons and labels, the scroll bar, title and confirm).
// Scene change: loading the picker scene up to its first drawn frame, pictures cached.
#include <benchmark/benchmark.h>

#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "vocabulary/vocabulary.h"

namespace {

void BM_PickerGuiPass(benchmark::State& state) {
    sk::Engine engine;
    engine.screen().set_resolution(1920, 1080, true);
    sk::content::register_game(engine);
    engine.start_scene(std::string(sk::vocab::scene::jezik));
    engine.step(1.0f / 60.0f);
    for (auto _ : state) {
        engine.input().begin_frame();
        engine.step(1.0f / 60.0f);
        benchmark::DoNotOptimize(engine.gui().elements().data());
    }
    state.counters["gui_elements"] = double(engine.gui().elements().size());
}
BENCHMARK(BM_PickerGuiPass)->Unit(benchmark::kMicrosecond);

void BM_PickerSceneLoad(benchmark::State& state) {
    sk::Engine engine;
    engine.screen().set_resolution(1920, 1080, true);
    sk::content::register_game(engine);
    engine.start_scene(std::string(sk::vocab::scene::jezik));
    engine.step(1.0f / 60.0f);  // pictures made and cached once
    for (auto _ : state) {
        engine.start_scene(std::string(sk::vocab::scene::jezik));
        engine.step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_PickerSceneLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
