#include "content/scenes/game_scenes.h"

#include "platform/core/engine.h"
#include "vocabulary/vocabulary.h"

namespace sk::content {

void register_game(Engine& engine) {
    // The launch scene comes first; the screens it leads to register themselves as they are built.
    engine.register_scene(std::string(vocab::scene::launch), [](Engine& e) { e.create("launch"); });
}

}  // namespace sk::content
