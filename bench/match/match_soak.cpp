// Ten minutes of game time of single-player matches flown by the autopilot at rank 12, headless:
// prints game seconds per wall second, and every minute the live objects and the resident
// memory, which must stay flat (explosions, dots and trails remove themselves). A match that
// ends is followed by the next one, as the rank screen would lead back.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "app/autopilot.h"
#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace {

long resident_kib() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::stod(argv[1]) : 10.0;
    constexpr float kDt = 1.0f / 60.0f;
    sk::Engine engine;
    engine.random().reseed(12);
    sk::content::register_game(engine);
    // The rank screen is not part of this run: a match that ends starts the next one.
    engine.register_scene(std::string(sk::vocab::scene::ranks),
                          [](sk::Engine& e) { e.load_scene(sk::vocab::scene::igra); });
    sk::Store& s = engine.store();
    s.set_int(sk::vocab::key::solo, 1);
    s.set_int(sk::vocab::key::avionb, 5);
    s.set_int(sk::vocab::key::tutorial, 1);
    auto pilot = std::make_shared<sk::Autopilot>(engine);
    engine.add_poller([pilot] { pilot->drive(); });
    engine.start_scene(std::string(sk::vocab::scene::igra));

    const auto t0 = std::chrono::steady_clock::now();
    const long frames = long(minutes * 60.0 * 60.0);
    std::printf("minute  objects  resident_kib  matches\n");
    int matches = 1;
    std::string scene = engine.scene_name();
    for (long f = 1; f <= frames; ++f) {
        s.set_int(sk::vocab::key::rank, 12);  // the same rank for every match
        engine.input().begin_frame();
        engine.step(kDt);
        if (engine.scene_name() != scene) {
            scene = engine.scene_name();
            if (scene == sk::vocab::scene::igra) ++matches;
        }
        if (f % 3600 == 0)
            std::printf("%6ld  %7zu  %12ld  %7d\n", f / 3600, engine.object_count(), resident_kib(), matches);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("game seconds %.0f in %.2f wall seconds: %.0fx real time\n", frames * double(kDt), wall,
                frames * double(kDt) / wall);
    return 0;
}
