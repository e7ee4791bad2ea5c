// The game executable's command line and frame loop, shared by the real window and the headless
// runs that tests and benchmarks use. A front-end (the desktop window) is optional: without one,
// or with --headless, frames are stepped at a fixed frame time with scripted input.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/input_script.h"
#include "platform/core/frontend.h"

namespace sk {

class Engine;

struct RunOptions {
    bool headless = false;
    long long frames = -1;          // -1: until the game quits (or the window closes)
    float dt = -1.0f;               // fixed frame time; headless default 1/60 s
    std::uint64_t seed = 1;
    std::string store_path;         // "" = the user's data folder
    std::string scene;              // "" = the launch scene
    std::vector<std::pair<std::string, std::string>> sets;  // --set KEY=VALUE, in order
    bool dump_store = false;
    std::string input_script;
    std::string gui_log;
    int window_width = 0, window_height = 0;  // --windowed WxH; 0 = fullscreen
    int screen_width = 0, screen_height = 0;  // --screen WxH: a headless run's screen; 0 = 1280x720
    std::string until_scene;        // --until-scene NAME: stop when a load of that scene takes effect
    bool touch = false;             // mouse acts as one finger, Android behaviour
    std::string screenshot;         // PNG written after the last frame (or on F12)
    bool autopilot = false;
    std::string translate_base;     // --translate-base: the translation endpoint; "" = the build's
    bool no_ads = false;            // the provider that never loads instead of the house ads
    float ad_delay = -1.0f;         // --ad-delay: an ad loads this long after its request; -1 = seeded
    bool help = false;
    bool loop_script = false;       // --loop-script: the input script starts again after its last frame
    bool no_vsync = false;          // --no-vsync: frames as fast as they come, for measuring
    // Where a window's renderer keeps its linked shader programs; "" keeps none (not a flag:
    // the game puts them beside its generated assets).
    std::string program_cache_dir;
};

// Parses argv. On a malformed command line returns nullopt and sets `error`.
std::optional<RunOptions> parse_args(int argc, const char* const* argv, std::string& error);
// The --help text: every flag, one per line.
std::string usage();

using GameSetup = std::function<void(Engine&, const RunOptions&)>;

// Types and writes one --set value with the key table. False (with `error`) for a key the game
// does not know or a value that does not parse as the key's type.
bool apply_set(Engine& engine, const std::string& key, const std::string& value, std::string& error);
// key<TAB>type<TAB>value per stored key, sorted by key.
void dump_store(Engine& engine, std::ostream& out);

// Runs the game: opens the store, applies --set, builds the scenes through `setup`, starts the
// launch scene (or --scene), steps frames and prints the exit line on `out`. Returns the
// process exit code.
int run(const RunOptions& options, const GameSetup& setup, const FrontendFactory& frontend,
        std::ostream& out, std::ostream& err);

}  // namespace sk
