// A scene change between the start-up screens with their assets in the disk cache: the load of
// the scene (its builder, its pictures read back from the cache, its components waking) and its
// first frame, through the GUI pass; the drawn variant adds that frame rendered and read back at
// 1920 x 1080 through a headless GLES context (textures of the new scene uploaded as they are).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/input/input_state.h"
#include "vocabulary/vocabulary.h"

#ifdef SK_BENCH_DRAWN
#include "platform/gl/headless_context.h"
#include "platform/gl/renderer.h"
#include "platform/render/image.h"
#include "platform/text/text_system.h"
#endif

namespace {

constexpr float kDt = 1.0f / 60.0f;

const std::vector<std::string>& scenes() {
    static const std::vector<std::string> s = {std::string(sk::vocab::scene::launch), std::string(sk::vocab::scene::rez_provera),
                                               std::string(sk::vocab::scene::kontrole), std::string(sk::vocab::scene::kon1)};
    return s;
}

// The scene the change comes from: the one before it in the flow of a launch.
const std::string& before(std::size_t i) { return scenes()[(i + scenes().size() - 1) % scenes().size()]; }

void prepare(sk::Engine& engine) {
    sk::content::register_game(engine);
    engine.screen().width = engine.screen().native_width = 1920;
    engine.screen().height = engine.screen().native_height = 1080;
    // Fills the disk cache with every picture these scenes use.
    for (const std::string& s : scenes()) {
        engine.start_scene(s);
        engine.step(kDt);
    }
}

void BM_SceneChange(benchmark::State& state) {
    const std::size_t i = std::size_t(state.range(0));
    sk::Engine engine;
    prepare(engine);
    for (auto _ : state) {
        state.PauseTiming();
        engine.start_scene(before(i));
        engine.step(kDt);
        state.ResumeTiming();
        engine.start_scene(scenes()[i]);
        engine.input().begin_frame();
        engine.step(kDt);
    }
    state.SetLabel(before(i) + " -> " + scenes()[i]);
}
BENCHMARK(BM_SceneChange)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

#ifdef SK_BENCH_DRAWN
void BM_SceneChangeDrawn(benchmark::State& state) {
    const std::size_t i = std::size_t(state.range(0));
    static sk::gl::HeadlessContext ctx;
    std::string error;
    if (!ctx.valid() && !ctx.create(error)) {
        state.SkipWithError(("no headless GLES 3 context: " + error).c_str());
        return;
    }
    sk::gl::Renderer renderer;
    if (!renderer.init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    static sk::text::TextSystem text;
    sk::Engine engine;
    prepare(engine);
    sk::DrawList list;
    sk::Image frame;
    auto draw = [&] {
        sk::collect_draw_list(engine, list);
        renderer.render(list, engine.screen().width, engine.screen().height, &text);
        renderer.read_pixels(frame);
    };
    for (auto _ : state) {
        state.PauseTiming();
        engine.start_scene(before(i));
        engine.step(kDt);
        draw();
        state.ResumeTiming();
        engine.start_scene(scenes()[i]);
        engine.input().begin_frame();
        engine.step(kDt);
        draw();
    }
    state.SetLabel(before(i) + " -> " + scenes()[i]);
    if (renderer.take_gl_error(&error)) state.SkipWithError(("GL error at " + error).c_str());
}
BENCHMARK(BM_SceneChangeDrawn)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A later frame of the same scene, drawn the same way: what of the change is the change's own.
void BM_FrameDrawn(benchmark::State& state) {
    const std::size_t i = std::size_t(state.range(0));
    static sk::gl::HeadlessContext ctx;
    std::string error;
    if (!ctx.valid() && !ctx.create(error)) {
        state.SkipWithError(("no headless GLES 3 context: " + error).c_str());
        return;
    }
    sk::gl::Renderer renderer;
    if (!renderer.init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    static sk::text::TextSystem text;
    sk::Engine engine;
    prepare(engine);
    engine.start_scene(scenes()[i]);
    sk::DrawList list;
    sk::Image frame;
    for (auto _ : state) {
        engine.input().begin_frame();
        engine.step(kDt);
        sk::collect_draw_list(engine, list);
        renderer.render(list, engine.screen().width, engine.screen().height, &text);
        renderer.read_pixels(frame);
    }
    state.SetLabel(scenes()[i]);
}
// Short runs: the launch and the frame-rate test leave their scene after half a second.
BENCHMARK(BM_FrameDrawn)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(25);
#endif

}  // namespace

BENCHMARK_MAIN();
