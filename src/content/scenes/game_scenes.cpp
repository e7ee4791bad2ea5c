#include "content/scenes/game_scenes.h"

#include "content/meshes/reloadable.h"
#include "content/scenes/back_keys.h"
#include "content/scenes/demo_scene.h"
#include "content/scenes/friend_scene.h"
#include "content/scenes/hangar_scene.h"
#include "content/scenes/language_scene.h"
#include "content/scenes/map_scene.h"
#include "content/scenes/match_scene.h"
#include "content/scenes/ranks_scene.h"
#include "content/scenes/startup_scenes.h"
#include "content/scenes/tutorial_scene.h"

#include "platform/core/engine.h"
#include "vocabulary/vocabulary.h"

namespace sk::content {

void register_game(Engine& engine) {
    // The launch scene comes first; the screens it leads to register themselves as they are built.
    register_startup_scenes(engine);
    // A showcase flight for screenshots, the render smoke test and the frame-rate benchmark.
    register_demo_scene(engine);
    register_match_scene(engine);
    register_friend_scene(engine);
    register_language_scene(engine);
    register_hangar_scene(engine);
    register_map_scene(engine);
    register_ranks_scene(engine);
    register_tutorial_scenes(engine);
    install_back_keys(engine);
    // Models and screen meshes a screen showed and the next one does not (the hangar's whole
    // line of planes, its hall) keep no triangles in memory past it.
    engine.add_scene_hook([](Engine&) { release_unshown_meshes(); });
}

}  // namespace sk::content
