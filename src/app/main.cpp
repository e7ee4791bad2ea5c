// The game executable: flags, the store, the scenes, and the window (or the headless runner).
#include <malloc.h>

#include <csignal>
#include <iostream>

#include <memory>

#include "app/autopilot.h"
#include "app/runner.h"
#include "app/stop_signal.h"
#include "content/art/art.h"
#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/core/startup_profile.h"

#ifdef SK_HAVE_DESKTOP
#include "platform/desktop/desktop_frontend.h"
#endif

int main(int argc, char** argv) {
    // A file size limit (ulimit -f) would kill the game on the write that crosses it. Ignored,
    // that write fails like one on a full disk, which the store survives and reports.
    std::signal(SIGXFSZ, SIG_IGN);
#ifdef M_MMAP_THRESHOLD
    // Buffers of 256 KB and up (pictures, vertex blocks, a software GL driver's textures) get
    // mappings of their own, which go back to the system when freed. glibc otherwise raises the
    // threshold to the largest buffer freed so far, after which such buffers are cut from the
    // heap among small allocations that live on, and the heap cannot give their pages back: a
    // session that went through the menus held about 5 MB more in each match than one that did not.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    sk::startup_profile::mark("main");
    std::string error;
    auto options = sk::parse_args(argc, argv, error);
    if (!options) {
        std::cerr << "skelvarion: " << error << "\n" << sk::usage();
        return 2;
    }
    if (options->help) {
        std::cout << sk::usage();
        return 0;
    }
    // Ctrl+C and SIGTERM end the run through its loop, so the store closes as on a normal exit.
    sk::install_stop_signals();
    sk::FrontendFactory frontend;
#ifdef SK_HAVE_DESKTOP
    frontend = sk::make_desktop_frontend;
    // A phone keeps the store and the generated assets in the app's own files folder.
    if (const std::string files = sk::phone_files_folder(); !files.empty()) {
        if (options->store_path.empty()) options->store_path = files + "store.db";
        sk::content::set_cache_dir(files + "content");
        options->touch = true;
    }
#endif
    // Linked shader programs live beside the generated assets: both are made on this device,
    // for this device, and a launch that finds them skips the work.
    if (sk::content::cache_enabled()) options->program_cache_dir = sk::content::cache_dir() + "/programs";
    return sk::run(
        *options,
        [](sk::Engine& engine, const sk::RunOptions& o) {
            sk::content::register_game(engine);
            if (o.autopilot) {
                // Between the window's (or the script's) input and the frame: it overrides them.
                auto pilot = std::make_shared<sk::Autopilot>(engine);
                engine.add_poller([pilot] { pilot->drive(); });
            }
        },
        frontend,
        std::cout, std::cerr);
}
