// Frames per second of the demo scene in the real desktop front-end: a 1920x1080 window, vsync
// off, rendering at the native size and at the two reduced resolutions the game falls back to
// (70 % and 50 %). One iteration is one whole frame: events, the engine's step, drawing, swap.
//
// Beside it, in the same run and window, a bare pass: the same map's terrain, sky and fog under
// one camera and nothing else, so that the demo's own cost shows against the terrain's; and a
// sky-only pass, the fixed cost of a frame (clear, sky, scaling to the window, swap).
//
// Needs an X display: bench/desktop/run.sh starts one with Xvfb.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "../common/bench_window.h"
#include "content/art/art.h"
#include "content/scenes/demo_scene.h"
#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/desktop/desktop_frontend.h"
#include "platform/gl/renderer.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace {


struct Demo : sk::bench::BenchWindow {
    Demo() {
        engine.register_scene("bare terrain", [](sk::Engine& e) {
            constexpr int kMap = 1;  // the demo's map
            const sk::content::MapInfo info = sk::content::map_info(kMap);
            sk::RenderSettings& rs = e.render_settings();
            rs.skybox = sk::content::make_sky_material(kMap, 1);
            rs.fog_color = info.skies[1].fog;
            rs.fog_start = info.skies[1].fog_start;
            rs.fog_end = info.skies[1].fog_end;
            sk::Object& ground = e.create("terrain");
            ground.add<sk::TerrainRenderer>(sk::content::make_terrain(kMap), sk::content::make_terrain_material(kMap));
            sk::Object& cam = e.create("MainCamera");
            cam.set_tag("MainCamera");
            cam.set_position(info.centre + sk::Vec3(-300.0f, 160.0f, -300.0f));
            cam.look_at(info.centre);
            cam.add<sk::Camera>();
        });
        engine.register_scene("sky only", [](sk::Engine& e) {
            e.render_settings().skybox = sk::content::make_sky_material(1, 1);
            sk::Object& cam = e.create("MainCamera");
            cam.set_tag("MainCamera");
            cam.add<sk::Camera>();
        });
        if (open()) engine.start_scene(sk::content::kDemoScene);
    }
};

Demo& demo() {
    static Demo d;
    return d;
}

void run_frames(benchmark::State& state, std::string_view scene) {
    Demo& d = demo();
    if (!d.ready(state)) return;
    if (d.engine.scene_name() != scene) {
        d.engine.load_scene(scene);
        d.frame();
    }
    const float scale = float(state.range(0)) / 100.0f;
    sk::Screen& s = d.engine.screen();
    s.set_resolution(int(float(s.native_width) * scale + 0.5f), int(float(s.native_height) * scale + 0.5f), true);
    // The first frames at a size make its targets and upload textures and glyphs.
    for (int i = 0; i < 30; ++i) d.frame();
    for (auto _ : state) d.frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["render_w"] = s.width;
    state.counters["render_h"] = s.height;
    const sk::gl::FrameStats& st = d.window->renderer().stats();
    state.counters["draw_calls"] = st.draw_calls;
    state.counters["chunks_drawn"] = st.terrain_chunks_drawn;
    state.counters["terrain_tris"] = st.terrain_triangles;
}

void BM_DemoFrame(benchmark::State& state) { run_frames(state, sk::content::kDemoScene); }
// A single-player match on each map as it starts: the plane over its spawn, the map, its sky and
// the HUD. The scene is loaded afresh for every map, with the map's index stored first.
void BM_MatchStartFrame(benchmark::State& state) {
    Demo& d = demo();
    if (d.window) {
        sk::Store& s = d.engine.store();
        s.set_int(sk::vocab::key::solo, 1);
        s.set_int(sk::vocab::key::tutorial, 1);
        s.set_int(sk::vocab::key::mapep, int(state.range(1)));
        s.set_int(sk::vocab::key::rezolucija, int(state.range(0)) / 10);
        s.set_int(sk::vocab::key::rezx, sk::bench::BenchWindow::kWidth);
        s.set_int(sk::vocab::key::rezy, sk::bench::BenchWindow::kHeight);
        d.engine.load_scene(sk::vocab::scene::igra);
        d.frame();
    }
    run_frames(state, sk::vocab::scene::igra);
}
void BM_BareTerrainFrame(benchmark::State& state) { run_frames(state, "bare terrain"); }
void BM_SkyOnlyFrame(benchmark::State& state) { run_frames(state, "sky only"); }
BENCHMARK(BM_DemoFrame)->Arg(100)->Arg(70)->Arg(50)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareTerrainFrame)->Arg(100)->Arg(70)->Arg(50)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_MatchStartFrame)->ArgNames({"scale", "map"})->Args({70, 0})->Args({70, 1})->Args({70, 2})->Args({70, 3})->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_SkyOnlyFrame)->Arg(70)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
