// Frame cost of a match on the loch in the real desktop front-end (1920x1080 window, vsync off,
// rendering at 70 % as the game does on a middling device), from a camera low over the water
// looking along the loch, where the water fills most of the picture. Run with the map's water
// shown and with it hidden: the difference is what the water costs. The machine is often shared:
// run with --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true and compare
// the medians, of the wall clock and of cpu_all_ms (the work of all the process's threads).
//
// Needs an X display: bench/water/run.sh starts one with Xvfb.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "../common/bench_window.h"
#include "content/art/art.h"
#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/desktop/desktop_frontend.h"
#include "platform/gl/renderer.h"
#include "platform/render/heightfield.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"
#include "world/smooth_follow.h"

namespace {

constexpr int kLoch = 1;

struct Match : sk::bench::BenchWindow {
    Match() {
        if (!open()) return;
        sk::Store& store = engine.store();
        store.set_int(sk::vocab::key::solo, 1);
        store.set_int(sk::vocab::key::tutorial, 1);
        store.set_int(sk::vocab::key::mapep, kLoch);
        engine.start_scene(std::string(sk::vocab::scene::igra));
        aim_over_the_loch();
        for (int i = 0; i < 3; ++i) frame();
    }

    // The deepest point of the loch near the map's centre: the camera stands 60 units above the
    // water short of it and looks along the loch, so that the water fills the lower picture.
    void aim_over_the_loch() {
        const sk::content::MapInfo info = sk::content::map_info(kLoch);
        const sk::HeightfieldPtr field = sk::content::make_terrain(kLoch);
        const float level = info.water_level.value_or(0.0f);
        sk::Vec3 low = info.centre;
        float lowest = 1e30f;
        for (float z = info.centre.z - 600.0f; z <= info.centre.z + 600.0f; z += 10.0f)
            for (float x = info.centre.x - 600.0f; x <= info.centre.x + 600.0f; x += 10.0f)
                if (float h = field->height_at(x, z); h < lowest) {
                    lowest = h;
                    low = sk::Vec3(x, level, z);
                }
        eye = low + sk::Vec3(0.0f, 60.0f, -300.0f);
        ahead = low + sk::Vec3(0.0f, 0.0f, 200.0f);
    }

    sk::Vec3 eye{0.0f}, ahead{0.0f, 0.0f, 1.0f};

    void frame() {
        window->poll(engine);
        engine.step(1.0f / 60.0f);
        if (sk::Object* cam = engine.find_first(sk::vocab::tag::main_camera)) {
            // A fixed view: the chase camera would follow the plane off over the hills.
            if (auto* rig = cam->get<sk::world::SmoothFollow>()) rig->set_enabled(false);
            cam->set_position(eye);
            cam->look_at(ahead);
        }
        window->present(engine);
    }

    void show_water(bool on) {
        // Tag searches see active objects only, so the hidden water is found by walking them all.
        engine.for_each_object([on](sk::Object& o) {
            if (o.compare_tag(sk::vocab::tag::vodaa) || o.compare_tag(sk::vocab::tag::voda)) o.set_active(on);
        });
    }
};

double process_cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

Match& match() {
    static Match m;
    return m;
}

void BM_LochMatchFrame(benchmark::State& state) {
    Match& m = match();
    if (!m.ready(state)) return;
    m.show_water(state.range(1) != 0);
    const float scale = float(state.range(0)) / 100.0f;
    sk::Screen& s = m.engine.screen();
    s.set_resolution(int(float(s.native_width) * scale + 0.5f), int(float(s.native_height) * scale + 0.5f), true);
    for (int i = 0; i < 30; ++i) m.frame();
    const double cpu_before = process_cpu_seconds();
    for (auto _ : state) m.frame();
    // The work of every thread of the process (the rasteriser's included) per frame: on a shared
    // machine it holds steadier than the wall clock, which waits for whatever else runs.
    state.counters["cpu_all_ms"] = (process_cpu_seconds() - cpu_before) * 1000.0 / double(state.iterations());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["render_w"] = s.width;
    state.counters["render_h"] = s.height;
    const sk::gl::FrameStats& st = m.window->renderer().stats();
    state.counters["draw_calls"] = st.draw_calls;
    // SK_BENCH_SHOT=prefix writes the last frame of each run, to check what was measured.
    static int run = 0;
    if (const char* shot = std::getenv("SK_BENCH_SHOT"))
        m.window->screenshot(std::string(shot) + "_" + std::to_string(run++) + "_water" + std::to_string(state.range(1)) + ".png");
}
BENCHMARK(BM_LochMatchFrame)
    ->ArgNames({"scale", "water"})
    ->Args({70, 1})
    ->Args({70, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
