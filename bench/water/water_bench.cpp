// Frame cost of a match on the loch in the real desktop front-end (1920x1080 window, vsync off,
// rendering at 70 % as the game does on a middling device), from a camera low over the water
// looking along the loch, where the water fills most of the picture. Run with the map's water
// shown and with it hidden: the difference is what the water costs.
//
// Needs an X display: bench/water/run.sh starts one with Xvfb.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/art/art.h"
#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/desktop/desktop_frontend.h"
#include "platform/gl/renderer.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"
#include "world/smooth_follow.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kLoch = 1;

struct Match {
    sk::Engine engine;
    std::unique_ptr<sk::desktop::DesktopFrontend> window;
    std::string error;

    Match() {
        sk::content::register_game(engine);
        sk::FrontendOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.silent = true;
        sk::desktop::DesktopConfig config;
        config.vsync = false;
        window = sk::desktop::DesktopFrontend::create(engine, options, config, error);
        if (!window) return;
        sk::Store& store = engine.store();
        store.set_int(sk::vocab::key::solo, 1);
        store.set_int(sk::vocab::key::tutorial, 1);
        store.set_int(sk::vocab::key::mapep, kLoch);
        engine.start_scene(std::string(sk::vocab::scene::igra));
        for (int i = 0; i < 3; ++i) frame();
    }

    void frame() {
        window->poll(engine);
        engine.step(1.0f / 60.0f);
        if (sk::Object* cam = engine.find_first(sk::vocab::tag::main_camera)) {
            // A fixed view: the chase camera would follow the plane off over the hills.
            if (auto* rig = cam->get<sk::world::SmoothFollow>()) rig->set_enabled(false);
            const sk::content::MapInfo info = sk::content::map_info(kLoch);
            const float level = info.water_level.value_or(0.0f);
            const sk::Vec3 c(info.centre.x, level, info.centre.z);
            cam->set_position(c + sk::Vec3(0.0f, 70.0f, -520.0f));
            cam->look_at(c + sk::Vec3(0.0f, 0.0f, 300.0f));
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

Match& match() {
    static Match m;
    return m;
}

void BM_LochMatchFrame(benchmark::State& state) {
    Match& m = match();
    if (!m.window) {
        state.SkipWithError(("no window: " + m.error).c_str());
        return;
    }
    m.show_water(state.range(1) != 0);
    const float scale = float(state.range(0)) / 100.0f;
    sk::Screen& s = m.engine.screen();
    s.set_resolution(int(float(s.native_width) * scale + 0.5f), int(float(s.native_height) * scale + 0.5f), true);
    for (int i = 0; i < 30; ++i) m.frame();
    for (auto _ : state) m.frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["render_w"] = s.width;
    state.counters["render_h"] = s.height;
    const sk::gl::FrameStats& st = m.window->renderer().stats();
    state.counters["draw_calls"] = st.draw_calls;
    // SK_BENCH_SHOT=prefix writes the last frame of each run, to check what was measured.
    if (const char* shot = std::getenv("SK_BENCH_SHOT"))
        m.window->screenshot(std::string(shot) + "_water" + std::to_string(state.range(1)) + ".png");
}
BENCHMARK(BM_LochMatchFrame)
    ->ArgNames({"scale", "water"})
    ->Args({70, 1})
    ->Args({70, 0})
    ->Args({70, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4.0);

}  // namespace

BENCHMARK_MAIN();
