// The game's real desktop front-end for a benchmark: an engine with the game's scenes, and a
// 1920 x 1080 window with vsync off and no sound. A bench registers its own scenes first, then
// open()s the window; one frame is what a frame of the game is (events, the engine's step, the
// drawing and the swap). Needs an X display: each bench's run.sh starts one with Xvfb.
#pragma once
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/desktop/desktop_frontend.h"
#include "platform/gl/renderer.h"

namespace sk::bench {

struct BenchWindow {
    static constexpr int kWidth = 1920, kHeight = 1080;

    Engine engine;
    std::unique_ptr<desktop::DesktopFrontend> window;
    std::string error;  // why there is no window

    BenchWindow() { content::register_game(engine); }

    bool open() {
        FrontendOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.silent = true;
        desktop::DesktopConfig config;
        config.vsync = false;
        window = desktop::DesktopFrontend::create(engine, options, config, error);
        return bool(window);
    }

    void frame() {
        window->poll(engine);
        engine.step(1.0f / 60.0f);
        window->present(engine);
    }

    // False, with the benchmark skipped and the reason given, when no window could be opened.
    bool ready(benchmark::State& state) const {
        if (!window) state.SkipWithError(("no window: " + error).c_str());
        return bool(window);
    }
};

}  // namespace sk::bench
